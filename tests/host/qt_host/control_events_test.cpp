// Events that controls and windows raise: what, from which record, with which
// arguments, and in which order.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <vector>

#include "host/qt/control_widget.h"
#ifdef MV_COUNT_ALLOCATIONS
#include "tests/host/units/allocation_counter.h"
#endif
#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;

// Every test starts with the fixture definitions registered and the panel open with no owner and
// not modal, so control(kPanel.window, ...) can find the panel's widgets.
class ControlEvents : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    }
    // Builds one mouse event and delivers it straight to the given widget with sendEvent. The
    // position is in widget coordinates, and the global position is mapped from it.
    static void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // A release reports no buttons held and every other type reports the given button as held.
        // For example, a right press holds RightButton, a left release holds NoButton, and a move
        // sent with NoButton holds NoButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, keys);
        QCoreApplication::sendEvent(widget, &event);
    }
};

TEST_F(ControlEvents, ClickInsideAButtonRaisesButtonClickedFromTheEventLoop) {
    QWidget* button = control(kPanel.window, kButton);
    const ControlRef ref{kPanel.window, kButton};
    // The press at (5, 5) and the release at (6, 6) both fall inside the 37 x 37 button, so the
    // small drift still counts as a click.
    send(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton);
    // Not inside the widget's own mouse handler: a handler may close the window.
    EXPECT_EQ(Log().count(EventKind::ButtonClicked), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::ButtonClicked, ref) == 1; }));
}

TEST_F(ControlEvents, PressInsideReleaseOutsideOrRightButtonIsNoClick) {
    QWidget* button = control(kPanel.window, kButton);
    send(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    // x = 60 is past the button's 37-pixel width, so the left press above ends outside it.
    send(button, QEvent::MouseButtonRelease, {60, 5}, Qt::LeftButton);
    // A right-button press and release fully inside the button, which must not count as a click
    // either.
    send(button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    send(button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    // A click that does count, sent last: once it has come, the others had
    // their chance.
    send(control(kPanel.window, kBare), QEvent::MouseButtonPress, {5, 25}, Qt::LeftButton);
    send(control(kPanel.window, kBare), QEvent::MouseButtonRelease, {5, 25}, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::ButtonClicked) == 1; }));
    // The single click that arrived belongs to kBare, so neither earlier pair added one.
    EXPECT_EQ(Log().count(EventKind::ButtonClicked, {kPanel.window, kBare}), 1u);
}

TEST_F(ControlEvents, EveryMovementRaisesPointerMovedWithPositionAndKeys) {
    QWidget* box = control(kPanel.window, kBox);
    // Two identical moves are sent to check that repeated positions are not merged. The test
    // expects three events for three moves.
    send(box, QEvent::MouseMove, {7, 9}, Qt::NoButton);
    send(box, QEvent::MouseMove, {7, 9}, Qt::NoButton);
    send(box, QEvent::MouseMove, {40, 2}, Qt::NoButton, Qt::ShiftModifier | Qt::ControlModifier);
    std::vector<Event> moved;
    for (const Event& event : Log().events)
        if (event.kind == EventKind::PointerMoved) moved.push_back(event);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].source, (ControlRef{kPanel.window, kBox}));
    // The first two arguments are x and y, and the third is 0 with no modifier held.
    EXPECT_EQ(moved[1].args, (std::array<std::int32_t, 3>{7, 9, 0}));
    // Modifiers combine as a bitwise OR of the key-state flags.
    EXPECT_EQ(moved[2].args, (std::array<std::int32_t, 3>{40, 2, kKeyStateShift | kKeyStateControl}));
}

TEST_F(ControlEvents, PointerMovedPathAllocatesNothing) {
#ifndef MV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted in this build";
#else
    QWidget* button = control(kPanel.window, kButton);
    // A hover handler, as the client's: the button's handle, then its tip.
    Log().onEvent = [](Host& h, const Event& event) {
        if (event.kind == EventKind::PointerMoved) h.ShowHoverTip(h.GetWindowHandle(event.source), "tip", true, false);
    };
    // Reserving room up front keeps the log's own growth out of the measured block.
    Log().events.reserve(256);
    // The 64 move events are built before counting starts, so creating them is not counted.
    std::vector<std::unique_ptr<QMouseEvent>> moves;
    for (int i = 0; i < 64; ++i)
        moves.push_back(std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(3 + i % 30, 4), QPointF(3, 4),
                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    // The first movement makes the tip; the ones after it must cost nothing.
    static_cast<QObject*>(button)->event(moves.front().get());
    // Calling event() directly on the widget skips the application's dispatch, so only the
    // control's own path and the handler are measured.
    const std::size_t allocations = CountAllocations([&] {
        for (auto& move : moves) static_cast<QObject*>(button)->event(move.get());
    });
    EXPECT_EQ(allocations, 0u);
    // The warm-up sends moves.front() once, then the loop sends all 64 again including it: 1 + 64
    // = 65.
    EXPECT_EQ(Log().count(EventKind::PointerMoved), 65u);
#endif
}

TEST_F(ControlEvents, MousePressRaisesControlEventMinusOneOnAnyControl) {
    // A right press on a picture box and a left press on a button both raise MouseDown.
    send(control(kPanel.window, kUnderlay), QEvent::MouseButtonPress, {3, 4}, Qt::RightButton);
    send(control(kPanel.window, kButton), QEvent::MouseButtonPress, {1, 2}, Qt::LeftButton);
    ASSERT_EQ(Log().count(EventKind::MouseDown), 2u);
    // The underlay's event is second to last and the button's is last, so events are logged in the
    // order they were sent.
    EXPECT_EQ(Log().events[Log().events.size() - 2].source, (ControlRef{kPanel.window, kUnderlay}));
    EXPECT_EQ(Log().events.back().source, (ControlRef{kPanel.window, kButton}));
    // The press position (1, 2) comes through as the first two arguments.
    EXPECT_EQ(Log().events.back().args, (std::array<std::int32_t, 3>{1, 2, 0}));
}

TEST_F(ControlEvents, RealMouseInputReachesTheButtonThroughItsWindow) {
    QWidget* button = control(kPanel.window, kButton);
    // Unlike send, QTest::mouseClick goes through the window, and one click must give exactly one
    // MouseDown and one ButtonClicked.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::ButtonClicked, {kPanel.window, kButton}) == 1; }));
    EXPECT_EQ(Log().count(EventKind::MouseDown, {kPanel.window, kButton}), 1u);
}

TEST_F(ControlEvents, WindowResizedComesAfterWindowCreatedOnly) {
    QWidget* panel = window(kPanel.window);
    // A size change while the creation handler runs is reported after it.
    host().CloseWindow(kPanel.window);
    Log().events.clear();
    Log().onEvent = [](Host& h, const Event& event) {
        if (event.kind == EventKind::WindowCreated)
            static_cast<QtHost&>(h).WindowWidget(event.source.window)->resize(300, 150);
    };
    ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
    // The widget is looked up again after reopening instead of reusing the pointer from before the
    // close.
    panel = window(kPanel.window);
    // The resize to 300 inside the creation handler gives exactly one WindowResized, and the log's
    // first event is still WindowCreated.
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::WindowResized, kPanel) == 1; }));
    EXPECT_EQ(Log().events.front().kind, EventKind::WindowCreated);
    EXPECT_EQ(host().Width(kPanel), 300);

    panel->resize(320, 150);
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::WindowResized, kPanel) == 2; }));
    // Moving, hiding and showing without a size change report nothing: the
    // next report is the next size change.
    panel->move(35, 45);
    panel->hide();
    panel->show();
    panel->resize(330, 150);
    // The wait accepts three or more reports, and the check then requires exactly three, so the
    // move, hide and show added no report.
    ASSERT_TRUE(WaitUntil([&] { return Log().count(EventKind::WindowResized, kPanel) >= 3; }));
    EXPECT_EQ(Log().count(EventKind::WindowResized, kPanel), 3u);
}

}  // namespace
}  // namespace mv::test
