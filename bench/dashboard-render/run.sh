#!/usr/bin/env bash
# Dashboard rendering benchmark (README.md): Chromium in browser mode, the Kanban board at
# 100 and 1,000 items and one card action, each beside the same markup as a static page.
#
#   bench/dashboard-render/run.sh            # median of 5 loads, 10 card actions
#   bench/dashboard-render/run.sh --quick    # 1 load, 3 card actions
#   NOTEWELL_UI_BUILD=ui/build bench/dashboard-render/run.sh   # an existing UI build
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

if [[ ! -d "$repo/tests/browser/node_modules/playwright-core" ]]; then
  (cd "$repo/tests/browser" && npm ci --no-audit --no-fund --silent)
fi

# The UI is built once into build/ and built again only when a file under ui/ is newer.
if [[ -z "${NOTEWELL_UI_BUILD:-}" ]]; then
  out="$repo/build/dashboard-render-ui"
  stamp="$out/.built"
  if [[ ! -f "$stamp" ]] ||
    [[ -n "$(find "$repo/ui" -path "$repo/ui/node_modules" -prune -o -path "$repo/ui/.svelte-kit" -prune -o -type f -newer "$stamp" -print -quit)" ]]; then
    echo "building the UI into $out"
    rm -rf "$out"
    log="$(mktemp)"
    if ! (cd "$repo/ui" && NOTEWELL_UI_OUT="$out" npm run build >"$log" 2>&1); then
      cat "$log"
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
    touch "$stamp"
  fi
  export NOTEWELL_UI_BUILD="$out"
fi

exec node "$here/bench.mjs" "$@"
