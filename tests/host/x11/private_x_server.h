// An X server of the test program's own: Xvfb on a display number it picks
// itself (-displayfd), with no window manager and nothing else on it, started
// before the application connects and ended with the program (or with the
// program's death).
#pragma once

#include <QProcess>
#include <QString>

namespace mv::test {

class PrivateXServer {
public:
    // Starts the server and makes it the process's display (DISPLAY).
    // display() is empty if it did not start.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

}  // namespace mv::test
