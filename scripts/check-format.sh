#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format writes it (.clang-format
# at the root), and lists each such file. `--fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/llvm.sh

format=clang-format-$llvm_version
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "check-format: no C++ file found" >&2; exit 1; }

if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi

unformatted=()
for file in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then unformatted+=("$file"); fi
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  printf 'check-format: not as clang-format writes it: %s\n' "${unformatted[@]}" >&2
  echo "check-format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
