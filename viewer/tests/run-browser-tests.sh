#!/usr/bin/env bash
# Runs the viewer page's tests in headless Chromium.
# Usage: run-browser-tests.sh path/to/pcb-offline-data [pytest arguments...]
# Exits 77 (a skip for CTest) when no Chromium is installed; anything else
# missing, such as the driver or Selenium, is a failure.
set -euo pipefail

tool=$(realpath "$1")
shift
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
  echo "no chromium installed: the browser tests are skipped"
  exit 77
fi
export PCB_TOOL=$tool CHROMIUM=$chromium
exec /usr/bin/python3 -m pytest -p no:cacheprovider -q "$(dirname "$0")" "$@"
