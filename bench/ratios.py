#!/usr/bin/env python3
"""Prints the figures tables of BENCHMARKS.md from one pcb_bench JSON run.

Usage: pcb_bench --benchmark_format=json --benchmark_out=run.json; ratios.py run.json

A benchmark run in repetitions (the fresh-process loads) counts by the median
of its repetitions; every other one by its one result.
"""
import json
import re
import sys

SIZES = ("small", "medium", "large")


def base_name(run):
    name = run.get("run_name", run["name"])
    return re.sub(r"/(real_time|manual_time|iterations:\d+|repeats:\d+)", "", name)


def load(path):
    runs = json.load(open(path))["benchmarks"]
    figures = {}
    for run in runs:
        name = base_name(run)
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                figures[name] = run
        elif name not in figures or figures[name].get("run_type") != "aggregate":
            figures[name] = run
    return figures


def header(cells):
    """Prints the head row of a table and the row under it."""
    print("| " + " | ".join(cells) + " |")
    print("|" + "---|" * len(cells))


def print_warm_table(t, counter):
    """The warm call against its two floors, for the sizes the run called warm."""
    sizes = [s for s in SIZES if t("WarmInspect/" + s) is not None]
    if not sizes:
        return
    print()
    header(["size", "warm ms", "status floor ms", "warm / status floor", "warm floor ms",
            "warm / warm floor", "warm floor files", "warm floor log lines"])
    for size in sizes:
        warm = t("WarmInspect/" + size)
        status, floor = t("StatusQueryFloor/" + size), t("WarmFloor/" + size)
        print("| %s | %.4f | %s | %s | %s | %s | %d | %d |" % (
            size, warm, "-" if status is None else "%.4f" % status,
            "-" if not status else "%.2f" % (warm / status),
            "-" if floor is None else "%.4f" % floor, "-" if not floor else "%.2f" % (warm / floor),
            counter("WarmFloor/" + size, "files"), counter("WarmFloor/" + size, "log_lines")))


def main(path):
    ms = load(path)

    def t(name):
        r = ms.get(name)
        return None if r is None else r["real_time"]  # milliseconds

    def counter(name, key):
        return ms.get(name, {}).get(key, 0)

    def threaded(prefix, size):
        names = [n for n in ms if n.startswith("%s/%s/threads:" % (prefix, size))]
        names.sort(key=lambda n: int(n.rsplit(":", 1)[1]))
        if not names:
            return None, None, "-"
        return t(names[0]), t(names[-1]), names[-1].rsplit(":", 1)[1]

    def ratio(a, b):
        return "-" if a is None or not b else "%.2f" % (a / b)

    def num(v, fmt="%.1f"):
        return "-" if v is None else fmt % v

    # The sizes the run loaded; the tables leave the others out.
    sizes = [s for s in SIZES if "ColdInspect/" + s in ms]

    header(["size", "windows", "first-load cold ms", "imread floor ms", "cold / imread floor",
            "fast floor ms", "cold / fast floor", "reload ms", "reload / imread floor",
            "warm ms", "status floor ms", "warm / status floor"])
    for size in sizes:
        cold = t("ColdInspect/" + size)
        floor, fast = t("DecodeFloor/" + size), t("FastDecodeFloor/" + size)
        reload = t("ReloadInspect/" + size)
        warm, status = t("WarmInspect/" + size), t("StatusQueryFloor/" + size)
        print("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            size, counter("ColdInspect/" + size, "windows"), num(cold), num(floor),
            ratio(cold, floor), num(fast), ratio(cold, fast), num(reload), ratio(reload, floor),
            num(warm, "%.3f"), num(status, "%.3f"), ratio(warm, status)))
    print()
    header(["size", "convert 1 thread ms", "convert all ms", "convert speed-up",
            "labels 1 thread ms", "labels all ms", "labels speed-up", "cold us/window",
            "reload us/window", "cold peak MiB", "RSS after 60 reloads MiB",
            "region of a first load MiB"])
    for size in sizes:
        cold = t("ColdInspect/" + size)
        c1, cn, cthreads = threaded("Convert", size)
        l1, ln, lthreads = threaded("Labels", size)
        windows = max(counter("ColdInspect/" + size, "windows"), 1)
        reload = t("ReloadInspect/" + size)
        mem = "Memory/" + size
        print("| %s | %s | %s | %s (%s threads) | %s | %s | %s (%s threads) | %.2f | %s | %.0f | %.0f"
              " | %.0f |" % (
                  size, num(c1), num(cn), ratio(c1, cn), cthreads, num(l1), num(ln),
                  ratio(l1, ln), lthreads, cold * 1000.0 / windows,
                  "-" if reload is None else "%.2f" % (reload * 1000.0 / windows),
                  counter(mem, "cold_peak_MiB"), counter(mem, "after_60_reloads_MiB"),
                  counter(mem, "cold_region_MiB")))
    print()
    header(["from", "to", "cold us/window, from", "cold us/window, to", "change",
            "added windows", "added cold ms", "cold us per added window"])
    for a, b in zip(sizes, sizes[1:]):
        wa, wb = (max(counter("ColdInspect/" + x, "windows"), 1) for x in (a, b))
        ca, cb = t("ColdInspect/" + a), t("ColdInspect/" + b)
        pa, pb = ca * 1000.0 / wa, cb * 1000.0 / wb
        print("| %s | %s | %.2f | %.2f | %+.0f %% | %d | %.1f | %.2f |" % (
            a, b, pa, pb, 100.0 * (pb - pa) / pa, wb - wa, cb - ca,
            (cb - ca) * 1000.0 / max(wb - wa, 1)))
    print()
    header(["step", *SIZES])
    steps = sorted({n.split("/")[1] for n in ms if n.startswith("Split/")})
    for step in steps:
        cells = []
        for size in SIZES:
            v = t("Split/%s/%s" % (step, size))
            cells.append("-" if v is None else "%.2f" % v)
        print("| %s ms | %s |" % (step, " | ".join(cells)))
    print_warm_table(t, counter)


if __name__ == "__main__":
    main(sys.argv[1])
