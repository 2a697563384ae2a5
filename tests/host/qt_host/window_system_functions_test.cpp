// Handles, the style word, regions and opacity: the window-system layer the
// client calls by name.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <set>

#include "host/qt/handle_table.h"
#include "host/qt/platform_choice.h"
#include "host/qt/round_rect_region.h"
#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;

class WindowSystemFunctions : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
        panel = window(kPanel.window);
        handle = host().GetWindowHandle(kPanel);
        ASSERT_NE(handle, 0u);
    }
    QWidget* panel = nullptr;
    NativeHandle handle = 0;
};

TEST_F(WindowSystemFunctions, HandlesForWindowsAndGraphicButtonsOnly) {
    const NativeHandle button = host().GetWindowHandle({kPanel.window, kButton});
    EXPECT_NE(button, 0u);
    EXPECT_NE(button, handle);
    EXPECT_EQ(host().GetWindowHandle(kPanel), handle);  // the same while the window is open
    EXPECT_EQ(host().GetWindowHandle({kPanel.window, kBox}), 0u);        // a picture box has none
    EXPECT_EQ(host().GetWindowHandle({kPanel.window, kFirst}), 0u);      // nor a menu item
    EXPECT_EQ(host().GetWindowHandle({kDialog.window, kDialog.record}), 0u);  // not open
    EXPECT_EQ(host().GetWindowHandle({0x52999999, 0x06999998}), 0u);     // no such window
}

TEST_F(WindowSystemFunctions, HandlesAreNeverReusedWithinARun) {
    std::set<NativeHandle> seen;
    for (int opening = 0; opening < 5; ++opening) {
        for (ControlRef ref : {kPanel, ControlRef{kPanel.window, kButton}, ControlRef{kPanel.window, kBare}}) {
            const NativeHandle h = host().GetWindowHandle(ref);
            ASSERT_NE(h, 0u);
            EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " given out twice";
        }
        host().CloseWindow(kPanel.window);
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    }
}

// The table runs out instead of wrapping: past the last number it gives the
// null handle, and the handles given out before keep their widgets, however
// windows come and go meanwhile.
TEST(HandleTable, GivesTheNullHandleOnceEveryNumberIsUsed) {
    QWidget first, second, third, later;
    HandleTable table(0xFFFFFFFAu);
    const NativeHandle a = table.add(&first, 0x52000001, true);
    const NativeHandle b = table.add(&second, 0x52000002, true);
    const NativeHandle c = table.add(&third, 0x52000002, false);
    EXPECT_EQ((std::set<NativeHandle>{a, b, c}), (std::set<NativeHandle>{0xFFFFFFFAu, 0xFFFFFFFCu, 0xFFFFFFFEu}));
    EXPECT_EQ(table.add(&later, 0x52000003, true), 0u);
    table.dropWindow(0x52000002);
    EXPECT_EQ(table.add(&later, 0x52000003, true), 0u);
    EXPECT_EQ(table.liveCount(), 1u);
    ASSERT_NE(table.find(a), nullptr);
    EXPECT_EQ(table.find(a)->widget.data(), &first);
    EXPECT_EQ(table.find(0), nullptr);
}

TEST_F(WindowSystemFunctions, LiveHandlesFollowTheOpenWindows) {
    // The panel: itself and its three graphic buttons.
    EXPECT_EQ(host().LiveHandleCount(), 4u);
    ASSERT_TRUE(host().OpenWindow(kDialog.window, std::nullopt, false));
    EXPECT_EQ(host().LiveHandleCount(), 6u);
    host().CloseWindow(kPanel.window);
    host().CloseWindow(kDialog.window);
    EXPECT_EQ(host().LiveHandleCount(), 0u);
}

TEST_F(WindowSystemFunctions, StyleWordIsKeptPerHandle) {
    EXPECT_EQ(static_cast<std::uint32_t>(host().GetWindowLongA(handle, kGwlStyle)), 0x96000000u);
    const WinInt added = static_cast<WinInt>(0x96080000u);
    EXPECT_EQ(static_cast<std::uint32_t>(host().SetWindowLongA(handle, kGwlStyle, added)), 0x96000000u);
    EXPECT_EQ(host().GetWindowLongA(handle, kGwlStyle), added);
    EXPECT_EQ(host().SetWindowLongA(handle, kGwlStyle, 5), added);
    EXPECT_EQ(host().GetWindowLongA(handle, kGwlStyle), 5);

    // Other indexes read 0 and write nothing.
    EXPECT_EQ(host().GetWindowLongA(handle, -20), 0);
    EXPECT_EQ(host().SetWindowLongA(handle, -20, 77), 0);
    EXPECT_EQ(host().GetWindowLongA(handle, -20), 0);
    EXPECT_EQ(host().GetWindowLongA(handle, kGwlStyle), 5);

    // Unknown handles likewise; a reopened window starts afresh.
    EXPECT_EQ(host().GetWindowLongA(0, kGwlStyle), 0);
    EXPECT_EQ(host().SetWindowLongA(12345, kGwlStyle, 1), 0);
    host().CloseWindow(kPanel.window);
    EXPECT_EQ(host().GetWindowLongA(handle, kGwlStyle), 0);
    EXPECT_EQ(host().SetWindowLongA(handle, kGwlStyle, 9), 0);
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    EXPECT_EQ(static_cast<std::uint32_t>(host().GetWindowLongA(host().GetWindowHandle(kPanel), kGwlStyle)),
              0x96000000u);
}

TEST_F(WindowSystemFunctions, RegionBecomesTheOutlineAndLeavesTheTable) {
    const RegionHandle region = host().CreateRoundRectRgn(0, 0, 200, 120, 11, 11);
    ASSERT_NE(region, 0u);
    EXPECT_EQ(host().RegionCount(), 1u);
    EXPECT_NE(host().SetWindowRgn(handle, region, 1), 0);
    EXPECT_EQ(host().RegionCount(), 0u);
    EXPECT_EQ(panel->mask(), RoundRectRegion(0, 0, 200, 120, 11, 11));
    EXPECT_FALSE(panel->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(panel->mask().contains(QPoint(100, 60)));

    // The region is used up: handing it over again changes nothing.
    EXPECT_EQ(host().SetWindowRgn(handle, region, 1), 0);
    EXPECT_EQ(panel->mask(), RoundRectRegion(0, 0, 200, 120, 11, 11));

    // A later region replaces it; region 0 removes the outline.
    EXPECT_NE(host().SetWindowRgn(handle, host().CreateRoundRectRgn(0, 0, 100, 50, 11, 11), 1), 0);
    EXPECT_EQ(panel->mask(), RoundRectRegion(0, 0, 100, 50, 11, 11));
    EXPECT_NE(host().SetWindowRgn(handle, 0, 1), 0);
    EXPECT_TRUE(panel->mask().isEmpty());
}

TEST_F(WindowSystemFunctions, RegionsNeverPileUp) {
    for (int i = 0; i < 200; ++i)
        host().SetWindowRgn(handle, host().CreateRoundRectRgn(0, 0, 200 - i % 7, 120, 11, 11), 1);
    EXPECT_EQ(host().RegionCount(), 0u);
    // Handed to a closed window's handle, a region is freed all the same.
    const NativeHandle button = host().GetWindowHandle({kPanel.window, kButton});
    host().CloseWindow(kPanel.window);
    EXPECT_EQ(host().SetWindowRgn(handle, host().CreateRoundRectRgn(0, 0, 10, 10, 11, 11), 1), 0);
    EXPECT_EQ(host().SetWindowRgn(button, host().CreateRoundRectRgn(0, 0, 10, 10, 11, 11), 1), 0);
    EXPECT_EQ(host().RegionCount(), 0u);
}

TEST_F(WindowSystemFunctions, FailedRegionRequestsGiveZero) {
    EXPECT_EQ(host().CreateRoundRectRgn(0, 0, 0, 120, 11, 11), 0u);
    EXPECT_EQ(host().CreateRoundRectRgn(5, 5, 50, 5, 11, 11), 0u);
    EXPECT_EQ(host().RegionCount(), 0u);
}

TEST_F(WindowSystemFunctions, OpacityTakesTheLowByteOfTheLevel) {
    struct Case {
        std::int32_t level;
        int drawnAt;  // out of 255
    };
    const Case cases[] = {{1, 1}, {4, 4}, {250, 250}, {253, 253}, {-3, 253}, {-1, 255}, {255, 255}, {256, 0},
                          {0x1234, 0x34}};
    for (const Case& c : cases) {
        EXPECT_NE(host().SetWindowOpacity(handle, c.level), 0) << c.level;
        EXPECT_EQ(qRound(OpacityLevel(panel) * 255.0), c.drawnAt) << c.level;
    }
    // A graphic button is no top-level window; a dead handle is nothing.
    EXPECT_EQ(host().SetWindowOpacity(host().GetWindowHandle({kPanel.window, kButton}), 10), 0);
    EXPECT_EQ(host().SetWindowOpacity(0, 10), 0);
    EXPECT_EQ(qRound(OpacityLevel(panel) * 255.0), 0x34);
}

// Qt's message handler is the process's; this one counts what Qt says while
// it is installed.
int platformComplaints = 0;
void CountComplaints(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("does not support"))) ++platformComplaints;
}

TEST_F(WindowSystemFunctions, OpacityIsKeptButNotPassedToAPlatformThatDrawsNone) {
    // The offscreen platform, like Wayland, draws no window opacity and would
    // say so at every step of a fade.
    ASSERT_FALSE(PlatformDrawsWindowOpacity(QGuiApplication::platformName()));
    ASSERT_NE(panel->windowHandle(), nullptr);
    platformComplaints = 0;
    const QtMessageHandler previous = qInstallMessageHandler(&CountComplaints);
    for (std::int32_t level = 1; level <= 250; level += 3) host().SetWindowOpacity(handle, level);
    qInstallMessageHandler(previous);
    EXPECT_EQ(platformComplaints, 0);
    EXPECT_DOUBLE_EQ(panel->windowHandle()->opacity(), 1.0);
    EXPECT_EQ(qRound(OpacityLevel(panel) * 255.0), 250);
}

}  // namespace
}  // namespace mv::test
