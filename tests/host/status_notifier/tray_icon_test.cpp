// Which path the tray takes when the icon is placed: our status-notifier item
// when a panel on the session bus shows such items, the toolkit's tray icon
// (XEmbed) otherwise, never both.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QSystemTrayIcon>

#include <memory>

#include "assets/assets.h"
#include "host/qt/picture_decoding.h"
#include "host/qt/status_notifier_item.h"
#include "host/qt/tray_icon.h"
#include "tests/host/qt_host/host_test_support.h"
#include "tests/host/status_notifier/fake_panel.h"
#include "tests/host/status_notifier/recording_sink.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// The tray is built from the sink and declared after it, so the sink outlives the tray.
class TrayIconTest : public ::testing::Test {
protected:
    // The window id 42 is what the WindowId property is expected to report.
    bool place(const char* tip) {
        return tray.place(*FindWindowDefinition(kMainWindow.window), DecodeIcon(assets::AppIcon),
                          QString::fromUtf8(tip), 42);
    }

    RecordingSink sink;
    TrayIcon tray{sink};
};

TEST_F(TrayIconTest, WithoutAPanelThatShowsItemsTheToolkitsIconIsUsed) {
    struct Case {
        const char* desktop;
        bool watcher;
        bool host;
    };
    // In neither case does the bus offer a panel that shows items, so the toolkit's icon must be
    // used.
    const Case cases[] = {
        {"a bus with no watcher", false, false},
        {"a watcher with no panel behind it", true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.desktop);
        // Each case gets its own panel, which is destroyed at the end of the iteration. The tray
        // is removed before that.
        FakePanel panel(test.watcher, test.host);
        place("tip");
        EXPECT_NE(tray.icon(), nullptr);
        EXPECT_EQ(tray.statusNotifierItem(), nullptr);
        // Our own item never registered.
        for (const QString& service : panel.registrations())
            EXPECT_FALSE(service.startsWith(QLatin1String("org.kde.StatusNotifierItem-"))) << service.toStdString();
        tray.remove();
        EXPECT_EQ(tray.icon(), nullptr);
    }
}

TEST_F(TrayIconTest, WithAPanelThatShowsItemsOnlyOurItemIsThere) {
    FakePanel panel;
    // When a panel is present, place succeeds through the item and no toolkit icon is made.
    EXPECT_TRUE(place("first tip"));
    EXPECT_EQ(tray.icon(), nullptr);
    ASSERT_NE(tray.statusNotifierItem(), nullptr);
    const QString name = tray.statusNotifierItem()->serviceName();
    // Registration is asynchronous, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return !panel.registrations().isEmpty(); }));
    EXPECT_EQ(panel.registrations(), QStringList{name});
    EXPECT_EQ(panel.property(name, QStringLiteral("/StatusNotifierItem"), kItemInterface, QStringLiteral("WindowId")),
              QVariant(42));

    // Placing again replaces the tip on the same item.
    EXPECT_TRUE(place("second tip"));
    ASSERT_NE(tray.statusNotifierItem(), nullptr);
    // The same service name shows that the item was updated, not rebuilt.
    EXPECT_EQ(tray.statusNotifierItem()->serviceName(), name);
    EXPECT_EQ(panel.property(name, QStringLiteral("/StatusNotifierItem"), kItemInterface, QStringLiteral("Title")),
              QVariant(QStringLiteral("second tip")));
    EXPECT_EQ(tray.icon(), nullptr);

    // The panel's primary action reaches MainWindow as code 2.
    const QDBusMessage reply = panel.call(name, QStringLiteral("/StatusNotifierItem"), kItemInterface,
                                          QStringLiteral("Activate"), {0, 0});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(sink.later.size(), 1u);
    EXPECT_EQ(sink.later[0].source, kMainWindow);
    // Activate maps to the double-click code.
    EXPECT_EQ(sink.later[0].args[0], kTrayLeftDoubleClick);

    tray.remove();
    EXPECT_EQ(tray.statusNotifierItem(), nullptr);
    // After remove, the item's bus name is released asynchronously.
    EXPECT_TRUE(WaitUntil([&] { return !panel.nameHasOwner(name); }));
}

}  // namespace
}  // namespace mv::test
