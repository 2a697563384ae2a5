# Self-contained platform units of the Qt host: WAV reading and playback,
# pointers from .cur files, pictures and icons, hover tips and the browser
# launcher. Included by host/qt/CMakeLists.txt; linked into the host and into
# their own tests.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Multimedia)

add_library(mv_host_qt_units STATIC
  ${CMAKE_CURRENT_LIST_DIR}/wav_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cursor_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hover_tips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp
  # Listed so that AUTOMOC finds their Q_OBJECT classes.
  ${CMAKE_CURRENT_LIST_DIR}/sound_player.h
  ${CMAKE_CURRENT_LIST_DIR}/hover_tips.h)
set_target_properties(mv_host_qt_units PROPERTIES AUTOMOC ON)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH mv_units_host_dir)
cmake_path(GET mv_units_host_dir PARENT_PATH mv_units_source_root)
target_include_directories(mv_host_qt_units PUBLIC "${mv_units_source_root}")
target_link_libraries(mv_host_qt_units PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Multimedia)
