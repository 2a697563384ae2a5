// Pops up the host's menus, each at a point on the screen.
//
// On X11 a menu must not open while Qt still holds the keyboard focus of a
// window that has just left the screen (the main window hidden or iconified,
// a menu just closed). With that window gone the X server moves the focus
// away at once, but Qt's X platform reports the application inactive only
// 100 ms after the FocusOut, unless a FocusIn comes first, and an inactive
// application closes every pop-up. A menu opened within those 100 ms takes
// the focus with its keyboard grab, and its FocusIn normally cancels the
// report. When the client is held up right after opening the menu (a loaded
// machine), though, the 100 ms run out before Qt reads that FocusIn: the
// report is queued first, delivered first, and closes the fresh menu at
// once. The user's right click on the tray icon shows nothing.
//
// So while the focus Qt holds is on a window that has left the screen, the
// launcher keeps the menu back until Qt has let go of that focus (the
// application gone inactive, the focus on another window, or the window
// destroyed) and pops it up then, at most 100 ms late. Should Qt not let go,
// the menu shows after a longer bound anyway.
#pragma once

#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>

namespace mv {

class MenuLauncher {
public:
    // Whether a window has left the screen: hidden, iconified or no longer
    // exposed.
    using LeftTheScreen = std::function<bool(const QWindow*)>;

    // Ten times Qt's wait: only a client held up far longer could still see
    // the menu closed by the late report.
    static constexpr std::chrono::milliseconds kLongestWait{1000};

    // With waitForFocus false (platforms that report a lost focus in time)
    // every menu pops up at once.
    MenuLauncher(bool waitForFocus, LeftTheScreen leftTheScreen, std::chrono::milliseconds longestWait = kLongestWait);
    ~MenuLauncher();
    MenuLauncher(const MenuLauncher&) = delete;
    MenuLauncher& operator=(const MenuLauncher&) = delete;

    // Pops menu up with its top left at `at`, now or once Qt has let go of a
    // focus that left the screen. While one waits, a newer request takes
    // its place.
    void popup(QMenu* menu, QPoint at);
    // A menu is kept back now.
    bool waiting() const { return waiting_; }

private:
    bool focusLeftTheScreen() const;
    void watchFocusWindow();
    void recheck();
    void showNow();
    void stopWaiting();

    bool waitForFocus_;
    LeftTheScreen leftTheScreen_;
    QPointer<QMenu> menu_;
    QPoint at_;
    bool waiting_ = false;
    // The context of the connections made while waiting.
    QObject context_;
    QTimer longestWait_;
    QMetaObject::Connection focusChanged_;
    QMetaObject::Connection windowGone_;
};

}  // namespace mv
