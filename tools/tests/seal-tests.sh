#!/usr/bin/env bash
# Runs one check of the tool's sealed reference sets (seal, check of a seal,
# publish) in a fresh temporary folder, the working folder.
# Usage: seal-tests.sh CASE path/to/pcb-offline-data
set -euo pipefail

case_name=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)
schema="$here/../../docs/pcb-offline-data.schema.json"
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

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

expect_rc() {
  [ "$rc" -eq "$1" ] || { cat out.txt err.txt >&2; fail "exit code $rc, expected $1 for: $2"; }
}

expect_in() {
  grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "\"$2\" not in $1"; }
}

sample() {
  run sample ds --cameras 1
  expect_rc 0 "sample"
}

inspect_folder=ds/Reference/boardA/top/Inspect
learn_folder=ds/Reference/boardA/top/Learn

case "$case_name" in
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
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
