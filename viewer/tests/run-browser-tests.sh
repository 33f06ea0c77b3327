#!/usr/bin/env bash
# Runs the viewer page's tests in one headless browser.
# Usage: run-browser-tests.sh chromium|firefox path/to/pcb-offline-data [pytest arguments...]
# The browser is the one on PATH, or the one CHROMIUM or FIREFOX names.
# Exits 77 (a skip for CTest) when that browser is not installed; anything
# else missing, such as node and npm or the driver's packages, is a failure.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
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

# The driver's packages, exactly as the lock file pins them, installed anew
# only when that file changed. The lock on it keeps the runs of both
# browsers, which CTest may start together, from installing at once.
# puppeteer-core never downloads a browser; the setting says so to its
# dependencies all the same.
export PUPPETEER_SKIP_DOWNLOAD=1
(
  flock 9
  if ! cmp -s "$here/package-lock.json" "$here/node_modules/.installed-lock.json"; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$here/package-lock.json" "$here/node_modules/.installed-lock.json"
  fi
) 9<"$here/package-lock.json"

export PCB_TOOL=$tool VIEWER_BROWSER=$browser BROWSER_BINARY=$binary
exec /usr/bin/python3 -m pytest -p no:cacheprovider -q "$here" "$@"
