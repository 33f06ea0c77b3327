#!/usr/bin/python3
"""Wall time of the tool's commands on one large sample set.

Writes a sample data set with the built tool (scale 220 by default: 132,000
windows) once, timing that write, then runs load, check and view on it, each
several times in a fresh process, and prints a table of the medians with each
command's ratio to the median load of the same run. The commands run one
after the other, never at once, so each has the machine to itself.

Usage: bench/tool-commands.py path/to/pcb-offline-data [--scale S] [--runs N]
       [--keep DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

# name, the command's arguments after the tool (the set is "ds boardA top")
COMMANDS = (
    ("load", ["load", "ds", "boardA", "top", "--purpose", "inspect", "--ccd", "0"]),
    ("check", ["check", "ds", "boardA", "top", "--purpose", "inspect", "--ccd", "0"]),
    ("view", ["view", "ds", "boardA", "top", "--ccd", "0", "-o", "page.html"]),
)


def timed_run(args, cwd):
    """Seconds one run of `args` took; the log stays in `cwd`."""
    start = time.monotonic()
    subprocess.run(args + ["--log-folder", "DebugMessage"], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--scale", type=int, default=220)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", help="write the set into this folder and keep it")
    options = parser.parse_args()
    tool = os.path.abspath(options.tool)
    work = options.keep or tempfile.mkdtemp(prefix="pcb-tool-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        shutil.rmtree(os.path.join(work, "ds"), ignore_errors=True)
        sample = timed_run([tool, "sample", "ds", "--scale", str(options.scale)], work)
        medians = {}
        for name, args in COMMANDS:
            medians[name] = statistics.median(
                timed_run([tool] + args, work) for _ in range(options.runs))
        print(f"scale {options.scale}, median of {options.runs} fresh processes")
        print("| command | seconds | x load |")
        print("|---|---|---|")
        print(f"| sample --scale {options.scale} | {sample:.2f} | - |")
        for name, _ in COMMANDS:
            print(f"| {name} | {medians[name]:.2f} | {medians[name] / medians['load']:.2f} |")
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
