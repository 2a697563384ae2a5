// The main window's start-up handler and its two other handlers.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "app/tray_toggle_state.h"
#include "tests/support/recording_host.h"
#include "windows/identities.h"
#include "windows/main_window.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

using testing::Op;
using testing::RecordingHost;

// The handler's expected steps up to and including the style write, with the written style as hex
// text; the sound, caption, tray icon and icon come before the two handle requests and the style
// read and write.
std::vector<std::string> StartUpSteps(const std::string& styleWritten) {
    std::vector<std::string> steps = {
        "PlaySoundFromMemory(ClickSound)",
        "SetCaption(MainWindow, Velmora乐团)",
        "SetTrayIcon(MainWindow, AppIcon, Velmora乐团官方MV全集Tarnwick影音客户端)",
        "SetIcon(MainWindow, AppIcon)",
        "GetWindowHandle(MainWindow)",
        "GetWindowHandle(MainWindow)",
        "GetWindowLongA(MainWindow, -16)",
        "SetWindowLongA(MainWindow, -16, " + styleWritten + ")",
    };
    return steps;
}

// The log up to the fade, which the effects tests cover level by level.
std::vector<std::string> BeforeFade(const RecordingHost& host) {
    // Copies the log up to the first opacity write; when none occurs the whole log is copied and
    // the pop below still removes its last entry.
    std::vector<std::string> head;
    for (const std::string& call : host.log()) {
        if (call.rfind("SetWindowOpacity", 0) == 0) break;
        head.push_back(call);
    }
    if (!head.empty()) head.pop_back();  // the fade's first handle request
    return head;
}

TEST(MainWindowCreated, RunsItsStepsInOrderThenFadesAndRounds) {
    RecordingHost host(&FindWindowDefinition);
    host.Build(kMainWindow.window);
    // Starts at 1 so the check below shows the handler resets the tray state to 0.
    trayToggleState = 1;
    OnMainWindowCreated(host);

    EXPECT_EQ(BeforeFade(host), StartUpSteps("0x96080000"));
    EXPECT_EQ(trayToggleState, 0);
    const auto& log = host.log();
    // The last five entries are the rounding: handle, width, height, region creation and region
    // write.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[log.size() - 5], "GetWindowHandle(MainWindow)");
    EXPECT_EQ(log[log.size() - 2], "CreateRoundRectRgn(0, 0, 858, 641, 11, 11)");
    EXPECT_EQ(log.back(), "SetWindowRgn(MainWindow, (0, 0, 858, 641, 11, 11), 1)");
    // A bound of 250 gives 84 stepped levels and one final level, with a settle pause of 10, as in
    // the first fade row.
    EXPECT_EQ(host.Calls({"SetWindowOpacity"}).size(), 85u);
    EXPECT_EQ(host.Calls({"Pause"}), std::vector<std::string>{"Pause(10)"});

    const auto& window = host.window(kMainWindow.window);
    EXPECT_EQ(window.caption, "Velmora乐团");
    EXPECT_EQ(window.opacity, -3);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(static_cast<std::uint32_t>(window.style), 0x96080000u);
}

// The style step is an addition computed in double precision, not an OR.
TEST(MainWindowCreated, AddsToTheStyleWithCarryAndWrapAround) {
    struct Case {
        std::uint32_t read;
        const char* written;
    };
    // 0x96080000 + 0x80000 = 0x96100000, and 0xFFF80000 + 0x80000 = 0x100000000, whose bit above
    // 32 is dropped, leaving 0.
    const Case cases[] = {
        {0x96000000u, "0x96080000"},  // bit clear: gains it
        {0x96080000u, "0x96100000"},  // bit set: loses it, the carry moves up
        {0x7FFF0000u, "0x80070000"},  // past the largest positive value: wraps negative
        {0xFFF80000u, "0x00000000"},  // carry out of the top bit is dropped
    };
    for (const Case& c : cases) {
        RecordingHost host(&FindWindowDefinition);
        // The initial style is set before Build so the built window reports it to the style read.
        host.SetInitialStyle(static_cast<WinInt>(c.read));
        host.Build(kMainWindow.window);
        OnMainWindowCreated(host);
        EXPECT_EQ(host.Calls({"SetWindowLongA"}), std::vector<std::string>{std::string("SetWindowLongA(MainWindow, -16, ") +
                                                                           c.written + ")"});
    }
}

TEST(MainWindowCreated, AFailedStyleReadIsWrittenBackAs0x80000) {
    RecordingHost host(&FindWindowDefinition);
    host.Build(kMainWindow.window);
    host.Fail(Op::GetWindowLongA);
    OnMainWindowCreated(host);
    // The failed read yields 0, and 0 + 0x80000 is what gets written.
    EXPECT_EQ(BeforeFade(host), StartUpSteps("0x00080000"));
}

TEST(MainWindowCreated, EveryStepRunsWhenEveryHostOperationFails) {
    RecordingHost host(&FindWindowDefinition);
    // Both style operations stay out of the failing set, yet with every handle null the read still
    // yields 0, as the write below shows.
    for (Op op : {Op::GetWindowHandle, Op::PlaySoundFromMemory, Op::SetTrayIcon, Op::SetIcon, Op::SetCaption,
                  Op::Width, Op::Height, Op::CreateRoundRectRgn, Op::SetWindowRgn, Op::SetWindowOpacity})
        host.Fail(op);
    host.Build(kMainWindow.window);
    OnMainWindowCreated(host);
    // Entry 7 is the style write, the last step before the fade.
    EXPECT_EQ(BeforeFade(host)[7], "SetWindowLongA(null, -16, 0x00080000)");
    EXPECT_EQ(host.Calls({"SetWindowOpacity"}).size(), 85u);
    EXPECT_EQ(host.log().back(), "SetWindowRgn(null, null, 1)");
}

// Through Dispatch a resize reruns only the rounding, with the size unchanged at 858 by 641.
TEST(MainWindowResized, RoundsAgainFromTheNewSizeAndPlaysNothing) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kMainWindow.window);
    host.Raise({kMainWindow, EventKind::WindowResized, {}});
    EXPECT_EQ(host.log(), (std::vector<std::string>{"GetWindowHandle(MainWindow)", "Width(MainWindow)",
                                                    "Height(MainWindow)", "CreateRoundRectRgn(0, 0, 858, 641, 11, 11)",
                                                    "SetWindowRgn(MainWindow, (0, 0, 858, 641, 11, 11), 1)"}));
}

TEST(TopPicture, AMouseDownReturnsZeroAndDoesNothing) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.Build(kMainWindow.window);
    // Raise returns the handler's value, 0 here, and the log stays empty.
    EXPECT_EQ(host.Raise({{kMainWindow.window, 0x1601024b}, EventKind::MouseDown, {1, 2, 3}}), 0);
    EXPECT_TRUE(host.log().empty());
}

// LoadStartWindow logs itself, then builds MainWindow once and runs its creation handler through
// to the final region write, leaving one live region.
TEST(StartUp, LoadingTheMainWindowRunsItsCreationHandlerToItsEnd) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    host.LoadStartWindow(kMainWindow.window);
    EXPECT_EQ(host.log().front(), "LoadStartWindow(MainWindow)");
    EXPECT_EQ(host.log()[1], "PlaySoundFromMemory(ClickSound)");
    EXPECT_EQ(host.window(kMainWindow.window).builds, 1);
    EXPECT_EQ(host.liveRegions(), 1u);
}

}  // namespace
}  // namespace mv
