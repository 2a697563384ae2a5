// The About, exit-confirmation and update windows' handlers, step by step.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "app/tray_toggle_state.h"
#include "tests/support/recording_host.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

using testing::Op;
using testing::RecordingHost;

// Runs the dialog windows' handlers on a RecordingHost that builds windows from
// FindWindowDefinition, dispatches raised events through Dispatch and logs each host call as a
// string, so tests compare the exact call sequence. The table-driven test runs one handler per
// case and checks that none changes trayToggleState or the main window. Separate tests cover
// ending the program, a failing sound, the update window's fade and repeated opening. kRoundAbout
// and kRoundExit are the rounding each created handler performs: read the handle and size, make a
// region of that size with corners 11, and set it with a last argument of 1. Example: the About
// window's stored 325 by 246 appears as the region's size.
const std::vector<std::string> kRoundAbout = {
    "GetWindowHandle(AboutWindow)", "Width(AboutWindow)", "Height(AboutWindow)",
    "CreateRoundRectRgn(0, 0, 325, 246, 11, 11)", "SetWindowRgn(AboutWindow, (0, 0, 325, 246, 11, 11), 1)"};
const std::vector<std::string> kRoundExit = {
    "GetWindowHandle(ExitConfirmWindow)", "Width(ExitConfirmWindow)", "Height(ExitConfirmWindow)",
    "CreateRoundRectRgn(0, 0, 325, 228, 11, 11)", "SetWindowRgn(ExitConfirmWindow, (0, 0, 325, 228, 11, 11), 1)"};

struct HandlerCase {
    const char* label;
    ControlRef source;
    EventKind kind;
    std::vector<std::string> steps;
};

class DialogHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

// trayToggleState is a shared global, set to 1 before the raise so any write shows afterwards; the
// main window is built too, so its open and normal state can be checked untouched.
TEST_P(DialogHandlerTest, RunsExactlyItsSteps) {
    const HandlerCase& c = GetParam();
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kMainWindow.window);
    host.Build(c.source.window);
    trayToggleState = 1;
    host.Raise({c.source, c.kind, {}});
    EXPECT_EQ(host.log(), c.steps);
    EXPECT_EQ(trayToggleState, 1) << "no dialog handler touches the toggle state";
    const auto& main = host.window(kMainWindow.window);
    EXPECT_TRUE(main.open);
    EXPECT_EQ(main.state, kWindowStateNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogHandlerTest,
    ::testing::Values(
        HandlerCase{"AboutCreated", kAboutWindow, EventKind::WindowCreated, kRoundAbout},
        HandlerCase{"AboutClose", {kAboutWindow.window, 0x160102fd}, EventKind::ButtonClicked,
                    {"PlaySoundFromMemory(ClickSound)", "CloseWindow(AboutWindow)"}},
        HandlerCase{"ExitCreated", kExitConfirmWindow, EventKind::WindowCreated, kRoundExit},
        HandlerCase{"ExitOk", {kExitConfirmWindow.window, 0x160102b3}, EventKind::ButtonClicked,
                    {"PlaySoundFromMemory(ExitSound)", "PreExitHostCommand()", "Pause(500)", "EndProgram(0)"}},
        HandlerCase{"ExitCancel", {kExitConfirmWindow.window, 0x160102b2}, EventKind::ButtonClicked,
                    {"PlaySoundFromMemory(ClickSound)", "CloseWindow(ExitConfirmWindow)"}},
        HandlerCase{"ExitClose", {kExitConfirmWindow.window, 0x160102af}, EventKind::ButtonClicked,
                    {"PlaySoundFromMemory(ClickSound)", "CloseWindow(ExitConfirmWindow)"}},
        HandlerCase{"UpdateClose", {kUpdateWindow.window, 0x1601032e}, EventKind::ButtonClicked,
                    {"PlaySoundFromMemory(ClickSound)", "CloseWindow(UpdateWindow)"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Ending is recorded, not carried out: the host keeps the exit code, both windows stay open and
// nothing closes or hides them first.
TEST(ExitConfirm, OkEndsWithZeroAndLeavesEveryWindowOpen) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kMainWindow.window);
    host.Build(kExitConfirmWindow.window);
    host.Raise({{kExitConfirmWindow.window, 0x160102b3}, EventKind::ButtonClicked, {}});
    EXPECT_EQ(host.endedWith(), 0);
    EXPECT_TRUE(host.window(kExitConfirmWindow.window).open);
    EXPECT_TRUE(host.window(kMainWindow.window).open);
    EXPECT_TRUE(host.Calls({"CloseWindow", "SetVisible"}).empty());
}

// With PlaySoundFromMemory failing, OK still reaches EndProgram(0), so the sound's result does not
// gate the exit.
TEST(ExitConfirm, OkStillEndsWhenTheSoundFails) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Fail(Op::PlaySoundFromMemory);
    host.Build(kExitConfirmWindow.window);
    host.Raise({{kExitConfirmWindow.window, 0x160102b3}, EventKind::ButtonClicked, {}});
    EXPECT_EQ(host.endedWith(), 0);
}

// The fade makes 86 opacity calls; index 84 is 253 and the last, index 85, passes -1. The
// one-second pause must come before the region is made, and setting the region is the final call.
TEST(UpdateWindowCreated, FadesTo253SettlesAndOnlyThenRounds) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kUpdateWindow.window);
    host.Raise({kUpdateWindow, EventKind::WindowCreated, {}});
    const auto& log = host.log();
    EXPECT_EQ(host.Calls({"SetWindowOpacity"}).size(), 86u);
    EXPECT_EQ(host.Calls({"SetWindowOpacity"})[84], "SetWindowOpacity(UpdateWindow, 253)");
    EXPECT_EQ(host.Calls({"SetWindowOpacity"})[85], "SetWindowOpacity(UpdateWindow, -1)");
    const auto pause = std::find(log.begin(), log.end(), "Pause(1000)");
    const auto region = std::find(log.begin(), log.end(), "CreateRoundRectRgn(0, 0, 566, 271, 11, 11)");
    ASSERT_NE(pause, log.end());
    ASSERT_NE(region, log.end());
    EXPECT_LT(pause, region);
    EXPECT_EQ(log.back(), "SetWindowRgn(UpdateWindow, (0, 0, 566, 271, 11, 11), 1)");
    EXPECT_TRUE(host.Calls({"PlaySoundFromMemory", "SetCaption", "SetWindowLongA"}).empty());
}

// ClearLog makes the single-region count apply to each opening; builds must equal the opening
// number, so every opening builds the About window again, and closing it clears open.
TEST(Dialogs, ReopeningBuildsAfreshAndRoundsAgain) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kMainWindow.window);
    for (int opening = 1; opening <= 3; ++opening) {
        host.ClearLog();
        host.OpenWindow(kAboutWindow.window, kMainWindow.window, true);
        EXPECT_EQ(host.Calls({"CreateRoundRectRgn"}).size(), 1u);
        EXPECT_EQ(host.window(kAboutWindow.window).builds, opening);
        EXPECT_TRUE(host.window(kAboutWindow.window).visible);
        host.Raise({{kAboutWindow.window, 0x160102fd}, EventKind::ButtonClicked, {}});
        EXPECT_FALSE(host.window(kAboutWindow.window).open);
    }
    EXPECT_EQ(host.liveRegions(), 0u) << "a closed window's region goes with it";
}

}  // namespace
}  // namespace mv
