// The notification-area icon as an org.kde.StatusNotifierItem, met over a real
// bus by a fake panel: its registration with the watcher (again when a new
// watcher comes), the properties panels read, the gestures becoming action
// codes, and leaving the bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

#include "assets/assets.h"
#include "host/qt/picture_decoding.h"
#include "host/qt/status_notifier_item.h"
#include "tests/host/qt_host/host_test_support.h"
#include "tests/host/status_notifier/fake_panel.h"
#include "tests/host/status_notifier/recording_sink.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
// Every property read and method call in these tests goes to this object path on the item's
// service.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// Mixing Chinese and Latin characters makes the Title and ToolTip checks carry non-ASCII text over
// the bus.
const QString kTip = QStringLiteral("提示 tip");
// The WindowId property must return exactly this value.
constexpr int kWindowId = 0x1234567;

// One (iiay) entry: width and height in pixels, then the raw pixel bytes.
struct Picture {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// a(iiay), read field by field.
std::vector<Picture> ReadPictures(const QDBusArgument& in) {
    // Reads from the argument's current position, so it can also read the array nested inside the
    // ToolTip structure. An empty array gives an empty vector.
    std::vector<Picture> pictures;
    in.beginArray();
    while (!in.atEnd()) {
        Picture picture;
        in.beginStructure();
        in >> picture.width >> picture.height >> picture.pixels;
        in.endStructure();
        pictures.push_back(picture);
    }
    in.endArray();
    return pictures;
}

// The item is declared last, so it is destroyed first, while the panel and the sink it was given
// still exist.
class StatusNotifierItemTest : public ::testing::Test {
protected:
    // Icon, tip and window id are set before publish so that the panel sees them on its first
    // read. Registration reaches the panel's watcher asynchronously, so the method waits for the
    // service name to appear in its list.
    void publish(const WindowDefinition& window) {
        item = std::make_unique<StatusNotifierItem>(QDBusConnection::sessionBus(), sink, window);
        item->setIcon(DecodeIcon(assets::AppIcon));
        item->setToolTip(kTip);
        item->setWindowId(kWindowId);
        ASSERT_TRUE(item->publish());
        ASSERT_TRUE(WaitUntil([&] { return panel.registrations().contains(item->serviceName()); }));
    }
    void publishMainWindow() { publish(*FindWindowDefinition(kMainWindow.window)); }

    // Reads go through the fake panel over the bus, so they see what a real panel would see.
    QVariant property(const char* name) {
        return panel.property(item->serviceName(), kItemPath, kItemInterface, QString::fromLatin1(name));
    }
    QDBusMessage call(const char* method, const QVariantList& arguments) {
        return panel.call(item->serviceName(), kItemPath, kItemInterface, QString::fromLatin1(method), arguments);
    }

    FakePanel panel;
    RecordingSink sink;
    std::unique_ptr<StatusNotifierItem> item;
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherUnderANameOfItsOwn) {
    publishMainWindow();
    // The name is the interface name, this process's id and a counter. For example, pid 4321 gives
    // a name such as org.kde.StatusNotifierItem-4321-1.
    const QRegularExpression form(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$").arg(::getpid()));
    EXPECT_TRUE(form.match(item->serviceName()).hasMatch()) << item->serviceName().toStdString();
    EXPECT_TRUE(panel.nameHasOwner(item->serviceName()));
    EXPECT_EQ(panel.registrations(), QStringList{item->serviceName()});

    // Another item of the same process would get a name of its own.
    const StatusNotifierItem second(QDBusConnection::sessionBus(), sink, *FindWindowDefinition(kMainWindow.window));
    // The second item is never published, so this checks only that names are distinct within the
    // process.
    EXPECT_NE(second.serviceName(), item->serviceName());
}

TEST_F(StatusNotifierItemTest, PropertiesAsPanelsReadThem) {
    publishMainWindow();
    struct Case {
        const char* name;
        QVariant value;
    };
    const Case cases[] = {
        {"Category", QStringLiteral("ApplicationStatus")},
        {"Id", QCoreApplication::applicationName()},
        {"Title", kTip},
        {"Status", QStringLiteral("Active")},
        {"WindowId", kWindowId},
        {"IconName", QString()},
        // False, or panels open the menu on a left click instead of calling Activate.
        {"ItemIsMenu", false},
    };
    // Streaming the name labels the failing case.
    for (const Case& test : cases) EXPECT_EQ(property(test.name), test.value) << test.name;
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), QStringLiteral("/StatusNotifierItem/Menu"));

    // ToolTip (sa(iiay)ss): no icon of its own, the tip as its title.
    const QDBusArgument tip = property("ToolTip").value<QDBusArgument>();
    // The fields are read in signature order (s, a(iiay), s, s). Reading out of order would
    // misread the structure.
    QString iconName, title, description;
    tip.beginStructure();
    tip >> iconName;
    const std::vector<Picture> tipPictures = ReadPictures(tip);
    tip >> title >> description;
    tip.endStructure();
    EXPECT_EQ(iconName, QString());
    EXPECT_TRUE(tipPictures.empty());
    EXPECT_EQ(title, kTip);
    EXPECT_EQ(description, QString());
}

TEST_F(StatusNotifierItemTest, IconPixmapHoldsEverySizeOfTheIconAsBigEndianArgb) {
    publishMainWindow();
    // The test expects the sizes 16, 32 and 48, in that order.
    const std::vector<Picture> pictures = ReadPictures(property("IconPixmap").value<QDBusArgument>());
    ASSERT_EQ(pictures.size(), 3u);
    const QIcon icon = DecodeIcon(assets::AppIcon);
    const int sizes[] = {16, 32, 48};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        SCOPED_TRACE(sizes[i]);
        ASSERT_EQ(picture.width, sizes[i]);
        ASSERT_EQ(picture.height, sizes[i]);
        // Four bytes per pixel. For example, 16 x 16 gives 1024 bytes.
        ASSERT_EQ(picture.pixels.size(), 4 * sizes[i] * sizes[i]);
        const QImage expected = icon.pixmap(QSize(sizes[i], sizes[i])).toImage().convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(picture.pixels.constData()) +
                                4 * (y * picture.width + x);
                // The bytes arrive alpha first, in network order, and are put together as
                // 0xAARRGGBB. For example, FF 80 40 00 gives 0xFF804000, which is compared with
                // Qt's ARGB32 pixel.
                const QRgb argb = (QRgb(p[0]) << 24) | (QRgb(p[1]) << 16) | (QRgb(p[2]) << 8) | QRgb(p[3]);
                differing += argb != expected.pixel(x, y) ? 1 : 0;
                colours.insert(argb);
            }
        EXPECT_EQ(differing, 0);
        // The application icon, not a blank square.
        EXPECT_GT(colours.size(), 8);
    }
}

TEST_F(StatusNotifierItemTest, GesturesReachTheWindowAsActionCodes) {
    publishMainWindow();
    struct Case {
        const char* method;
        QVariantList arguments;
        std::optional<std::int32_t> code;
    };
    const Case cases[] = {
        // A single click: these panels have no double click, so it toggles.
        {"Activate", {10, 20}, kTrayLeftDoubleClick},
        {"SecondaryActivate", {10, 20}, kTrayMiddleClick},
        {"ContextMenu", {10, 20}, kTrayRightClick},
        {"Scroll", {3, QStringLiteral("vertical")}, std::nullopt},
        {"Scroll", {-1, QStringLiteral("horizontal")}, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.method);
        // Cleared for each case, so only this call's events are counted.
        sink.later.clear();
        const QDBusMessage reply = call(test.method, test.arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (!test.code) {
            EXPECT_TRUE(sink.later.empty());
            continue;
        }
        // A gesture gives exactly one deferred TrayNotify from the main window, with the action
        // code as the first argument.
        ASSERT_EQ(sink.later.size(), 1u);
        EXPECT_EQ(sink.later[0].source, kMainWindow);
        EXPECT_EQ(sink.later[0].kind, EventKind::TrayNotify);
        EXPECT_EQ(sink.later[0].args[0], *test.code);
    }
    // No gesture may raise a synchronous event.
    EXPECT_TRUE(sink.now.empty());
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenANewWatcherComes) {
    publishMainWindow();
    // The panel restarts: its watcher goes, and a new one knows nothing.
    panel.dropWatcher();
    FakePanel restarted;
    ASSERT_TRUE(WaitUntil([&] { return restarted.registrations().contains(item->serviceName()); }));
    // The old panel still lists the name it received first.
    EXPECT_EQ(panel.registrations(), QStringList{item->serviceName()});
}

TEST_F(StatusNotifierItemTest, LeavesTheBusWhenRemoved) {
    publishMainWindow();
    // Both names are taken before the reset. The connection is the shared session connection, so
    // it outlives the item.
    const QString name = item->serviceName();
    const QString connection = QDBusConnection::sessionBus().baseService();
    item.reset();
    // Waits until the item's name has no owner.
    ASSERT_TRUE(WaitUntil([&] { return !panel.nameHasOwner(name); }));
    // GetAll is sent to the connection's unique name, so an error here means the objects
    // themselves are gone from the bus, not just the name.
    for (const QString& path : {kItemPath, QStringLiteral("/StatusNotifierItem/Menu")})
        EXPECT_EQ(panel.call(connection, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("GetAll"), {kItemInterface})
                      .type(),
                  QDBusMessage::ErrorMessage)
            << path.toStdString();
}

TEST_F(StatusNotifierItemTest, AWindowWithoutAMenuAdvertisesNone) {
    // A definition with one window-kind control and nothing else, so it has no menu.
    static constexpr Record kRecords[] = {
        ControlRecord{.identity = 0x06030000, .kind = ControlKind::Window, .width = 10, .height = 10},
    };
    static constexpr WindowDefinition kBare{0x52030001, kRecords};
    publish(kBare);
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), QStringLiteral("/NO_DBUSMENU"));
    // Without a menu, a left click still reaches the window's own reference.
    EXPECT_EQ(call("Activate", {0, 0}).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(sink.later.size(), 1u);
    EXPECT_EQ(sink.later[0].source, kBare.ref());
}

TEST_F(StatusNotifierItemTest, EveryMemberOfTheInterfaceIsOnTheBus) {
    publishMainWindow();
    // Introspect returns XML. Each expected member is found by substring.
    const QDBusMessage reply = panel.call(item->serviceName(), kItemPath,
                                          QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QString xml = reply.arguments().value(0).toString();
    // Property entries are matched without their closing text, so the access attribute may follow
    // the type.
    for (const char* member :
         {"<method name=\"Activate\">", "<method name=\"SecondaryActivate\">", "<method name=\"ContextMenu\">",
          "<method name=\"Scroll\">", "<signal name=\"NewTitle\">", "<signal name=\"NewIcon\">",
          "<signal name=\"NewToolTip\">", "<signal name=\"NewStatus\">", "<property name=\"IconPixmap\" type=\"a(iiay)\"",
          "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\"", "<property name=\"Menu\" type=\"o\"",
          "<property name=\"ItemIsMenu\" type=\"b\"", "<property name=\"WindowId\" type=\"i\""})
        EXPECT_TRUE(xml.contains(QLatin1String(member))) << member;
}

}  // namespace
}  // namespace mv::test
