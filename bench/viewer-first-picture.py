#!/usr/bin/python3
"""Time to the first picture of the viewer page in headless Chromium.

Writes a sample data set with the built tool (scale 220 by default: 132,000
windows), writes its viewer page, then opens the page several times, each in
a fresh browser profile, and reports the page's size, how long the view
command took, and the page's own marks from the start of navigation: script
start, data parsed, unpacked, indexed, tiles decoded, first picture drawn
(data-ready), and the contour lines unpacked afterwards.

Usage: bench/viewer-first-picture.py path/to/pcb-offline-data [--scale S]
       [--runs N] [--keep DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

MARKS = ("viewer-start", "viewer-parsed", "viewer-unpacked", "viewer-indexed", "viewer-tiles",
         "viewer-drawn", "viewer-details")


def timed_run(*args, cwd):
    start = time.monotonic()
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def open_once(page, work):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900",
                 "--user-data-dir=" + tempfile.mkdtemp(dir=work)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    try:
        driver.get("file://" + page)
        deadline = time.monotonic() + 120
        while driver.execute_script("return document.body.dataset.details") != "1":
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not finish within 120 s")
            time.sleep(0.02)
        return driver.execute_script(
            "const out = {};"
            "for (const m of performance.getEntriesByType('mark')) out[m.name] = m.startTime;"
            "return out;")
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--scale", type=int, default=220)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep", help="write the set and the page here and keep them")
    args = parser.parse_args()
    tool = os.path.realpath(args.tool)
    work = args.keep or tempfile.mkdtemp(prefix="pcb-viewer-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        print(f"sample --scale {args.scale}: "
              f"{timed_run(tool, 'sample', 'ds', '--scale', str(args.scale), cwd=work):.1f} s")
        seconds = timed_run(tool, "view", "ds", "boardA", "top", "--ccd", "0", "-o", "view.html",
                            cwd=work)
        page = os.path.join(work, "view.html")
        print(f"view: {seconds:.1f} s, page {os.path.getsize(page) / 1e6:.1f} MB")
        runs = [open_once(page, work) for _ in range(args.runs)]
        print(f"ms from navigation start, median of {args.runs} runs (min .. max):")
        for mark in MARKS:
            values = [run[mark] for run in runs if mark in run]
            print(f"  {mark:16} {statistics.median(values):7.0f}"
                  f"   ({min(values):.0f} .. {max(values):.0f})")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
