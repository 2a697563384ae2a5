// A program a test program starts for itself that says in one line on its
// standard output where it can be reached (dbus-daemon its address, Xvfb its
// display number). It is ended with the test program, also when a test crashes
// it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace mv::test {

class AnnouncingProcess {
public:
    // Starts the program and waits for its first line. announcement() is that
    // line, trimmed, or empty if the program did not start or said nothing in
    // time.
    AnnouncingProcess(const QString& program, const QStringList& arguments);
    ~AnnouncingProcess();
    AnnouncingProcess(const AnnouncingProcess&) = delete;
    AnnouncingProcess& operator=(const AnnouncingProcess&) = delete;

    const QString& announcement() const { return announcement_; }

private:
    QProcess process_;
    QString announcement_;
};

}  // namespace mv::test
