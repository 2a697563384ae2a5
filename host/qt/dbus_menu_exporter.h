// A window's command menu as a com.canonical.dbusmenu object, for notification
// areas that draw an item's menu themselves: the entries below the window's
// hidden top-level item, in stored order, built from the same reading of the
// menu items as the pop-up menus (MenuLayout). Choosing an entry that has a
// handler raises MenuChosen, as choosing it from the pop-up menu does.
//
// Item ids: 0 is the layout's root (the hidden item), every other item is
// known by its record identity. The menu never changes while the window is
// open, so its layout revision stays at 1.
#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>

#include "host/definition.h"
#include "host/qt/event_sink.h"
#include "host/qt/menu_layout.h"

namespace mv {

// One node of GetLayout's answer, (ia{sv}av): its children go as variants.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// (ia{sv}): an item's properties, as GetGroupProperties answers them.
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// (ias): the names of properties an item no longer has.
struct DBusMenuItemRemovedProperties {
    int id = 0;
    QStringList names;
};
using DBusMenuItemRemovedPropertiesList = QList<DBusMenuItemRemovedProperties>;

// (isvu): one event of EventGroup.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    DBusMenuExporter(const WindowDefinition& definition, EventSink& sink);

    // Whether the window has a hidden top-level item with entries to show.
    bool hasEntries() const;
    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The D-Bus types above, known to QtDBus; before the menu goes on a bus.
    static void RegisterTypes();

    // The methods of com.canonical.dbusmenu. An id that names no item of this
    // menu gets an error reply.
public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   mv::DBusMenuLayoutItem& layout);
    mv::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const mv::DBusMenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    // Part of the interface; never emitted, as nothing in the menu changes.
    void ItemsPropertiesUpdated(const mv::DBusMenuItemPropertiesList& updatedProps,
                                const mv::DBusMenuItemRemovedPropertiesList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    static constexpr uint kRevision = 1;

    // The place in the layout of the item with this id; MenuLayout::kNone
    // for the root (id 0) and for an id outside this menu.
    std::size_t placeOf(int id) const;
    bool known(int id) const { return hasEntries() && (id == 0 || placeOf(id) != MenuLayout::kNone); }
    QVariantMap propertiesOf(int id, const QStringList& wanted) const;
    DBusMenuLayoutItem layoutOf(int id, int depth, const QStringList& wanted) const;
    bool handleEvent(int id, const QString& eventId);
    void replyUnknownId(int id);

    const WindowDefinition& definition_;
    EventSink& sink_;
    MenuLayout layout_;
    std::size_t root_ = MenuLayout::kNone;
};

}  // namespace mv

Q_DECLARE_METATYPE(mv::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(mv::DBusMenuItemProperties)
Q_DECLARE_METATYPE(mv::DBusMenuItemRemovedProperties)
Q_DECLARE_METATYPE(mv::DBusMenuEvent)
