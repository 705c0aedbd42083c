# libFuzzer targets for the parsers of outside input (signatures, manifests, versions, archive
# entry names). libFuzzer ships with clang only, hence a separate preset:
#   cmake --preset fuzz && cmake --build --preset fuzz && ctest --preset fuzz
# The ctest entries are short smoke runs; run a target by hand for a real campaign.
option(NOTEWELL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(NOTEWELL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NOTEWELL_FUZZ needs clang: use the fuzz preset.")
endif()
