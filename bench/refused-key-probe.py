#!/usr/bin/python3
"""Time and peak memory of check on a large refused JSON document.

Writes a sample data set with the built tool, then replaces one file by a
large document that its reader refuses at one key, with a wide array of
numbers beside it (60 MB by default, within the 64 MiB JSON budget), and runs
check on it. Reports the document's size, check's wall time and its peak
resident memory, and the refused key check named. The probe that finds the
key reads the document a few times per level of that key, never once per
value, so the time stays near that of a load of the file.

Usage: bench/refused-key-probe.py path/to/pcb-offline-data [--megabytes M]
       [--file settings|stage1]
"""

import argparse
import json
import os
import resource
import subprocess
import tempfile
import time

FILES = {
    # file, the key made refused, its refused value
    "settings": ("ds/Settings/boardA/top/PCBOnlineSettings.json", ["GlobalSettings", "winBorder"],
                 "wide"),
    "stage1": ("ds/Learn/boardA/top/Stage1/ccd0.json", ["cameraCenter"], "x"),
}


def write_document(path, keys, refused, megabytes):
    with open(path) as existing:
        document = json.load(existing)
    node = document
    for key in keys[:-1]:
        node = node.setdefault(key, {})
    node[keys[-1]] = refused
    # "0," per value: half a value per byte.
    # Before the refused key in key order: a probe per value meets it first.
    document["Extra"] = [0] * (megabytes * 1024 * 1024 // 2 - 64)
    with open(path, "w") as out:
        json.dump(document, out, separators=(",", ":"))
    return os.path.getsize(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--megabytes", type=int, default=60)
    parser.add_argument("--file", choices=sorted(FILES), default="settings")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([tool, "sample", "ds", "--cameras", "1"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
        path, keys, refused = FILES[args.file]
        size = write_document(os.path.join(work, path), keys, refused, args.megabytes)
        start = time.monotonic()
        done = subprocess.run([tool, "check", "ds", "boardA", "top", "--ccd", "0", "--json"],
                              cwd=work, capture_output=True, text=True)
        seconds = time.monotonic() - start
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        files = json.loads(done.stdout)["result"]["files"]
        named = [f["keyPath"] for f in files if f["path"] == path]
        print(f"document      {size / 1e6:.1f} MB ({path})")
        print(f"check         {seconds:.2f} s, exit {done.returncode}")
        print(f"peak memory   {peak:.0f} MB resident")
        print(f"refused key   {named[0] if named else None}")


if __name__ == "__main__":
    main()
