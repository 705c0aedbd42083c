#!/usr/bin/env bash
# Desktop end-to-end suite: the real notewell binary driven through WebKitWebDriver on a
# private X display (Xvfb) and a private session bus (dbus-run-session), with private XDG
# folders so nothing touches the user's profile. Exits non-zero on any failure.
#
#   NOTEWELL_BIN                  the app (default build/release/src/notewell)
#   NOTEWELL_FAKE_DBUS_SERVICE    the fake bus service (default build/release/tests/desktop/fakes/…)
#   NOTEWELL_E2E_WINDOW_MANAGER   "openbox" to run under a window manager (default: none)
#   NOTEWELL_E2E_TIMEOUT          seconds for the whole suite (default 900)
#   Arguments, if any, replace the list of test files.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export NOTEWELL_BIN=${NOTEWELL_BIN:-$root/build/release/src/notewell}
export NOTEWELL_FAKE_DBUS_SERVICE=${NOTEWELL_FAKE_DBUS_SERVICE:-$root/build/release/tests/desktop/fakes/notewell-fake-dbus-service}
export NOTEWELL_E2E_WINDOW_MANAGER=${NOTEWELL_E2E_WINDOW_MANAGER:-}
suite_timeout=${NOTEWELL_E2E_TIMEOUT:-900}

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

# bwrap and xdg-dbus-proxy: WebKit's web-process sandbox, kept on by the start-up and bridge tests.
for program in Xvfb dbus-run-session WebKitWebDriver node timeout bwrap xdg-dbus-proxy \
  $NOTEWELL_E2E_WINDOW_MANAGER; do
  command -v "$program" >/dev/null || fail "$program is not installed (see scripts/setup.sh)"
done
[[ -x $NOTEWELL_BIN ]] || fail "$NOTEWELL_BIN is missing: build the app first"

if (($# > 0)); then
  test_files=("$@")
else
  test_files=("$here"/*.test.mjs)
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/notewell-e2e.XXXXXX")
xvfb_pid=''
window_manager_pid=''
suite_pid=''

print_logs() {
  for log in "$scratch"/logs/*.log; do
    [[ -s $log ]] || continue
    echo "--- last lines of $(basename "$log") ---"
    tail -n 40 "$log"
  done
}

cleanup() {
  local status=$?
  # The suite runs in its own process group (timeout makes one): the drivers, the apps
  # they launched and the fakes all end with it.
  [[ -n $suite_pid ]] && kill -TERM -- "-$suite_pid" 2>/dev/null
  [[ -n $window_manager_pid ]] && kill "$window_manager_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  ((status != 0)) && print_logs
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# -displayfd lets Xvfb pick a free display and tell us which one.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $scratch/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  sleep 0.1
done
[[ -s $scratch/display ]] || fail "Xvfb did not report a display within 10 s"
export DISPLAY=":$(head -n 1 "$scratch/display")"

export HOME=$scratch/home
export XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data
export XDG_CACHE_HOME=$scratch/cache
export XDG_STATE_HOME=$scratch/state
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR" "$scratch/logs"
chmod 700 "$XDG_RUNTIME_DIR"
export NOTEWELL_E2E_TMP=$scratch
# Launches turn WebKit's bubblewrap sandbox off unless a test asks for it
# (lib/app.mjs `sandbox: true`, see lib/sandbox.mjs).
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
export GDK_BACKEND=x11
# Keep GTK from starting accessibility and settings services on the private bus.
export NO_AT_BRIDGE=1
# No test reaches the real services: unless a test points the app elsewhere (the simulator),
# every service address is a closed loopback port.
for service in PUBLIC_SITE_URL GITHUB_API_URL GITHUB_WEB_URL GITLAB_DEFAULT_URL; do
  export "$service=${!service:-http://127.0.0.1:9}"
done
export GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

if [[ -n $NOTEWELL_E2E_WINDOW_MANAGER ]]; then
  "$NOTEWELL_E2E_WINDOW_MANAGER" >"$scratch/logs/window-manager.log" 2>&1 &
  window_manager_pid=$!
  sleep 1
fi

echo "run.sh: display $DISPLAY, app $NOTEWELL_BIN, window manager ${NOTEWELL_E2E_WINDOW_MANAGER:-none}"
timeout --kill-after=10 "$suite_timeout" \
  dbus-run-session -- \
  node --test --test-concurrency=1 --test-timeout=120000 "${test_files[@]}" </dev/null &
suite_pid=$!
wait "$suite_pid"
status=$?
((status == 124)) && echo "run.sh: the suite did not finish within $suite_timeout s" >&2
exit "$status"
