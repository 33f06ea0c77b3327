#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
# Usage: scripts/run-tests.sh [build-folder] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift || true

bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
