#!/usr/bin/env bash
# Sets up a fresh machine, builds the library and its tool, writes the sample
# data set to a temporary folder, checks it, loads it for inspection, draws it
# and writes the page that shows it in a browser.
# Usage: scripts/run-sample.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

build=${1:-build}

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DPCB_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target pcb-offline-data
tool=$(cd "$build" && pwd)/tools/pcb-offline-data

work=$(mktemp -d "${TMPDIR:-/tmp}/pcb-sample-XXXXXX")
cd "$work"
# The tool logs under the user's state folder unless told otherwise; the
# sample's log stays beside its data.
export PCB_LOG_FOLDER="$work/DebugMessage"
"$tool" sample "$work/data"
echo
"$tool" check "$work/data" boardA top --ccd all
echo
"$tool" load "$work/data" boardA top --purpose inspect --ccd 0
echo
"$tool" render "$work/data" boardA top --ccd 0 -o "$work/sample.png"
"$tool" render "$work/data" boardA top --ccd 0 --crop 640,0,600,460 --zoom 2 --labels \
  -o "$work/sample-detail.png"
"$tool" view "$work/data" boardA top --ccd 0 -o "$work/view.html"
echo
echo "data set:  $work/data"
echo "log:       $work/DebugMessage/Tarnwick.log"
echo "pictures:  $work/sample.png (whole panel), $work/sample-detail.png (a detail, zoomed)"
echo "browser:   $work/view.html"
echo "the same picture as docs/sample.png: $source_dir/docs/sample.png"
