#!/usr/bin/env bash
# Builds the libFuzzer configuration (clang, ASan + UBSan, coverage of the
# library itself) and runs every fuzz target for SECONDS each, at most JOBS
# at a time. Each target's corpus grows in BUILD/fuzz/corpus/<target>
# (started from the generated seeds); a crash, leak, timeout or out-of-memory
# input is saved in BUILD/fuzz/findings/<target>/. Prints one line of figures
# per target and exits non-zero when any target found something or exited
# non-zero.
#
# Usage: scripts/run-fuzz.sh [SECONDS] [JOBS] [BUILD]
#   defaults: 60 seconds, 2 jobs, build-fuzz
# A finding is kept for good by copying it into fuzz/regressions/<target>/,
# which every normal test build then replays.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${2:-2}
build=${3:-build-fuzz}
targets=(panel_info hierarchy window_list drills target_records ccd_targets version
         online_settings learn_settings stage1_result stage2_result stage3_result
         reference_path gray_png refused_key byte_record_head viewer_page)
json_targets=" online_settings learn_settings stage1_result stage2_result stage3_result refused_key "

bash scripts/install-deps.sh
source scripts/llvm.sh

# The tool's libraries are configured for its two targets; the tool itself
# is not built.
cmake -S . -B "$build" -G Ninja -DPCB_FUZZ=ON -DPCB_SANITIZE=ON \
  -DPCB_BUILD_TOOLS=ON -DPCB_BUILD_BENCH=OFF
build_targets=(pcb_fuzz_seed_corpus)
for t in "${targets[@]}"; do build_targets+=("${t}_fuzzer"); done
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}"

work="$build/fuzz"
mkdir -p "$work/logs"

run_one() {
  local t=$1
  local corpus="$work/corpus/$t" findings="$work/findings/$t/"
  mkdir -p "$corpus" "$findings"
  cp -n "$work/seeds/$t"/* "$corpus"/ 2>/dev/null || true
  local dict=()
  if [[ $json_targets == *" $t "* ]]; then dict=(-dict=fuzz/settings.dict); fi
  # The exit status is kept for the summary rather than returned: a failing
  # job would end the script at `wait -n` before the others have run.
  local exit_status=0
  "$work/${t}_fuzzer" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
    -artifact_prefix="$findings" -print_final_stats=1 >"$work/logs/$t.log" 2>&1 || exit_status=$?
  echo "$exit_status" >"$work/logs/$t.status"
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %12s %8s %8s\n' target executions corpus findings
for t in "${targets[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$t.log" | tail -1)
  corpus=$(find "$work/corpus/$t" -type f | wc -l)
  found=$(find "$work/findings/$t" -type f | wc -l)
  printf '%-16s %12s %8s %8s\n' "$t" "${execs:-?}" "$corpus" "$found"
  exit_status=$(cat "$work/logs/$t.status" 2>/dev/null || echo missing)
  if [ "$found" -ne 0 ] || [ -z "$execs" ] || [ "$exit_status" != 0 ]; then status=1; fi
done
if [ "$status" -ne 0 ]; then
  echo "fuzzing found something or a target did not run cleanly; see $work/logs and $work/findings"
fi
exit "$status"
