# --- The tray on status-notifier panels (host/qt/status_notifier_item.h) --------
# Our StatusNotifierItem and its exported menu, and the tray's choice of path,
# met by a fake panel over a private session bus that the test program starts
# itself (a dbus-daemon, ended with the program).
add_executable(mv_status_notifier_tests
  status_notifier/main.cpp
  status_notifier/private_bus.cpp
  announcing_process.cpp
  status_notifier/fake_panel.cpp
  status_notifier/menu_layout_test.cpp
  status_notifier/dbus_menu_exporter_test.cpp
  status_notifier/status_notifier_item_test.cpp
  status_notifier/tray_icon_test.cpp
  qt_host/host_test_support.cpp)
set_target_properties(mv_status_notifier_tests PROPERTIES AUTOMOC ON)
target_link_libraries(mv_status_notifier_tests PRIVATE
  mv_host_qt mv_core mv_sanitizer_defaults Qt6::DBus GTest::gtest)
gtest_discover_tests(mv_status_notifier_tests
  PROPERTIES ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
             LABELS "host")
# --- end of the status-notifier tray ----------------------------------------------
