// Hover tips of controls: text shown beside the pointer while it is over a
// control. QToolTip is not used: it stays hidden while the window is inactive
// and when no window manager runs. The tip is a small frameless label of our
// own that bypasses the window manager, titled with its text so that tests
// driving the X server can find it (window role "mv-hover-tip").
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QWidget;

namespace mv {

class HoverTips : public QObject {
    Q_OBJECT
public:
    explicit HoverTips(QObject* parent = nullptr);
    ~HoverTips() override;

    // From now on `control` shows `utf8Text` as its tip while the pointer is
    // over it; when the pointer is over it now, the tip shows at once. Called
    // at every pointer movement: a call with the control and text already
    // showing does nothing at all (no allocation, no repaint, no move); a new
    // text replaces the old one.
    void show(QWidget* control, std::string_view utf8Text);

    // The one tip window, shown or hidden; and the control it shows for now.
    QWidget* tipWindow() const;
    QWidget* showingFor() const { return showingFor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tip {
        QWidget* control = nullptr;
        std::string text;
    };

    Tip* find(const QObject* control);
    void showTip(const Tip& tip);
    void setLabelText(const Tip& tip);
    void hideTip();
    void forget(const QObject* control);

    std::vector<Tip> tips_;
    std::unique_ptr<QLabel> label_;
    QWidget* showingFor_ = nullptr;
};

}  // namespace mv
