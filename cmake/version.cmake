# The product version, read from the VERSION file at the top of the tree: the one place it is
# set. NOTEWELL_VERSION is the full semantic version (it may carry a pre-release such as
# "-beta.1"); project() takes only its numeric core.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../VERSION")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../VERSION" NOTEWELL_VERSION LIMIT_COUNT 1)
string(STRIP "${NOTEWELL_VERSION}" NOTEWELL_VERSION)
if(NOT NOTEWELL_VERSION MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)(-[0-9A-Za-z.-]+)?$")
  message(FATAL_ERROR "VERSION holds '${NOTEWELL_VERSION}', not a semantic version")
endif()
set(NOTEWELL_VERSION_CORE "${CMAKE_MATCH_1}")

# The next minor release after this one: the version of the test build the updater's
# end-to-end suite installs as a newer release.
string(REPLACE "." ";" _version_parts "${NOTEWELL_VERSION_CORE}")
list(GET _version_parts 0 _version_major)
list(GET _version_parts 1 _version_minor)
math(EXPR _version_minor "${_version_minor} + 1")
set(NOTEWELL_NEXT_VERSION "${_version_major}.${_version_minor}.0")
