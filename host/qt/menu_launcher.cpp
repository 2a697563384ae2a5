#include "host/qt/menu_launcher.h"

#include <QGuiApplication>

#include <utility>

namespace mv {

MenuLauncher::MenuLauncher(bool waitForFocus, LeftTheScreen leftTheScreen, std::chrono::milliseconds longestWait)
    : waitForFocus_(waitForFocus), leftTheScreen_(std::move(leftTheScreen)) {
    longestWait_.setSingleShot(true);
    longestWait_.setInterval(longestWait);
    QObject::connect(&longestWait_, &QTimer::timeout, &context_, [this] { showNow(); });
}

MenuLauncher::~MenuLauncher() { stopWaiting(); }

void MenuLauncher::popup(QMenu* menu, QPoint at) {
    menu_ = menu;
    at_ = at;
    if (waiting_) return;
    if (!focusLeftTheScreen()) {
        showNow();
        return;
    }
    waiting_ = true;
    // Queued: the menu opens after Qt has finished handling the change, not
    // in the middle of it.
    focusChanged_ = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &context_,
                                     [this] { recheck(); }, Qt::QueuedConnection);
    watchFocusWindow();
    longestWait_.start();
}

bool MenuLauncher::focusLeftTheScreen() const {
    const QWindow* focus = QGuiApplication::focusWindow();
    return waitForFocus_ && focus != nullptr && leftTheScreen_(focus);
}

void MenuLauncher::watchFocusWindow() {
    // A destroyed window takes Qt's focus with it without a signal, and
    // leaves no late report behind.
    QObject::disconnect(windowGone_);
    windowGone_ = QObject::connect(QGuiApplication::focusWindow(), &QObject::destroyed, &context_,
                                   [this] { recheck(); }, Qt::QueuedConnection);
}

void MenuLauncher::recheck() {
    if (!waiting_) return;
    // The focus may have moved on to another window that has left the
    // screen as well.
    if (focusLeftTheScreen()) {
        watchFocusWindow();
        return;
    }
    showNow();
}

void MenuLauncher::showNow() {
    stopWaiting();
    if (QMenu* menu = menu_.data()) menu->popup(at_);
    menu_.clear();
}

void MenuLauncher::stopWaiting() {
    waiting_ = false;
    QObject::disconnect(focusChanged_);
    QObject::disconnect(windowGone_);
    longestWait_.stop();
}

}  // namespace mv
