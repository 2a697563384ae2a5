// The client's four windows as the host builds them from their definitions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <set>
#include <string_view>

#include "app/dispatch.h"
#include "assets/assets.h"
#include "host/qt/cursor_file.h"
#include "tests/host/qt_host/host_test_support.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

// Controls named in these tests, as the definitions store them.
constexpr ControlIdentity kBanner = 0x1601024b;
constexpr ControlIdentity kFooter = 0x1601024e;
constexpr ControlIdentity kHiddenButton = 0x160101a2;  // 图形按钮1 of MainWindow
constexpr ControlIdentity kMainPane = 0x16010005;
constexpr ControlIdentity kAboutClose = 0x160102fd;
constexpr ControlIdentity kExitClose = 0x160102af;
constexpr ControlIdentity kUpdateClose = 0x1601032e;
constexpr ControlIdentity kUpdateHeader = 0x1601032b;
constexpr ControlIdentity kUpdateFooter = 0x16010331;
constexpr ControlIdentity kUpdatePane = 0x16010324;
// A menu record: the command menu's leading separator, which has no menu below it.
constexpr ControlIdentity kCommandSeparator = 0x26010007;

// Definitions() outlives each test and is never cleared, so each client definition is added only
// if it is absent, keeping one entry per window across tests.
class RealWindows : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        for (const WindowDefinition* definition : AllWindowDefinitions())
            if (std::find(Definitions().begin(), Definitions().end(), definition) == Definitions().end())
                Definitions().push_back(definition);
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT works only in functions returning void; a
    // failed open is reported and the test goes on.
    QWidget* open(ControlRef which) {
        EXPECT_TRUE(host().OpenWindow(which.window, std::nullopt, false));
        return window(which.window);
    }
    QWidget* part(ControlRef which, ControlIdentity record) const { return control(which.window, record); }
    // The box is in the control's own coordinates and covers only the part not cut off by the
    // window's edge or hidden by other widgets; it is empty when nothing shows.
    QRect visible(ControlRef which, ControlIdentity record) const {
        return part(which, record)->visibleRegion().boundingRect();
    }
};

TEST_F(RealWindows, TitleButtonsSitInsideTheBanner) {
    open(kMainWindow);
    QWidget* banner = part(kMainWindow, kBanner);
    // Positions are relative to the banner, their parent, not to the window.
    for (auto [button, at] : {std::pair{kMinimizeButton.record, QPoint(779, 2)},
                              std::pair{kMainCloseButton.record, QPoint(816, 5)}}) {
        QWidget* widget = part(kMainWindow, button);
        EXPECT_EQ(widget->parentWidget(), banner);
        EXPECT_EQ(widget->pos(), at);
        EXPECT_EQ(widget->size(), QSize(37, 37));
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(RealWindows, UpdateCloseButtonSitsInsideTheHeader) {
    open(kUpdateWindow);
    QWidget* button = part(kUpdateWindow, kUpdateClose);
    EXPECT_EQ(button->parentWidget(), part(kUpdateWindow, kUpdateHeader));
    EXPECT_EQ(button->pos(), QPoint(529, 1));
    // 565 = 529 + 36, so the header adds no horizontal offset between the button and the window.
    EXPECT_EQ(button->mapTo(window(kUpdateWindow.window), QPoint(36, 0)).x(), 565);
}

TEST_F(RealWindows, ControlsReachingPastTheWindowAreCut) {
    open(kMainWindow);
    open(kUpdateWindow);
    open(kAboutWindow);
    struct Case {
        const char* what;
        ControlRef window;
        ControlIdentity control;
        QRect visible;
    };
    // A banner 866 wide in an 858-wide window shows its first 858 columns. The about close button
    // loses its top two rows, leaving 35 of its 37, which starts at y 2.
    const Case cases[] = {
        {"main banner, 866 wide in 858", kMainWindow, kBanner, QRect(0, 0, 858, 71)},
        {"main footer, 866 wide in 858", kMainWindow, kFooter, QRect(0, 0, 858, 30)},
        {"main 图形按钮1, wholly above the window", kMainWindow, kHiddenButton, QRect()},
        {"update pane, 587 wide in 566", kUpdateWindow, kUpdatePane, QRect(0, 0, 566, 199)},
        {"update footer, 568 wide in 566", kUpdateWindow, kUpdateFooter, QRect(0, 0, 566, 32)},
        {"about close button, top two rows above the window", kAboutWindow, kAboutClose, QRect(0, 2, 37, 35)},
    };
    for (const Case& c : cases) EXPECT_EQ(visible(c.window, c.control), c.visible) << c.what;
    // The main pane overlaps the banner by one row and the footer by three;
    // the banner and the footer are drawn over it.
    QWidget* main = window(kMainWindow.window);
    EXPECT_EQ(main->childAt(400, 70), part(kMainWindow, kBanner));
    EXPECT_EQ(main->childAt(400, 612), part(kMainWindow, kFooter));
    // Row 300 is clear of both the banner and the footer, so there the pane itself is found.
    EXPECT_EQ(main->childAt(400, 300), part(kMainWindow, kMainPane));
}

TEST_F(RealWindows, CommandMenuOpensWithTheSeparatorAndMakesNoMenuBar) {
    QWidget* main = open(kMainWindow);
    // The menu tree adds no QMenuBar child to the window.
    EXPECT_TRUE(main->findChildren<QMenuBar*>().isEmpty());
    QMenu* menu = host().MenuBelow({kMainWindow.window, kCommandMenuRoot});
    ASSERT_NE(menu, nullptr);
    // Twelve actions at the top level with the separator first; the ninth carries a submenu of two
    // items.
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_TRUE(menu->actions().front()->isSeparator());
    EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("打开主窗口"));
    QMenu* upgrade = menu->actions()[8]->menu();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(menu->actions()[8]->text(), QString::fromUtf8("软件升级"));
    ASSERT_EQ(upgrade->actions().size(), 2);
    EXPECT_EQ(upgrade->actions()[0]->text(), QString::fromUtf8("更新升级"));
    // A separator record has no menu below it.
    EXPECT_EQ(host().MenuBelow({kMainWindow.window, kCommandSeparator}), nullptr);
}

TEST_F(RealWindows, EachCloseButtonReachesItsOwnWindowsHandler) {
    // One close button per window, with all four windows open at the same time.
    const std::pair<ControlRef, ControlIdentity> buttons[] = {
        {kMainWindow, kMainCloseButton.record},
        {kAboutWindow, kAboutClose},
        {kExitConfirmWindow, kExitClose},
        {kUpdateWindow, kUpdateClose},
    };
    for (auto [which, button] : buttons) {
        open(which);
        QWidget* widget = part(which, button);
        // The press and release at (18, 18), the middle of a 37 x 37 button, are sent straight to
        // the widget rather than through the platform's input.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(18, 18), widget->mapToGlobal(QPointF(18, 18)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(18, 18), widget->mapToGlobal(QPointF(18, 18)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
    ASSERT_TRUE(WaitUntil([] { return Log().count(EventKind::ButtonClicked) == 4; }));
    std::set<std::string_view> handlers;
    for (const Event& event : Log().events) {
        if (event.kind != EventKind::ButtonClicked) continue;
        // Each logged click is resolved against the client's own definitions, not the recording
        // look-up, so the handler found is the one the client itself would call.
        const Handler* handler = FindHandler(&FindWindowDefinition, event);
        ASSERT_NE(handler, nullptr);
        handlers.insert(handler->name);
    }
    // Four distinct names for four clicks; a smaller set would mean two buttons reached the same
    // handler.
    EXPECT_EQ(handlers, (std::set<std::string_view>{"OnCloseButtonClick", "OnAboutCloseClick", "OnExitConfirmClose",
                                                    "OnUpdateCloseClick"}));
}

TEST_F(RealWindows, PointersCarryTheHotSpotsOfTheirFiles) {
    QWidget* main = open(kMainWindow);
    // PaleArrowPointer points from (6, 2); the others from their corner.
    EXPECT_EQ(part(kMainWindow, kBanner)->cursor().hotSpot(), QPoint(6, 2));
    // A bitmap cursor with its hot spot at the corner, not a standard shape.
    EXPECT_EQ(main->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_EQ(main->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(part(kMainWindow, kMainCloseButton.record)->cursor().hotSpot(), QPoint(0, 0));
    // The hidden graphic button keeps the ordinary arrow.
    EXPECT_EQ(part(kMainWindow, kHiddenButton)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RealWindows, ReopenedWindowIsBuiltAfreshWithNewHandles) {
    // The main window is left out; the other three are each closed and reopened in turn.
    for (ControlRef which : {kAboutWindow, kExitConfirmWindow, kUpdateWindow}) {
        open(which);
        QPointer<QWidget> first = window(which.window);
        // These values are compared with the rebuilt window's: it must get a new handle, drop the
        // changed caption and raise a second WindowCreated event.
        const NativeHandle before = host().GetWindowHandle(which);
        host().SetCaption(which, "changed");
        ASSERT_TRUE(host().CloseWindow(which.window));
        QWidget* second = open(which);
        EXPECT_NE(host().GetWindowHandle(which), before);
        EXPECT_NE(second->windowTitle(), QString("changed"));
        EXPECT_EQ(Log().count(EventKind::WindowCreated, which), 2u);
        // The first widget's deletion is deferred, so the test waits in the event loop until the
        // QPointer clears.
        ASSERT_TRUE(WaitUntil([&] { return first.isNull(); }));
    }
}

}  // namespace
}  // namespace mv::test
