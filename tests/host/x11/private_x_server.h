// An X server of the test program's own: Xvfb on a display number it picks
// itself (-displayfd), with no window manager and nothing else on it, started
// before the application connects and ended with the program (or with the
// program's death).
#pragma once

#include <QString>

#include "tests/host/announcing_process.h"

namespace mv::test {

class PrivateXServer {
public:
    // Starts the server and makes it the process's display (DISPLAY).
    // display() is empty if it did not start.
    PrivateXServer();

    const QString& display() const { return display_; }

private:
    AnnouncingProcess server_;
    QString display_;
};

}  // namespace mv::test
