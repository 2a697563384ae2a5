// The tests of the Qt host that only a real X server shows run in one
// QApplication on the X platform, connected to a private Xvfb started here
// with no window manager: there the host iconifies windows itself and the
// server hands the keyboard focus back by itself when a window goes.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <memory>

#include "tests/host/x11/private_x_server.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "xcb");
    // No session bus: the tray takes the same path on every machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
    const mv::test::PrivateXServer server;
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "no private X server: Xvfb did not start\n");
        return 1;
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
