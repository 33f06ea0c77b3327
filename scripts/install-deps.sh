#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# Idempotent: when every package is already present it changes nothing and
# touches no network.
set -euo pipefail
source "$(dirname "$0")/llvm.sh"

packages=(
  cmake g++ "clang-$llvm_version" "clang-format-$llvm_version" ninja-build pkg-config doxygen
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
  nlohmann-json3-dev zlib1g-dev
  libboost-locale-dev libboost-filesystem-dev libboost-system-dev
  libgtest-dev libbenchmark-dev
  libdeflate-dev libxxhash-dev
  libcli11-dev help2man python3-jsonschema
  pybind11-dev python3-dev python3-numpy
  "libclang-rt-$llvm_version-dev"
  chromium chromium-driver python3-selenium python3-pil python3-pytest
  firefox-esr nodejs
)
# The viewer tests' driver comes from npm. A nodejs that is not Debian's
# (NodeSource's) brings its own npm, which Debian's npm package would clash with.
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
