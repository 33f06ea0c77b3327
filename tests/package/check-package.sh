#!/usr/bin/env bash
# Installs the built library into a temporary prefix, builds the example
# client against it with find_package, and runs it on a missing data set
# (it must start, load nothing and say so).
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/examples/client" -B "$work/client" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/client" >/dev/null
cd "$work"
output=$("$work/client/client" "$work/none" a b || true)
[ "$output" = "not loaded" ]
