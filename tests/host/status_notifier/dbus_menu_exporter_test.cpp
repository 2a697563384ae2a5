// The command menu as com.canonical.dbusmenu, called over a real bus the way a
// panel calls it: the layout of MainWindow's menu (ids, labels, separator,
// submenu, order), the methods that read it, and which clicks reach a
// handler.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/qt/dbus_menu_exporter.h"
#include "tests/host/status_notifier/fake_panel.h"
#include "tests/host/status_notifier/recording_sink.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv::test {
namespace {

// Every call in the fixture goes to this interface at kPath, and TearDown unregisters kPath so
// each test can register its exporter there again.
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kPath = QStringLiteral("/TestMenu");

// --- a layout as plain values ----------------------------------------------------

struct Node {
    // An id of 0 is the root in every layout compared here. std::map keeps properties sorted by
    // name, so equality and printing do not depend on the order a reply listed them in.
    int id = 0;
    std::map<std::string, std::string> properties;
    std::vector<Node> children;
    // The defaulted equality compares the id, every property and the children in order, so an
    // expected layout fails on a reordered, missing or extra child.
    bool operator==(const Node&) const = default;
};

// gtest finds PrintTo by argument-dependent lookup, so a failed EXPECT_EQ on two Nodes prints both
// trees with hex ids, for example {0x0 children-display=submenu [{0x26010007 type=separator}...]},
// and puts the stream back to decimal after each id.
void PrintTo(const Node& node, std::ostream* out) {
    *out << "{" << std::hex << "0x" << node.id << std::dec;
    for (const auto& [name, value] : node.properties) *out << " " << name << "=" << value;
    if (!node.children.empty()) {
        *out << " [";
        for (const Node& child : node.children) PrintTo(child, out);
        *out << "]";
    }
    *out << "}";
}

// Each value is flattened through QVariant::toString, so only properties with a string form
// compare meaningfully; a value without one becomes an empty string.
std::map<std::string, std::string> Plain(const QVariantMap& properties) {
    std::map<std::string, std::string> plain;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        plain[it.key().toStdString()] = it.value().toString().toStdString();
    return plain;
}

// Reads one GetLayout item, a D-Bus structure of (id, properties, children), in which each child
// is a variant holding another such structure. The begin and end calls must pair in exactly this
// order or the read goes wrong.
Node ReadNode(const QDBusArgument& in) {
    Node node;
    QVariantMap properties;
    in.beginStructure();
    in >> node.id >> properties;
    node.properties = Plain(properties);
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // The child's QDBusVariant wraps a QDBusArgument, which the nested ReadNode call reads to
        // whatever depth the reply went.
        node.children.push_back(ReadNode(child.variant().value<QDBusArgument>()));
    }
    in.endArray();
    in.endStructure();
    return node;
}

// An entry with a label only and no children, as most items of the menus below are.
Node Leaf(int id, const char* label) { return {id, {{"label", label}}, {}}; }

// MainWindow's command menu: the separator first, then the entries in stored
// order, "软件升级" with its two.
const Node kMainMenu{0, {{"children-display", "submenu"}}, {
    {0x26010007, {{"type", "separator"}}, {}},
    Leaf(0x26010511, "打开主窗口"),
    Leaf(0x26010059, "官方网站"),
    Leaf(0x2601005a, "Tarnwick论坛"),
    Leaf(0x26010061, "反馈建议"),
    Leaf(0x26010221, "官方腾讯微博"),
    Leaf(0x26010222, "官方新浪微博"),
    Leaf(0x26010223, "联系Tarnwick网"),
    {0x2601005b, {{"label", "软件升级"}, {"children-display", "submenu"}},
     {Leaf(0x26010205, "更新升级"), Leaf(0x26010200, "官方下载")}},
    Leaf(0x26010009, "关于我们"),
    Leaf(0x2601050d, "最小化托盘"),
    Leaf(0x2601000a, "退出系统"),
}};

// Every item of the menu: does choosing it run a handler?
struct Choice {
    // An id of 0 is the exported root, not a record identity.
    int id;
    bool handled;
};
// The ids are in the order of kMainMenu flattened root first and then depth first, which the
// GetGroupProperties check relies on. Only the root, the separator and the submenu's parent
// 0x2601005b have no handler.
const Choice kChoices[] = {
    {0, false},          {0x26010007, false}, {0x26010511, true}, {0x26010059, true},  {0x2601005a, true},
    {0x26010061, true},  {0x26010221, true},  {0x26010222, true}, {0x26010223, true},  {0x2601005b, false},
    {0x26010205, true},  {0x26010200, true},  {0x26010009, true}, {0x2601050d, true},  {0x2601000a, true},
};
// The hidden root's own identity, another window's item and nonsense.
const int kUnknownIds[] = {0x26010006, 0x26010100, -1, 12345};

// Event's data argument is a variant, so int 0 is wrapped in QDBusVariant and goes on the bus as a
// variant rather than as a plain int.
QVariant EventData() { return QVariant::fromValue(QDBusVariant(QVariant(0))); }

// A reply's argument of one of the exporter's own types, read back through
// the functions it registered with QtDBus.
template <typename T>
T Demarshalled(const QVariant& argument) {
    // Value-initialised, so a failed demarshall, such as for a type RegisterTypes never
    // registered, leaves a default such as an empty list for the assertions to catch.
    T value{};
    QDBusMetaType::demarshall(argument.value<QDBusArgument>(), QMetaType::fromType<T>(), &value);
    return value;
}

// --- the fixture -----------------------------------------------------------------

class DBusMenuExporterTest : public ::testing::Test {
protected:
    // Every test starts with MainWindow's menu exported, and the tests of other menus call Export
    // again to replace it.
    void SetUp() override { Export(*FindWindowDefinition(kMainWindow.window)); }
    void TearDown() override { QDBusConnection::sessionBus().unregisterObject(kPath); }

    void Export(const WindowDefinition& definition) {
        // registerObject refuses a path that is already taken, so the previous exporter is removed
        // first; this lets a second Export in the same test succeed.
        QDBusConnection::sessionBus().unregisterObject(kPath);
        // The exporter's types must be known to QtDBus before any reply is marshalled. Export
        // calls this every time, so registering them again has to be harmless.
        DBusMenuExporter::RegisterTypes();
        menu = std::make_unique<DBusMenuExporter>(definition, sink);
        // An ASSERT inside a void helper returns from Export only, so the test that called Export
        // carries on after a failed registration.
        ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(
            kPath, menu.get(),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                QDBusConnection::ExportAllProperties));
    }

    // The call goes out on the panel's own connection and comes back in through the bus to this
    // process's connection, addressed by its unique name.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        return panel.call(QDBusConnection::sessionBus().baseService(), kPath, kMenuInterface, method, arguments);
    }

    // A reply without exactly two arguments, the revision and the layout, yields an empty Node, so
    // the comparison fails instead of indexing past the end. The revision is expected to be 1.
    Node layout(int parent, int depth, const QStringList& names = {}) {
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), {parent, depth, names});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.arguments().size() != 2) return {};
        EXPECT_EQ(reply.arguments()[0].toUInt(), 1u);
        return ReadNode(reply.arguments()[1].value<QDBusArgument>());
    }

    // Each queued event must be a MenuChosen from MainWindow, so this helper fits only the
    // main-menu tests; it returns the chosen items' record identities in the order they were
    // queued.
    std::vector<ControlIdentity> chosen() const {
        std::vector<ControlIdentity> items;
        for (const Event& event : sink.later) {
            EXPECT_EQ(event.kind, EventKind::MenuChosen);
            EXPECT_EQ(event.source.window, kMainWindow.window);
            items.push_back(event.source.record);
        }
        return items;
    }

    // The panel has no watcher; only its bus connection is used here, for calls.
    FakePanel panel{false};
    RecordingSink sink;
    std::unique_ptr<DBusMenuExporter> menu;
};

TEST_F(DBusMenuExporterTest, LayoutIsTheMainWindowsMenuInStoredOrder) {
    // A depth of -1 asks for the whole tree.
    EXPECT_EQ(layout(0, -1), kMainMenu);
}

TEST_F(DBusMenuExporterTest, LayoutKeepsToTheDepthAndPropertiesAskedFor) {
    Node rootOnly = kMainMenu;
    rootOnly.children.clear();
    // A depth of 0 gives the root's own properties and no children.
    EXPECT_EQ(layout(0, 0), rootOnly);

    // Index 8 is "软件升级", since the separator sits at 0. Asking for it with depth 1 returns it with
    // its two leaves.
    Node submenu = kMainMenu.children[8];
    EXPECT_EQ(layout(0x2601005b, 1), submenu);

    // Only "label": the separator and the root keep nothing.
    Node labels = layout(0, -1, {QStringLiteral("label")});
    // The root's only property, children-display, is filtered out by the names asked for.
    EXPECT_TRUE(labels.properties.empty());
    ASSERT_EQ(labels.children.size(), kMainMenu.children.size());
    EXPECT_TRUE(labels.children[0].properties.empty());
    // The submenu keeps its label and loses children-display, and its children still come back
    // because the depth is -1.
    EXPECT_EQ(labels.children[8].properties, (std::map<std::string, std::string>{{"label", "软件升级"}}));
    EXPECT_EQ(labels.children[8].children.size(), 2u);

    // An unknown parent is an error, including 0x26010006, the hidden root's own identity, which
    // is exported only as id 0.
    for (int id : kUnknownIds) {
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), {id, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << std::hex << id;
    }
}

TEST_F(DBusMenuExporterTest, ClickedRaisesMenuChosenForItemsWithAHandlerOnly) {
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(testing::Message() << std::hex << choice.id);
        // Cleared for each item, so chosen() sees only this item's click.
        sink.later.clear();
        for (const char* other : {"hovered", "opened", "closed"})
            EXPECT_EQ(call(QStringLiteral("Event"), {choice.id, QString::fromLatin1(other), EventData(), 0u}).type(),
                      QDBusMessage::ReplyMessage);
        // hovered, opened and closed are answered but queue nothing.
        EXPECT_TRUE(sink.later.empty());
        const QDBusMessage reply = call(QStringLiteral("Event"), {choice.id, QStringLiteral("clicked"), EventData(), 0u});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The expected source is the D-Bus id cast to ControlIdentity, so exported ids are the
        // records' own identities.
        EXPECT_EQ(chosen(), choice.handled ? std::vector<ControlIdentity>{static_cast<ControlIdentity>(choice.id)}
                                           : std::vector<ControlIdentity>{});
    }
    sink.later.clear();
    for (int id : kUnknownIds) {
        const QDBusMessage reply = call(QStringLiteral("Event"), {id, QStringLiteral("clicked"), EventData(), 0u});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << std::hex << id;
    }
    EXPECT_TRUE(sink.later.empty());
    // An unknown id is an error and queues nothing, whether for later or for now.
    EXPECT_TRUE(sink.now.empty());
}

// Builds EventGroup's argument: each entry is (id, event name, data variant holding 0, timestamp
// 0).
QVariant Events(const std::vector<std::pair<int, const char*>>& events) {
    DBusMenuEventList list;
    for (const auto& [id, name] : events) list.append({id, QString::fromLatin1(name), QDBusVariant(QVariant(0)), 0u});
    return QVariant::fromValue(list);
}

TEST_F(DBusMenuExporterTest, EventGroupRunsEachEventAndNamesTheUnknownIds) {
    const QDBusMessage reply =
        call(QStringLiteral("EventGroup"), {Events({{0x26010009, "clicked"}, {12345, "clicked"},
                                                    {0x2601005b, "clicked"}, {0x2601000a, "clicked"}})});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The first reply argument lists the ids that were not found, here only 12345.
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{12345});
    EXPECT_EQ(chosen(), (std::vector<ControlIdentity>{0x26010009, 0x2601000a}));

    // A group of which every event fails is an error as a whole.
    sink.later.clear();
    // Both ids are unknown, so the whole group is an error and nothing is queued.
    EXPECT_EQ(call(QStringLiteral("EventGroup"), {Events({{-1, "clicked"}, {12345, "clicked"}})}).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_TRUE(sink.later.empty());
}

TEST_F(DBusMenuExporterTest, ReadingItemsAndPreparingThemToShow) {
    // GetGroupProperties without ids: every item of the menu, root included.
    QDBusMessage reply = call(QStringLiteral("GetGroupProperties"), {QVariant::fromValue(QList<int>()), QStringList()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const auto all = Demarshalled<DBusMenuItemPropertiesList>(reply.arguments().value(0));
    std::vector<int> ids;
    for (const DBusMenuItemProperties& item : all) ids.push_back(item.id);
    std::vector<int> expectedIds;
    for (const Choice& choice : kChoices) expectedIds.push_back(choice.id);
    EXPECT_EQ(ids, expectedIds);

    // The unknown 12345 is left out with no error, and the rest come back in the order asked for.
    // The separator has no label, so under the "label" filter its properties are empty.
    reply = call(QStringLiteral("GetGroupProperties"),
                 {QVariant::fromValue(QList<int>{0x26010009, 12345, 0x26010007}), QStringList{QStringLiteral("label")}});
    const auto some = Demarshalled<DBusMenuItemPropertiesList>(reply.arguments().value(0));
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some[0].id, 0x26010009);
    EXPECT_EQ(Plain(some[0].properties), (std::map<std::string, std::string>{{"label", "关于我们"}}));
    EXPECT_EQ(some[1].id, 0x26010007);
    EXPECT_TRUE(some[1].properties.isEmpty());

    struct PropertyCase {
        int id;
        const char* name;
        const char* value;  // nullptr: an error
    };
    // The root (0) answers children-display as the submenu does. An unset property and an unknown
    // id are both errors.
    const PropertyCase properties[] = {
        {0x26010009, "label", "关于我们"}, {0x26010007, "type", "separator"},
        {0x2601005b, "children-display", "submenu"}, {0, "children-display", "submenu"},
        {0x26010009, "icon-name", nullptr}, {12345, "label", nullptr},
    };
    for (const PropertyCase& test : properties) {
        SCOPED_TRACE(testing::Message() << std::hex << test.id << " " << test.name);
        reply = call(QStringLiteral("GetProperty"), {test.id, QString::fromLatin1(test.name)});
        if (test.value == nullptr) {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            continue;
        }
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        // GetProperty wraps its value in a QDBusVariant, which has to be unwrapped before
        // comparing.
        EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), QString::fromUtf8(test.value));
    }

    // Nothing ever needs updating before it shows; unknown ids are named.
    reply = call(QStringLiteral("AboutToShow"), {0});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    // false: no update is needed before showing.
    EXPECT_FALSE(reply.arguments().value(0).toBool());
    EXPECT_EQ(call(QStringLiteral("AboutToShow"), {12345}).type(), QDBusMessage::ErrorMessage);
    // AboutToShowGroup answers (ids needing updates, ids not found): the first list is empty here
    // and the second names only 12345.
    reply = call(QStringLiteral("AboutToShowGroup"), {QVariant::fromValue(QList<int>{0, 0x2601005b, 12345})});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{});
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(1)), QList<int>{12345});
    // None of these reads queue an event.
    EXPECT_TRUE(sink.later.empty());
}

TEST_F(DBusMenuExporterTest, InterfacePropertiesAndEveryMemberOnTheBus) {
    const QString service = QDBusConnection::sessionBus().baseService();
    // Each value is read through org.freedesktop.DBus.Properties.Get on the exporter's interface.
    EXPECT_EQ(panel.property(service, kPath, kMenuInterface, QStringLiteral("Version")).toUInt(), 3u);
    EXPECT_EQ(panel.property(service, kPath, kMenuInterface, QStringLiteral("Status")).toString(), "normal");
    EXPECT_EQ(panel.property(service, kPath, kMenuInterface, QStringLiteral("TextDirection")).toString(), "ltr");

    // A member whose argument types QtDBus cannot put on the bus would be
    // left out silently; every one of the interface's must be there.
    const QDBusMessage reply = panel.call(service, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                          QStringLiteral("Introspect"));
    // The introspection XML is searched for each member's opening tag; IconThemePath must also
    // have type "as".
    const QString xml = reply.arguments().value(0).toString();
    for (const char* member :
         {"<method name=\"GetLayout\">", "<method name=\"GetGroupProperties\">", "<method name=\"GetProperty\">",
          "<method name=\"Event\">", "<method name=\"EventGroup\">", "<method name=\"AboutToShow\">",
          "<method name=\"AboutToShowGroup\">", "<signal name=\"ItemsPropertiesUpdated\">",
          "<signal name=\"LayoutUpdated\">", "<signal name=\"ItemActivationRequested\">",
          "<property name=\"IconThemePath\" type=\"as\""})
        EXPECT_TRUE(xml.contains(QLatin1String(member))) << member;
}

// --- menus other than MainWindow's ------------------------------------------------

constexpr Handler kAnyHandler{"AnyHandler", +[](Host&) {}};
constexpr ControlRef kWindow{0x52030001, 0x06030000};
// A shown level-0 "File" with its handled child comes first; the hidden root 0x26030003 follows,
// and its two children are the only entries meant for export.
constexpr Record kOddMenuRecords[] = {
    ControlRecord{.identity = kWindow.record, .kind = ControlKind::Window, .width = 10, .height = 10},
    // A shown top-level item first: not the hidden root, so not exported.
    MenuItemRecord{.identity = 0x26030001, .level = 0, .caption = "File"},
    MenuItemRecord{.identity = 0x26030002, .level = 1, .caption = "open", .handler = &kAnyHandler},
    MenuItemRecord{.identity = 0x26030003, .level = 0, .flags = kMenuFlagHidden, .caption = "root"},
    MenuItemRecord{.identity = 0x26030004, .level = 1, .caption = "save_as", .handler = &kAnyHandler},
    MenuItemRecord{.identity = 0x26030005, .level = 1, .caption = "a & b"},
};
constexpr WindowDefinition kOddMenu{kWindow.window, kOddMenuRecords};
// The hidden root has no children, so there is nothing to export.
constexpr Record kNoMenuRecords[] = {
    ControlRecord{.identity = kWindow.record, .kind = ControlKind::Window, .width = 10, .height = 10},
    MenuItemRecord{.identity = 0x26030001, .level = 0, .flags = kMenuFlagHidden, .caption = "empty root"},
};
constexpr WindowDefinition kNoMenu{kWindow.window, kNoMenuRecords};

TEST_F(DBusMenuExporterTest, OnlyTheHiddenRootsEntriesWithMnemonicMarksDoubled) {
    Export(kOddMenu);
    EXPECT_TRUE(menu->hasEntries());
    // "save_as" is exported as "save__as", since dbusmenu reads a single underscore as a mnemonic
    // mark; "&" stays as it is.
    const Node expected{0, {{"children-display", "submenu"}}, {Leaf(0x26030004, "save__as"), Leaf(0x26030005, "a & b")}};
    EXPECT_EQ(layout(0, -1), expected);
    // 0x26030002 sits under the shown "File", which is not exported, so a click on it is an
    // unknown id.
    EXPECT_EQ(call(QStringLiteral("Event"), {0x26030002, QStringLiteral("clicked"), EventData(), 0u}).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(QStringLiteral("Event"), {0x26030004, QStringLiteral("clicked"), EventData(), 0u}).type(),
              QDBusMessage::ReplyMessage);
    // chosen() expects MainWindow, so this event is checked directly against kWindow's window and
    // the item's identity.
    ASSERT_EQ(sink.later.size(), 1u);
    EXPECT_EQ(sink.later[0].source, (ControlRef{kWindow.window, 0x26030004}));
}

TEST_F(DBusMenuExporterTest, AWindowWithoutEntriesHasNoMenu) {
    Export(kNoMenu);
    EXPECT_FALSE(menu->hasEntries());
    // Without entries even the root, id 0, is unknown to GetLayout and to Event.
    EXPECT_EQ(call(QStringLiteral("GetLayout"), {0, -1, QStringList()}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(QStringLiteral("Event"), {0, QStringLiteral("clicked"), EventData(), 0u}).type(),
              QDBusMessage::ErrorMessage);
}

}  // namespace
}  // namespace mv::test
