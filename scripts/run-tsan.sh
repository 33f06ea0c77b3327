#!/usr/bin/env bash
# Builds the ThreadSanitizer configuration and runs the concurrency tests
# (every test labelled "concurrency": the tests of each *ConcurrencyTest.cpp,
# wherever it lies under tests/): several data sets loading at
# once, references handled on other threads during a load, the scratch arena
# under parallel allocation, learn facades copied across threads.
#
# The library's parallel loops run on std::thread workers of their own, which
# the sanitizer sees start and join like any other thread.
#
# Usage: scripts/run-tsan.sh [BUILD]   (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/llvm.sh

build=${1:-build-tsan}

bash scripts/install-deps.sh

# The tool is configured too: a publish racing loads runs its own code.
cmake -S . -B "$build" -G Ninja -DPCB_TSAN=ON -DPCB_BUILD_TOOLS=ON -DPCB_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target concurrency_tests

# The suppression file names, with its reason, each report of an outside
# library.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/reliability/tsan.supp ${TSAN_OPTIONS:-}"
# A label that matches nothing would otherwise pass with no test run.
ctest --test-dir "$build" -L concurrency --no-tests=error --output-on-failure
