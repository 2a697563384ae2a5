# --- Soak (the client's handlers on the real Qt host, many times over) ----------
# Dialogs opened and closed, MainWindow resized, the pointer moved over the
# title-bar buttons, tray actions during fades: widgets, handles, regions,
# timers, audio sinks and Qt objects must come back to their counts. The short
# form runs here; bench/soak.sh runs the long form (--soak-long) and prints the
# memory figures.
add_executable(mv_soak_tests soak_test.cpp soak_counts.cpp offscreen_environment.cpp)
target_link_libraries(mv_soak_tests PRIVATE mv_host_qt mv_core mv_sanitizer_defaults GTest::gtest)
# Offscreen, and the web engine's sandbox off because CI runs as root; the
# program itself never turns the sandbox off. One value per property: a list
# would not survive test discovery.
gtest_discover_tests(mv_soak_tests
  PROPERTIES ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1"
             ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
             LABELS "host"
             TIMEOUT 600)
# --- end of soak ------------------------------------------------------------------
