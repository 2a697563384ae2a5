// When the menu launcher keeps a menu back and what lets it go: the focus
// moving on to a window on the screen, the window that held it destroyed, or
// the longest wait over. Offscreen, a window the test names as gone from the
// screen stands for one the host has hidden or iconified.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "host/qt/menu_launcher.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;

// The place every pop-up asks for; shownAtItsPlace compares the menu's position against it.
constexpr QPoint kAt{40, 50};
// At 60 s this outlasts WaitUntil's 20 s bound, so in these tests only a focus change or a
// destroyed window can release the menu, never the timeout.
constexpr auto kNoBound = 60s;

class MenuLauncherTest : public ::testing::Test {
public:
    void SetUp() override {
        // Focused last: the focus is on `focused`.
        for (QWindow* window : {second.get(), focused.get()}) {
            window->setGeometry(10, 10, 50, 50);
            window->show();
            window->requestActivate();
            // The ASSERT stops the test here if the platform never hands over the focus, so each
            // test starts with the activation order settled.
            ASSERT_TRUE(WaitUntil([window] { return QGuiApplication::focusWindow() == window; }));
        }
        menu.addAction(QStringLiteral("entry"));
    }

    // Whether a window has left the screen is decided only by membership in `gone`, which each
    // test fills before popping up.
    MenuLauncher::LeftTheScreen goneWindows() {
        return [this](const QWindow* window) { return gone.count(window) != 0; };
    }
    // Both conditions are needed: a menu that is visible but placed elsewhere does not count.
    bool shownAtItsPlace() const { return menu.isVisible() && menu.pos() == kAt; }

    std::unique_ptr<QWindow> second = std::make_unique<QWindow>();
    std::unique_ptr<QWindow> focused = std::make_unique<QWindow>();
    std::set<const QWindow*> gone;
    QMenu menu;
};

TEST_F(MenuLauncherTest, PopsUpAtOnceWhileTheFocusIsOnAWindowOnTheScreen) {
    // With `gone` empty, the focused window is still on the screen, so no wait starts even though
    // the first argument is true.
    MenuLauncher launcher(true, goneWindows());
    launcher.popup(&menu, kAt);
    EXPECT_FALSE(launcher.waiting());
    EXPECT_TRUE(shownAtItsPlace());
}

TEST_F(MenuLauncherTest, PopsUpAtOnceWherePlatformsReportAFocusLostInTime) {
    gone = {focused.get()};
    // The focused window is marked gone, yet with false as the first argument the menu shows at
    // once.
    MenuLauncher launcher(false, goneWindows());
    launcher.popup(&menu, kAt);
    EXPECT_TRUE(shownAtItsPlace());
}

// One way of releasing a held menu: the longest wait given to the launcher and the action that
// should let the menu go.
struct LettingGo {
    const char* name;
    std::chrono::milliseconds longestWait;
    std::function<void(MenuLauncherTest&)> act;
};

// gtest prints the parameter by its name in failure messages.
void PrintTo(const LettingGo& way, std::ostream* out) { *out << way.name; }

class MenuLauncherLettingGo : public MenuLauncherTest, public ::testing::WithParamInterface<LettingGo> {};

TEST_P(MenuLauncherLettingGo, KeepsTheMenuBackWhileTheFocusIsOnAWindowThatLeftTheScreen) {
    gone = {focused.get()};
    MenuLauncher launcher(true, goneWindows(), GetParam().longestWait);
    launcher.popup(&menu, kAt);
    EXPECT_TRUE(launcher.waiting());
    // One pass of the event loop lets any queued showing run, so the next check shows the menu is
    // really held back and not merely late.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu.isVisible());

    GetParam().act(*this);
    EXPECT_TRUE(WaitUntil([&] { return shownAtItsPlace(); }));
    EXPECT_FALSE(launcher.waiting());
}

// Three ways: activating the other window, destroying the focused one, and a 50 ms longest wait
// with no action at all. The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Ways, MenuLauncherLettingGo,
    ::testing::Values(LettingGo{"FocusMovesOn", kNoBound, [](MenuLauncherTest& t) { t.second->requestActivate(); }},
                      LettingGo{"WindowDestroyed", kNoBound, [](MenuLauncherTest& t) { t.focused.reset(); }},
                      LettingGo{"NotWithinTheLongestWait", 50ms, [](MenuLauncherTest&) {}}),
    [](const ::testing::TestParamInfo<LettingGo>& info) { return std::string(info.param.name); });

TEST_F(MenuLauncherTest, WaitsOnWhileTheFocusMovesToAnotherWindowThatLeftAndShowsTheNewestRequest) {
    // Both windows are gone, so moving the focus from one to the other must not release the menu.
    gone = {focused.get(), second.get()};
    MenuLauncher launcher(true, goneWindows(), kNoBound);
    QMenu older;
    older.addAction(QStringLiteral("older"));
    launcher.popup(&older, QPoint(5, 5));
    // The second request replaces the first: in the end only `menu` shows, and `older` never does.
    launcher.popup(&menu, kAt);
    second->requestActivate();
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == second.get(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(launcher.waiting());
    EXPECT_FALSE(menu.isVisible());

    // Destroying the window that now holds the focus releases the newest request.
    second.reset();
    EXPECT_TRUE(WaitUntil([&] { return shownAtItsPlace(); }));
    EXPECT_FALSE(older.isVisible());
}

}  // namespace
}  // namespace mv::test
