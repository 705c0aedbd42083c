#!/usr/bin/env bash
# The CI-size sync soak: the UI's engine against notewell-sim, 100 rounds with injected faults
# (bench/soak/README.md). Needs the built simulator (scripts/build.sh) and the UI's packages.
#
#   tests/soak/run.sh                     # SOAK_SEED=7 SOAK_ROUNDS=20 tests/soak/run.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

sim="${NOTEWELL_SIM:-build/release/sim/notewell-sim}"
if [[ ! -x "$sim" ]]; then
  echo "tests/soak: $sim is missing; build it with scripts/build.sh" >&2
  exit 1
fi
if [[ ! -x ui/node_modules/.bin/vitest ]]; then
  echo "tests/soak: the UI's packages are missing; install them with scripts/setup.sh" >&2
  exit 1
fi

# The soak's own files sit outside ui/, so the UI's checks do not see them.
bin=ui/node_modules/.bin
"$bin/tsc" -p tests/soak/tsconfig.json
"$bin/eslint" -c ui/eslint.config.js --max-warnings 0 tests/soak bench/soak
"$bin/prettier" --check --log-level warn "tests/soak/**/*.{ts,mts,json}" "bench/**/*.ts"
"$bin/vitest" run --config tests/soak/vitest.config.mts "${1:-tests/soak}"
