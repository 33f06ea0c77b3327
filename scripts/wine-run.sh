#!/usr/bin/env bash
# Runs one cross-built test program under Wine: CTest's emulator for the
# Windows build (scripts/windows-cross.sh sets it), for test discovery and for
# every test.
# Usage: scripts/wine-run.sh <build-folder> <program.exe> [arguments...]
#
# Wine can lose a process: the wineserver connection drops, or the program
# prints its result and never exits. Such a run is tried once more; a run that
# printed a failed GoogleTest verdict, aborted or crashed is never retried, so
# a failed assertion fails at once, and neither is a run that hangs before its
# verdict. A program without GoogleTest (the fuzz seed writer and replays)
# counts by its status alone.
set -uo pipefail

build=$1
shift

export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEARCH=win64
export WINEDEBUG=-all
# A crash ends the program with its status: no debugger attaches to it (and
# no .NET or HTML engine is asked for).
export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='
# The MinGW runtime (libstdc++, libgcc_s, libgomp, libwinpthread) and the
# project's own DLLs, found by Wine along this path as Windows finds them
# beside a program.
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$gcc_dlls;/usr/x86_64-w64-mingw32/lib;$build/src"
# A run that has not exited by then failed; CTest's own limit is 300 s.
timeout=${PCB_WINE_TIMEOUT:-280}
# How long a program that printed its verdict may take to exit.
grace=10

# What the program's run came to. A GoogleTest program (CTest runs each test
# with --gtest_filter; discovery lists them) has a verdict line; a verdict of
# failure is final, whatever happened after it. Prints nothing when the run
# counts, else how Wine lost it.
lost_reason() {
  local status=$1 kind=$2
  if [ "$status" -eq 125 ]; then
    echo "no exit within ${grace}s of its result"
  elif [ "$status" -eq 124 ]; then
    # A hang before any verdict is the program's own; there is no time left
    # for a second run within CTest's limit either.
    return
  elif [ "$kind" = listing ]; then
    [ "$status" -eq 0 ] || echo "listing ended with status $status"
  elif [ "$kind" = plain ]; then
    return
  elif ! grep -qE '^\[  PASSED  \] [0-9]+ test' "$out"; then
    # The statuses a Windows program ends itself with are its own verdict:
    # abort or std::terminate (3), and the low byte of an unhandled access
    # violation (5), fail-fast (9) or stack overflow (253).
    case $status in
      3 | 5 | 9 | 253) ;;
      *) echo "no result printed (status $status)" ;;
    esac
  elif [ "$status" -ne 0 ]; then
    echo "status $status after its result"
  fi
}

kind=plain
for arg in "$@"; do
  case $arg in
    --gtest_list_tests) kind=listing ;;
    --gtest_*) [ "$kind" = plain ] && kind=gtest ;;
  esac
done

# Wine's own background processes, when a run starts them, inherit its
# output: into files, never into a pipe that a reader would then wait on.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# Runs the program once, its output into $out and $err. Returns its status,
# 124 when it did not exit in time, 125 when it printed its GoogleTest verdict
# but did not exit within the grace that follows.
run_once() {
  wine "$@" </dev/null >"$out" 2>"$err" &
  local pid=$! waited=0 verdict_at=
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$verdict_at" ] && grep -qE '^\[  (PASSED|FAILED)  \] [0-9]+ test' "$out"; then
      verdict_at=$waited
    fi
    if [ -n "$verdict_at" ] && [ $((waited - verdict_at)) -ge $((grace * 5)) ]; then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 125
    fi
    if [ "$waited" -ge $((timeout * 5)) ]; then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 124
    fi
    sleep 0.2
    waited=$((waited + 1))
  done
  wait "$pid"
}

for attempt in 1 2; do
  run_once "$@"
  status=$?
  cat "$out"
  cat "$err" >&2
  if [ "$kind" = gtest ] && grep -qE '^\[  FAILED  \] [0-9]+ test' "$out"; then
    exit $((status == 0 || status == 125 ? 1 : status))
  fi
  reason=$(lost_reason "$status" "$kind")
  [ -n "$reason" ] || exit "$status"
  # Kept beside the build too: a retry that passed shows nowhere else.
  echo "wine-run: Wine lost $(basename "$1") ${*:2} on attempt $attempt: $reason" |
    tee -a "$build/wine-lost.log" >&2
done
exit 1
