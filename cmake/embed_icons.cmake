# Compiles the tray images and the application icon (icons/*.png, drawn by
# icons/make_icons.py) into the library notewell_icons, so the shell reads no image from disk.
set(_icons "${CMAKE_SOURCE_DIR}/icons")
set(_icons_cpp "${CMAKE_BINARY_DIR}/generated/embedded_icons.cpp")
set(_icon_entries
  "tray_base_png=${_icons}/tray-base.png"
  "tray_alert_png=${_icons}/tray-alert.png"
  "application_icon_png=${_icons}/app-icon-64.png")
string(REPLACE ";" "|" _icon_entries_arg "${_icon_entries}")
add_custom_command(OUTPUT "${_icons_cpp}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_icons_cpp} -DHEADER=core/embedded_icons.hpp
          -DNAMESPACE=notewell::icons -DENTRIES=${_icon_entries_arg}
          -P "${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake" "${_icons}/tray-base.png"
          "${_icons}/tray-alert.png" "${_icons}/app-icon-64.png"
  COMMENT "Embedding the tray images and the application icon"
  VERBATIM)
add_library(notewell_icons STATIC "${_icons_cpp}")
target_link_libraries(notewell_icons PUBLIC notewell_core)
