# Install rules and the Debian package (CPack): the binary, the desktop entry that declares the
# deep-link scheme, and the application icon in the hicolor theme. scripts/release.sh also
# builds the per-user bundle from the same install tree.
include(GNUInstallDirs)

# `cmake --install` and CPack take the files as built: release.sh builds the one target it
# ships rather than every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS notewell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/app.notewell.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(_size 64 256)
  install(FILES "${CMAKE_SOURCE_DIR}/icons/app-icon-${_size}.png"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
    RENAME app.notewell.png)
endforeach()

# What Debian asks of every package: the copyright file, a changelog and a manual page, the
# last two compressed without a timestamp.
set(_docs "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${_docs}")
string(TIMESTAMP _changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${_docs}/changelog" "notewell (${NOTEWELL_VERSION}) unstable; urgency=medium\n\n\
  * Notewell ${NOTEWELL_VERSION}.\n\n -- Notewell <packages@notewell.app>  ${_changelog_date}\n")
execute_process(COMMAND gzip -9nc "${_docs}/changelog" OUTPUT_FILE "${_docs}/changelog.gz"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc "${CMAKE_SOURCE_DIR}/packaging/notewell.1"
  OUTPUT_FILE "${_docs}/notewell.1.gz" COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/packaging/notewell.1")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${_docs}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${_docs}/notewell.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(_deb_arch arm64)
else()
  set(_deb_arch amd64)
endif()
# Debian orders "~" before anything, so 0.19.0~beta.1 comes before 0.19.0 as semver wants.
string(REPLACE "-" "~" _deb_version "${NOTEWELL_VERSION}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME notewell)
set(CPACK_PACKAGE_VENDOR Notewell)
set(CPACK_PACKAGE_VERSION "${NOTEWELL_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "GitHub notifications and GitLab project activity in one dashboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Notewell gathers GitHub notifications and the activity of watched GitLab\n\
projects into one desktop dashboard, with a tray icon and desktop\n\
notifications.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_VERSION "${_deb_version}")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_deb_arch})
set(CPACK_DEBIAN_FILE_NAME "notewell_${NOTEWELL_VERSION}_${_deb_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Notewell <packages@notewell.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NOTEWELL_DEFAULT_PUBLIC_SITE_URL}")
# The library packages, from dpkg-shlibdeps (they bring glib-networking for https).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
