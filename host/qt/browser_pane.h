// An HTML browser control. The web view inside it is made only when start() is
// called, which the host does once the window has first been shown: starting
// the web engine takes a while and the window should not wait for it. The pane
// then opens its start address by itself. A page that fails to load leaves a
// blank pane; a renderer process that dies is replaced by loading the page
// again.
#pragma once

#include <QUrl>

#include "host/qt/control_widget.h"

class QWebEngineProfile;
class QWebEngineView;

namespace mv {

class BrowserPane : public ControlWidget {
    Q_OBJECT
public:
    BrowserPane(ControlRef ref, EventSink& sink, QWidget* parent, QUrl startAddress);

    // Makes the view on this profile and loads the start address; later calls
    // do nothing.
    void start(QWebEngineProfile* profile);
    QWebEngineView* view() const { return view_; }
    const QUrl& startAddress() const { return start_; }
    // How often the page was loaded again after its renderer died.
    int reloadsAfterRendererLoss() const { return reloads_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadAfterRendererLoss();

    QUrl start_;
    QWebEngineView* view_ = nullptr;
    int reloads_ = 0;
};

}  // namespace mv
