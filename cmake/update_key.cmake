# The minisign public key the updater trusts, taken from the file named by
# NOTEWELL_UPDATE_PUBLIC_KEY_FILE (a minisign .pub file) into the generated header
# update_public_key.hpp. Without it the build trusts no key and never installs an update.
set(NOTEWELL_UPDATE_PUBLIC_KEY_FILE "" CACHE FILEPATH
    "minisign public key (.pub) the updater trusts; empty trusts none")
set(NOTEWELL_UPDATE_PUBLIC_KEY "")
if(NOTEWELL_UPDATE_PUBLIC_KEY_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NOTEWELL_UPDATE_PUBLIC_KEY_FILE}")
  file(STRINGS "${NOTEWELL_UPDATE_PUBLIC_KEY_FILE}" _key_lines)
  list(LENGTH _key_lines _key_line_count)
  if(_key_line_count EQUAL 2)
    list(GET _key_lines 0 _key_comment)
    list(GET _key_lines 1 _key_base64)
  endif()
  if(NOT _key_line_count EQUAL 2 OR NOT _key_comment MATCHES "^untrusted comment: [^)]*$"
     OR NOT _key_base64 MATCHES "^RW[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "${NOTEWELL_UPDATE_PUBLIC_KEY_FILE} is not a minisign public key")
  endif()
  set(NOTEWELL_UPDATE_PUBLIC_KEY "${_key_comment}\n${_key_base64}\n")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/update_public_key.hpp.in"
  "${CMAKE_BINARY_DIR}/generated/include/update_public_key.hpp" @ONLY)
