#!/usr/bin/env bash
# Soaks the race of a reference set replaced while it loads: runs the sealed
# set concurrency tests ROUNDS times (each three loading threads against two
# sealed sets alternated file by file, then against publishes of them) and
# sums what the loads saw. Any mix, or any failure under publish, fails it.
# Usage: bench/sealed-set-soak.sh build/tests/concurrency_tests [ROUNDS]
set -euo pipefail

tests=$1
rounds=${2:-20}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$tests" --gtest_filter='SealedSetConcurrencyTest.*' --gtest_repeat="$rounds" >"$out"
awk -v rounds="$rounds" '
  /^sealed, file by file:/ { s_ok += $5; s_fail += $7; s_mix += $9 }
  /^published:/ { p_n += $2; p_ok += $6; p_fail += $9; p_mix += $11 }
  END {
    printf "%d rounds\n", rounds
    printf "sealed, file by file: %d loads succeeded, %d failed naming a file, %d mixes\n", s_ok, s_fail, s_mix
    printf "published: %d publishes, %d loads succeeded, %d failed, %d mixes\n", p_n, p_ok, p_fail, p_mix
    exit (s_mix + p_fail + p_mix > 0)
  }' "$out" || { grep -E "Failure|FAILED" "$out" >&2 || true; exit 1; }
