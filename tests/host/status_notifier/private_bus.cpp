/*
 * Starts a private dbus-daemon that listens on a socket in a temporary folder, and makes it this
 * process's session bus.
 */
#include "tests/host/status_notifier/private_bus.h"

#include <QtGlobal>

namespace mv::test {

PrivateBus::PrivateBus()
    : daemon_(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
               QStringLiteral("--address=unix:dir=") + folder_.path(), QStringLiteral("--print-address=1")}) {
    // The variable is set only when the daemon announced an address, so a daemon that failed to
    // start leaves it unchanged.
    if (!address().isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address().toUtf8());
}

}  // namespace mv::test
