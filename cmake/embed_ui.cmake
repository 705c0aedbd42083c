# Builds the SvelteKit UI (unless NOTEWELL_UI_DIST names an existing build) and compiles its
# output, Brotli-compressed, into the library notewell_ui_documents together with the page
# bridge script. A normal build reads no UI file from disk at run time.
set(_ui_root "${CMAKE_SOURCE_DIR}/ui")
if(NOTEWELL_UI_DIST)
  set(_ui_dist "${NOTEWELL_UI_DIST}")
  set(_ui_stamp "${CMAKE_BINARY_DIR}/ui-dist.stamp")
  add_custom_command(OUTPUT "${_ui_stamp}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_ui_stamp}"
    DEPENDS "${_ui_dist}/index.html"
    COMMENT "Using the UI build in ${_ui_dist}")
else()
  find_program(NPM npm REQUIRED)
  set(_ui_dist "${CMAKE_BINARY_DIR}/ui-dist")
  set(_ui_stamp "${CMAKE_BINARY_DIR}/ui-dist.stamp")
  set(_npm_stamp "${CMAKE_BINARY_DIR}/ui-npm-ci.stamp")
  add_custom_command(OUTPUT "${_npm_stamp}"
    COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch "${_npm_stamp}"
    WORKING_DIRECTORY "${_ui_root}"
    DEPENDS "${_ui_root}/package-lock.json"
    COMMENT "Installing the UI's npm packages")
  file(GLOB_RECURSE _ui_sources CONFIGURE_DEPENDS
    "${_ui_root}/routes/*" "${_ui_root}/engine/*" "${_ui_root}/dashboard/*"
    "${_ui_root}/accounts/*" "${_ui_root}/lib/*" "${_ui_root}/static/*")
  list(FILTER _ui_sources EXCLUDE REGEX "\\.test\\.ts$")
  add_custom_command(OUTPUT "${_ui_stamp}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_ui_dist}"
    COMMAND ${CMAKE_COMMAND} -E env NOTEWELL_UI_OUT=${_ui_dist} ${NPM} run --silent build
    COMMAND ${CMAKE_COMMAND} -E touch "${_ui_stamp}"
    WORKING_DIRECTORY "${_ui_root}"
    DEPENDS "${_npm_stamp}" ${_ui_sources} "${_ui_root}/app.html" "${_ui_root}/svelte.config.js"
            "${_ui_root}/vite.config.ts" "${CMAKE_SOURCE_DIR}/VERSION"
    COMMENT "Building the UI")
endif()

set(_documents_cpp "${CMAKE_BINARY_DIR}/generated/embedded_documents.cpp")
add_custom_command(OUTPUT "${_documents_cpp}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND embed_documents "${_ui_dist}" "${_documents_cpp}"
  DEPENDS embed_documents "${_ui_stamp}"
  COMMENT "Embedding the UI documents")

set(_bridge_js "${CMAKE_SOURCE_DIR}/platform/core/bridge_script.js")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_bridge_js}")
file(READ "${_bridge_js}" NOTEWELL_BRIDGE_SCRIPT)
configure_file("${CMAKE_SOURCE_DIR}/cmake/bridge_script.cpp.in"
  "${CMAKE_BINARY_DIR}/generated/bridge_script.cpp" @ONLY)

add_library(notewell_ui_documents STATIC
  "${_documents_cpp}" "${CMAKE_BINARY_DIR}/generated/bridge_script.cpp")
target_link_libraries(notewell_ui_documents PUBLIC notewell_core)
