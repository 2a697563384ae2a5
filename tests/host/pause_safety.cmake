# --- Pause safety (the client's handlers on the real Qt host) -------------------
# A click handled while a fade or a pause waits: windows closed, reopened and
# resized mid-fade, and clicks during the exit pause, which must still end the
# program with code 0 (death tests). Real definitions, real dispatcher.
add_executable(mv_pause_safety_tests
  pause_safety_main.cpp
  pause_safety_test.cpp
  probe_host.cpp
  offscreen_environment.cpp)
target_link_libraries(mv_pause_safety_tests PRIVATE mv_host_qt mv_core mv_sanitizer_defaults GTest::gtest)
# Offscreen, and the web engine's sandbox off because CI runs as root; the
# program itself never turns the sandbox off. One value per property: a list
# would not survive test discovery.
gtest_discover_tests(mv_pause_safety_tests
  PROPERTIES ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1"
             ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
             LABELS "host"
             TIMEOUT 300)
# --- end of pause safety ----------------------------------------------------------
