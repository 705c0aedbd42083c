#!/usr/bin/env bash
# Builds the desktop app, the simulator and the C++ tests (release preset, UI included).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j"${NOTEWELL_JOBS:-2}"
