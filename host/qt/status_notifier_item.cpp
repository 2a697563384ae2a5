/*
 * Publishes a window's tray icon on the session bus as a status-notifier item, with the window's
 * menu beside it. The item object goes on the bus first, then the menu object if the menu has
 * entries, then the service name, and then the item is announced to the watcher. It is announced
 * again each time a watcher gets a new owner. Icon and tip changes are stored at any time and
 * signalled only while published. Panel clicks become TrayNotify events that are queued through
 * the sink.
 */
#include "host/qt/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

#include "host/qt/status_notifier_watcher.h"

namespace mv {

// --- the D-Bus form of the types ------------------------------------------------

QDBusArgument& operator<<(QDBusArgument& out, const DBusImage& image) {
    // Width, height and pixels go out in this order, and operator>> reads them back in the same
    // order.
    out.beginStructure();
    out << image.width << image.height << image.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusImage& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.pixels;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.image << tip.title << tip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.image >> tip.title >> tip.description;
    in.endStructure();
    return in;
}

namespace {

// Called from each item's constructor, so the types are known before anything is exported.
void RegisterTypes() {
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<DBusImageList>();
    qDBusRegisterMetaType<DBusToolTip>();
    DBusMenuExporter::RegisterTypes();
}

DBusImage Picture(const QImage& source) {
    // Not premultiplied, each pixel one 32-bit ARGB value, most significant
    // byte first.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    DBusImage picture{image.width(), image.height(), QByteArray()};
    // Four bytes per pixel, computed in qsizetype rather than int: a 16 x 16 icon gives 1024
    // bytes.
    picture.pixels.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
    char* out = picture.pixels.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Big-endian output puts each pixel's bytes in the order alpha, red, green, blue.
        for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(row[x], out);
    }
    return picture;
}

// Every picture the icon holds, smallest first: the panel picks the size
// that suits it.
DBusImageList Pictures(const QIcon& icon) {
    QList<QSize> sizes = icon.availableSizes();
    // Sizes are ordered by area, so a 16 x 16 picture comes before 22 x 22.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() * a.height() < b.width() * b.height(); });
    DBusImageList pictures;
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        // Sizes that give no image are left out rather than sent empty.
        if (!image.isNull()) pictures.append(Picture(image));
    }
    return pictures;
}

// One service name per item: the process and a count, as panels expect.
QString NextServiceName() {
    static std::atomic<int> count{0};
    // The count goes up before it is used, so in process 1234 the first item is
    // StatusNotifierItem-1234-1 and the second is StatusNotifierItem-1234-2.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++count);
}

constexpr QDBusConnection::RegisterOptions kExported =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, EventSink& sink, const WindowDefinition& window)
    : bus_(bus), sink_(sink), window_(window.ref()), menu_(window, sink), serviceName_(NextServiceName()) {
    RegisterTypes();
}

StatusNotifierItem::~StatusNotifierItem() { unpublish(); }

QString StatusNotifierItem::id() const {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? serviceName_ : name;
}

QDBusObjectPath StatusNotifierItem::menu() const {
    // The protocol's word for "no menu" when the window has none to show.
    return QDBusObjectPath(QString::fromLatin1(menuPlaced_ ? kMenuPath : "/NO_DBUSMENU"));
}

bool StatusNotifierItem::publish() {
    // Calling it again while published does nothing and reports success.
    if (published_) return true;
    if (!bus_.isConnected()) return false;
    itemPlaced_ = bus_.registerObject(QString::fromLatin1(kItemPath), this, kExported);
    if (itemPlaced_ && menu_.hasEntries())
        menuPlaced_ = bus_.registerObject(QString::fromLatin1(kMenuPath), &menu_, kExported);
    // The name goes last: a panel may look at the item as soon as it is there.
    const bool placed = itemPlaced_ && menuPlaced_ == menu_.hasEntries();
    if (!placed || !bus_.registerService(serviceName_)) {
        // Undoes whatever did get registered and clears all three flags, so a later publish starts
        // afresh.
        unpublish();
        return false;
    }
    published_ = true;

    // A panel that starts, or starts again, brings a watcher of its own that
    // knows nothing of the items before it.
    watcher_ = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(status_notifier::kWatcherService), bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& newOwner) {
                         // An empty new owner means the watcher has gone; only a new watcher needs
                         // to hear of the item.
                         if (!newOwner.isEmpty()) status_notifier::RegisterItem(bus_, serviceName_);
                     });
    // Also told at once, because a watcher that was already running sends no owner change.
    status_notifier::RegisterItem(bus_, serviceName_);
    return true;
}

void StatusNotifierItem::unpublish() {
    // The watcher goes first so that no re-announcement runs during teardown, and the name is
    // dropped before the objects it points at.
    watcher_.reset();
    if (published_) bus_.unregisterService(serviceName_);
    if (menuPlaced_) bus_.unregisterObject(QString::fromLatin1(kMenuPath));
    if (itemPlaced_) bus_.unregisterObject(QString::fromLatin1(kItemPath));
    published_ = menuPlaced_ = itemPlaced_ = false;
}

void StatusNotifierItem::setIcon(const QIcon& icon) {
    pictures_ = Pictures(icon);
    // Before publishing, the pictures are only kept, ready for when a panel asks for them.
    if (published_) emit NewIcon();
}

void StatusNotifierItem::setToolTip(const QString& tip) {
    tip_ = tip;
    // Unpublished, the tip is only stored.
    if (!published_) return;
    emit NewTitle();
    emit NewToolTip();
}

void StatusNotifierItem::notify(std::int32_t actionCode) {
    // Queued rather than raised at once, so the client's handler runs from the event loop and not
    // inside the D-Bus call.
    sink_.raiseLater(Event{window_, EventKind::TrayNotify, {actionCode, 0, 0}});
}

// The panel's coordinates are ignored: a primary activation counts as a left double click, a
// secondary one as a middle click.
void StatusNotifierItem::Activate(int, int) { notify(kTrayLeftDoubleClick); }

void StatusNotifierItem::SecondaryActivate(int, int) { notify(kTrayMiddleClick); }

void StatusNotifierItem::ContextMenu(int, int) { notify(kTrayRightClick); }

// Scrolling over the icon raises no event.
void StatusNotifierItem::Scroll(int, const QString&) {}

}  // namespace mv
