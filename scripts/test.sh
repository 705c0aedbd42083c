#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
#   UI type checks, lint and unit tests; the page bridge script's unit tests; the C++ unit and
#   simulator tests (release and ASan+UBSan); the sync soak against the simulator; the desktop
#   end-to-end suite under Xvfb; the browser end-to-end suite in headless Chromium; the release
#   packaging (.deb, bundle, signatures); every benchmark at a token size.
# Exits non-zero when any stage fails; every stage runs either way.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
stage() {
  local name=$1
  shift
  local started=$SECONDS
  echo "::: $name"
  if "$@"; then
    echo "::: $name: ok ($((SECONDS - started)) s)"
  else
    echo "::: $name: FAILED ($((SECONDS - started)) s)"
    failed+=("$name")
  fi
}

scripts/setup.sh || { echo "test.sh: setup failed" >&2; exit 1; }
scripts/build.sh || { echo "test.sh: the build failed" >&2; exit 1; }

# The sanitizer build runs in the background at low priority while the single-threaded UI and
# simulator stages below use the machine; its stage waits for it and shows its output.
asan_log="$(mktemp)"
trap 'rm -f "$asan_log"' EXIT
(cmake --preset asan >/dev/null && nice -n 10 cmake --build --preset asan -j"${NOTEWELL_JOBS:-2}") \
  >"$asan_log" 2>&1 &
asan_build=$!

cpp_format() { git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror; }
stage "C++ format" cpp_format
ui() { (cd ui && "$@"); }
stage "UI type check" ui npm run --silent check
stage "UI lint" ui npm run --silent lint
stage "UI unit tests" ui npm test --silent
stage "bridge script tests" node --test platform/core/bridge_script.test.mjs
stage "C++ tests" ctest --preset release
# Packages the release build's app (a clean release build would double the build time).
stage "release packaging" tests/release/run.sh --prebuilt build/release
stage "soak" tests/soak/run.sh
stage "conformance" tests/conformance/run.sh
asan() {
  local built=0
  wait "$asan_build" || built=$?
  cat "$asan_log"
  ((built == 0)) && ctest --preset asan
}
stage "C++ tests under ASan+UBSan" asan
stage "desktop end to end" tests/desktop/run.sh
stage "browser end to end" env NOTEWELL_UI_BUILD=build/release/ui-dist tests/browser/run.sh
# Every benchmark at its smallest size, so that none stops working; the figures mean nothing here.
benchmarks() {
  cmake --build --preset release -j"${NOTEWELL_JOBS:-2}" --target notewell-bench-floor &&
    NOTEWELL_UI_BUILD=build/release/ui-dist bench/run.sh --token
}
stage "benchmarks at a token size" benchmarks

if ((${#failed[@]})); then
  echo "test.sh: failed stages: ${failed[*]}"
  exit 1
fi
echo "test.sh: every stage passed in ${SECONDS} s"
