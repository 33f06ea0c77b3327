#!/usr/bin/env bash
# Installs the Debian packages of the Windows cross build and cross-builds its
# dependencies, once per machine, from Debian's source packages into
# /var/cache/pcb-windows/<key>; prints that folder. The key names everything
# that goes into the dependencies (compiler, package versions, this script
# and the toolchain file), so a change to any of them builds a new folder and
# a machine without one simply builds it. Idempotent: when the folder exists
# it installs and builds nothing. Progress goes to standard error.
set -Eeuo pipefail
self=$(realpath "$0")
repo=$(dirname "$(dirname "$self")")

jobs=${PCB_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
cache_root=${PCB_WINDOWS_CACHE:-/var/cache/pcb-windows}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine wine64
  cmake ninja-build pkg-config dpkg-dev xz-utils
  nlohmann-json3-dev libcli11-dev libxxhash-dev
)
# The Debian source packages the dependencies are built from.
sources=(opencv libpng1.6 libdeflate googletest)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt with a source list of its own: the machine's lists stay as they are.
apt_private=()
setup_private_apt() {
  local dir=$cache_root/apt
  mkdir -p "$dir/lists/partial"
  printf 'deb-src http://deb.debian.org/debian bookworm main\n' >"$dir/sources.list"
  apt_private=(-o "Dir::Etc::SourceList=$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$dir/lists")
  # A failed refresh keeps the lists of the last one, enough to find the cache.
  apt-get "${apt_private[@]}" update -qq || [ -n "$(ls "$dir/lists")" ]
}

source_version() {
  apt-cache "${apt_private[@]}" showsrc "$1" | awk '/^Version:/ { print $2; exit }'
}

cache_key() {
  {
    "$triple-g++-posix" --version | head -1
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
      libz-mingw-w64-dev nlohmann-json3-dev libcli11-dev libxxhash-dev cmake
    local s
    for s in "${sources[@]}"; do echo "$s $(source_version "$s")"; done
    sha256sum <"$self"
    sha256sum <"$toolchain"
  } | sha256sum | cut -c1-16
}

# Each dependency is built in $stage, installed into $prefix; the whole is
# renamed into place at the end, so a cache folder is complete or absent.
cmake_dep() {
  local name=$1 src=$2
  shift 2
  cmake -S "$src" -B "$stage/build-$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPCB_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$stage/$name.configure.log" 2>&1
  cmake --build "$stage/build-$name" -j "$jobs" >"$stage/$name.build.log" 2>&1
  cmake --install "$stage/build-$name" >"$stage/$name.install.log"
}

build_libpng() {
  tar -xzf "$stage"/src/libpng1.6_*.orig.tar.gz -C "$stage/src"
  cmake_dep libpng "$stage"/src/libpng-1.6.* -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DZLIB_USE_STATIC_LIBS=ON
}

build_libdeflate() {
  tar -xzf "$stage"/src/libdeflate_*.orig.tar.gz -C "$stage/src"
  local src=("$stage"/src/libdeflate-*)
  make -C "$src" -j "$jobs" CC="$triple-gcc-posix" AR="$triple-ar" libdeflatestatic.lib >/dev/null
  install -D -m644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  install -D -m644 "$src/libdeflate.h" "$prefix/include/libdeflate.h"
  local version
  version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\(.*\)"/\1/p' "$src/libdeflate.h")
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: libdeflate\nDescription: Fast implementation of DEFLATE, zlib, and gzip\nVersion: %s\nLibs: -L${prefix}/lib -ldeflate\nCflags: -I${prefix}/include\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/libdeflate.pc"
}

build_googletest() {
  tar -xzf "$stage"/src/googletest_*.orig.tar.gz -C "$stage/src"
  cmake_dep googletest "$stage"/src/googletest-* -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# Only what the library uses: three modules, PNG (plus OpenCV's built-in
# formats), no parallel framework, no optional accelerators or downloads. The
# SSE3 baseline only, without the code paths dispatched at run time to newer
# instruction sets: they would add a fifth to the build time of a stage that
# checks the library's behaviour, not OpenCV's speed.
build_opencv() {
  tar -xJf "$stage"/src/opencv_*.orig.tar.xz -C "$stage/src"
  cmake_dep opencv "$stage"/src/opencv-4.* \
    -DBUILD_LIST=core,imgproc,imgcodecs -DBUILD_opencv_apps=OFF -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF \
    -DBUILD_ZLIB=OFF -DBUILD_PNG=OFF -DWITH_PNG=ON -DZLIB_USE_STATIC_LIBS=ON \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DWITH_JPEG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF \
    -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_GIF=OFF -DWITH_GDAL=OFF -DWITH_GDCM=OFF \
    -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_OPENCL=OFF -DWITH_OPENMP=OFF -DWITH_TBB=OFF \
    -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF -DWITH_QUIRC=OFF \
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_DSHOW=OFF -DWITH_MSMF=OFF -DWITH_DIRECTX=OFF \
    -DWITH_WIN32UI=OFF -DWITH_VTK=OFF -DWITH_1394=OFF -DWITH_CUDA=OFF -DWITH_VA=OFF \
    -DCPU_DISPATCH= -DOPENCV_GENERATE_PKGCONFIG=OFF -DOPENCV_ENABLE_NONFREE=OFF -DCV_TRACE=OFF
}

# The header-only libraries: Debian's headers and CMake configs, copied so
# that the cross build finds only what is in the cache.
copy_header_libraries() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/xxhash.h "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
}

build_dependencies() {
  local key=$1
  stage=$cache_root/$key.tmp
  prefix=$stage/prefix
  rm -rf "$stage"
  mkdir -p "$stage/src" "$prefix"
  trap 'echo "building the Windows dependencies failed: logs in $stage" >&2' ERR
  # _apt downloads into a folder it may write; as root apt would warn otherwise.
  chown _apt "$stage/src" 2>/dev/null || true
  (cd "$stage/src" && apt-get "${apt_private[@]}" -qq source --download-only "${sources[@]}" >/dev/null)
  build_libpng
  build_libdeflate
  build_googletest
  build_opencv
  copy_header_libraries
  local s
  for s in "${sources[@]}"; do echo "$s $(source_version "$s")"; done >"$prefix/SOURCES"
  # The installed CMake and pkg-config files name the prefix they were built
  # for: make them name the final one before the rename. Only those text
  # files: an archive that holds the path would be cut by the shorter one.
  grep -rlF --include='*.cmake' --include='*.pc' "$stage/prefix" "$prefix" |
    xargs -r sed -i "s|$stage/prefix|$cache_root/$key|g"
  mv "$prefix" "$cache_root/$key"
  rm -rf "$stage"
  trap - ERR
}

ensure_dependencies() {
  mkdir -p "$cache_root"
  setup_private_apt
  local key
  key=$(cache_key)
  deps=$cache_root/$key
  exec 9>"$cache_root/.lock"
  flock 9
  if [ ! -d "$deps" ]; then
    echo "cross-building the dependencies into $deps" >&2
    build_dependencies "$key" >&2
  fi
  flock -u 9
}

install_packages >&2
ensure_dependencies
echo "$deps"
