// The notification-area icon as an org.kde.StatusNotifierItem on the session
// bus, for panels that show such items (a StatusNotifierWatcher with a host).
// The panel's gestures reach the icon's window as TrayNotify with the codes a
// tray icon gives elsewhere for the same intent:
//   Activate (the primary action, a single click: these panels deliver no
//     double click)                               -> 2, show or hide
//   SecondaryActivate (middle click)              -> 4
//   ContextMenu (a panel that asks the item)      -> 3, pop up the menu
//   Scroll                                        -> nothing
// Panels that draw an item's menu themselves show the window's command menu,
// exported beside the item (DBusMenuExporter). ItemIsMenu is false, or panels
// would open that menu on a left click instead of calling Activate.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include "host/host.h"
#include "host/qt/dbus_menu_exporter.h"
#include "host/qt/event_sink.h"

class QDBusServiceWatcher;

namespace mv {

// (iiay): one picture of the icon, ARGB32 pixels in network byte order.
struct DBusImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using DBusImageList = QList<DBusImage>;

// (sa(iiay)ss): icon name, icon pictures, title, description.
struct DBusToolTip {
    QString iconName;
    DBusImageList image;
    QString title;
    QString description;
};

class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(mv::DBusImageList IconPixmap READ iconPixmap)
    Q_PROPERTY(mv::DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";

    // An item for the window's icon on this bus; nothing goes on the bus
    // before publish.
    StatusNotifierItem(const QDBusConnection& bus, EventSink& sink, const WindowDefinition& window);
    // Takes the item and its menu off the bus, so the panel drops the icon.
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Puts the item and its menu on the bus under a service name of its own
    // and registers it with the watcher, now and whenever a watcher takes
    // over (a panel restarted). False if the bus refused the name or objects.
    bool publish();

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& tip);
    void setWindowId(int windowId) { windowId_ = windowId; }

    ControlRef window() const { return window_; }
    const QString& serviceName() const { return serviceName_; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const { return tip_; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return windowId_; }
    QString iconName() const { return {}; }
    DBusImageList iconPixmap() const { return pictures_; }
    DBusToolTip toolTip() const { return {QString(), {}, tip_, QString()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

    // The methods of org.kde.StatusNotifierItem; the positions the panel
    // passes are not needed.
public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    void notify(std::int32_t actionCode);
    void unpublish();

    QDBusConnection bus_;
    EventSink& sink_;
    ControlRef window_;
    DBusMenuExporter menu_;
    QString serviceName_;
    QString tip_;
    DBusImageList pictures_;
    int windowId_ = 0;
    bool itemPlaced_ = false;   // the item's object is on the bus
    bool menuPlaced_ = false;   // the menu's object is on the bus
    bool published_ = false;    // and the service name is ours
    std::unique_ptr<QDBusServiceWatcher> watcher_;
};

}  // namespace mv

Q_DECLARE_METATYPE(mv::DBusImage)
Q_DECLARE_METATYPE(mv::DBusToolTip)
