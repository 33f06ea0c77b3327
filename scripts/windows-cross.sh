#!/usr/bin/env bash
# The Windows stage: cross-builds the library, the tool and the unit tests for
# 64-bit Windows with MinGW-w64 (-Werror, as every build) and runs the unit
# tests under Wine. The tool's shell tests, the package tests and the Python
# module need bash or Python beside the program and are not part of it (the
# build files leave them out on Windows).
# Usage: scripts/windows-cross.sh [build-folder [extra cmake options...]]
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."
repo=$PWD

build=${1:-build-windows}
jobs=${PCB_JOBS:-$(nproc)}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake

# One wineserver for the whole stage, started before the build (test
# discovery runs the programs) and stopped however the script ends.
start_wine() {
  export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
  # The debugger stays off in every Wine process, these and the tests; no
  # .NET or HTML engine is asked for, so the prefix never offers to fetch one.
  export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='
  mkdir -p "$WINEPREFIX"
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineserver -p
  # Creates or updates the prefix: the first start of Wine, done here once so
  # that no test pays for it.
  wineboot --init >/dev/null 2>&1
  # A crashed program ends with its status: no debugger started, no dialog.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Auto /t REG_SZ /d 0 /f >/dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
}

# The optimisation of the default build without its debug information: no
# one reads it here, and it costs a quarter of the compile time.
configure_and_build() {
  cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPCB_WINDOWS_PREFIX="$deps" \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh;$build" \
    -DPCB_BUILD_PYTHON=OFF -DPCB_BUILD_BENCH=OFF -DPCB_FUZZ=OFF "$@"
  cmake --build "$build" -j "$jobs"
}

# Every test must pass. A test that Wine itself cannot run skips itself there,
# with its reason, through pcbtest::runsUnderWine() in the test support: the
# one list of them, so that a test run by hand under Wine skips it too.
run_tests() {
  rm -f "$build/wine-lost.log"
  local status=0
  ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=$?
  if [ -f "$build/wine-lost.log" ]; then
    echo "runs Wine lost (each tried once more):"
    cat "$build/wine-lost.log"
  fi
  return "$status"
}

# PCB_WINDOWS_PREFIX names a dependency folder of one's own instead.
deps=${PCB_WINDOWS_PREFIX:-$(bash scripts/windows-deps.sh)}
echo "dependencies: $deps"
mkdir -p "$build"
build=$(realpath "$build")
start_wine
configure_and_build "${@:2}"
run_tests
