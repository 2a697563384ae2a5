// A menu popped up right after the window that held the keyboard focus left
// the screen, on an X server with no window manager. The server hands the
// focus back to the root at once; Qt reports the application inactive only
// 100 ms after that FocusOut, unless a FocusIn comes first, and an inactive
// application closes its pop-up menus. A menu popped up within those 100 ms
// takes the focus with its keyboard grab, but when the client is held up
// right after (a loaded machine), the report is delivered before the menu's
// FocusIn and closes the menu at once: a right click on the tray icon whose
// menu never shows. The test holds the client up itself.
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMenu>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;
using namespace std::chrono_literals;

// A hold-up longer than Qt waits for the focus to come back (100 ms).
constexpr auto kHeldUp = 300ms;

// Notes the FocusOut of one X window as Qt's X platform receives it: the
// filter runs just before Qt's own handling, in the same pass.
class FocusOutWatch : public QAbstractNativeEventFilter {
public:
    explicit FocusOutWatch(WId window) : window_(static_cast<xcb_window_t>(window)) {
        qApp->installNativeEventFilter(this);
    }
    ~FocusOutWatch() override { qApp->removeNativeEventFilter(this); }
    FocusOutWatch(const FocusOutWatch&) = delete;
    FocusOutWatch& operator=(const FocusOutWatch&) = delete;

    bool seen() const { return seen_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_FOCUS_OUT) return false;
        const auto* focus = static_cast<const xcb_focus_out_event_t*>(message);
        if (focus->event == window_ && focus->detail != XCB_NOTIFY_DETAIL_POINTER) seen_ = true;
        return false;
    }

private:
    xcb_window_t window_;
    bool seen_ = false;
};

// How the window leaves the screen, and how it comes back.
struct Removal {
    const char* name;
    std::function<void(Host&)> remove;
    std::function<void(Host&)> restore;
};

const Removal kRemovals[] = {
    {"hidden", [](Host& host) { host.SetVisible(kPanel, false); },
     [](Host& host) { host.SetVisible(kPanel, true); }},
    {"minimised", [](Host& host) { host.SetWindowState(kPanel, kWindowStateMinimised); },
     [](Host& host) { host.SetWindowState(kPanel, kWindowStateNormal); }},
};

class MenuAfterFocusLoss : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
        menu = host().MenuBelow({kPanel.window, kRoot});
        ASSERT_NE(menu, nullptr);
    }
    QWindow* panel() const { return window(kPanel.window)->windowHandle(); }
    QMenu* menu = nullptr;
};

TEST_F(MenuAfterFocusLoss, StaysOpenThoughTheClientWasBusyRightAfterIt) {
    for (const Removal& removal : kRemovals) {
        SCOPED_TRACE(removal.name);
        // Opening the open window again brings it back and gives it the
        // focus, as the menu command that shows the main window does.
        ASSERT_TRUE(WaitUntil([&] { return panel()->isExposed(); }));
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == panel(); }));

        const FocusOutWatch watch(panel()->winId());
        removal.remove(host());
        ASSERT_TRUE(WaitUntil([&] { return watch.seen(); }));
        // The right click on the tray icon, handled just after Qt took the
        // FocusOut in. Then the thread does nothing for a while, as a busy or
        // descheduled client does: not a wait for anything.
        ASSERT_TRUE(host().PopupMenu(kPanel, kRoot));
        std::this_thread::sleep_for(kHeldUp);

        // The menu shows and has taken the focus: Qt reports nothing late
        // any more that could close it.
        const auto shownWithTheFocus = [&] {
            return menu->isVisible() && QGuiApplication::focusWindow() == menu->windowHandle();
        };
        EXPECT_TRUE(WaitUntil(shownWithTheFocus)) << "menu visible: " << menu->isVisible();
        menu->hide();
        removal.restore(host());
    }
}

}  // namespace
}  // namespace mv::test
