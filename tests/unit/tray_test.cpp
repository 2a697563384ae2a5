// The tray handler's state table, the window commands, the web links and the
// title-bar buttons, against the recording host.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "app/tray_toggle_state.h"
#include "tests/support/recording_host.h"
#include "tray/build_settings.h"
#include "tray/tray_events.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

using testing::Op;
using testing::RecordingHost;

// Each test starts from a started application: LoadStartWindow builds MainWindow and runs its
// creation handler, which shows it and sets trayToggleState to 0, and the log is then cleared so
// only the test's own calls remain.
class Tray : public ::testing::Test {
protected:
    RecordingHost host{&FindWindowDefinition, &Dispatch};
    void SetUp() override {
        host.LoadStartWindow(kMainWindow.window);
        host.ClearLog();
    }
    // Raises a tray notification on the main window with the given action code and zero extra
    // arguments.
    void Code(std::int32_t code) { host.Raise({kMainWindow, EventKind::TrayNotify, {code, 0, 0}}); }
    bool visible() { return host.window(kMainWindow.window).visible; }
};

TEST_F(Tray, DoubleClicksFollowTheStateTableFromStartUp) {
    ASSERT_TRUE(visible());
    ASSERT_EQ(trayToggleState, 0);
    struct Step {
        bool visibleAfter;
        std::int32_t stateAfter;
        const char* write;
    };
    // The state alternates 0, 1, 0, …, and each double click writes visibility from the state
    // before it: 0 shows, 1 hides.
    const Step steps[] = {{true, 1, "SetVisible(MainWindow, true)"},    // nothing visible changes
                          {false, 0, "SetVisible(MainWindow, false)"},  // the second hides
                          {true, 1, "SetVisible(MainWindow, true)"},
                          {false, 0, "SetVisible(MainWindow, false)"}};
    for (const Step& step : steps) {
        host.ClearLog();
        Code(kTrayLeftDoubleClick);
        EXPECT_EQ(host.log(), std::vector<std::string>{step.write});
        EXPECT_EQ(visible(), step.visibleAfter);
        EXPECT_EQ(trayToggleState, step.stateAfter);
    }
}

TEST_F(Tray, OtherCodesChangeNothingAndPlayNothing) {
    // Every code other than 2 and 3, including negatives and INT32_MIN, is tried with both states.
    for (std::int32_t code : {0, 1, 4, 5, -1, -3, INT32_MIN}) {
        for (std::int32_t state : {0, 1}) {
            trayToggleState = state;
            Code(code);
            EXPECT_EQ(trayToggleState, state) << code;
        }
    }
    // Fourteen raises leave the log empty: no sound and no window call.
    EXPECT_TRUE(host.log().empty());
    EXPECT_TRUE(visible());
}

// Code 3 pops up the menu and does nothing else, whatever the main window's
// state and trayToggleState: no sound, no window change, no state change.
TEST_F(Tray, ARightClickOnlyPopsUpTheCommandMenuInEveryWindowState) {
    struct WindowCase {
        const char* label;
        bool visible;
        std::int32_t state;
    };
    const WindowCase cases[] = {{"shown", true, kWindowStateNormal},
                                {"hidden", false, kWindowStateNormal},
                                {"minimised", true, kWindowStateMinimised}};
    for (const WindowCase& c : cases) {
        for (std::int32_t toggle : {0, 1}) {
            SCOPED_TRACE(std::string(c.label) + ", trayToggleState " + std::to_string(toggle));
            // These direct host writes set the condition before the log is cleared, so they do not
            // count as handler calls.
            host.SetVisible(kMainWindow, c.visible);
            host.SetWindowState(kMainWindow, c.state);
            trayToggleState = toggle;
            host.ClearLog();
            Code(kTrayRightClick);
            // The menu pops up over MainWindow whatever its visibility or state.
            EXPECT_EQ(host.log(), std::vector<std::string>{"PopupMenu(MainWindow, 0x26010006)"});
            EXPECT_EQ(visible(), c.visible);
            EXPECT_EQ(host.window(kMainWindow.window).state, c.state);
            EXPECT_EQ(trayToggleState, toggle);
        }
    }
}

// One menu command: label names the test instance, item is the menu identity raised, call is the
// host call expected after the sound.
struct CommandCase {
    const char* label;
    ControlIdentity item;
    std::string call;
};

// Command reuses the started-application fixture and adds the row as its parameter.
class Command : public Tray, public ::testing::WithParamInterface<CommandCase> {};

// Every command plays the click sound first, then makes its one host call and
// leaves the toggle state and the main window's visibility alone.
TEST_P(Command, PlaysTheClickThenMakesItsOneCall) {
    // Each command runs twice, once with the main window shown and once hidden, each time from a
    // normal state and a toggle of 0.
    for (bool hidden : {false, true}) {
        trayToggleState = 0;
        host.SetVisible(kMainWindow, !hidden);
        host.SetWindowState(kMainWindow, kWindowStateNormal);
        host.ClearLog();
        host.Raise({{kMainWindow.window, GetParam().item}, EventKind::MenuChosen, {}});
        const auto& log = host.log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "PlaySoundFromMemory(ClickSound)");
        EXPECT_EQ(log[1], GetParam().call);
        // No visibility write may name MainWindow, whichever command ran.
        for (const std::string& call : host.Calls({"SetVisible"}))
            EXPECT_EQ(call.find("MainWindow"), std::string::npos) << call;
        // Only 打开主窗口 brings a hidden main window back; it does so through
        // OpenWindow, never through a visibility write.
        const bool showsMain = GetParam().item == 0x26010511;
        // Hidden stays hidden unless the command is the main-window one; shown always stays shown.
        EXPECT_EQ(host.window(kMainWindow.window).visible, showsMain || !hidden);
        EXPECT_EQ(trayToggleState, 0);
    }
}

// The addresses are built from the same build-setting macros as the address constants, so the
// expectations follow those settings; only the main window opens without an owner.
INSTANTIATE_TEST_SUITE_P(
    Table, Command,
    ::testing::Values(
        CommandCase{"ShowMainWindow", 0x26010511, "OpenWindow(MainWindow, owner=none, true)"},
        CommandCase{"ShowUpdateWindow", 0x26010205, "OpenWindow(UpdateWindow, owner=MainWindow, true)"},
        CommandCase{"ShowAboutWindow", 0x26010009, "OpenWindow(AboutWindow, owner=MainWindow, true)"},
        CommandCase{"MinimizeToTray", 0x2601050d, "SetWindowState(MainWindow, 2)"},
        CommandCase{"AskToExit", 0x2601000a, "OpenWindow(ExitConfirmWindow, owner=MainWindow, true)"},
        CommandCase{"OpenHomePage", 0x26010059, "OpenUrl(http://" MV_MAIN_HOST ")"},
        CommandCase{"OpenForumPage", 0x2601005a, "OpenUrl(http://" MV_FORUM_HOST ")"},
        CommandCase{"OpenFeedbackPage", 0x26010061, "OpenUrl(http://" MV_FORUM_HOST "/Pellixthread-331-1-1.html)"},
        CommandCase{"OpenTencentWeiboPage", 0x26010221, "OpenUrl(http://" MV_MAIN_HOST "/Brasko/weibo/qq.asp)"},
        CommandCase{"OpenSinaWeiboPage", 0x26010222, "OpenUrl(http://" MV_MAIN_HOST "/Brasko/weibo/sina.asp)"},
        CommandCase{"OpenContactLink", 0x26010223,
                    "OpenUrl(http://" MV_MESSAGING_HOST "/msgrd?v=3&uin=" MV_CONTACT_ACCOUNT "&site=qq&menu=yes)"},
        CommandCase{"OpenDownloadPage", 0x26010200, "OpenUrl(http://" MV_DOWNLOAD_HOST ")"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Tray, WebAndMinimiseCommandsMakeExactlyTwoCalls) {
    // Seven web commands and minimise; each must log the sound and its one call and nothing more.
    for (ControlIdentity item : {0x26010059u, 0x2601005au, 0x26010061u, 0x26010221u, 0x26010222u, 0x26010223u,
                                 0x26010200u, 0x2601050du}) {
        host.ClearLog();
        host.Raise({{kMainWindow.window, item}, EventKind::MenuChosen, {}});
        EXPECT_EQ(host.log().size(), 2u) << std::hex << item;
    }
}

TEST_F(Tray, MinimisingWritesOnlyTheWindowState) {
    trayToggleState = 1;
    // The menu command and the minimise button give the same two calls and leave the toggle state
    // at 1 and the window visible.
    host.Raise({{kMainWindow.window, 0x2601050d}, EventKind::MenuChosen, {}});
    host.Raise({kMinimizeButton, EventKind::ButtonClicked, {}});
    EXPECT_EQ(host.log(), (std::vector<std::string>{"PlaySoundFromMemory(ClickSound)", "SetWindowState(MainWindow, 2)",
                                                    "PlaySoundFromMemory(ClickSound)", "SetWindowState(MainWindow, 2)"}));
    EXPECT_EQ(trayToggleState, 1);
    EXPECT_TRUE(visible());
    EXPECT_EQ(host.window(kMainWindow.window).state, kWindowStateMinimised);
    // A double click afterwards acts on the visibility only.
    host.ClearLog();
    // State 1 makes this double click a hide.
    Code(kTrayLeftDoubleClick);
    EXPECT_EQ(host.log(), std::vector<std::string>{"SetVisible(MainWindow, false)"});
}

TEST_F(Tray, ShowingAHiddenMainWindowKeepsTheStateSoTheNextDoubleClickChangesNothingVisible) {
    // Two double clicks from start-up: the first shows an already shown window and sets state 1,
    // the second hides and sets state 0.
    Code(kTrayLeftDoubleClick);
    Code(kTrayLeftDoubleClick);
    ASSERT_FALSE(visible());
    // The show command goes through OpenWindow on the existing window and leaves trayToggleState
    // at 0.
    host.Raise({{kMainWindow.window, 0x26010511}, EventKind::MenuChosen, {}});
    EXPECT_TRUE(visible());
    EXPECT_EQ(trayToggleState, 0);
    EXPECT_EQ(host.window(kMainWindow.window).builds, 1) << "MainWindow is never built twice";
    // With state still 0 this double click shows a window already shown, so it stays visible.
    Code(kTrayLeftDoubleClick);
    EXPECT_TRUE(visible());
}

TEST_F(Tray, TheCloseButtonOnlyAsksAndCommandsIgnoreFailures) {
    // OpenWindow, OpenUrl and the sound all fail, yet each handler still makes its calls in order
    // and adds none.
    host.Fail(Op::OpenWindow);
    host.Fail(Op::OpenUrl);
    host.Fail(Op::PlaySoundFromMemory);
    // The close button opens the exit confirmation and does not end the application itself.
    host.Raise({kMainCloseButton, EventKind::ButtonClicked, {}});
    host.Raise({{kMainWindow.window, 0x26010059}, EventKind::MenuChosen, {}});
    EXPECT_EQ(host.log(), (std::vector<std::string>{"PlaySoundFromMemory(ClickSound)",
                                                    "OpenWindow(ExitConfirmWindow, owner=MainWindow, true)",
                                                    "PlaySoundFromMemory(ClickSound)",
                                                    "OpenUrl(http://" MV_MAIN_HOST ")"}));
    EXPECT_FALSE(host.endedWith().has_value());
}

// A hover row: the button raised and the tip call expected after its handle request.
struct HoverCase {
    ControlRef button;
    std::string expected;
};

TEST_F(Tray, HoverHandlersShowTheTipOnTheButtonsOwnHandleAndReturnZero) {
    const HoverCase cases[] = {
        {kMinimizeButton, "ShowHoverTip(MainWindow/主窗口最小化按钮, 最小化托盘, true, false)"},
        {kMainCloseButton, "ShowHoverTip(MainWindow/图形按钮关闭, 退出Tarnwick音乐盒, true, false)"},
    };
    for (const HoverCase& c : cases) {
        // Movement codes 0, 1 and 2 all give the same two calls.
        for (int movement = 0; movement < 3; ++movement) {
            host.ClearLog();
            EXPECT_EQ(host.Raise({c.button, EventKind::PointerMoved, {movement, 7, 9}}), 0);
            EXPECT_EQ(host.log(), (std::vector<std::string>{"GetWindowHandle(" + host.NameOf(c.button) + ")",
                                                            c.expected}));
        }
        // The button's handle differs from the main window's, so the tip is shown on the button's
        // own handle.
        EXPECT_NE(host.HandleOf(c.button), host.HandleOf(kMainWindow));
    }
}

}  // namespace
}  // namespace mv
