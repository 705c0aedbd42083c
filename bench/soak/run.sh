#!/usr/bin/env bash
# The full-size sync soak: 1,000 rounds of the UI's engine against notewell-sim (README.md).
#
#   bench/soak/run.sh                     # SOAK_SEED=7 SOAK_ROUNDS=300 bench/soak/run.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
exec tests/soak/run.sh bench/soak
