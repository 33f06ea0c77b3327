#!/usr/bin/env python3
"""Prints the figures table of BENCHMARKS.md from one pcb_bench JSON run.

Usage: pcb_bench --benchmark_format=json --benchmark_out=run.json; ratios.py run.json
"""
import json
import sys


def main(path):
    runs = json.load(open(path))["benchmarks"]
    ms = {r["name"].replace("/real_time", "").replace("/iterations:1", ""): r for r in runs}

    def t(name):
        r = ms.get(name)
        return None if r is None else r["real_time"]  # milliseconds

    print("| size | windows | cold ms | decode floor ms | cold / floor | warm ms | status floor ms"
          " | warm / floor | convert 1 thread ms | convert all ms | speed-up | cold us/window"
          " | cold peak MiB | RSS after 20 reloads MiB |")
    print("|" + "---|" * 14)
    for size in ("small", "medium", "large"):
        cold, floor = t("ColdInspect/" + size), t("DecodeFloor/" + size)
        warm, status = t("WarmInspect/" + size), t("StatusQueryFloor/" + size)
        ones = [n for n in ms if n.startswith("Convert/%s/threads:" % size)]
        if cold is None or not ones:
            continue
        ones.sort(key=lambda n: int(n.rsplit(":", 1)[1]))
        one, many = t(ones[0]), t(ones[-1])
        windows = int(ms["ColdInspect/" + size]["windows"])
        mem = ms.get("Memory/" + size, {})
        print("| %s | %d | %.1f | %.1f | %.2f | %.3f | %.3f | %.2f | %.1f | %.1f | %.2f (%s threads) | %.2f"
              " | %.0f | %.0f |" % (
                  size, windows, cold, floor, cold / floor, warm, status, warm / status, one, many,
                  one / many, ones[-1].rsplit(":", 1)[1], cold * 1000.0 / max(windows, 1),
                  mem.get("cold_peak_MiB", 0), mem.get("after_20_reloads_MiB", 0)))
    print()
    print("| from | to | added windows | added cold ms | cold us per added window |")
    print("|---|---|---|---|---|")
    sizes = [s for s in ("small", "medium", "large") if "ColdInspect/" + s in ms]
    for a, b in zip(sizes, sizes[1:]):
        wa, wb = (int(ms["ColdInspect/" + x]["windows"]) for x in (a, b))
        ca, cb = t("ColdInspect/" + a), t("ColdInspect/" + b)
        print("| %s | %s | %d | %.1f | %.2f |" % (a, b, wb - wa, cb - ca,
                                                 (cb - ca) * 1000.0 / max(wb - wa, 1)))
    print()
    print("| step | " + " | ".join(("small", "medium", "large")) + " |")
    print("|---|---|---|---|")
    steps = sorted({n.split("/")[1] for n in ms if n.startswith("Split/")})
    for step in steps:
        cells = []
        for size in ("small", "medium", "large"):
            v = t("Split/%s/%s" % (step, size))
            cells.append("-" if v is None else "%.2f" % v)
        print("| %s ms | %s |" % (step, " | ".join(cells)))


if __name__ == "__main__":
    main(sys.argv[1])
