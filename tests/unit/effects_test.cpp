// The fade, the rounded outline and the integer rule, against the recording host.
#include <gtest/gtest.h>

#include "effects/integer_argument.h"
#include "effects/window_effects.h"
#include "tests/support/recording_host.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

using testing::Op;
using testing::RecordingHost;

// Pulls the level out of every SetWindowOpacity call in the log, failing the test if a call names
// another window; for "SetWindowOpacity(MainWindow, 250)" the prefix and the closing parenthesis
// are cut, leaving "250".
std::vector<std::string> Levels(const RecordingHost& host, const std::string& window) {
    std::vector<std::string> levels;
    for (const std::string& call : host.Calls({"SetWindowOpacity"})) {
        const std::string prefix = "SetWindowOpacity(" + window + ", ";
        EXPECT_EQ(call.rfind(prefix, 0), 0u) << call;
        levels.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
    }
    return levels;
}

// Ascending decimal strings from first in strides of step, stopping at the last value not above
// last; Steps(1, 250, 3) gives 1, 4, …, 250, which is 84 values, and Steps(1, 253, 3) gives 85.
std::vector<std::string> Steps(int first, int last, int step) {
    std::vector<std::string> result;
    for (int level = first; level <= last; level += step) result.push_back(std::to_string(level));
    return result;
}

// One fade row: bound and settle go to FadeInWindow, passes and lastLevel describe the stepped
// levels, and finalLevel is the level written after the settle pause; in every row it is bound
// minus the next stride value, as 250 − 253 = −3 or 0 − 1 = −1.
struct FadeCase {
    ControlRef window;
    std::string name;
    std::int32_t bound, settle;
    int passes, lastLevel, finalLevel;
};

class FadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeTest, PassesEveryLevelThenSettlesAndSetsTheFinalLevel) {
    const FadeCase& c = GetParam();
    RecordingHost host(&FindWindowDefinition);
    host.Build(c.window.window);
    FadeInWindow(host, c.window, c.bound, c.settle);

    std::vector<std::string> expected = c.passes ? Steps(1, c.lastLevel, 3) : std::vector<std::string>{};
    // Checks the row itself, so a passes count that disagrees with lastLevel fails here before the
    // log comparisons.
    ASSERT_EQ(static_cast<int>(expected.size()), c.passes);
    expected.push_back(std::to_string(c.finalLevel));
    EXPECT_EQ(Levels(host, c.name), expected);
    // One visibility write per pass and one more after the final level.
    EXPECT_EQ(host.Calls({"SetVisible"}).size(), static_cast<std::size_t>(c.passes + 1));
    EXPECT_EQ(host.Calls({"StepPause"}), std::vector<std::string>(c.passes, "StepPause(2)"));
    // The settle pause comes exactly once, even with a settle of 0.
    EXPECT_EQ(host.Calls({"Pause"}), std::vector<std::string>{"Pause(" + std::to_string(c.settle) + ")"});

    // Order inside every pass: handle, level, visible, step pause; then the
    // settle pause comes after the last pass and before the final level.
    std::vector<std::string> order;
    for (int pass = 0; pass < c.passes; ++pass) {
        order.push_back("GetWindowHandle(" + c.name + ")");
        order.push_back("SetWindowOpacity(" + c.name + ", " + expected[pass] + ")");
        order.push_back("SetVisible(" + c.name + ", true)");
        order.push_back("StepPause(2)");
    }
    order.push_back("Pause(" + std::to_string(c.settle) + ")");
    order.push_back("GetWindowHandle(" + c.name + ")");
    order.push_back("SetWindowOpacity(" + c.name + ", " + std::to_string(c.finalLevel) + ")");
    order.push_back("SetVisible(" + c.name + ", true)");
    // The whole log is compared, so an extra, missing or reordered call fails.
    EXPECT_EQ(host.log(), order);
    // The final level is kept as written, negative values included.
    EXPECT_EQ(host.window(c.window.window).opacity, c.finalLevel);
    EXPECT_TRUE(host.window(c.window.window).visible);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FadeTest,
    ::testing::Values(FadeCase{kMainWindow, "MainWindow", 250, 10, 84, 250, -3},
                      FadeCase{kUpdateWindow, "UpdateWindow", 255, 1000, 85, 253, -1},
                      FadeCase{kUpdateWindow, "UpdateWindow", 1, 5, 1, 1, -3},
                      FadeCase{kUpdateWindow, "UpdateWindow", 0, 7, 0, 0, -1},     // below 1: no pass
                      FadeCase{kUpdateWindow, "UpdateWindow", -20, 0, 0, 0, -21}),
    [](const auto& info) { return "bound" + std::to_string(info.index); });

// Even with no window the fade still makes its 85 passes and the final write, 86 opacity writes in
// all, the same count as the 255 row above.
TEST(Fade, RunsAllItsStepsWhenTheWindowIsGone) {
    RecordingHost host(&FindWindowDefinition);  // UpdateWindow never built: every handle is null
    FadeInWindow(host, kUpdateWindow, 255, 1000);
    EXPECT_EQ(host.Calls({"SetWindowOpacity"}).size(), 86u);
    EXPECT_EQ(host.Calls({"SetWindowOpacity"}).front(), "SetWindowOpacity(null, 1)");
    EXPECT_EQ(host.Calls({"Pause"}).size(), 1u);
}


TEST(IntegerArgument, TruncatesTowardZeroAndKeepsTheLow32Bits) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    // Fractions drop toward zero and only the low 32 bits survive: 2147483648 becomes INT32_MIN
    // and 4294967296 + 5 becomes 5.
    const Case cases[] = {
        {2.5, 2},
        {-2.5, -2},
        {2.999, 2},
        {-0.5, 0},
        {250.0 - 253.0, -3},
        {255.0 - 256.0, -1},
        {2147483648.0, INT32_MIN},             // wraps instead of saturating
        {4294967296.0 + 5.0, 5},
        {-2147483649.0, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(IntegerArgument(c.value), c.expected) << c.value;
}

// The region spans the window's current width and height, 858 by 641 for the MainWindow the host
// builds, with 11 as both corner arguments.
TEST(RoundedCorners, UseTheCurrentSizeAnd11PixelCorners) {
    RecordingHost host(&FindWindowDefinition);
    host.Build(kMainWindow.window);
    ApplyRoundedCorners(host, kMainWindow);
    EXPECT_EQ(host.log(), (std::vector<std::string>{"GetWindowHandle(MainWindow)", "Width(MainWindow)",
                                                    "Height(MainWindow)", "CreateRoundRectRgn(0, 0, 858, 641, 11, 11)",
                                                    "SetWindowRgn(MainWindow, (0, 0, 858, 641, 11, 11), 1)"}));
    // A nonzero region handle shows the window received the created region.
    EXPECT_NE(host.window(kMainWindow.window).region, 0u);
    // A second call replaces the region; the old one is not leaked.
    ApplyRoundedCorners(host, kMainWindow);
    // liveRegions counts the regions the recording host still holds.
    EXPECT_EQ(host.liveRegions(), 1u);
}

TEST(RoundedCorners, AFailedRegionReachesTheWindowAsTheNullRegion) {
    RecordingHost host(&FindWindowDefinition);
    host.Build(kAboutWindow.window);
    host.Fail(Op::CreateRoundRectRgn);
    ApplyRoundedCorners(host, kAboutWindow);
    // The failure does not stop the handler: SetWindowRgn still runs, with the null region.
    EXPECT_EQ(host.log().back(), "SetWindowRgn(AboutWindow, null, 1)");
    EXPECT_EQ(host.window(kAboutWindow.window).region, 0u);
}

TEST(RoundedCorners, AZeroSizeIsPassedOnUntested) {
    RecordingHost host(&FindWindowDefinition);
    host.Build(kAboutWindow.window);
    host.Fail(Op::Width);
    host.Fail(Op::Height);
    ApplyRoundedCorners(host, kAboutWindow);
    // Failed size reads come back as 0 and reach CreateRoundRectRgn unchecked.
    EXPECT_EQ(host.Calls({"CreateRoundRectRgn"}), std::vector<std::string>{"CreateRoundRectRgn(0, 0, 0, 0, 11, 11)"});
}

}  // namespace
}  // namespace mv
