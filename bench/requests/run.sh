#!/usr/bin/env bash
# Requests and GitHub quota per sync of the UI's engine against notewell-sim (bench/README.md).
# Needs the built simulator (scripts/build.sh) and the UI's packages.
#
#   bench/requests/run.sh            # NOTEWELL_SIM=path/to/notewell-sim BENCH_TICKS=40 ...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

sim="${NOTEWELL_SIM:-build/release/sim/notewell-sim}"
if [[ ! -x "$sim" ]]; then
  echo "bench/requests: $sim is missing; build it with scripts/build.sh" >&2
  exit 1
fi
bin=ui/node_modules/.bin
"$bin/tsc" -p bench/requests/tsconfig.json
exec "$bin/vitest" run --config bench/requests/vitest.config.mts bench/requests
