#!/usr/bin/env bash
# Writes the bash completion script and the man page of pcb-offline-data
# from the tool itself, so both follow its commands and options; the man
# page's ENVIRONMENT, EXIT STATUS and EXAMPLES come from pcb-offline-data.h2m.
# Usage: generate-tool-docs.sh TOOL OUTPUT_FOLDER [HELP2MAN]
set -euo pipefail

tool=$1
out=$2
help2man=${3:-}
mkdir -p "$out"

"$tool" completion bash >"$out/pcb-offline-data.bash"

[ -n "$help2man" ] || exit 0

# Each command's help as a subsection, kept as the tool prints it.
commands=$("$tool" --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
{
  echo "[COMMANDS]"
  for command in $commands; do
    echo ".SS $command"
    echo ".nf"
    "$tool" help "$command" | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
    echo ".fi"
  done
} >"$out/commands.h2m"

"$help2man" --no-info --section 1 \
  --name "show, judge and draw PCBOfflineData data sets" \
  --include "$out/commands.h2m" --include "$(dirname "$0")/pcb-offline-data.h2m" --output "$out/pcb-offline-data.1" "$tool"
