#!/usr/bin/env bash
# Builds the ThreadSanitizer configuration and runs the concurrency tests
# (every test labelled "concurrency": the tests of each *ConcurrencyTest.cpp,
# wherever it lies under tests/): several data sets loading at
# once, references handled on other threads during a load, the scratch arena
# under parallel allocation, learn facades copied across threads.
#
# The build uses clang with LLVM's OpenMP runtime and loads Archer, that
# runtime's ThreadSanitizer tool, so the synchronisation of the library's
# parallel loops (their fork, barriers and join) is visible to the sanitizer
# and the loops still run on several threads. GCC's libgomp is not
# instrumented and has no such tool: under it every parallel loop would be
# reported at its join, which is why this build does not use it.
#
# Usage: scripts/run-tsan.sh [BUILD]   (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/llvm.sh

build=${1:-build-tsan}
archer=$llvm_lib/libarcher.so

bash scripts/install-deps.sh
if [ ! -f "$archer" ]; then
  echo "missing $archer (LLVM's OpenMP ThreadSanitizer tool)" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DPCB_TSAN=ON -DPCB_BUILD_TOOLS=OFF -DPCB_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target concurrency_tests

export OMP_TOOL_LIBRARIES=$archer
# ignore_noninstrumented_modules: the OpenMP runtime's own memory is left to
# Archer, as it asks; every access of our code is still checked. The
# suppression file names, with its reason, each report of an outside library.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/tests/reliability/tsan.supp ${TSAN_OPTIONS:-}"
# A label that matches nothing would otherwise pass with no test run.
ctest --test-dir "$build" -L concurrency --no-tests=error --output-on-failure
