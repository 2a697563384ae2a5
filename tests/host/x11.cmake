# --- The Qt host on a real X server (tests/host/x11) -----------------------------
# What only the X platform shows, with no window manager: the keyboard focus
# that the server hands back when a window goes, and pop-up menus in that
# moment. The test program starts a private Xvfb of its own (ended with it).
find_package(PkgConfig REQUIRED)
pkg_check_modules(MV_X11_TESTS_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(mv_x11_host_tests
  x11/main.cpp
  x11/private_x_server.cpp
  announcing_process.cpp
  x11/menu_after_focus_loss_test.cpp
  qt_host/host_test_support.cpp
  qt_host/fixture_windows.cpp)
target_link_libraries(mv_x11_host_tests PRIVATE
  mv_host_qt mv_core mv_sanitizer_defaults PkgConfig::MV_X11_TESTS_XCB GTest::gtest)
gtest_discover_tests(mv_x11_host_tests PROPERTIES LABELS "host")
# --- end of the host on X -----------------------------------------------------------
