// The pause-safety tests run in one QApplication on the offscreen platform,
// prepared as the client prepares its own. The browser panes of the real
// windows are pointed at a proxy on loopback that never answers, so their
// pages stay blank and no name of the client's built-in hosts is ever looked
// up outside this machine.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/host/offscreen_environment.h"


int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests start the binary afresh instead of forking a process that
    // already runs the web engine's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mv::test::PrepareOffscreenHostProcess();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
