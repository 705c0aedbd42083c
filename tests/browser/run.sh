#!/usr/bin/env bash
# Browser-mode end-to-end suite: the built UI served from loopback with its /config.js
# pointing at an in-process fake GitHub, driven by Debian's Chromium.
#
#   tests/browser/run.sh                         # builds the UI into a temporary folder
#   NOTEWELL_UI_BUILD=ui/build tests/browser/run.sh  # uses an existing build
#   tests/browser/run.sh tests/browser/session.test.mjs
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

if [[ ! -d "$here/node_modules/playwright-core" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --silent)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [[ -z "${NOTEWELL_UI_BUILD:-}" ]]; then
  echo "building the UI into $work/ui"
  if ! (cd "$repo/ui" && NOTEWELL_UI_OUT="$work/ui" npm run build >"$work/build.log" 2>&1); then
    cat "$work/build.log"
    exit 1
  fi
  export NOTEWELL_UI_BUILD="$work/ui"
else
  NOTEWELL_UI_BUILD="$(cd "$NOTEWELL_UI_BUILD" && pwd)"
  export NOTEWELL_UI_BUILD
fi

tests=()
for file in "$@"; do tests+=("$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"); done
cd "$here"
if [[ ${#tests[@]} -eq 0 ]]; then tests=(*.test.mjs); fi

node --test --test-concurrency=1 --test-timeout=120000 "${tests[@]}"
