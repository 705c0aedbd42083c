# ASan + UBSan for the test build: memory errors and undefined behaviour abort the test
# that caused them instead of passing by luck.
add_library(notewell_sanitizers INTERFACE)
if(NOTEWELL_SANITIZE)
  set(_nw_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(notewell_sanitizers INTERFACE ${_nw_san})
  target_link_options(notewell_sanitizers INTERFACE ${_nw_san})
endif()
