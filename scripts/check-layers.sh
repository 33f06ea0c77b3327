#!/usr/bin/env bash
# Fails on an include against the library's layer order: a file in src/
# includes headers of its own folder and of folders below it only, so the
# layers read from the folder names. The Python module, a client of the
# library, includes installed headers only (cmake/PcbPublicHeaders.cmake).
# Usage: check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, top to bottom; folders on one line are peers and never include
# each other. scribbet is the logging library's own, below everything that logs.
layers=(
  "api"
  "dataset"
  "loading"
  "settings reference"
  "geometry"
  "reference/records"
  "common"
  "platform scribbet"
)

# The includes allowed against the order, "from -> to", each with its reason.
# dataset -> api: the facades run the purpose loaders, and the purpose loaders
#   hand out the facades' references (PCBOfflineDataRef, PCBOfflineDataImpl);
#   the linker resolves the cycle between the two archives (src/CMakeLists.txt).
# scribbet -> platform: Scribbet.h declares the two-argument put and the
#   assignments, which PCBOfflineData exports, so it carries that library's
#   export mark (platform/LibraryExport.h, macros only).
exceptions=(
  "dataset -> api"
  "scribbet -> platform"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$((${#layers[@]} - i)); done
done

# The path relative to src/ that an include of `file` names: an installed
# header includes by a path relative to itself ("../common/LoadStamp.h",
# "Param.h"), every other file by one relative to src/.
resolved() {  # file, included
  local dir=${1%/*} path=$2
  case $path in
    ../*) ;;
    */*)
      echo "$path"
      return
      ;;
  esac
  while [[ $path == ../* ]]; do
    if [[ $dir == */* ]]; then dir=${dir%/*}; else dir=; fi
    path=${path#../}
  done
  echo "${dir:+$dir/}$path"
}

# The folder an include path or a file path (relative to src/) is in.
folder_of() {
  case $1 in
    reference/records/*) echo reference/records ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

allowed() {  # from, to
  local exception
  [ "$1" = "$2" ] && return 0
  for exception in "${exceptions[@]}"; do
    [ "$exception" = "$1 -> $2" ] && return 0
  done
  [ "${rank[$2]}" -lt "${rank[$1]}" ]
}

failed=0
fail() {
  echo "check-layers: $*" >&2
  failed=1
}

while IFS=: read -r file line included; do
  from=$(folder_of "${file#src/}")
  included=$(resolved "${file#src/}" "$included")
  to=$(folder_of "$included")
  [ -n "$to" ] || continue
  if [ -z "${rank[$from]:-}" ]; then
    fail "$file: folder $from has no layer in scripts/check-layers.sh"
  elif [ -z "${rank[$to]:-}" ]; then
    fail "$file:$line: includes $included, of no layer"
  elif ! allowed "$from" "$to"; then
    fail "$file:$line: $from includes $included, of the higher layer $to"
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -o '^#include "[^"]*"' src |
  sed 's/#include "\(.*\)"$/\1/')

mapfile -t installed < <(sed -n 's/^  \([a-z/]*\/[A-Za-z0-9]*\.h\))\{0,1\}$/\1/p' cmake/PcbPublicHeaders.cmake)
[ "${#installed[@]}" -gt 0 ] || fail "found no installed header in cmake/PcbPublicHeaders.cmake"
# Made at configure time from the project's version (cmake/PcbVersion.cmake)
# and installed beside the others.
installed+=(api/Version.h)
while IFS=: read -r file line included; do
  to=$(folder_of "$included")
  [ -n "$to" ] && [ -n "${rank[$to]:-}" ] || continue
  case " ${installed[*]} " in
    *" $included "*) ;;
    *) fail "$file:$line: includes $included, which is not installed" ;;
  esac
done < <(grep -rn --include='*.h' --include='*.cpp' -o '^#include "[^"]*"' python |
  sed 's/#include "\(.*\)"$/\1/')

exit $failed
