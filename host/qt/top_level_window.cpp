/*
 * Paints the built window and turns the window system's events into the host's signals.
 * setBuiltSize seeds reportedSize_, so resized() fires only when the size moves away from the
 * built one. firstShown() and firstPainted() each fire once, guarded by flags that never reset.
 */
#include "host/qt/top_level_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <utility>

#include "host/qt/platform_choice.h"

namespace mv {

TopLevelWindow::TopLevelWindow(ControlRef ref, std::optional<QColor> background, QPixmap picture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      ref_(ref),
      background_(background),
      picture_(std::move(picture)) {
    // paintEvent fills the whole exposed rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TopLevelWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_.value_or(palette().color(QPalette::Window)));
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
    // The flag is set only after drawing, so firstPainted() follows a completed paint.
    if (paintedBefore_) return;
    paintedBefore_ = true;
    emit firstPainted();
}

void TopLevelWindow::setBuiltSize(QSize size) {
    // Set before resize so the resize event for the built size matches and emits nothing.
    reportedSize_ = size;
    resize(size);
}

void TopLevelWindow::setOpacityLevel(qreal opacity) {
    opacity_ = opacity;
    if (PlatformDrawsWindowOpacity(QGuiApplication::platformName())) setWindowOpacity(opacity);
}

void TopLevelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Compared with the last size reported rather than the event's old size:
    // a hidden window's resize events wait until it is shown and then carry
    // no old size at all.
    if (event->size() == reportedSize_) return;
    reportedSize_ = event->size();
    emit resized();
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    // Ignored so the window stays open; the host decides what closing means.
    event->ignore();
    emit closeRequested();
}

void TopLevelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, which come from the window system, are skipped; only the program's own
    // first show counts.
    if (shownBefore_ || event->spontaneous()) return;
    shownBefore_ = true;
    emit firstShown();
}

}  // namespace mv
