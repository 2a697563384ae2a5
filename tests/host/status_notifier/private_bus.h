// A D-Bus session bus of the test program's own: a dbus-daemon listening in a
// private folder, started before anything in the process asks for the session
// bus and ended with the program (or with the program's death).
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "tests/host/announcing_process.h"

namespace mv::test {

class PrivateBus {
public:
    // Starts the daemon and makes it the process's session bus
    // (DBUS_SESSION_BUS_ADDRESS). address() is empty if it did not start.
    PrivateBus();

    const QString& address() const { return daemon_.announcement(); }

private:
    QTemporaryDir folder_;  // before daemon_, which listens in it
    AnnouncingProcess daemon_;
};

}  // namespace mv::test
