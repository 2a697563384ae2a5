// The menu tree, choosing items, popping a menu up, and the notification-area
// icon's actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include "assets/assets.h"
#include "tests/host/qt_host/fixture_windows.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

using namespace fixture;

// Each test starts with the fixture panel open and its root menu looked up. Register makes the
// fixture definitions findable through the recording look-up.
class MenusAndTray : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Register();
        // The menu tree exists as soon as the window is open, which is why MenuBelow is asked
        // right after.
        ASSERT_TRUE(host().OpenWindow(kPanel.window, std::nullopt, false));
        root = host().MenuBelow({kPanel.window, kRoot});
        ASSERT_NE(root, nullptr);
    }
    // Finds an action by its exact text, or returns null when none matches.
    QAction* entry(QMenu* menu, const char* text) const {
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(text)) return action;
        return nullptr;
    }
    QMenu* root = nullptr;
};

TEST_F(MenusAndTray, ItemsGoUnderTheNearestEarlierItemOneLevelUp) {
    const QList<QAction*> actions = root->actions();
    // Four items at the top level: the separator, kFirst, kSub and kPlain. kInner sits one level
    // down under kSub, and kRoot itself is not an item.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "first");
    EXPECT_EQ(actions[2]->text(), "sub");
    EXPECT_EQ(actions[3]->text(), "plain");
    QMenu* sub = actions[2]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub, host().MenuBelow({kPanel.window, kSub}));
    ASSERT_EQ(sub->actions().size(), 1);
    EXPECT_EQ(sub->actions()[0]->text(), "inner");
    // A leaf item has no menu below it.
    EXPECT_EQ(host().MenuBelow({kPanel.window, kFirst}), nullptr);
}

TEST_F(MenusAndTray, ChoosingAnItemWithAHandlerRaisesMenuChosen) {
    entry(root, "plain")->trigger();  // no handler: nothing
    entry(root, "first")->trigger();
    entry(host().MenuBelow({kPanel.window, kSub}), "inner")->trigger();
    // The test waits for exactly two events: "plain" raised none, and each of the two items with a
    // handler raised one.
    ASSERT_TRUE(WaitUntil([] { return Log().count(EventKind::MenuChosen) == 2; }));
    EXPECT_EQ(Log().count(EventKind::MenuChosen, {kPanel.window, kFirst}), 1u);
    EXPECT_EQ(Log().count(EventKind::MenuChosen, {kPanel.window, kInner}), 1u);
}

TEST_F(MenusAndTray, PopupShowsTheItemsBelowWithoutWaiting) {
    EXPECT_TRUE(host().PopupMenu(kPanel, kRoot));
    EXPECT_TRUE(root->isVisible());
    // The leading separator is drawn as a line, not folded away.
    const QRect line = root->actionGeometry(root->actions()[0]);
    ASSERT_GT(line.height(), 0);
    const QImage image = root->grab().toImage();
    const QRgb mid = root->palette().color(QPalette::Mid).rgb();
    int linePixels = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) linePixels += image.pixel(x, y) == mid ? 1 : 0;
    EXPECT_GT(linePixels, line.width() / 2);
    root->hide();
    EXPECT_FALSE(host().PopupMenu(kPanel, kFirst));       // a leaf has nothing below it
    EXPECT_FALSE(host().PopupMenu(kDialog, kRoot));       // not open
}

TEST_F(MenusAndTray, PopupOpensBesideThePointerNeverUnderIt) {
    // The pointer spots are three corners and the centre, each 10 pixels inside the available
    // area, so the menu must flip left, up or both to stay on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint pointers[] = {screen.topLeft() + QPoint(10, 10), screen.topRight() + QPoint(-10, 10),
                               screen.bottomRight() - QPoint(10, 10), screen.center()};
    for (const QPoint pointer : pointers) {
        QCursor::setPos(pointer);
        // If the platform ignored the move, the checks below would test a different spot.
        ASSERT_EQ(QCursor::pos(), pointer);
        ASSERT_TRUE(host().PopupMenu(kPanel, kRoot));
        const QRect shown = root->geometry();
        EXPECT_FALSE(shown.contains(pointer)) << shown.x() << "," << shown.y() << " at " << pointer.x() << ","
                                               << pointer.y();
        // The whole menu must stay inside the available area, not just its top-left corner.
        EXPECT_TRUE(screen.contains(shown));
        // Hidden before the next pop-up, so each geometry is measured afresh.
        root->hide();
    }
}

TEST_F(MenusAndTray, MenusGoWithTheirWindow) {
    // The look-up stops at once, but the deletion may be deferred to the event loop, so the test
    // waits there for the QPointer to clear.
    QPointer<QMenu> watched = root;
    host().CloseWindow(kPanel.window);
    EXPECT_EQ(host().MenuBelow({kPanel.window, kRoot}), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }));
}

TEST_F(MenusAndTray, TrayIconActionsReachTheWindowAsActionCodes) {
    // Offscreen there is no notification area: no icon shows, nothing breaks.
    EXPECT_FALSE(host().SetTrayIcon(kPanel, assets::AppIcon, "提示"));
    QSystemTrayIcon* icon = host().NotificationIcon();
    ASSERT_NE(icon, nullptr);
    // The tool tip and the icon are still set even though nothing shows.
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("提示"));
    EXPECT_FALSE(icon->icon().isNull());

    // Five reasons are emitted, but Unknown maps to code 0 and raises no event, so four events
    // arrive.
    for (auto reason : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context, QSystemTrayIcon::Trigger,
                        QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown})
        emit icon->activated(reason);
    ASSERT_TRUE(WaitUntil([] { return Log().count(EventKind::TrayNotify) == 4; }));
    std::vector<std::int32_t> codes;
    for (const Event& event : Log().events)
        if (event.kind == EventKind::TrayNotify) {
            EXPECT_EQ(event.source, kPanel);
            // args[0] carries the action code.
            codes.push_back(event.args[0]);
        }
    // In emission order: DoubleClick 2, Context 3, Trigger 1, MiddleClick 4.
    EXPECT_EQ(codes, (std::vector<std::int32_t>{2, 3, 1, 4}));
}

TEST_F(MenusAndTray, TrayIconNeedsAnOpenWindow) {
    // kDialog was never opened, so no icon object is made at all.
    EXPECT_FALSE(host().SetTrayIcon(kDialog, assets::AppIcon, "tip"));
    EXPECT_EQ(host().NotificationIcon(), nullptr);
}

}  // namespace
}  // namespace mv::test
