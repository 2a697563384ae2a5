// The tests of the host's status-notifier item, its exported menu and the
// tray's choice of path run in one offscreen QApplication whose session bus
// is a private one, started here before anything asks for it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <memory>

#include "tests/host/status_notifier/private_bus.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<mv::test::PrivateBus> bus;
    if (!GTEST_FLAG_GET(list_tests)) {
        bus = std::make_unique<mv::test::PrivateBus>();
        if (bus->address().isEmpty()) {
            std::fprintf(stderr, "no private session bus: dbus-daemon did not start\n");
            return 1;
        }
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
