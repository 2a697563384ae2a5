#include "host/qt/status_notifier_watcher.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace mv::status_notifier {

namespace {

// Panels answer within milliseconds; this bounds the wait for one that hangs.
constexpr int kAnswerTimeoutMs = 2000;

}  // namespace

bool HostPresent(const QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService),
                                                      QString::fromLatin1(kWatcherPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    // Asking must not start a watcher that no panel runs.
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void RegisterItem(const QDBusConnection& bus, const QString& service) {
    QDBusMessage registration = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
        QString::fromLatin1(kWatcherInterface), QStringLiteral("RegisterStatusNotifierItem"));
    registration << service;
    registration.setAutoStartService(false);
    // Sent without waiting: the answer tells nothing the item could act on.
    QDBusConnection(bus).send(registration);
}

}  // namespace mv::status_notifier
