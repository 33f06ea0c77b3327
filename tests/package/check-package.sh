#!/usr/bin/env bash
# Checks the installed package as a client project sees it. Each case
# installs the built library into a fresh temporary prefix.
# Usage: check-package.sh CASE BUILD SOURCE [DEBUG-BUILD]
# BUILD is a release build (any type but Debug); DEBUG-BUILD is the folder
# the debug-beside-release case builds the Debug configuration in.
set -euo pipefail
case_name=$1
build=$2
source=$3
debug_build=${4:-}
here="$source/tests/package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
include="$prefix/include/PCBOfflineData"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

configure_client() {  # folder, build folder, extra cmake options...
  local project=$1 out=$2
  shift 2
  cmake -S "$project" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$out.log" 2>&1 ||
    { cat "$out.log" >&2; fail "configuring $project failed"; }
}

# The example client of the README starts, loads nothing and says so.
example() {
  configure_client "$source/examples/client" "$work/client"
  cmake --build "$work/client" >/dev/null
  cd "$work"
  local output exit_status=0
  output=$("$work/client/client" "$work/none" a b) || exit_status=$?
  [ "$output" = "not loaded" ] || fail "example client printed '$output'"
  # It exits 1 for a set that did not load; anything else is a crash.
  [ "$exit_status" = 1 ] || fail "example client printed '$output' but exited with $exit_status"
}

# Every installed header compiles on its own, includes only installed
# headers by a path relative to itself, and none of them or of the libraries
# offers the test-data writer.
headers() {
  local cflags header included
  cflags=$(pkg-config --cflags PCBOfflineData)
  while IFS= read -r header; do
    while IFS= read -r included; do
      [ -f "$(dirname "$include/$header")/$included" ] ||
        fail "$header includes $included, which is not installed beside it"
    done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$include/$header")
  done < <(cd "$include" && find . -name '*.h' -printf '%P\n' | sort)
  (cd "$include" && find . -name '*.h' -printf '%P\n') |
    xargs -P 2 -I{} sh -c 'printf "#include \"%s\"\n" "$1" |
      c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only $2 -x c++ - ||
      { echo "FAIL: $1 does not compile on its own" >&2; exit 255; }' _ {} "$cflags"
  if grep -rl 'ByteRecordWriter' "$include" >/dev/null; then
    fail "an installed header names the byte-record writer"
  fi
  if nm -DC --defined-only "$prefix/lib/libPCBOfflineData.so" | grep 'ByteRecordWriter' >/dev/null; then
    fail "libPCBOfflineData offers the byte-record writer"
  fi
  local exported
  exported=$(nm -DC --defined-only "$prefix/lib/libPCBOfflineDataSample.so" | grep -c ' [TDBRVW] ')
  [ "$exported" = 1 ] || fail "libPCBOfflineDataSample exports $exported symbols, not its entry point alone"
}

# A client whose own include folder, ahead of the package's, holds a file of
# the name and folder of every installed header it does not include itself
# (common/LoadStamp.h, settings/Param.h, ...), each an #error: the installed
# headers still find their own, and the old include paths still serve.
captured() {
  local cflags header
  cflags=$(pkg-config --cflags PCBOfflineData)
  while IFS= read -r header; do
    case $header in api/PCBOfflineData.h | dataset/OfflineData.h) continue ;; esac
    mkdir -p "$work/own/$(dirname "$header")"
    printf '#error "the client'"'"'s own %s was included"\n' "$header" >"$work/own/$header"
  done < <(cd "$include" && find . -name '*.h' -printf '%P\n')
  [ -f "$work/own/common/LoadStamp.h" ] || fail "no stand-in for common/LoadStamp.h was written"
  printf '#include "api/PCBOfflineData.h"\n#include "dataset/OfflineData.h"\nint main() { return 0; }\n' |
    c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$work/own" $cflags -x c++ - ||
    fail "an installed header included a client's own file"
}

# A CMake client: strict warnings (-Wconversion too), private dependencies,
# OpenCV's own result, version 2 and 2.0, the sample target, the accessor,
# the log folder variable and a sink.
cmake_client() {
  configure_client "$here/client" "$work/cmake-client" -DPCB_OPENCV_OWN_CONFIG="$here/opencv-stub"
  cmake --build "$work/cmake-client" >/dev/null
  if grep -E -e '-fopenmp|[Bb]oost' "$work/cmake-client/compile_commands.json"; then
    fail "a client compiles with the library's private dependencies"
  fi
  if grep -E -e 'fopenmp|gomp|libomp|[Bb]oost' "$work/cmake-client/build.ninja" | grep -E 'LINK_LIBRARIES|FLAGS'; then
    fail "a client links the library's private dependencies"
  fi
  mkdir "$work/run" "$work/logs"
  local output exit_status=0
  # CMake's build rpath finds the package's libraries.
  output=$(cd "$work/run" && env -u LD_LIBRARY_PATH PCB_LOG_FOLDER="$work/logs" \
    "$work/cmake-client/package_client" "$work/data") || exit_status=$?
  [[ "$output" == ok* ]] || fail "the CMake client printed '$output'"
  [ "$exit_status" = 0 ] || fail "the CMake client printed '$output' but exited with $exit_status"
  grep -q $'\tloadData4TemporarilyInspect\tsuccess$' "$work/logs/Tarnwick.log" ||
    fail "PCB_LOG_FOLDER did not receive the log"
  [ ! -e "$work/run/DebugMessage" ] || fail "the log went to the working folder despite PCB_LOG_FOLDER"
  cmake --install "$work/cmake-client" --prefix "$work/client-prefix" >/dev/null
  output=$(cd "$work/run" && env -u LD_LIBRARY_PATH "$work/client-prefix/bin/package_client" \
    "$work/installed-data") || fail "the installed CMake client exited with $? by its rpath alone"
  [[ "$output" == ok* ]] || fail "the installed CMake client printed '$output'"
}

# Any version 2 request finds the package; version 3 is refused by CMake.
# The installed version header and pkg-config tell the same version.
versions() {
  local request version
  version=$(pkg-config --modversion PCBOfflineData)
  grep "^#define PCB_OFFLINE_DATA_VERSION \"$version\"$" "$include/api/Version.h" >/dev/null ||
    fail "api/Version.h does not name version $version"
  for request in 2 2.0 2.19.10; do
    configure_client "$here/version" "$work/version-$request" -DPCB_REQUEST="$request"
  done
  if cmake -S "$here/version" -B "$work/version-3" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DPCB_REQUEST=3 >"$work/version-3.log" 2>&1; then
    fail "a request for version 3 found version 2.19.10"
  fi
  grep -q 'compatible with requested version "3"' "$work/version-3.log" ||
    { cat "$work/version-3.log" >&2; fail "version 3 was refused without CMake's message"; }
}

# c++ app.cpp $(pkg-config --cflags --libs PCBOfflineData) builds with the
# client's own strict warnings (OpenCV's headers come as system headers),
# names OpenCV by its modules and no library by its path, and runs with
# LD_LIBRARY_PATH or with the rpath the README gives.
pkgconfig() {
  local flags token output strict=(-std=c++17 -Wall -Wextra -Wconversion -Werror)
  flags=$(pkg-config --cflags --libs PCBOfflineDataSample)
  for token in $(pkg-config --libs PCBOfflineData PCBOfflineDataSample); do
    case $token in -L* | -l*) ;; *) fail "pkg-config's libraries name '$token'" ;; esac
  done
  [[ " $flags " == *" -lopencv_core "* ]] || fail "pkg-config's libraries do not name opencv_core: $flags"
  c++ "${strict[@]}" "$here/pkgconfig-client.cpp" $(pkg-config --cflags --libs PCBOfflineData) \
    -o "$work/app" || fail "the pkg-config client does not build with ${strict[*]}"
  output=$(cd "$work" && LD_LIBRARY_PATH="$prefix/lib" ./app "$work/none") ||
    fail "the pkg-config client exited with $? under LD_LIBRARY_PATH"
  [ "$output" = "not loaded" ] || fail "the pkg-config client printed '$output'"
  # The sample library's own file brings the library's flags along.
  c++ "${strict[@]}" "$here/pkgconfig-sample-client.cpp" $flags \
    -Wl,-rpath,"$(pkg-config --variable=libdir PCBOfflineDataSample)" -o "$work/sample-app" ||
    fail "the pkg-config sample client does not build with ${strict[*]}"
  output=$(cd "$work" && env -u LD_LIBRARY_PATH ./sample-app "$work/sample") ||
    fail "the pkg-config sample client exited with $? by its rpath alone"
  [ "$output" = "loaded" ] || fail "the pkg-config sample client printed '$output'"
}

# Every program installed under bin/ finds the libraries of its prefix by an
# rpath relative to itself: it runs without LD_LIBRARY_PATH, also once the
# prefix is moved.
installed_binaries() {
  local program runpath tool=$work/moved/bin/pcb-offline-data
  for program in "$prefix"/bin/*; do
    runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
    [ "$runpath" = '$ORIGIN/../lib' ] || fail "$(basename "$program") carries the rpath '$runpath'"
  done
  mv "$prefix" "$work/moved"
  env -u LD_LIBRARY_PATH "$tool" --version >/dev/null ||
    fail "the installed tool does not find the libraries of its prefix"
  env -u LD_LIBRARY_PATH "$tool" sample "$work/aoi" --cameras 1 >/dev/null ||
    fail "the installed tool did not write a sample"
  env -u LD_LIBRARY_PATH "$tool" load "$work/aoi" boardA top --purpose inspect --ccd 0 \
    --log-folder "$work/logs" >/dev/null || fail "the installed tool did not load its sample"
  mv "$work/moved" "$prefix"
}

# A client built in another mode of the standard library than the library
# fails to link, naming the mode it asked for.
abi() {
  local flags entry mode symbol
  flags=$(pkg-config --cflags --libs PCBOfflineData)
  for entry in -D_GLIBCXX_DEBUG:debug_containers_cxx11_strings \
      -D_GLIBCXX_USE_CXX11_ABI=0:normal_containers_old_strings; do
    mode=${entry%%:*}
    symbol=PCBOfflineData_standard_library_abi_${entry#*:}
    if c++ -std=c++17 "$mode" "$here/pkgconfig-client.cpp" $flags -o "$work/app" \
        2>"$work/abi.log"; then
      fail "a client with $mode linked against a library without it"
    fi
    grep "$symbol" "$work/abi.log" >/dev/null ||
      { cat "$work/abi.log" >&2; fail "the link failure of $mode does not name $symbol"; }
  done
}

# A Debug build installed into the same prefix keeps the release files,
# and each client configuration links its own.
debug_beside_release() {
  [ -n "$debug_build" ] || fail "no Debug build folder given"
  cmake -S "$source" -B "$debug_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPCB_BUILD_TESTS=OFF -DPCB_BUILD_TOOLS=OFF -DPCB_BUILD_BENCH=OFF >/dev/null
  cmake --build "$debug_build" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" >/dev/null
  cmake --install "$debug_build" --prefix "$prefix" >/dev/null
  local file
  for file in libPCBOfflineData.so.2 libPCBOfflineDatad.so.2 libScribbet.so.2 libScribbetd.so.2 \
      libPCBOfflineDataSample.so.2 libPCBOfflineDataSampled.so.2 \
      pkgconfig/PCBOfflineData.pc pkgconfig/PCBOfflineData-debug.pc \
      pkgconfig/PCBOfflineDataSample.pc pkgconfig/PCBOfflineDataSample-debug.pc; do
    [ -e "$prefix/lib/$file" ] || fail "$file is missing from the shared prefix"
  done
  local libs
  libs=" $(pkg-config --libs PCBOfflineDataSample-debug) "
  [[ "$libs" == *" -lPCBOfflineDataSampled -lPCBOfflineDatad -lScribbetd "* ]] ||
    fail "PCBOfflineDataSample-debug links '$libs'"
  local config expected
  for config in Debug Release ""; do
    expected=libPCBOfflineData.so.2
    [ "$config" = Debug ] && expected=libPCBOfflineDatad.so.2
    configure_client "$here/client" "$work/client-$config" -DCMAKE_BUILD_TYPE="$config"
    cmake --build "$work/client-$config" >/dev/null
    readelf -d "$work/client-$config/package_client" | grep "\[$expected\]" >/dev/null ||
      fail "a '$config' client does not link $expected"
    mkdir -p "$work/run-$config"
    (cd "$work/run-$config" && "$work/client-$config/package_client" "$work/data-$config" | grep '^ok' >/dev/null) ||
      fail "the '$config' client did not load its sample"
  done
}

case "$case_name" in
  example) example ;;
  headers) headers ;;
  captured) captured ;;
  cmake-client) cmake_client ;;
  versions) versions ;;
  pkg-config) pkgconfig ;;
  installed-binaries) installed_binaries ;;
  abi) abi ;;
  debug-beside-release) debug_beside_release ;;
  *) fail "unknown case $case_name" ;;
esac
