/*
 * Gives each panel its own named session-bus connection, through which it calls items and menus
 * and reads their properties as a panel would. With a watcher, the panel exports a FakeWatcher at
 * /StatusNotifierWatcher, moves it into a thread of its own and only then claims the watcher's
 * well-known name. Registrations reach the watcher in that thread while tests read them from
 * theirs, so a mutex guards the list. Teardown drops the name and the object, deletes the watcher
 * in its thread, stops the thread and then disconnects.
 */
#include "tests/host/status_notifier/fake_panel.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMetaObject>
#include <QMutexLocker>

#include <atomic>

namespace mv::test {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kCallTimeoutMs = 10000;

// connectToBus needs a distinct name for each connection; the atomic counter gives fake-panel-1,
// fake-panel-2 and so on, even when panels are built from several threads.
QString NextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("fake-panel-%1").arg(++count);
}

}  // namespace

QStringList FakeWatcher::items() const {
    QMutexLocker lock(&mutex_);
    return items_;
}

void FakeWatcher::RegisterStatusNotifierItem(const QString& service) {
    {
        QMutexLocker lock(&mutex_);
        items_.append(service);
    }
    // The signal is emitted after the lock is released, so a directly connected receiver that
    // calls items() does not block on the non-recursive mutex.
    emit StatusNotifierItemRegistered(service);
}

FakePanel::FakePanel(bool watcher, bool hostRegistered)
    : name_(NextConnectionName()), connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {
    // Without a watcher the thread is never started, and the destructor skips stopping it.
    if (!watcher) return;
    watcher_ = std::make_unique<FakeWatcher>(hostRegistered);
    connection_.registerObject(kWatcherPath, watcher_.get(),
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                   QDBusConnection::ExportAllProperties);
    // Moved once registered: QtDBus gives the object helpers of its own,
    // which must move with it.
    thread_.start();
    watcher_->moveToThread(&thread_);
    // The name is claimed last, once the watcher is registered and running in its thread.
    connection_.registerService(kWatcherService);
}

FakePanel::~FakePanel() {
    // A no-op if there is no watcher or it was already dropped, through the dropped_ flag.
    dropWatcher();
    if (watcher_) {
        // Deleted in its own thread's last moments: it lives there.
        QMetaObject::invokeMethod(watcher_.release(), &QObject::deleteLater);
        thread_.quit();
        thread_.wait();
    }
    // Disconnected last, after everything that used the connection is gone.
    QDBusConnection::disconnectFromBus(name_);
}

void FakePanel::dropWatcher() {
    if (!watcher_ || dropped_) return;
    dropped_ = true;
    connection_.unregisterService(kWatcherService);
    connection_.unregisterObject(kWatcherPath);
}

QDBusMessage FakePanel::call(const QString& service, const QString& path, const QString& interface,
                             const QString& method, const QVariantList& arguments) {
    // A call that gets no answer within kCallTimeoutMs, 10 s, comes back as an error message.
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The objects called live in the test's thread: it must go on handling
    // events while it waits.
    return connection_.call(message, QDBus::BlockWithGui, kCallTimeoutMs);
}

QVariant FakePanel::property(const QString& service, const QString& path, const QString& interface,
                             const QString& name) {
    const QDBusMessage reply =
        call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    // A failed or empty reply gives an invalid QVariant, so callers comparing, for example,
    // toUInt() see 0.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool FakePanel::nameHasOwner(const QString& service) {
    const QDBusReply<bool> reply = connection_.interface()->isServiceRegistered(service);
    // False both when the name has no owner and when the query to the bus itself fails.
    return reply.isValid() && reply.value();
}

}  // namespace mv::test
