// An HTML browser control. The web view inside it is made only when start() is
// called, which the host does once the window has first been shown: starting
// the web engine takes a while and the window should not wait for it. The pane
// then opens its start address by itself. A page that fails to load leaves a
// blank pane; a renderer process that dies is replaced by loading the page
// again, at once the first time and with growing waits when it keeps dying
// (RendererRestartPolicy).
//
// The page's own dialogs (alert, confirm, prompt) are the page's: the user
// answers them as usual, but they are modal to the pane's window only, and
// they wait in a loop the host runs like its own waits, so ending the program
// ends them too instead of waiting for the user.
#pragma once

#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

#include "host/qt/control_widget.h"
#include "host/qt/renderer_restart_policy.h"

class QDialog;
class QEventLoop;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

namespace mv {

class BrowserPane : public ControlWidget {
    Q_OBJECT
public:
    // Runs the loop a page's dialog waits in until the loop is told to quit
    // or the program is to end; returns at once when the end was requested
    // already.
    using DialogLoop = std::function<void(QEventLoop&)>;

    BrowserPane(ControlRef ref, EventSink& sink, QWidget* parent, QUrl startAddress);

    // Makes the view on this profile and loads the start address; later calls
    // do nothing.
    void start(QWebEngineProfile* profile, DialogLoop runDialogLoop);
    QWebEngineView* view() const { return view_; }
    const QUrl& startAddress() const { return start_; }
    // How often the page was loaded again after its renderer died.
    int reloadsAfterRendererLoss() const { return reloads_; }
    // The wait chosen before the reload that is due next; none when no
    // reload waits.
    std::optional<std::chrono::milliseconds> pendingReloadWait() const;

    // Shows a dialog of the page, modal to the pane's window, and waits for
    // the user's answer. Returns true when the user finished it; false when
    // the program's end came first (the dialog is closed then) or the pane
    // went away meanwhile. The caller keeps the dialog, if it still exists.
    bool waitForAnswer(QDialog& dialog);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRendererLost();
    void reloadAfterRendererLoss();

    QUrl start_;
    QWebEngineView* view_ = nullptr;
    DialogLoop runDialogLoop_;
    RendererRestartPolicy restarts_;
    QTimer* reloadTimer_ = nullptr;
    int reloads_ = 0;
};

}  // namespace mv
