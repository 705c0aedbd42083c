#!/usr/bin/env bash
# Sourced by a benchmark's run.sh: sets NOTEWELL_UI_BUILD to a built UI. Without it set, the
# UI is built into build/bench-ui/ and built again only when a file under ui/ is newer.
# Needs $repo (the checkout).
: "${repo:?the checkout folder}"
if [[ -z "${NOTEWELL_UI_BUILD:-}" ]]; then
  bench_ui="$repo/build/bench-ui"
  if [[ ! -f "$bench_ui/.built" ]] ||
    [[ -n "$(find "$repo/ui" -path "$repo/ui/node_modules" -prune -o -path "$repo/ui/.svelte-kit" -prune -o -type f -newer "$bench_ui/.built" -print -quit)" ]]; then
    echo "building the UI into $bench_ui" >&2
    rm -rf "$bench_ui"
    bench_ui_log="$(mktemp)"
    if ! (cd "$repo/ui" && NOTEWELL_UI_OUT="$bench_ui" npm run build >"$bench_ui_log" 2>&1); then
      cat "$bench_ui_log" >&2
      rm -f "$bench_ui_log"
      exit 1
    fi
    rm -f "$bench_ui_log"
    touch "$bench_ui/.built"
  fi
  NOTEWELL_UI_BUILD="$bench_ui"
fi
NOTEWELL_UI_BUILD="$(cd "$NOTEWELL_UI_BUILD" && pwd)"
export NOTEWELL_UI_BUILD
