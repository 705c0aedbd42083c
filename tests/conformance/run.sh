#!/usr/bin/env bash
# The conformance check: the simulator's answers to the app's requests, and the app's GraphQL
# documents, against GitHub's OpenAPI description, GitHub's GraphQL schema and gitbeaker's
# GitLab types (tests/conformance/README.md). Needs the built simulator (scripts/build.sh),
# the UI's packages and this folder's packages (scripts/setup.sh).
#
#   tests/conformance/run.sh                  # NOTEWELL_SIM=path/to/notewell-sim to choose
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

sim="${NOTEWELL_SIM:-build/release/sim/notewell-sim}"
if [[ ! -x "$sim" ]]; then
  echo "tests/conformance: $sim is missing; build it with scripts/build.sh" >&2
  exit 1
fi
for packages in ui/node_modules/.bin/vitest tests/conformance/node_modules/@octokit/openapi; do
  if [[ ! -e "$packages" ]]; then
    echo "tests/conformance: $packages is missing; install the packages with scripts/setup.sh" >&2
    exit 1
  fi
done

# These files sit outside ui/, so the UI's checks do not see them.
bin=ui/node_modules/.bin
"$bin/tsc" -p tests/conformance/tsconfig.json
"$bin/eslint" -c ui/eslint.config.js --max-warnings 0 --ignore-pattern 'tests/conformance/node_modules/' tests/conformance
"$bin/prettier" --check --log-level warn "tests/conformance/*.{ts,mts}" tests/conformance/{package,tsconfig}.json
NOTEWELL_SIM="$sim" "$bin/vitest" run --config tests/conformance/vitest.config.mts "${1:-tests/conformance}"
