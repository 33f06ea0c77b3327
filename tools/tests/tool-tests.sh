#!/usr/bin/env bash
# Runs one check of the pcb-offline-data tool in a fresh temporary folder
# (the working folder, so the library's log lands there too).
# Usage: tool-tests.sh CASE path/to/pcb-offline-data
#        tool-tests.sh --list   (the case names, one a line; the build
#                                registers one test per name)
set -euo pipefail

if [ "${1:-}" = --list ]; then
  sed -nE 's/^  ([A-Z][A-Za-z]+)\)$/\1/p' "$0"
  exit 0
fi

case_name=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)
schema="$here/../../docs/pcb-offline-data.schema.json"
# Debian's Python, which has the Debian packages the checks use.
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The tool's log in the test's folder, where the library would put it, never
# in the user's state folder.
export PCB_LOG_FOLDER="$work/DebugMessage"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the tool, keeping its output in out.txt / err.txt and its exit code in rc.
run() {
  set +e
  "$tool" "$@" >out.txt 2>err.txt
  rc=$?
  set -e
}

# run, with the address space limited to $1 MB.
run_limited() {
  local mb=$1
  shift
  set +e
  # The shell's own note of a child's signal stays out of the test's output:
  # the exit code tells it.
  { (ulimit -v $((mb * 1024)) && exec "$tool" "$@") >out.txt 2>err.txt; } 2>/dev/null
  rc=$?
  set -e
}

expect_rc() {
  [ "$rc" -eq "$1" ] || { cat out.txt err.txt >&2; fail "exit code $rc, expected $1 for: $2"; }
}

expect_in() {
  grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "\"$2\" not in $1"; }
}

png_size() {
  "$python" -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

# Writes a one-row 8-bit grayscale PNG whose pixel bytes are the given hex
# bytes: a byte-record file as the library reads it.
write_record_png() {
  "$python" -c '
import struct, sys, zlib
data = bytes.fromhex(sys.argv[2])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(data), 1, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"\x00" + data)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
' "$1" "$2"
}

# Sets a key of a JSON file ("GlobalSettings.winBorder") to a JSON value.
set_json_key() {
  "$python" -c '
import json, sys
path, keys, value = sys.argv[1], sys.argv[2].split("."), json.loads(sys.argv[3])
document = json.load(open(path))
node = document
for key in keys[:-1]:
    node = node[key]
node[keys[-1]] = value
json.dump(document, open(path, "w"))
' "$1" "$2" "$3"
}

sample() {
  run sample ds --cameras 2
  expect_rc 0 "sample"
}

inspect_folder=ds/Reference/boardA/top/Inspect
learn_folder=ds/Reference/boardA/top/Learn

case "$case_name" in
  SampleLoadsForEveryPurpose)
    sample
    expect_in out.txt "outerName:  boardA"
    for purpose in classify inspect temporarily-inspect learn learn-stage-two learn-stage-three debug; do
      for ccd in 0 1; do
        run load ds boardA top --purpose "$purpose" --ccd "$ccd"
        expect_rc 0 "load --purpose $purpose --ccd $ccd"
        expect_in out.txt "purpose $purpose, ccd $ccd: success"
      done
    done
    run load ds boardA top --purpose inspect --ccd 0
    expect_in out.txt "windows=600"
    expect_in out.txt "version=3.19.2 versionAccepted=true"
    expect_in out.txt "linesOffCopper=0"
    ;;
  CheckReportsMissingFile)
    sample
    run check ds boardA top --ccd 0
    expect_rc 0 "check of the whole sample"
    expect_in out.txt "every file is sound"
    ! grep -q "^  ok  .*\.png" out.txt || fail "files that are ok listed without --verbose"
    run check ds boardA top --ccd 0 --verbose
    expect_rc 0 "check --verbose of the whole sample"
    expect_in out.txt "ds/Reference/boardA/top/Inspect/reference_version_info.png  (version 3.19.2)"
    expect_in out.txt "reference set ds/Reference/boardA/top/Inspect: windows per file 100 100 100 100 100 100"
    expect_in out.txt "0.0 % on no copper"
    rm "$inspect_folder/reference_window_3.png" ds/Learn/boardA/top/Stage2/ccd0_laminateHist1D.png
    run check ds boardA top --ccd 0
    expect_rc 1 "check with a window file removed"
    expect_in err.txt "check: missing ds/Reference/boardA/top/Inspect/reference_window_3.png"
    grep -qE "^  MISSING +ds/Reference/boardA/top/Inspect/reference_window_3.png$" out.txt ||
      { cat out.txt >&2; fail "the window file is not listed as missing"; }
    grep -qE "^  absent +ds/Learn/boardA/top/Stage2/ccd0_laminateHist1D.png  \(optional\)$" out.txt ||
      { cat out.txt >&2; fail "the optional histogram is not listed as absent"; }
    ! grep -q "laminateHist1D" err.txt || fail "an absent optional file is reported as a fault"
    expect_in out.txt "  learn-stage-two     ccd 0: sound"
    expect_in out.txt "  inspect             ccd 0: FAILS on 1 file(s)"
    run check ds boardA top --ccd 1
    expect_rc 1 "check of camera 1 with the window file gone"
    ;;
  LoadShowsCauseOfFailure)
    sample
    rm "$inspect_folder/reference_window_3.png"
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 1 "inspect without a window file"
    expect_in out.txt "purpose inspect, ccd 0: FAILED"
    [ "$(head -n 1 err.txt)" = "load: inspect failed: file ds/Reference/boardA/top/Inspect/reference_window_3.png is not exist" ] ||
      { cat err.txt >&2; fail "the first line does not name the cause"; }
    [ "$(wc -l <err.txt)" -eq 1 ] || { cat err.txt >&2; fail "log lines shown without --verbose"; }
    run load ds boardA top --purpose inspect --ccd 0 --verbose
    expect_rc 1 "inspect without a window file, verbose"
    expect_in err.txt 'loadReferenceData | error: file ds\\Reference\\boardA\\top\\Inspect\\reference_window_3.png is not exist'
    expect_in err.txt "loadData4TemporarilyInspect | failed"
    # The cause needs no log file: here the log folder cannot be made.
    rm -rf DebugMessage && touch DebugMessage
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 1 "inspect without a writable log"
    [ "$(head -n 1 err.txt)" = "load: inspect failed: file ds/Reference/boardA/top/Inspect/reference_window_3.png is not exist" ] ||
      { cat err.txt >&2; fail "the cause is not shown without a log file"; }
    rm DebugMessage
    # Another process writing the same log at the same time: its lines never
    # show among this call's.
    "$tool" load ds boardA top --purpose learn --ccd 1 >/dev/null 2>&1 &
    other=$!
    run load ds boardA top --purpose inspect --ccd 0 --verbose
    wait "$other"
    expect_rc 1 "inspect beside another process"
    ! grep -q "loadData4Learn" err.txt || { cat err.txt >&2; fail "another process's lines shown"; }
    expect_in err.txt "loadData4Inspect | start"
    rm ds/Calibration/StationConfig.json
    run load ds boardA top --purpose classify --ccd 0
    expect_rc 1 "classify without the station configuration"
    expect_in err.txt "load: classify failed: file ds/Calibration/StationConfig.json is not exist"
    run render ds boardA top --ccd 0 -o never.png
    expect_rc 1 "render of a set that does not load"
    [ ! -e never.png ] || fail "render wrote a picture of a failed load"
    ;;
  RenderWritesPanelSizedPicture)
    sample
    panel=$(png_size "$inspect_folder/panel_image.png")
    run render ds boardA top --ccd 0 --no-legend -o inspect.png
    expect_rc 0 "render"
    [ "$(png_size inspect.png)" = "$panel" ] || fail "picture $(png_size inspect.png), panel $panel"
    run render ds boardA top --ccd 1 --reference learn --no-legend -o learn.png
    expect_rc 0 "render --reference learn"
    [ "$(png_size learn.png)" = "$panel" ] || fail "learn picture $(png_size learn.png), panel $panel"
    # --learn, the first spelling, still draws the same picture.
    run render ds boardA top --ccd 1 --learn --no-legend -o alias.png
    expect_rc 0 "render --learn"
    cmp -s learn.png alias.png || fail "render --learn drew another picture than --reference learn"
    # The key takes a strip of 300 pixels beside the panel, never the panel itself.
    run render ds boardA top --ccd 0 --crop 100,50,300,200 --zoom 3 -o crop.png
    expect_rc 0 "render a crop"
    [ "$(png_size crop.png)" = "1200x600" ] || fail "crop picture $(png_size crop.png)"
    run render ds boardA top --ccd 0 --crop 100,50,300,200 --zoom 3 --no-legend -o bare.png
    "$python" - "$here" <<'PY' || fail "the legend strip changed the panel's pixels"
import sys
sys.path.insert(0, sys.argv[1])
from png_rows import read_rows
width, bpp, bare = read_rows("bare.png")
_, _, crop = read_rows("crop.png")
assert all(crop[y][:width * bpp] == bare[y] for y in range(len(bare))), "panel part differs"
PY
    ;;
  RenderFindsWindowsAndRefusesHugePictures)
    sample
    run render ds boardA top --ccd 0 --window 317 --margin 10 --labels --no-legend -o w.png
    expect_rc 0 "render one window"
    export=$("$tool" export ds boardA top --ccd 0 --what windows | awk -F, '$1 == 317 {print int($4) + 1 + 20 "x" int($5) + 1 + 20}')
    [ "$(png_size w.png)" = "$export" ] || fail "window picture $(png_size w.png), expected $export"
    run render ds boardA top --ccd 0 --window 999999 -o w.png
    expect_rc 2 "an unknown window"
    expect_in err.txt "render: no window 999999 in the reference set"
    run render ds boardA top --ccd 0 --zoom 16 -o huge.png
    expect_rc 2 "a picture beyond the size limit"
    expect_in err.txt "render: the picture would be 33068x22528 pixels, more than 16384 on a side"
    [ ! -e huge.png ] || fail "a huge picture was written"
    "$tool" render ds boardA top --ccd 0 --crop 0,0,64,64 -o - >stdout.png 2>err.txt
    [ "$(png_size stdout.png)" = "364x260" ] || fail "picture on standard output $(png_size stdout.png)"
    expect_in err.txt "wrote - (364x260)"
    ;;
  SampleFailsWhenAFileCannotBeWritten)
    mkdir -p ds/Settings/boardA/top
    ln -s /dev/full ds/Settings/boardA/top/PCBOnlineSettings.json
    run sample ds --cameras 1 --force
    expect_rc 1 "a sample whose settings land on a full device"
    expect_in err.txt "sample: cannot write "
    expect_in err.txt "/ds/Settings/boardA/top/PCBOnlineSettings.json"
    ;;
  RenderRefusesFifoPanelImage)
    sample
    rm "$inspect_folder/panel_image.png"
    mkfifo "$inspect_folder/panel_image.png"
    # Reading the picture size from the header must not wait for a writer.
    set +e
    timeout 60 "$tool" render ds boardA top --ccd 0 -o fifo.png >out.txt 2>err.txt
    rc=$?
    set -e
    expect_rc 1 "render over a FIFO panel image"
    expect_in err.txt "render: inspect failed: ds/Reference/boardA/top/Inspect/panel_image.png is a FIFO, not a regular file"
    [ ! -e fifo.png ] || fail "a picture was written"
    ;;
  ExportWritesOneRowPerItem)
    sample
    run export ds boardA top --ccd 0 --what windows
    expect_rc 0 "export windows"
    [ "$(head -n 1 out.txt)" = "id,x,y,width,height,parts,features,lines,labels" ] || fail "window header"
    [ "$(($(wc -l <out.txt) - 1))" = 600 ] || fail "$(wc -l <out.txt) window lines"
    run export ds boardA top --ccd 0 --what drills --format json
    expect_rc 0 "export drills as JSON"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "export JSON off the schema"
    "$python" -c '
import json
d = json.load(open("out.txt"))
r = d["result"]
assert d["command"] == "export" and r["what"] == "drills" and len(r["rows"]) == 119, r["what"]
assert all(set(row) == set(r["columns"]) for row in r["rows"])
'
    run export ds boardA top --ccd 0 --what lines
    expect_rc 0 "export lines"
    [ "$(($(wc -l <out.txt) - 1))" = 1041 ] || fail "$(wc -l <out.txt) line rows"
    run export ds boardA top --ccd 0 --what holes
    expect_rc 2 "an unknown table"
    rm "$inspect_folder/reference_window_3.png"
    run export ds boardA top --ccd 0 --what windows
    expect_rc 1 "export of a broken set"
    expect_in err.txt "export: inspect failed: file ds/Reference/boardA/top/Inspect/reference_window_3.png is not exist"
    # A document also on failure, under either spelling of the one flag.
    for flag in --json "--format json"; do
      run export ds boardA top --ccd 0 --what windows $flag
      expect_rc 1 "export $flag of a broken set"
      "$python" "$here/validate-json.py" "$schema" out.txt || fail "export $flag JSON off the schema"
      "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["success"] is False and d["result"]["rows"] == [] and d["result"]["columns"], d["result"]
assert d["error"]["message"].endswith("reference_window_3.png is not exist"), d["error"]
' || fail "the document of a failed export $flag"
    done
    run export ds boardA top --ccd 0 --what windows --json --format csv
    expect_rc 2 "--json with --format csv"
    expect_in err.txt "export: --json and --format csv both given"
    ;;
  DiffShowsWhatChanged)
    sample
    cp -r ds other
    run diff ds boardA top other boardA top
    expect_rc 0 "diff of two equal sets"
    expect_in out.txt "(48 same)"
    set_json_key other/Settings/boardA/top/PCBOnlineSettings.json GlobalSettings.border 31
    # Window 0 of the first window file moves 8 pixels right: its box's x is
    # the float after the count, the id and the second word.
    "$python" - "$here" other/Reference/boardA/top/Inspect/reference_window_0.png <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[1])
from png_rows import read_rows, write_gray
width, _, rows = read_rows(sys.argv[2])
stream = bytearray(b"".join(rows))
x = struct.unpack_from("<f", stream, 12)[0]
struct.pack_into("<f", stream, 12, x + 8)
write_gray(sys.argv[2], width, [bytes(stream[y:y + width]) for y in range(0, len(stream), width)])
PY
    run diff ds boardA top other boardA top
    expect_rc 1 "diff of two sets differing in one window and one setting"
    expect_in out.txt "changed	Reference/boardA/top/Inspect/reference_window_0.png"
    expect_in out.txt "changed	Settings/boardA/top/PCBOnlineSettings.json"
    expect_in out.txt "/GlobalSettings/border: 24 -> 31"
    expect_in out.txt "moved 1: 0"
    run diff ds boardA top other boardA top --json
    expect_rc 1 "diff --json"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "diff JSON off the schema"
    "$python" -c '
import json
r = json.load(open("out.txt"))["result"]
assert r["equal"] is False
assert r["windows"]["moved"] == [0] and r["windows"]["changed"] == [] and r["windows"]["added"] == [], r["windows"]
changed = sorted(f["name"] for f in r["files"] if f["change"] != "same")
assert changed == ["Reference/boardA/top/Inspect/reference_window_0.png", "Settings/boardA/top/PCBOnlineSettings.json"], changed
doc = r["documents"][0]
assert doc["keys"] == [{"key": "/GlobalSettings/border", "a": 24, "b": 31}], doc
'
    rm other/Calibration/ccd1.json
    run diff ds boardA top other boardA top
    expect_in out.txt "removed	Calibration/ccd1.json"
    ;;
  ViewWritesSelfContainedPage)
    sample
    run view ds boardA top --ccd 0 -o view.html
    expect_rc 0 "view"
    expect_in out.txt "600 windows"
    # Everything the page shows is inside it: no address it would fetch.
    python3 - view.html <<'PY' || fail "view.html is not a self-contained page of 600 windows"
import json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
assert not re.search(r"(src|href)\s*=\s*[\"']?(https?:|//)", page)
start = page.index('<script type="application/json" id="viewer-data">')
body = page[page.index(">", start) + 1:page.index("</script>", start)]
data = json.loads(body)
assert data["windows"]["count"] == 600
assert all(tile.startswith("data:image/png;base64,")
           for level in data["tiles"]["levels"] for tile in level["images"])
assert data["tiles"]["levels"][-1]["columns"] == 1 and data["tiles"]["levels"][-1]["rows"] == 1
PY
    run view ds boardA top --ccd 1 --reference learn -o learn.html
    expect_rc 0 "view --reference learn"
    expect_in learn.html "Learn reference"
    run view ds boardA top --ccd 0 --reference other -o never.html
    expect_rc 2 "view of an unknown reference folder"
    run view ds boardA top --ccd 0 --window 17 -o opened.html
    expect_rc 0 "view --window"
    expect_in opened.html '"startWindow":17'
    expect_in view.html '"startWindow":null'
    run view ds boardA top --ccd 0 --window 99999 -o never.html
    expect_rc 2 "view --window of a window the set does not hold"
    expect_in err.txt "view: no window 99999 in boardA / top, ccd 0, Inspect reference"
    rm "$inspect_folder/panel_image.png"
    run view ds boardA top --ccd 0 -o never.html
    expect_rc 1 "view of a set that does not load"
    expect_in err.txt "panel_image.png"
    [ ! -e never.html ] || fail "view wrote a page of a failed load"
    ;;
  JsonSummaryParses)
    sample
    run load ds boardA top --purpose inspect --ccd 1 --json
    expect_rc 0 "load --json"
    "$python" -c '
import json, sys
d = json.load(open("out.txt"))["result"]
g = d["inspectReference"]["geometry"]
assert d["success"] is True and d["type"] == "Inspect", d["type"]
assert g["loaded"] and g["windows"] == 600 and g["version"] == "3.19.2", g
assert d["stage3Result"]["imageSize"][0] > 0
assert not d["learnReference"]["geometry"]["loaded"]
log = json.load(open("out.txt"))["log"]
assert any(e["tag"] == "loadReferenceData" and e["message"] == "load success" for e in log)
'
    rm ds/Settings/boardA/top/PCBLearnSettings.json
    run load ds boardA top --purpose learn --ccd 0 --json
    expect_rc 1 "learn --json without learn settings"
    "$python" -c '
import json
document = json.load(open("out.txt"))
d = document["result"]
assert d["success"] is False and d["type"] == "None"
assert d["learnReference"]["geometry"]["loaded"]
assert document["log"][-1]["message"] == "failed", document["log"][-1]
assert document["error"]["message"].startswith("cannot open ds/Settings/boardA/top/PCBLearnSettings.json") or \
    document["error"]["message"] == "file ds/Settings/boardA/top/PCBLearnSettings.json is not exist", document["error"]
'
    ;;
  HelpAndBadArguments)
    for command in sample load check render view; do
      run "$command" --help
      expect_rc 0 "$command --help"
      expect_in out.txt "usage: pcb-offline-data $command"
    done
    run --help
    expect_rc 0 "--help"
    run frobnicate
    expect_rc 2 "unknown command"
    run load ds boardA top --purpose inspect
    expect_rc 2 "load without --ccd"
    run load ds boardA top --purpose inspecting --ccd 0
    expect_rc 2 "load with an unknown purpose"
    expect_in err.txt "load: --purpose takes classify|inspect|temporarily-inspect|learn"
    expect_in err.txt "usage: pcb-offline-data load ROOT OUTER INNER"
    run sample ds --scale 0
    expect_rc 2 "sample --scale 0"
    run render ds boardA top --ccd 0 -o x.png --crop 1,2,3
    expect_rc 2 "render with a short crop"
    ;;
  ArgumentErrorsBeforeLoading)
    sample
    rm -rf DebugMessage
    # Each refusal: exit 2, one line naming the trouble, the usage of that
    # command only, and nothing loaded (the library writes no log line).
    refuse() {
      local expected=$1
      shift
      run "$@"
      expect_rc 2 "$*"
      [ "$(head -n 1 err.txt)" = "$expected" ] || { cat err.txt >&2; fail "first line for: $*"; }
      expect_in err.txt "usage: pcb-offline-data $1 "
      ! grep -q "usage: pcb-offline-data COMMAND" err.txt || fail "the tool's usage shown for: $*"
      [ ! -s out.txt ] || { cat out.txt >&2; fail "output for: $*"; }
      [ ! -e DebugMessage/Tarnwick.log ] || fail "something was loaded for: $*"
    }
    refuse "render: crop 5000,5000,100,100 lies outside the 2048x1408 panel" \
      render ds boardA top --ccd 0 -o x.png --crop 5000,5000,100,100
    refuse "render: crop 2000,1000,100,100 lies outside the 2048x1408 panel" \
      render ds boardA top --ccd 0 -o x.png --crop 2000,1000,100,100
    refuse "render: no image writer serves the extension of x.frob" \
      render ds boardA top --ccd 0 -o x.frob
    refuse "view: --reference takes inspect|learn, not \"other\"" \
      view ds boardA top --ccd 0 --reference other -o x.html
    refuse "export: --reference takes inspect|learn, not \"other\"" \
      export ds boardA top --ccd 0 --what windows --reference other
    refuse "render: --learn and --reference both given" \
      render ds boardA top --ccd 0 --reference inspect --learn -o x.png
    refuse "export: --learn given more than once" \
      export ds boardA top --ccd 0 --what windows --learn --learn
    refuse "view: no folder nowhere to write nowhere/x.html into" \
      view ds boardA top --ccd 0 -o nowhere/x.html
    refuse "load: --ccd given more than once" \
      load ds boardA top --purpose inspect --ccd 0 --ccd 1
    refuse "load: --json given more than once" \
      load ds boardA top --purpose inspect --ccd 0 --json --json
    refuse "load: --settings-folder is read by temporarily-inspect only" \
      load ds boardA top --purpose inspect --ccd 0 --settings-folder ds/Settings
    refuse "load: unexpected argument(s): extra" \
      load ds boardA top extra --purpose inspect --ccd 0
    refuse "sample: ds is not empty; give --force to write into it" sample ds
    run sample ds --force
    expect_rc 0 "sample --force into the written folder"
    ;;
  VersionAndHelpCommand)
    run --version
    expect_rc 0 "--version"
    expect_in out.txt "pcb-offline-data "
    expect_in out.txt "(PCBOfflineData V"
    for command in sample load check render view; do
      run help "$command"
      expect_rc 0 "help $command"
      "$tool" "$command" --help >direct.txt
      cmp -s out.txt direct.txt || fail "help $command differs from $command --help"
    done
    # Every help ends with one blank line, whatever hidden alias a command has.
    for command in sample load check list render export diff view; do
      [ -n "$("$tool" help "$command" | tail -n 2 | head -n 1)" ] || fail "help $command ends in blank lines"
    done
    run help frobnicate
    expect_rc 2 "help of an unknown command"
    run frobnicate
    expect_rc 2 "unknown command"
    expect_in err.txt 'pcb-offline-data: unknown command "frobnicate"'
    ;;
  JsonFollowsSchema)
    sample
    documents=()
    for purpose in classify inspect temporarily-inspect learn learn-stage-two learn-stage-three debug; do
      run load ds boardA top --purpose "$purpose" --ccd 1 --json
      expect_rc 0 "load --purpose $purpose --json"
      cp out.txt "load-$purpose.json"
      documents+=("load-$purpose.json")
    done
    run check ds boardA top --json
    expect_rc 0 "check --json"
    cp out.txt check-sound.json
    # A zone east of UTC shows in every write time.
    TZ=Europe/Berlin "$tool" load ds boardA top --purpose inspect --ccd 0 --json >load-zone.json
    "$python" -c '
import json, re
d = json.load(open("load-zone.json"))
times = [f["writeTime"] for f in d["result"]["inspectReference"]["geometry"]["files"]]
assert len(times) == 9, times
assert all(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+0[12]:00", t) for t in times), times
assert d["result"]["onlineSettings"]["path"] == "ds/Settings/boardA/top/PCBOnlineSettings.json"
assert d["result"]["onlineSettings"]["pathText"] == "ds\\\\Settings\\\\boardA\\\\top\\\\PCBOnlineSettings.json"
'
    rm "$inspect_folder/reference_window_3.png"
    run load ds boardA top --purpose inspect --ccd 0 --json
    expect_rc 1 "load --json of a failing set"
    cp out.txt load-failed.json
    run check ds boardA top --json
    expect_rc 1 "check --json of a failing set"
    cp out.txt check-failed.json
    "$python" "$here/validate-json.py" "$schema" "${documents[@]}" check-sound.json load-zone.json \
      load-failed.json check-failed.json || fail "a document does not follow the schema"
    "$python" -c '
import json
ok, failed = json.load(open("load-inspect.json")), json.load(open("load-failed.json"))
def keys(value, at=""):
    if isinstance(value, dict):
        found = {at}
        for key, member in value.items():
            if key not in ("RankOptions", "files", "log", "error"):
                found |= keys(member, at + "/" + key)
        return found
    return {at}
assert keys(ok) == keys(failed), keys(ok) ^ keys(failed)
assert failed["success"] is False and failed["error"]["message"] == \
    "file ds/Reference/boardA/top/Inspect/reference_window_3.png is not exist", failed["error"]
assert failed["error"]["tag"] == "loadReferenceData", failed["error"]
assert ok["error"] is None and ok["schemaVersion"] == 1 and ok["library"]["version"].startswith("V")
checked = json.load(open("check-failed.json"))
missing = [f for f in checked["result"]["files"] if f["state"] == "missing"]
assert [f["path"] for f in missing] == ["ds/Reference/boardA/top/Inspect/reference_window_3.png"], missing
assert checked["error"]["tag"] == "check"
'
    ;;
  CheckSurvivesDeeplyNestedDocument)
    sample
    "$python" -c '
import sys
depth = 100000
open(sys.argv[1], "w").write("{\"cameraCenter\": \"x\", \"deep\": " + "[" * depth + "]" * depth + "}")
' ds/Learn/boardA/top/Stage1/ccd0.json
    run check ds boardA top --purpose classify --ccd 0
    expect_rc 1 "check of a refused document nested 100000 deep"
    expect_in err.txt "check: json error ds/Learn/boardA/top/Stage1/ccd0.json: the reader refuses the document"
    ;;
  CheckFindsTheRefusedKeyOfAWideDocument)
    sample
    "$python" -c '
import json, sys
document = json.load(open(sys.argv[1]))
document.update({"cameraCenter": "x", "wide": list(range(20000))})
json.dump(document, open(sys.argv[1], "w"))
' ds/Learn/boardA/top/Stage1/ccd0.json
    set +e
    timeout 30 "$tool" check ds boardA top --purpose classify --ccd 0 >out.txt 2>err.txt
    rc=$?
    set -e
    expect_rc 1 "check of a refused document of 20000 values"
    expect_in err.txt "check: json error ds/Learn/boardA/top/Stage1/ccd0.json: /cameraCenter: "
    ;;
  CheckJudgesDamagedFiles)
    sample
    mv ds pristine
    settings=ds/Settings/boardA/top
    # damage | the file | its state | its reason, as check shows them
    while IFS='|' read -r damage file state reason; do
      rm -rf ds && cp -r pristine ds
      eval "$damage"
      run check ds boardA top --ccd 0 --purpose inspect
      expect_rc 1 "check after: $damage"
      expect_in err.txt "check: $state $file${reason:+: $reason}"
      run check ds boardA top --ccd 0 --purpose inspect --json
      expect_rc 1 "check --json after: $damage"
      FILE="$file" STATE="$state" "$python" -c '
import json, os
d = json.load(open("out.txt"))
bad = [f for f in d["result"]["files"] if not f["sound"]]
assert [(f["path"], f["state"]) for f in bad] == [(os.environ["FILE"], os.environ["STATE"])], bad
assert d["success"] is False and d["error"]["message"].startswith(os.environ["STATE"] + " " + os.environ["FILE"])
assert d["result"]["purposeVerdicts"][0]["unsoundFiles"] == [os.environ["FILE"]]
' || fail "the JSON report after: $damage"
    done <<'TABLE'
head -c 300 pristine/${inspect_folder#ds/}/reference_window_3.png >$inspect_folder/reference_window_3.png|ds/Reference/boardA/top/Inspect/reference_window_3.png|unreadable image|the PNG image cannot be decoded
write_record_png $inspect_folder/reference_window_3.png ffffff7f000000|ds/Reference/boardA/top/Inspect/reference_window_3.png|decode error|window list:
write_record_png $inspect_folder/reference_version_info.png 030000001200000000000000|ds/Reference/boardA/top/Inspect/reference_version_info.png|refused version|version 3.18.0 is refused; the library reads V3.19.x
echo '{"garbage' >ds/GlobalSettings/defectTypeDescription.json|ds/GlobalSettings/defectTypeDescription.json|json error|parse error
set_json_key $settings/PCBOnlineSettings.json GlobalSettings.winBorder '"wide"'|ds/Settings/boardA/top/PCBOnlineSettings.json|json error|/GlobalSettings/winBorder: type must be number, but is string
set_json_key ds/Learn/boardA/top/Stage1/ccd0.json matchRef '"here"'|ds/Learn/boardA/top/Stage1/ccd0.json|json error|/matchRef: a value of type string is refused
rm ds/Calibration/StationConfig.json|ds/Calibration/StationConfig.json|missing|
rm $inspect_folder/classified_drills.png; mkdir $inspect_folder/classified_drills.png|ds/Reference/boardA/top/Inspect/classified_drills.png|unreadable image|a directory, not a regular file
echo '[]' >$settings/PCBOnlineSettings.json|ds/Settings/boardA/top/PCBOnlineSettings.json|json error|type must be object, but is array
TABLE
    ;;
  CheckEveryCamera)
    sample
    run check ds boardA top --purpose learn-stage-three
    expect_rc 0 "check of every camera"
    expect_in out.txt "  learn-stage-three   ccd 0: sound"
    expect_in out.txt "  learn-stage-three   ccd 1: sound"
    cp ds/Calibration/ccd1.json ds/Calibration/ccd2.json
    run check ds boardA top --purpose learn-stage-three --json
    expect_rc 1 "check of a camera without learn results"
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["result"]["cameras"] == [0, 1, 2], d["result"]["cameras"]
verdicts = {v["ccd"]: v["sound"] for v in d["result"]["purposeVerdicts"]}
assert verdicts == {0: True, 1: True, 2: False}, verdicts
'
    rm ds/Calibration/ccd*.json
    run check ds boardA top
    expect_rc 1 "check without any camera calibration"
    expect_in err.txt "check: no camera calibration"
    run check ds boardA top --ccd one
    expect_rc 2 "check with a camera that is no number"
    run check ds boardA top --purpose learn --settings-folder ds/Settings
    expect_rc 2 "check --settings-folder without temporarily-inspect"
    ;;
  CheckWarnsOfLinesOffCopper)
    sample
    # A panel image without copper leaves every window line on none.
    "$python" -c '
import struct, sys, zlib
width, height = struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"".join(b"\x00" + bytes(width) for _ in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
' "$inspect_folder/panel_image.png"
    run check ds boardA top --ccd 0 --purpose inspect
    expect_rc 0 "check of a sound set whose lines lie on no copper"
    expect_in out.txt "100.0 % on no copper  WARNING: above 10 %"
    expect_in err.txt "check: warning: 100.0 % of the lines of ds/Reference/boardA/top/Inspect lie on no copper"
    # The failing windows by id: the first ten, then how many more.
    expect_in out.txt "  windows with lines on no copper: "
    grep -qE "^  windows with lines on no copper:( [0-9]+){10} and 590 more$" out.txt ||
      { cat out.txt >&2; fail "the off-copper windows not named"; }
    run load ds boardA top --purpose inspect --ccd 0
    grep -qE "offCopperWindows=\[[0-9]+(,[0-9]+){9}\] and 590 more" out.txt ||
      { cat out.txt >&2; fail "load does not name the off-copper windows"; }
    run load ds boardA top --purpose inspect --ccd 0 --json
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "load JSON off the schema"
    "$python" -c '
import json
g = json.load(open("out.txt"))["result"]["inspectReference"]["geometry"]
assert len(g["offCopperWindows"]) == g["windows"] == 600, g
' || fail "load --json does not list every off-copper window"
    # The threshold as it was given, not rounded to a tenth.
    run check ds boardA top --ccd 0 --purpose inspect --warn-off-copper 0.05
    expect_in out.txt "100.0 % on no copper  WARNING: above 0.05 %"
    run check ds boardA top --ccd 0 --purpose learn
    expect_rc 0 "check of the untouched Learn set"
    ! grep -q WARNING out.txt || fail "a warning for the untouched set"
    run check ds boardA top --ccd 0 --purpose inspect --warn-off-copper 100 --json
    expect_rc 0 "check with the threshold at 100 %"
    "$python" -c '
import json
s = json.load(open("out.txt"))["result"]["referenceSets"][0]
assert s["offCopperPercent"] == 100.0 and s["linesOffCopper"] == s["lines"] > 0, s
assert s["offCopperWarning"] is False, s
assert len(s["offCopperWindows"]) == 600 and all(isinstance(i, int) for i in s["offCopperWindows"]), s
'
    run check ds boardA top --warn-off-copper 101
    expect_rc 2 "a threshold above 100 %"
    ;;
  DiffSurvivesDeeplyNestedDocument)
    sample
    cp -r ds other
    "$python" -c '
import sys
depth = 200000
open(sys.argv[1], "w").write("[" * depth + "1" + "]" * depth)
' other/GlobalSettings/defectTypeDescription.json
    run diff ds boardA top other boardA top
    expect_rc 1 "diff against a document nested 200000 deep"
    expect_in out.txt "changed	GlobalSettings/defectTypeDescription.json"
    expect_in out.txt "/0/0/0/0/0/0/0/0"
    ;;
  ListShowsDataSets)
    sample
    run sample ds --outer boardB --inner bottom --cameras 1 --force
    expect_rc 0 "a second data set under the same root"
    rm -r ds/Reference/boardB/bottom/Learn ds/Learn/boardA/top/Stage3/ccd1.json
    run list ds
    expect_rc 0 "list"
    expect_in out.txt "root ds: calibration of cameras 0 1"
    expect_in out.txt "  boardA top"
    expect_in out.txt "  boardB bottom"
    expect_in out.txt "    learn results   ccd0 (stage 1 2 3), ccd1 (stage 1 2)"
    run list ds --json
    expect_rc 0 "list --json"
    cp out.txt list.json
    "$python" "$here/validate-json.py" "$schema" list.json || fail "the listing does not follow the schema"
    "$python" -c '
import json
d = json.load(open("list.json"))["result"]
sets = {(s["outer"], s["inner"]): s for s in d["dataSets"]}
assert sorted(sets) == [("boardA", "top"), ("boardB", "bottom")], sorted(sets)
assert sets[("boardA", "top")]["referenceSets"] == ["Inspect", "Learn"]
assert sets[("boardB", "bottom")]["referenceSets"] == ["Inspect"]
assert sets[("boardA", "top")]["learnedCameras"] == [{"ccd": 0, "stages": [1, 2, 3]}, {"ccd": 1, "stages": [1, 2]}]
assert sets[("boardB", "bottom")]["learnedCameras"] == [{"ccd": 0, "stages": [1, 2, 3]}]
assert d["calibratedCameras"] == [0, 1] and d["stationConfig"] is True
'
    run list empty-root
    expect_rc 1 "list of a root without data sets"
    expect_in err.txt "list: no data set under empty-root"
    ;;
  CompletionAndManPage)
    bash "$here/../generate-tool-docs.sh" "$tool" docs "$(command -v help2man || true)"
    bash -n docs/pcb-offline-data.bash || fail "the completion script is not valid bash"
    # Completes `pcb-offline-data WORDS...`, the last word being completed.
    complete_words() {
      bash -c 'source docs/pcb-offline-data.bash
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _pcb_offline_data; echo "${COMPREPLY[*]}"' \
        complete pcb-offline-data "$@"
    }
    [ "$(complete_words ch)" = "check" ] || fail "command: $(complete_words ch)"
    [ "$(complete_words load ds a b --purpose learn-stage-t)" = "learn-stage-two learn-stage-three" ] ||
      fail "purpose: $(complete_words load ds a b --purpose learn-stage-t)"
    [ "$(complete_words check ds a b --ccd a)" = "all" ] || fail "camera: $(complete_words check ds a b --ccd a)"
    [ "$(complete_words render ds a b --no)" = "--no-legend" ] || fail "option: $(complete_words render ds a b --no)"
    [ -z "$(complete_words load ds a b --ccd '')" ] || fail "a camera number completed as a file"
    [ "$(complete_words help li)" = "list" ] || fail "help: $(complete_words help li)"
    for command in render export view; do
      [ "$(complete_words $command ds a b --ref)" = "--reference" ] || fail "$command: $(complete_words $command ds a b --ref)"
      [ -z "$(complete_words $command ds a b --lea)" ] || fail "$command offers the hidden --learn"
    done
    # From the data: OUTER and INNER from the folders under ROOT, --ccd from
    # its calibration folder.
    run sample data --cameras 2 --outer boardA --inner top
    expect_rc 0 "sample for the completion"
    mkdir -p data/Settings/boardB/bottom
    # words after the tool's name | the completions
    while IFS='|' read -r words expected; do
      eval "set -- $words"
      [ "$(complete_words "$@")" = "$expected" ] || fail "completion of $words: $(complete_words "$@")"
    done <<'TABLE'
check data ''|boardA boardB
check data boardA ''|top
check data boardB ''|bottom
load --purpose inspect data b|boardA boardB
load data boardA top --ccd ''|0 1
check data boardA top --ccd ''|all 0 1
diff data boardA top data ''|boardA boardB
diff data boardA top data boardB ''|bottom
publish recipe data ''|boardA boardB
publish recipe data boardB ''|bottom
export data boardA top --format ''|csv json
render data boardA top --reference ''|inspect learn
TABLE
    run completion zsh
    expect_rc 0 "completion zsh"
    expect_in out.txt "autoload -U +X bashcompinit && bashcompinit"
    expect_in out.txt "complete -o filenames -F _pcb_offline_data pcb-offline-data"
    if command -v help2man >/dev/null; then
      for command in sample load check list render; do
        grep -q "^\.SS $command$" docs/pcb-offline-data.1 || fail "the man page lacks $command"
      done
      expect_in docs/pcb-offline-data.1 "usage: pcb-offline-data check ROOT OUTER INNER"
      expect_in docs/pcb-offline-data.1 "completion powershell"
      for section in ENVIRONMENT "EXIT STATUS" COMPLETION EXAMPLES; do
        grep -qE "^\.SH \"?$section\"?$" docs/pcb-offline-data.1 || fail "the man page lacks $section"
      done
      # Every budget variable the library reads.
      for variable in $(grep -o 'k[A-Za-z]*Variable = "PCB_[A-Z_]*"' "$here/../../src/common/LoadLimits.h" | grep -o 'PCB_[A-Z_]*') PCB_LOG_FOLDER; do
        expect_in docs/pcb-offline-data.1 "$variable"
      done
    fi
    ;;
  PowerShellCompletionFollowsTheTable)
    # No PowerShell here: the script is held to the bash script's table of
    # commands, options and values, and its one call of the tool to what
    # that call gives.
    run completion bash
    expect_rc 0 "completion bash"
    mv out.txt completion.bash
    run completion powershell
    expect_rc 0 "completion powershell"
    mv out.txt completion.ps1
    "$tool" --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' >commands.txt
    "$python" - <<'CHECK' || fail "the PowerShell script leaves the table"
import re

bash = open("completion.bash").read()
ps = open("completion.ps1").read()
commands = open("commands.txt").read().split()

assert ps.startswith("# PowerShell completion"), ps[:80]
assert "Register-ArgumentCompleter -Native -CommandName 'pcb-offline-data', 'pcb-offline-data.exe' -ScriptBlock {" in ps


def words(text):
    return re.findall(r"'((?:[^']|'')*)'", text)


table = {}
for name, options, values, position in re.findall(
        r"^    '([a-z-]+)' = @\{ Options = @\((.*?)\); OptionValues = @\{ (.*?) \}; "
        r"DataSetPosition = (-?\d+) \}$", ps, re.M):
    following = {}
    for option, value in re.findall(r"'([^']+)' = @\((.*?)\)", values):
        following[option] = words(value)
    table[name] = (words(options), following, int(position))
assert list(table) == commands, (list(table), commands)

arms = re.split(r"^    ([a-z][a-z-]*)\)$", bash.split('case "${COMP_WORDS[1]}" in', 1)[1], flags=re.M)
for name, arm in zip(arms[1::2], arms[2::2]):
    options, following, position = table[name]
    offered = re.search(r'if \[\[ "\$cur" == -\* \]\]; then\n\s+COMPREPLY=\(\$\(compgen -W "([^"]*)"', arm)
    if offered:
        assert options == offered.group(1).split(), (name, options, offered.group(1))
    bash_values = {}
    for names, action in re.findall(r"^        ([-a-z|]+)\)\n          (.*)$", arm, re.M):
        cameras = re.match(r'_pcb_offline_data_cameras "([^"]*)"', action)
        listed = re.match(r'COMPREPLY=\(\$\(compgen -W "([^"]*)"', action)
        if cameras:
            value = ["cameras"] + cameras.group(1).split()
        elif listed:
            value = ["words"] + listed.group(1).split()
        elif "compgen -f" in action:
            value = ["path"]
        else:
            value = ["none"]
        for option in names.split("|"):
            bash_values[option] = value
    assert following == bash_values, (name, following, bash_values)
    called = re.search(r"_pcb_offline_data_data_set (\d+) \|\|", arm)
    assert position == (int(called.group(1)) if called else -1), (name, position)

valued = re.search(r'local valued=" (.*) "', bash).group(1).split()
assert words(re.search(r"^  \$valued = @\((.*)\)$", ps, re.M).group(1)) == valued

# Braces, brackets and parentheses pair up outside quotes and comments.
stack = []
pairs = {")": "(", "]": "[", "}": "{"}
quote = None
for line in ps.splitlines():
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t"):
            break
        elif c in "([{":
            stack.append(c)
        elif c in ")]}":
            assert stack and stack.pop() == pairs[c], line
    assert quote is None or quote == '"', line
assert not stack, stack
CHECK
    # The script's one call of the tool, and the members it reads of its answer.
    expect_in completion.ps1 '$document = & $tool list $root --json 2>$null | Out-String'
    expect_in completion.ps1 '($document | ConvertFrom-Json).result'
    for member in '$listing.calibratedCameras' '$listing.dataSets' '$_.outer' '$_.inner'; do
      expect_in completion.ps1 "$member"
    done
    run sample data --cameras 2 --outer boardA --inner top
    expect_rc 0 "sample for the completion"
    mkdir -p data/Settings/boardB/bottom
    run list data --json
    expect_rc 0 "the completion's call of list"
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert sorted({s["outer"] for s in d["result"]["dataSets"]}) == ["boardA", "boardB"]
assert [s["inner"] for s in d["result"]["dataSets"] if s["outer"] == "boardB"] == ["bottom"]
assert d["result"]["calibratedCameras"] == [0, 1]
' || fail "what the PowerShell completion reads of list --json"
    ;;
  CheckEndsAnOutOfMemoryDocumentInOneLine)
    if [ -n "${PCB_TOOL_SANITIZED:-}" ]; then
      echo "skipped: a sanitizer's shadow memory leaves no room for an address-space limit"
      exit 77
    fi
    sample
    # Without its reference files the check stays on the readers, clear of
    # OpenCV's worker threads.
    rm -rf "${inspect_folder:?}"/*
    # The lowest limit, in steps of 32 MB, under which the check runs to its
    # end; a document of 4 million values needs far more than a step more.
    limit=
    for mb in $(seq 160 32 1024); do
      run_limited "$mb" check ds boardA top --ccd 0 --purpose inspect
      if [ "$rc" -eq 1 ] && grep -q "^check ds boardA top:" out.txt; then limit=$mb; break; fi
    done
    [ -n "$limit" ] || fail "no address-space limit up to 1 GiB lets check run"
    "$python" -c '
import sys
open(sys.argv[1], "w").write("{\"values\": [" + ",".join(["0"] * 4000000) + "]}")
' ds/Settings/boardA/top/PCBOnlineSettings.json
    settings_line="check: json error ds/Settings/boardA/top/PCBOnlineSettings.json"
    # From the lowest limit up to where the document fits: the parse runs out
    # at every point of the document, and each time the check ends in order.
    for mb in $(seq "$limit" 32 $((limit + 160))); do
      run_limited "$mb" check ds boardA top --ccd 0 --purpose inspect
      expect_rc 1 "check of a document the heap cannot hold, under $mb MB"
      if [ "$mb" -eq "$limit" ] || grep -qF "$settings_line" err.txt; then
        expect_in err.txt "$settings_line: out of memory reading the document"
      fi
    done
    ;;
  ViewKeepsNamesOutOfThePage)
    sample
    run view ds boardA top --ccd 0 -o plain.html
    expect_rc 0 "view of the sample"
    # outer | inner: names holding the template's markers and HTML markup
    while IFS='|' read -r outer inner; do
      rm -rf named
      run sample named --cameras 1 --outer "$outer" --inner "$inner"
      expect_rc 0 "sample named $outer $inner"
      run view named "$outer" "$inner" --ccd 0 -o page.html
      expect_rc 0 "view of $outer $inner"
      OUTER="$outer" INNER="$inner" "$python" -c '
import json, os, re
plain, page = (open(name, encoding="utf-8").read() for name in ("plain.html", "page.html"))
for markup in ("<script", "</script", "<!--"):
    assert plain.lower().count(markup) == page.lower().count(markup), markup
data = re.search(r"<script type=\"application/json\" id=\"viewer-data\">(.*?)</script>", page, re.S)
title = json.loads(data.group(1))["title"]
assert title.startswith(os.environ["OUTER"] + " / " + os.environ["INNER"] + ","), title
' || fail "the page of $outer $inner"
    done <<'TABLE'
@DATA@|top
/*@SCRIPT@*/|@DATA@
<!--<script>|</script>]]>
/*@STYLE@*/|@TITLE@
TABLE
    ;;
  TextOutputShowsControlCharactersEscaped)
    outer=$(printf 'e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess')
    shown='e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess'
    run sample ds --cameras 1 --outer "$outer"
    expect_rc 0 "sample of a name with a line break"
    expect_in out.txt "outerName:  $shown"
    rm "ds/Reference/$outer/top/Inspect/reference_window_3.png"
    # command | its exit code | a line it shows
    while IFS='|' read -r command code line; do
      eval "run $command"
      expect_rc "$code" "$command"
      cat out.txt err.txt >both.txt
      expect_in both.txt "$line"
      ! grep -q "^2027-01-01" both.txt || fail "a name split a line of: $command"
    done <<'TABLE'
list ds|0|  e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess top
load ds "$outer" top --purpose inspect --ccd 0|1|load: inspect failed: file ds/Reference/e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess/top/Inspect/reference_window_3.png is not exist
check ds "$outer" top --purpose inspect --ccd 0|1|check: missing ds/Reference/e\n2027-01-01 00:00:00.000\t1\tloadData4Inspect\tsuccess/top/Inspect/reference_window_3.png
TABLE
    run list ds --json
    OUTER="$outer" "$python" -c '
import json, os
listed = json.load(open("out.txt"))["result"]["dataSets"]
assert [s["outer"] for s in listed] == [os.environ["OUTER"]], listed
' || fail "the JSON of list keeps the name as it is"
    ;;
  CheckWarnsOfADamagedComplement)
    sample
    mv ds pristine
    complement=$inspect_folder/complement_targets_x2.png
    # The library ignores what the complement targets hold: their damage is a
    # warning, the set stays sound and its windows are shown.
    for damage in "head -c 100 pristine/${complement#ds/} >$complement" \
      "$python -c 'import sys; d = bytearray(open(sys.argv[1], \"rb\").read()); d[len(d) // 2] ^= 0x10; open(sys.argv[1], \"wb\").write(d)' $complement" \
      ": >$complement" "rm $complement && mkdir $complement"; do
      rm -rf ds && cp -r pristine ds
      eval "$damage"
      run load ds boardA top --purpose inspect --ccd 0
      expect_rc 0 "inspect after: $damage"
      run check ds boardA top --ccd 0 --purpose inspect
      expect_rc 0 "check after: $damage"
      expect_in out.txt "reference set ds/Reference/boardA/top/Inspect: windows per file 100 100 100 100 100 100"
      expect_in out.txt "WARNING: the load ignores it"
      expect_in err.txt "check: warning: "
      expect_in err.txt "ds/Reference/boardA/top/Inspect/complement_targets_x2.png"
      run check ds boardA top --ccd 0 --purpose inspect --json
      expect_rc 0 "check --json after: $damage"
      "$python" "$here/validate-json.py" "$schema" out.txt || fail "check JSON off the schema after: $damage"
      "$python" -c '
import json
d = json.load(open("out.txt"))
r = d["result"]
assert d["success"] is True and d["error"] is None, d["error"]
assert [w["path"] for w in r["warnings"]] == ["ds/Reference/boardA/top/Inspect/complement_targets_x2.png"], r["warnings"]
entry = [f for f in r["files"] if f["path"] == r["warnings"][0]["path"]][0]
assert entry["sound"] is True and entry["state"] != "ok", entry
assert r["referenceSets"][0]["loaded"] and r["referenceSets"][0]["windowsPerFile"] == [100] * 6
' || fail "the JSON report after: $damage"
    done
    ;;
  CheckJudgesWhatNoSoundCallRead)
    sample
    mv ds pristine
    # A damaged file that no successful call needs is read whole and judged
    # as before; the sets a call loaded keep their figures.
    # damage | check's arguments | a line on standard error | a line on standard output
    while IFS='|' read -r damage arguments err_line out_line; do
      rm -rf ds && cp -r pristine ds
      eval "$damage"
      eval "run check ds boardA top $arguments"
      expect_rc 1 "check $arguments after: $damage"
      expect_in err.txt "$err_line"
      expect_in out.txt "$out_line"
      expect_in out.txt "reference set ds/Reference/boardA/top/Inspect: windows per file 100 100 100 100 100 100, 1041 lines"
    done <<'TABLE'
head -c 300 pristine/${learn_folder#ds/}/reference_window_1.png >$learn_folder/reference_window_1.png||check: unreadable image ds/Reference/boardA/top/Learn/reference_window_1.png: the PNG image cannot be decoded|reference set ds/Reference/boardA/top/Learn: not loaded, as a file of it is not sound
echo '{"a":' >ds/Learn/boardA/top/Stage1/ccd1.json|--purpose inspect|check: json error ds/Learn/boardA/top/Stage1/ccd1.json: parse error|  inspect             ccd 0: sound
echo '[]' >ds/Settings/boardA/top/PCBLearnSettings.json|--ccd 0|check: json error ds/Settings/boardA/top/PCBLearnSettings.json: type must be object, but is array|reference set ds/Reference/boardA/top/Learn: windows per file 100 100 100 100 100 100, 1041 lines
head -c 100 pristine/Learn/boardA/top/Stage2/ccd1_laminateHist1D.png >ds/Learn/boardA/top/Stage2/ccd1_laminateHist1D.png|--purpose debug|check: unreadable image ds/Learn/boardA/top/Stage2/ccd1_laminateHist1D.png: the PNG image cannot be decoded|  debug               ccd 0: sound
TABLE
    ;;
  CheckRefusesARecordImageOverTheImageBudget)
    sample
    # A window file of 4096x1024 pixels, above a budget the panel images
    # (2048x1408) stay within.
    "$python" -c '
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4096, 1024, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"\x00" * 4097 * 1024)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
' $inspect_folder/reference_window_2.png
    export PCB_MAX_IMAGE_PIXELS=3000000
    cause="ds/Reference/boardA/top/Inspect/reference_window_2.png: declares 4096x1024 = 4.2 Mpx, above the image budget of 3 Mpx (PCB_MAX_IMAGE_PIXELS)"
    run check ds boardA top --ccd 0 --purpose inspect
    expect_rc 1 "check of a window file over the image budget"
    expect_in err.txt "check: refused: budget $cause"
    expect_in out.txt "  REFUSED: BUDGET   $cause"
    expect_in out.txt "  inspect             ccd 0: FAILS on 1 file(s): refused: budget: "
    ! grep -q "UNREADABLE IMAGE" out.txt || fail "a budget refusal called unreadable"
    run check ds boardA top --ccd 0 --purpose inspect --json
    expect_rc 1 "check --json of a window file over the image budget"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "check JSON off the schema"
    "$python" -c '
import json
d = json.load(open("out.txt"))
bad = [f for f in d["result"]["files"] if not f["sound"]]
assert [(f["path"], f["state"]) for f in bad] == [("ds/Reference/boardA/top/Inspect/reference_window_2.png", "refused: budget")], bad
assert bad[0]["reason"].endswith("above the image budget of 3 Mpx (PCB_MAX_IMAGE_PIXELS)"), bad
assert d["result"]["purposeVerdicts"][0]["state"] == "refused: budget"
' || fail "the JSON report of a window file over the image budget"
    ;;
  CheckAndLoadNameATooLongPath)
    sample
    # A folder name longer than a name may be: the library never looks.
    long=$(printf "%0300d" 0)
    run check "$long" boardA top --ccd 0 --purpose classify --json
    expect_rc 1 "check of a root whose name is too long"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "check JSON off the schema"
    LONG="$long" "$python" -c '
import json, os
d = json.load(open("out.txt"))
station = os.environ["LONG"] + "/Calibration/StationConfig.json"
states = {f["path"]: f["state"] for f in d["result"]["files"]}
assert states[station] == "path too long", states
verdict = d["result"]["purposeVerdicts"][0]
assert verdict["sound"] is False and verdict["file"] == station, verdict
assert verdict["cause"] == "file " + station + ": path is too long", verdict
' || fail "the JSON report of a too-long path"
    run load "$long" boardA top --purpose classify --ccd 0
    expect_rc 1 "load of a root whose name is too long"
    [ "$(head -n 1 err.txt)" = "load: classify failed: file $long/Calibration/StationConfig.json: path is too long" ] ||
      { cat err.txt >&2; fail "the cause does not name the too-long path"; }
    ;;
  ArgumentErrorsUseTheToolsOwnWords)
    run help
    expect_rc 0 "help alone"
    expect_in out.txt "usage: pcb-offline-data COMMAND [ARGS]"
    for command in sample load check list render export diff view completion; do
      grep -qE "^  $command " out.txt || { cat out.txt >&2; fail "help alone does not list $command"; }
    done
    # arguments | exit code | the first line on standard error
    while IFS='|' read -r arguments code line; do
      eval "run $arguments"
      expect_rc "$code" "$arguments"
      [ "$(head -n 1 err.txt)" = "$line" ] || { cat err.txt >&2; fail "first line of: $arguments"; }
      ! grep -qE "At Most|required but received|not in range|not expected" err.txt ||
        fail "CLI11's own words for: $arguments"
    done <<'TABLE'
chek ds boardA top|2|pcb-offline-data: unknown command "chek"; did you mean check?
help lod|2|help: unknown command "lod"; did you mean load?
frobnicate|2|pcb-offline-data: unknown command "frobnicate"
|2|pcb-offline-data: give a command
load ds boardA top --purpose inspect --ccd 1 --ccd 2|2|load: --ccd given more than once
load ds boardA top --purpose inspect --ccd 0 --json --json|2|load: --json given more than once
load ds boardA top --purpose inspect --ccd x|2|load: --ccd needs a whole number from -1000000 to 1000000, not "x"
load ds boardA top --purpose inspect --ccd 99999999|2|load: --ccd needs a whole number from -1000000 to 1000000, not "99999999"
load ds boardA top --purpose inspect --ccd|2|load: --ccd needs a value
load ds boardA top --purpose x --ccd 0|2|load: --purpose takes classify|inspect|temporarily-inspect|learn|learn-stage-two|learn-stage-three|debug, not "x"
list ds extra|2|list: unexpected argument(s): extra
check ds boardA top --warn-off-copper 200|2|check: --warn-off-copper needs a number from 0 to 100, not "200"
render ds boardA top --ccd 0 -o a.png --window -3|2|render: --window needs a whole number from 0 to 9223372036854775807, not "-3"
render ds boardA top --ccd 0 -o a.png --zoom 17|2|render: --zoom needs a whole number from 1 to 16, not "17"
sample ds --cameras 0|2|sample: --cameras needs a whole number from 1 to 64, not "0"
TABLE
    ;;
  AbsentDataSetIsOneLine)
    sample
    touch afile
    mkdir emptyroot
    # command | the one line on standard error
    while IFS='|' read -r command line; do
      eval "run $command"
      expect_rc 1 "$command"
      [ "$(cat err.txt)" = "$line" ] || { cat err.txt >&2; fail "not one line for: $command"; }
      [ ! -s out.txt ] || { cat out.txt >&2; fail "output for: $command"; }
    done <<'TABLE'
check ds boardB top|check: no data set boardB/top under ds; data sets there: boardA/top
check aoi boardB top|check: no folder aoi
check afile boardA top|check: no folder afile
load ds boardA bottom --purpose inspect --ccd 0|load: no data set boardA/bottom under ds; data sets there: boardA/top
export ds boardB top --ccd 0 --what windows|export: no data set boardB/top under ds; data sets there: boardA/top
render ds boardB top --ccd 0 -o x.png|render: no data set boardB/top under ds; data sets there: boardA/top
view ds boardB top --ccd 0 -o x.html|view: no data set boardB/top under ds; data sets there: boardA/top
diff ds boardA top ds boardC top|diff: no data set boardC/top under ds; data sets there: boardA/top
check emptyroot boardA top|check: no data set boardA/top under emptyroot; data sets there: none
TABLE

    # A set with any of its folders is judged file by file, as before.
    rm -r ds/Reference/boardA/top/Inspect
    run check ds boardA top --ccd 0 --purpose inspect
    expect_rc 1 "check of a set without its Inspect folder"
    expect_in err.txt "check: missing ds/Reference/boardA/top/Inspect/panel_image.png"
    ;;
  AbsentDataSetWithJsonIsADocument)
    sample
    # command | the cause, in the document as on standard error | the data set the document names
    while IFS='|' read -r command cause named; do
      eval "run $command"
      expect_rc 1 "$command"
      [ "$(cat err.txt)" = "${command%% *}: $cause" ] || { cat err.txt >&2; fail "not one line for: $command"; }
      "$python" "$here/validate-json.py" "$schema" out.txt || fail "off the schema: $command"
      "$python" -c '
import json, sys
d = json.load(open("out.txt"))
command, cause, named = sys.argv[1:4]
assert d["command"] == command.split()[0], d["command"]
assert d["success"] is False and d["result"] is None, d
assert d["error"] == {"tag": d["command"], "message": cause}, d["error"]
shown = "/".join(d["dataSet"][key] for key in ("root", "outer", "inner"))
assert shown == named, shown
' "$command" "$cause" "$named" || fail "document of: $command"
    done <<'TABLE'
check ds boardB top --json|no data set boardB/top under ds; data sets there: boardA/top|ds/boardB/top
check aoi boardB top --json|no folder aoi|aoi/boardB/top
load ds boardA bottom --purpose inspect --ccd 0 --json|no data set boardA/bottom under ds; data sets there: boardA/top|ds/boardA/bottom
export ds boardB top --ccd 0 --what windows --json|no data set boardB/top under ds; data sets there: boardA/top|ds/boardB/top
export ds boardB top --ccd 0 --what lines --format json|no data set boardB/top under ds; data sets there: boardA/top|ds/boardB/top
diff ds boardA top ds boardC top --json|no data set boardC/top under ds; data sets there: boardA/top|ds/boardA/top
diff aoi boardA top ds boardA top --json|no folder aoi|aoi/boardA/top
TABLE
    ;;
  CheckAllJudgesEveryDataSet)
    # Two sound sets and one with a window file gone, in one root.
    for names in "boardA top" "boardB bottom" "boardC top"; do
      set -- $names
      run sample fleet --cameras 2 --outer "$1" --inner "$2" --force
      expect_rc 0 "sample $names"
    done
    rm fleet/Reference/boardB/bottom/Inspect/reference_window_3.png
    mkdir empty
    run check fleet --all --ccd 0 --jobs 2
    expect_rc 1 "check --all with a damaged set"
    expect_in err.txt "check: missing fleet/Reference/boardB/bottom/Inspect/reference_window_3.png"
    expect_in out.txt "check fleet --all: 3 data set(s), 1 of 3 data set(s) fail: boardB/bottom"
    # Each set's block is what its own check prints, in the order of list.
    for names in "boardA top" "boardB bottom" "boardC top"; do
      "$tool" check fleet $names --ccd 0 >alone.txt 2>/dev/null || true
      awk -v head="check fleet $names:" '$0 == head {on = 1} on && $0 == "" {exit} on' out.txt >block.txt
      cmp -s alone.txt block.txt || { diff alone.txt block.txt >&2; fail "the block of $names"; }
    done
    [ "$(grep '^check fleet ' out.txt | cut -d' ' -f3,4 | tr '\n' ,)" = "boardA top:,boardB bottom:,boardC top:,--all: 3," ] ||
      fail "the blocks are not in the order of list"
    # One document, an entry per set, each that set's own check document.
    run check fleet --all --ccd 0 --json
    expect_rc 1 "check --all --json with a damaged set"
    cp out.txt fleet.json
    "$python" "$here/validate-json.py" "$schema" fleet.json || fail "check --all JSON off the schema"
    "$tool" check fleet boardB bottom --ccd 0 --json >alone.json || true
    "$python" -c '
import json
d = json.load(open("fleet.json"))
alone = json.load(open("alone.json"))
assert d["command"] == "check" and d["dataSet"] == {"root": "fleet", "outer": None, "inner": None}
assert d["success"] is False and d["error"]["message"] == "1 of 3 data set(s) fail: boardB/bottom", d["error"]
r = d["result"]
assert r["summary"] == {"dataSets": 3, "sound": 2, "failing": 1}, r["summary"]
assert r["failing"] == [{"outer": "boardB", "inner": "bottom"}], r["failing"]
names = [(e["dataSet"]["outer"], e["dataSet"]["inner"]) for e in r["dataSets"]]
assert names == [("boardA", "top"), ("boardB", "bottom"), ("boardC", "top")], names
assert [e["success"] for e in r["dataSets"]] == [True, False, True]
b = r["dataSets"][1]
assert b["result"] == alone["result"] and b["error"] == alone["error"], "not the set'"'"'s own document"
assert b["log"], "the set'"'"'s own log lines are missing"
' || fail "the fleet document"
    # The other options apply to every set; one job at a time gives the same.
    run check fleet --all --ccd 1 --purpose learn --require-sealed --jobs 1 --json
    expect_rc 1 "check --all --require-sealed of unsealed sets"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "check --all options JSON off the schema"
    "$python" -c '
import json
r = json.load(open("out.txt"))["result"]
assert r["summary"] == {"dataSets": 3, "sound": 0, "failing": 3}, r["summary"]
for e in r["dataSets"]:
    assert e["result"]["cameras"] == [1] and e["result"]["purposes"] == ["learn"], e["result"]
' || fail "the options of every set"
    run sample fleet --cameras 2 --outer boardB --inner bottom --force
    run check fleet --all --ccd 0
    expect_rc 0 "check --all of sound sets"
    expect_in out.txt "check fleet --all: 3 data set(s), every one sound"
    # A set named like an option is judged as a set, and a flag given as
    # false stays off in every child.
    run sample named --cameras 1 --scale 1 --outer A --inner=--help
    run check named --all --ccd 0 --json
    expect_rc 0 "check --all of a set named --help"
    "$python" -c '
import json
d = json.load(open("out.txt"))["result"]["dataSets"][0]
assert d["dataSet"]["inner"] == "--help" and d["success"] and d["result"] is not None, d
' || fail "the fleet did not judge the set named --help"
    run check named --all --ccd 0 --json=false
    expect_rc 0 "check --all --json=false"
    expect_in out.txt "check named --all: 1 data set(s), every one sound"
    if grep -q '"schemaVersion"' out.txt; then fail "check --all --json=false printed documents"; fi
    # The children log where this run does: the place is said once.
    run check fleet --all --ccd 0 --verbose
    expect_rc 0 "check --all --verbose of sound sets"
    [ "$(grep -c 'the log is in' err.txt)" = 1 ] || { cat err.txt >&2; fail "check --all --verbose says where the log is more than once"; }
    # A root without data sets, or none at all: one line, or a document.
    # arguments | the one line
    while IFS='|' read -r arguments line; do
      eval "run check $arguments"
      expect_rc 1 "check $arguments"
      [ "$(cat err.txt)" = "check: $line" ] || { cat err.txt >&2; fail "not one line for: $arguments"; }
      [ ! -s out.txt ] || fail "output for: $arguments"
      eval "run check $arguments --json"
      expect_rc 1 "check $arguments --json"
      "$python" "$here/validate-json.py" "$schema" out.txt || fail "off the schema: $arguments --json"
      "$python" -c '
import json, sys
d = json.load(open("out.txt"))
assert d["success"] is False and d["result"] is None and d["error"]["message"] == sys.argv[1], d
assert d["dataSet"]["outer"] is None
' "$line" || fail "the document of: $arguments"
    done <<'TABLE'
empty --all|no data set under empty
nowhere --all --jobs 3|no folder nowhere
TABLE
    # arguments | the refusal
    while IFS='|' read -r arguments line; do
      eval "run check $arguments"
      expect_rc 2 "check $arguments"
      expect_in err.txt "check: $line"
      [ ! -s out.txt ] || fail "output for: $arguments"
    done <<'TABLE'
fleet boardA --all|--all judges every data set under ROOT: give ROOT alone
fleet boardA top --jobs 2|--jobs works with --all only
fleet --all --jobs 0|--jobs needs a whole number from 1 to 1024, not "0"
fleet|OUTER is required, or --all for every data set under ROOT
fleet boardA|INNER is required, or --all for every data set under ROOT
fleet --all --ccd x|--ccd needs a camera index or all, not "x"
fleet --all --purpose inspect --settings-folder s|--settings-folder is read by temporarily-inspect only
TABLE
    ;;
  BudgetRefusalNamesItsVariable)
    sample
    cause="ds/Reference/boardA/top/Inspect/panel_image.png: declares 2048x1408 = 2.9 Mpx, above the image budget of 1 Mpx (PCB_MAX_IMAGE_PIXELS)"
    export PCB_MAX_IMAGE_PIXELS=1000000
    run check ds boardA top --ccd 0 --purpose inspect
    expect_rc 1 "check under a small image budget"
    expect_in err.txt "check: refused: budget $cause"
    expect_in out.txt "  REFUSED: BUDGET   $cause"
    ! grep -q "cannot be decoded" out.txt || fail "a budget refusal called undecodable"
    run check ds boardA top --ccd 0 --purpose inspect --json
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "check JSON off the schema"
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 1 "load under a small image budget"
    expect_in err.txt "(PCB_MAX_IMAGE_PIXELS)"
    unset PCB_MAX_IMAGE_PIXELS
    # variable | its value | the one line the tool refuses it with
    while IFS='|' read -r variable value line; do
      for command in "check ds boardA top" "load ds boardA top --purpose inspect --ccd 0 --json"; do
        env "$variable=$value" "$tool" $command >out.txt 2>err.txt && rc=0 || rc=$?
        expect_rc 2 "$variable=$value $command"
        [ "$(cat err.txt)" = "${command%% *}: $line" ] || { cat err.txt >&2; fail "not one line for $variable=$value"; }
      done
    done <<'TABLE'
PCB_MAX_IMAGE_PIXELS|abc|PCB_MAX_IMAGE_PIXELS=abc is not a positive whole number, the default 268435456 is used
PCB_MAX_JSON_BYTES|0|PCB_MAX_JSON_BYTES=0 is not a positive whole number, the default 67108864 is used
PCB_COORDINATE_BOUND_FACTOR|-1|PCB_COORDINATE_BOUND_FACTOR=-1 is not a positive whole number, the default 8 is used
TABLE
    ;;
  LogGoesUnderTheStateFolder)
    sample
    unset PCB_LOG_FOLDER
    load="load ds boardA top --purpose learn --ccd 0"
    # environment | extra arguments | where the log goes
    while IFS='|' read -r environment arguments log; do
      rm -rf DebugMessage state home named given
      eval "env -u XDG_STATE_HOME -u PCB_LOG_FOLDER $environment \"\$tool\" $load $arguments --verbose" >out.txt 2>err.txt
      [ -s "$log" ] || { ls -R >&2; fail "no log at $log for: $environment $arguments"; }
      expect_in err.txt "load: the log is in $log"
      [ ! -e DebugMessage ] || fail "the log went to the working folder for: $environment $arguments"
    done <<TABLE
XDG_STATE_HOME=$work/state||$work/state/pcb-offline-data/Tarnwick.log
HOME=$work/home||$work/home/.local/state/pcb-offline-data/Tarnwick.log
HOME=$work/home XDG_STATE_HOME=relative||$work/home/.local/state/pcb-offline-data/Tarnwick.log
XDG_STATE_HOME=$work/state PCB_LOG_FOLDER=$work/named||$work/named/Tarnwick.log
PCB_LOG_FOLDER=$work/named|--log-folder $work/given|$work/given/Tarnwick.log
TABLE
    ;;
  ProgressOnlyOnATerminal)
    # command | a step of its progress
    while IFS='|' read -r command step; do
      rm -rf ds
      [ "${command%% *}" = sample ] || sample
      run $command
      ! grep -qF "$step" err.txt || fail "progress of $command on a standard error that is a file"
      rm -rf ds
      [ "${command%% *}" = sample ] || sample
      # script(1) gives the command a terminal; its standard output stays out.
      script -qec "\"$tool\" $command >/dev/null" /dev/null >tty.txt </dev/null || true
      expect_in tty.txt "$step"
    done <<'TABLE'
check ds boardA top --ccd 0|check: purpose call 1 of 7
check ds --all --ccd 0|check: checked 1 of 1 data sets
view ds boardA top --ccd 0 -o page.html|view: drawing the page
sample ds --cameras 1 --scale 2|sample: writing 1200 windows
TABLE
    ;;
  SealWritesTheManifestOfEverySet)
    sample
    run seal ds boardA top
    expect_rc 0 "seal"
    expect_in out.txt "sealed $inspect_folder: generation "
    expect_in out.txt "sealed $learn_folder: generation "
    for folder in "$inspect_folder" "$learn_folder"; do
      [ -f "$folder/reference_manifest.json" ] || fail "no manifest in $folder"
      [ ! -e "$folder/.reference_manifest.json.tmp" ] || fail "the temporary manifest is left in $folder"
    done
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 0 "load of a sealed set"
    # A file of another generation: the load fails naming it.
    cp "$inspect_folder/reference_window_2.png" "$inspect_folder/reference_window_3.png"
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 1 "load of a set whose file is not its manifest's"
    expect_in err.txt "file $inspect_folder/reference_window_3.png does not match the set's manifest"
    # Sealed again, the set as it is now loads.
    run seal ds boardA top
    expect_rc 0 "seal again"
    run load ds boardA top --purpose inspect --ccd 0
    expect_rc 0 "load of the set sealed again"
    run seal ds boardB top
    expect_rc 1 "seal of a data set without reference folders"
    expect_in err.txt "seal: no reference folder in ds/Reference/boardB/top"
    ;;
  CheckReportsTheSeal)
    sample
    run check ds boardA top --purpose inspect --ccd 0
    expect_rc 0 "check of an unsealed set"
    expect_in out.txt "reference set $inspect_folder: unsealed"
    run check ds boardA top --purpose inspect --ccd 0 --require-sealed
    expect_rc 1 "check of an unsealed set with --require-sealed"
    expect_in err.txt "check: reference set $inspect_folder: unsealed"
    run seal ds boardA top
    expect_rc 0 "seal"
    run check ds boardA top --require-sealed
    expect_rc 0 "check of a sealed set"
    expect_in out.txt "reference set $inspect_folder: sealed and verified, generation "
    expect_in out.txt "reference set $learn_folder: sealed and verified, generation "
    cp "$inspect_folder/reference_window_2.png" "$inspect_folder/reference_window_3.png"
    run check ds boardA top --purpose inspect --ccd 0 --json
    expect_rc 1 "check of a set whose file is not its manifest's"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "check JSON off the schema"
    FOLDER="$inspect_folder" "$python" -c '
import json, os
d = json.load(open("out.txt"))
seal = d["result"]["referenceSets"][0]["seal"]
assert seal["state"] == "mismatched", seal
assert seal["file"] == os.environ["FOLDER"].replace("/", "\\\\") + "\\\\reference_window_3.png", seal
assert seal["reason"] == "does not match the set\x27s manifest", seal
assert d["success"] is False
' || fail "the JSON report of a mismatched seal"
    echo '{"generation": ' >"$inspect_folder/reference_manifest.json"
    run check ds boardA top --purpose inspect --ccd 0
    expect_rc 1 "check of a set with a damaged manifest"
    expect_in out.txt "sealed, DAMAGED manifest: file "
    ;;
  PublishInstallsWholeSets)
    sample
    cp -r ds/Reference/boardA/top prepared
    run publish prepared ds boardA top
    expect_rc 0 "publish"
    expect_in out.txt "published prepared/Inspect as $inspect_folder: generation "
    expect_in out.txt "published prepared/Learn as $learn_folder: generation "
    [ -z "$(ls -A ds/Reference/boardA/top | grep -v '^Inspect$' | grep -v '^Learn$')" ] ||
      { ls -la ds/Reference/boardA/top >&2; fail "publish left a folder beside the sets"; }
    [ ! -e prepared/Inspect/reference_manifest.json ] || fail "publish sealed its source"
    run check ds boardA top --require-sealed
    expect_rc 0 "check of the published sets"
    expect_in out.txt "reference set $inspect_folder: sealed and verified"
    # Into a data set without reference folders: moved in.
    run publish prepared ds boardB top
    expect_rc 0 "publish into a new data set"
    expect_in out.txt "published prepared/Inspect as ds/Reference/boardB/top/Inspect: generation "
    [ -f ds/Reference/boardB/top/Learn/reference_manifest.json ] || fail "no manifest in the new set"
    run publish nowhere ds boardA top
    expect_rc 1 "publish of a folder without sets"
    expect_in err.txt "publish: no Inspect or Learn folder in nowhere"
    run check ds boardA top --require-sealed
    expect_rc 0 "check after a publish that failed"
    ;;
  SealWritesAJsonDocumentAlsoOnFailure)
    sample
    run seal ds boardA top --json
    expect_rc 0 "seal --json"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "seal JSON off the schema"
    INSPECT="$inspect_folder" LEARN="$learn_folder" "$python" -c '
import json, os
d = json.load(open("out.txt"))
assert d["command"] == "seal" and d["success"] is True and d["error"] is None, d
sets = d["result"]["referenceSets"]
assert [s["folder"] for s in sets] == [os.environ["INSPECT"], os.environ["LEARN"]], sets
assert all(s["sealed"] and s["generation"] and s["error"] is None for s in sets), sets
' || fail "the JSON document of a seal"
    # One folder that cannot take its manifest: the other is sealed all the same.
    mkdir "$inspect_folder/.reference_manifest.json.tmp"
    run seal ds boardA top --json
    expect_rc 1 "seal --json of a folder that cannot be sealed"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "failed seal JSON off the schema"
    expect_in err.txt "seal: cannot write "
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["success"] is False and d["error"]["tag"] == "seal", d
assert d["error"]["message"].startswith("cannot write "), d
inspect, learn = d["result"]["referenceSets"]
assert not inspect["sealed"] and inspect["generation"] is None, inspect
assert inspect["error"] == d["error"]["message"], inspect
assert learn["sealed"] and learn["error"] is None, learn
' || fail "the JSON document of a seal that failed"
    run seal ds boardB top --json
    expect_rc 1 "seal --json of a data set without reference folders"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "empty seal JSON off the schema"
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["success"] is False and d["result"]["referenceSets"] == [], d
assert d["error"] == {"tag": "seal", "message": "no reference folder in ds/Reference/boardB/top"}, d
' || fail "the JSON document of a seal without reference folders"
    ;;
  PublishWritesAJsonDocumentAlsoOnFailure)
    sample
    cp -r ds/Reference/boardA/top prepared
    run publish prepared ds boardA top --json
    expect_rc 0 "publish --json"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "publish JSON off the schema"
    INSPECT="$inspect_folder" "$python" -c '
import json, os
d = json.load(open("out.txt"))
assert d["command"] == "publish" and d["success"] is True and d["error"] is None, d
assert d["result"]["source"] == "prepared", d
inspect, learn = d["result"]["referenceSets"]
assert inspect["name"] == "Inspect" and learn["name"] == "Learn", d
assert inspect["source"] == "prepared/Inspect" and inspect["folder"] == os.environ["INSPECT"], inspect
for s in (inspect, learn):
    assert s["published"] and s["generation"] and s["swap"] and s["error"] is None, s
' || fail "the JSON document of a publish"
    run check ds boardA top --require-sealed
    expect_rc 0 "check of the sets published with --json"
    # A data set whose board folder is a file: no set can be installed.
    mkdir -p ds/Reference/boardC
    : >ds/Reference/boardC/top
    run publish prepared ds boardC top --json
    expect_rc 1 "publish --json into a folder that cannot be made"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "failed publish JSON off the schema"
    expect_in err.txt "publish: cannot create "
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["success"] is False and d["error"]["tag"] == "publish", d
assert d["error"]["message"].startswith("cannot create "), d
sets = d["result"]["referenceSets"]
assert len(sets) == 2 and not any(s["published"] for s in sets), sets
assert all(s["generation"] is None and s["swap"] is None and s["error"] for s in sets), sets
' || fail "the JSON document of a publish that failed"
    run publish nowhere ds boardA top --json
    expect_rc 1 "publish --json of a folder without sets"
    "$python" "$here/validate-json.py" "$schema" out.txt || fail "empty publish JSON off the schema"
    "$python" -c '
import json
d = json.load(open("out.txt"))
assert d["success"] is False and d["result"]["referenceSets"] == [], d
assert d["error"] == {"tag": "publish", "message": "no Inspect or Learn folder in nowhere"}, d
' || fail "the JSON document of a publish without sets"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
