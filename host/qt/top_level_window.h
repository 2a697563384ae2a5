// A built window: a frameless top-level widget that paints its background
// colour and background picture, and tells the host when the window system
// asks to close it, when its size changes, and when it is first shown and
// first drawn. It never closes itself: what a close request does is the
// host's decision.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

#include "host/host.h"

namespace mv {

class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    // No colour: the palette's default window colour. The picture is drawn at
    // its natural size from the top-left corner.
    TopLevelWindow(ControlRef ref, std::optional<QColor> background, QPixmap picture);
    ControlRef ref() const { return ref_; }
    // Gives the window the size it is built with; resized() reports changes
    // from there on.
    void setBuiltSize(QSize size);
    // The opacity the client set last, 1.0 until it sets one. The window is
    // drawn at it where the platform draws opacity at all; elsewhere (Wayland)
    // it is only kept, and Qt is not asked, as it would complain every time.
    void setOpacityLevel(qreal opacity);
    qreal opacityLevel() const { return opacity_; }

signals:
    void closeRequested();
    void resized();
    void firstShown();
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ControlRef ref_;
    std::optional<QColor> background_;
    QPixmap picture_;
    QSize reportedSize_;
    qreal opacity_ = 1.0;
    bool shownBefore_ = false;
    bool paintedBefore_ = false;
};

}  // namespace mv
