# Every target of ours links notewell_warnings: a warning is a build failure, so nothing
# questionable lands quietly. Third-party headers come in as SYSTEM and stay out of this.
add_library(notewell_warnings INTERFACE)
target_compile_options(notewell_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
