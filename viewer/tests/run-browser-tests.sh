#!/usr/bin/env bash
# Runs the viewer page's tests in one headless browser.
# Usage: run-browser-tests.sh chromium|firefox path/to/pcb-offline-data [pytest arguments...]
# Exits 77 (a skip for CTest) when that browser is not installed; anything
# else missing, such as Chromium's driver, Selenium or the WebSocket client
# that speaks to Firefox, is a failure.
set -euo pipefail

browser=$1
tool=$(realpath "$2")
shift 2
case $browser in
  chromium) binary=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)} ;;
  firefox) binary=${FIREFOX:-$(command -v firefox-esr || command -v firefox || true)} ;;
  *)
    echo "run-browser-tests.sh: no browser \"$browser\" (chromium or firefox)" >&2
    exit 2
    ;;
esac
if [ -z "$binary" ]; then
  echo "no $browser installed: the browser tests in it are skipped"
  exit 77
fi
export PCB_TOOL=$tool VIEWER_BROWSER=$browser BROWSER_BINARY=$binary
exec /usr/bin/python3 -m pytest -p no:cacheprovider -q "$(dirname "$0")" "$@"
