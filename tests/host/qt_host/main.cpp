// The Qt host's tests run in one QApplication on the offscreen platform,
// prepared as the client prepares its own, web engine included.
#include <gtest/gtest.h>

#include <QApplication>

#include "host/qt/web_engine_setup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No session bus: the tray takes the same path on every machine, and no
    // icon lands on the panel of the desktop the tests happen to run in.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
    mv::PrepareWebEngine();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
