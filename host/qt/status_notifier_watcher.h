// The notification area's side of the status-notifier protocol, as an item
// meets it on the session bus: the watcher that panels run, which keeps the
// list of items and tells whether a panel (a host) shows them.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace mv::status_notifier {

inline constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
inline constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";

// Whether a panel on this bus shows status-notifier items: the watcher is
// there and says a host has registered with it. A watcher that does not
// answer within a short bound counts as none, so a hung panel costs the
// start-up little.
bool HostPresent(const QDBusConnection& bus);

// Asks the watcher to show the item published under this service name;
// returns at once, and an answer, or none, changes nothing.
void RegisterItem(const QDBusConnection& bus, const QString& service);

}  // namespace mv::status_notifier
