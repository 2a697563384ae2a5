/*
 * Converts the dbusmenu structures to and from their D-Bus form, then answers the
 * com.canonical.dbusmenu calls for one window's menu, read from a MenuLayout built from the
 * window's definition. The constructor picks the root item once. Each call turns an id into a
 * layout place through placeOf, which accepts only items below that root, and builds its answer
 * from that place's record and entries. A click on a choosable entry is queued on the EventSink as
 * MenuChosen. RegisterTypes must run before the object is put on a bus, so that QtDBus can marshal
 * the slots' arguments.
 */
#include "host/qt/dbus_menu_exporter.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>

namespace mv {

// --- the D-Bus form of the types ------------------------------------------------

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuLayoutItem& item) {
    out.beginStructure();
    out << item.id << item.properties;
    // The av of children: each child goes into a QVariant wrapped as QDBusVariant, so every
    // element of the array has signature v and each child is marshalled through this same
    // operator.
    out.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children) out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuLayoutItem& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    // Cleared first, so an item that is read into again does not keep children from an earlier
    // read.
    item.children.clear();
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // Each variant holds a nested argument; qdbus_cast unpacks it through this operator, one
        // level per nesting.
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemProperties& item) {
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemProperties& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuItemRemovedProperties& item) {
    out.beginStructure();
    out << item.id << item.names;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuItemRemovedProperties& item) {
    in.beginStructure();
    in >> item.id >> item.names;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& event) {
    out.beginStructure();
    out << event.id << event.eventId << event.data << event.timestamp;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& event) {
    in.beginStructure();
    in >> event.id >> event.eventId >> event.data >> event.timestamp;
    in.endStructure();
    return in;
}

// The list types are registered as well, because the slots take and return them whole and not only
// their elements.
void DBusMenuExporter::RegisterTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuItemRemovedProperties>();
    qDBusRegisterMetaType<DBusMenuItemRemovedPropertiesList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    // QtDBus looks the arguments of slots and signals up by the names they
    // are written with.
    qRegisterMetaType<DBusMenuItemPropertiesList>("mv::DBusMenuItemPropertiesList");
    qRegisterMetaType<DBusMenuItemRemovedPropertiesList>("mv::DBusMenuItemRemovedPropertiesList");
    qRegisterMetaType<DBusMenuEventList>("mv::DBusMenuEventList");
}

// --- the menu -------------------------------------------------------------------

namespace {

QString Label(std::string_view caption) {
    // The menu's reader takes '_' for the mark of a keyboard mnemonic; a
    // doubled one shows as itself.
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    // Doubling every underscore keeps it literal, so "Save_As" goes out as "Save__As" and shows no
    // mnemonic.
    return text.replace(QLatin1Char('_'), QStringLiteral("__"));
}

int IdOf(ControlIdentity identity) { return static_cast<int>(identity); }

}  // namespace

DBusMenuExporter::DBusMenuExporter(const WindowDefinition& definition, EventSink& sink)
    : definition_(definition), sink_(sink), layout_(definition) {
    // The first top-level item that is hidden and has entries becomes the root. When there is
    // none, root_ stays kNone, hasEntries is false and known rejects every id, 0 included.
    for (std::size_t i = 0; i < layout_.size(); ++i) {
        const MenuItemRecord& item = layout_.item(i);
        if (item.level == 0 && (item.flags & kMenuFlagHidden) != 0 && !layout_.entries(i).empty()) {
            root_ = i;
            break;
        }
    }
}

bool DBusMenuExporter::hasEntries() const { return root_ != MenuLayout::kNone; }

std::size_t DBusMenuExporter::placeOf(int id) const {
    // Id 0 has no place of its own here; callers that need the root use root_ directly.
    if (id == 0 || root_ == MenuLayout::kNone) return MenuLayout::kNone;
    // Climbs the parents until it finds one whose parent is the root. For an entry inside a
    // submenu of the root, the first parent is that submenu and the second check succeeds. When
    // find gives kNone, the loop never runs and the result is kNone.
    const std::size_t place = layout_.find(static_cast<ControlIdentity>(id));
    // Only what lies below the root is part of this menu.
    for (std::size_t up = place; up != MenuLayout::kNone; up = layout_.parent(up))
        if (layout_.parent(up) == root_) return place;
    return MenuLayout::kNone;
}

QVariantMap DBusMenuExporter::propertiesOf(int id, const QStringList& wanted) const {
    QVariantMap all;
    const std::size_t place = placeOf(id);
    // The root carries only children-display. Callers pass only known ids, so place is valid in
    // the other branches.
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (IsSeparator(layout_.item(place))) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        all.insert(QStringLiteral("label"), Label(layout_.item(place).caption));
        if (!layout_.entries(place).empty())
            all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    // An empty list asks for every property. Names the item lacks are dropped: asking for label
    // and icon-name returns only label.
    if (wanted.isEmpty()) return all;
    QVariantMap chosen;
    for (const QString& name : wanted)
        if (all.contains(name)) chosen.insert(name, all.value(name));
    return chosen;
}

DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, int depth, const QStringList& wanted) const {
    DBusMenuLayoutItem node;
    node.id = id;
    node.properties = propertiesOf(id, wanted);
    // Depth 0 returns the node alone, a positive depth counts down one per level, and a negative
    // depth stays -1, which means the whole subtree.
    if (depth == 0) return node;
    // placeOf gives kNone for id 0, so the root's children come from root_.
    const std::size_t place = id == 0 ? root_ : placeOf(id);
    for (std::size_t entry : layout_.entries(place))
        node.children.append(layoutOf(IdOf(layout_.item(entry).identity), depth < 0 ? -1 : depth - 1, wanted));
    return node;
}

void DBusMenuExporter::replyUnknownId(int id) {
    // Error replies exist only for calls that arrive over D-Bus; a direct call just gets the
    // default result.
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item with id %1").arg(id));
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    // The out-parameter is left untouched for an unknown id, and the revision is returned all the
    // same.
    if (!known(parentId)) {
        replyUnknownId(parentId);
        return kRevision;
    }
    layout = layoutOf(parentId, recursionDepth, propertyNames);
    return kRevision;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                const QStringList& propertyNames) {
    QList<int> wanted = ids;
    // The empty list stands for id 0 plus every item that placeOf finds below the root.
    if (wanted.isEmpty()) {
        // No ids: every item of the menu.
        wanted.append(0);
        for (std::size_t i = 0; i < layout_.size(); ++i)
            if (placeOf(IdOf(layout_.item(i).identity)) != MenuLayout::kNone)
                wanted.append(IdOf(layout_.item(i).identity));
    }
    DBusMenuItemPropertiesList found;
    for (int id : wanted)
        if (known(id)) found.append({id, propertiesOf(id, propertyNames)});
    return found;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    // Asks for the one name only; the map holds it only when the id is known and the item has that
    // property.
    const QVariantMap properties = known(id) ? propertiesOf(id, {name}) : QVariantMap();
    if (!properties.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("menu item %1 has no property %2").arg(id).arg(name));
        return QDBusVariant(QVariant(QString()));
    }
    return QDBusVariant(properties.value(name));
}

bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    // Only an unknown id counts as a failure. Other event ids, and entries that cannot be chosen,
    // are accepted and ignored.
    if (!known(id)) return false;
    if (eventId != QLatin1String("clicked")) return true;
    const std::size_t place = placeOf(id);
    if (place == MenuLayout::kNone) return true;
    const MenuItemRecord& item = layout_.item(place);
    // As in the pop-up menu: separators and submenus are never chosen, and an
    // entry without a handler does nothing.
    if (IsSeparator(item) || !layout_.entries(place).empty() || item.handler == nullptr) return true;
    // The type is qualified with ::mv because, inside the class, Event names the member slot.
    // raiseLater lets the handler run after this call returns.
    sink_.raiseLater(::mv::Event{{definition_.window, item.identity}, EventKind::MenuChosen, {}});
    return true;
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!handleEvent(id, eventId)) replyUnknownId(id);
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events)
        if (!handleEvent(event.id, event.eventId)) idErrors.append(event.id);
    // Only a group of which every event failed is an error as a whole.
    if (!events.isEmpty() && idErrors.size() == events.size() && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item with any of the ids given"));
    return idErrors;
}

bool DBusMenuExporter::AboutToShow(int id) {
    if (!known(id)) replyUnknownId(id);
    // False tells the caller that nothing needs refreshing, since the menu never changes.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids)
        if (!known(id)) idErrors.append(id);
    // Nothing needs updating: the menu never changes.
    return {};
}

}  // namespace mv
