#!/usr/bin/env bash
# Installs what is missing, builds Notewell and runs it against the provider simulator,
# signed in as the demo user, with a separate demo profile.
# Without a display it runs under Xvfb, saves a screenshot of the main window and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

app=build/release/src/notewell
profile=build/demo/profile
mkdir -p "$profile"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" --demo --profile "$profile" "$@"
fi
echo "demo: no display; running under Xvfb and saving a screenshot"
xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- \
  "$app" --demo --profile "$profile" --screenshot build/demo/screenshot.png "$@" \
  2> build/demo/app.log |
  tail -n 1
