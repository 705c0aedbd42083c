#!/usr/bin/env bash
# First-sync wall time over HTTP/1.1 and HTTP/2, beside three round trips (README.md beside
# bench/). Chromium in browser mode against notewell-sim behind nghttpx.
#
#   bench/sync/run.sh            # median of 5 syncs per protocol
#   bench/sync/run.sh --quick    # 1 sync per protocol and latency
#   bench/sync/run.sh --token    # 1 sync of 50 threads per protocol at 50 ms, to keep it working
#   NOTEWELL_UI_BUILD=DIR NOTEWELL_SIM=... BENCH_LATENCY_MS=50 bench/sync/run.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

command -v nghttpx >/dev/null || {
  echo "sync: nghttpx is missing (Debian's nghttp2-proxy; scripts/setup.sh installs it)" >&2
  exit 1
}
if [[ ! -d "$repo/tests/browser/node_modules/playwright-core" ]]; then
  (cd "$repo/tests/browser" && npm ci --no-audit --no-fund --silent)
fi
# shellcheck source=../lib/built_ui.sh
source "$repo/bench/lib/built_ui.sh"
exec node "$here/bench.mjs" "$@"
