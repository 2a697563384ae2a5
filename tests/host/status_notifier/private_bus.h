// A D-Bus session bus of the test program's own: a dbus-daemon listening in a
// private folder, started before anything in the process asks for the session
// bus and ended with the program (or with the program's death).
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace mv::test {

class PrivateBus {
public:
    // Starts the daemon and makes it the process's session bus
    // (DBUS_SESSION_BUS_ADDRESS). address() is empty if it did not start.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

}  // namespace mv::test
