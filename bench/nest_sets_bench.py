#!/usr/bin/python3
"""Density of laymor-nest on the public strip-packing sets, every layout checked by shapely.

    nest_sets_bench.py LAYMOR_NEST [--times 20,60] [--seeds 0,1] [--sets DIR] [--jobs 3]
                       [--only shirts,swim] [--scaled HEIGHT] [--copies K] [--threads N]

Runs laymor-nest on each set of ../shared/nesting-sets/ (from the source tree's parent)
for every time and seed, one core per run and at most --jobs runs at once, and checks
every layout on its own: every piece placed, every piece inside the strip to 1e-9 of its
height, only allowed turns, no two pieces overlapping (any intersection area above 0 that
GEOS finds). It prints density / best-known per set and time: the better seed and the
mean over the seeds, and the mean over the sets of each (every run counted), and how
close the longest run (or any method within a run) came to the run's time limit, naming
every run past it by more than 2 %, and the runs in which the program found a method's marker
unsound (pieces sharing area or past the strip as written) and left it, and the share of
its core each run had (other work on the machine takes it). A layout that fails the check counts 0. With --scaled
the sets are first made into copies scaled to a strip HEIGHT high with four turns allowed
(the large-coordinate sets); --copies K asks for every piece K times (sets of 20-200
pieces at 2). With --threads each run's strip shrinking takes N cores (independent
searches); --jobs counts runs, so keep jobs x threads within the cores you may use. With
--cores each run is pinned (taskset) to one of the listed cores of its own, as many runs at
once as cores are listed.

Fails (exit 2) when the sets folder or shapely is absent: a run it cannot check is no figure.
"""

import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def default_sets():
    # ../shared/nesting-sets/ beside the source tree (a worktree may sit one level deeper).
    top = os.path.normpath(os.path.join(HERE, ".."))
    for up in (os.path.dirname(top), os.path.dirname(os.path.dirname(top))):
        path = os.path.join(up, "shared", "nesting-sets")
        if os.path.isdir(path):
            return path
    return os.path.join(os.path.dirname(top), "shared", "nesting-sets")


DEFAULT_SETS = default_sets()


def load_best(sets_dir):
    best = {}
    with open(os.path.join(sets_dir, "best-known.tsv")) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                best[parts[0]] = float(parts[1]) / 100.0
    return best


def scaled_copy(src, height, out_dir, copies=1):
    """A copy whose strip is `height` high (unscaled when 0), every piece scaled alike, four
    turns allowed, every demand `copies` times over."""
    with open(src) as f:
        inst = json.load(f)
    factor = height / inst["strip_height"] if height > 0 else 1.0
    inst["strip_height"] = inst["strip_height"] * factor
    for item in inst["items"]:
        item["demand"] = item["demand"] * copies
        if height > 0:
            item["allowed_orientations"] = [0.0, 90.0, 180.0, 270.0]
        item["shape"] = {"type": "simple_polygon", "data": [[x * factor, y * factor] for x, y in outer_ring(item)]}
    path = os.path.join(out_dir, os.path.basename(src))
    with open(path, "w") as f:
        json.dump(inst, f)
    return path


def outer_ring(item):
    """The item's outer ring: a polygon's holes are left out by laymor-nest."""
    data = item["shape"]["data"]
    return data["outer"] if isinstance(data, dict) else data


def check_layout(inst, layout):
    """Density of a sound layout, or (0, reason)."""
    from shapely.geometry import Polygon
    from shapely import affinity

    height = inst["strip_height"]
    items = {item["id"]: item for item in inst["items"]}
    demand = {item["id"]: item["demand"] for item in inst["items"]}
    placed = {}
    polys = []
    for p in layout["placements"]:
        item = items.get(p["item_id"])
        if item is None:
            return 0.0, "unknown item %s" % p["item_id"]
        placed[p["item_id"]] = placed.get(p["item_id"], 0) + 1
        turn = p["rotation"] % 360.0
        if not any(abs(((turn - a) + 180.0) % 360.0 - 180.0) < 1e-6 for a in item["allowed_orientations"]):
            return 0.0, "item %s turned %.6f" % (p["item_id"], p["rotation"])
        poly = Polygon(outer_ring(item))
        poly = affinity.rotate(poly, p["rotation"], origin=(0, 0))
        poly = affinity.translate(poly, p["translation"][0], p["translation"][1])
        polys.append(poly)
    for i, n in demand.items():
        if placed.get(i, 0) != n:
            return 0.0, "item %s placed %d of %d" % (i, placed.get(i, 0), n)
    tol = 1e-9 * height
    length = 0.0
    for poly in polys:
        x0, y0, x1, y1 = poly.bounds
        if y0 < -tol or y1 > height + tol or x0 < -tol:
            return 0.0, "piece outside the strip (%.3g, %.3g)" % (y0, y1 - height)
        length = max(length, x1)
    from shapely.strtree import STRtree

    tree = STRtree(polys)
    index = {id(p): k for k, p in enumerate(polys)}
    for k, poly in enumerate(polys):
        for other in tree.query(poly):
            j = index[id(other)] if not isinstance(other, int) else other
            if j <= k:
                continue
            area = poly.intersection(polys[j]).area
            if area > 0:
                return 0.0, "pieces %d and %d overlap by %.3g" % (k, j, area)
    total = sum(p.area for p in polys)
    return total / (length * height), ""


def run_one(program, path, seconds, seed, threads=1, cores=None):
    """The layout (None on failure), the program's output and the run's wall-clock seconds."""
    core = cores.get() if cores is not None else None
    try:
        return run_pinned(program, path, seconds, seed, threads, core)
    finally:
        if core is not None:
            cores.put(core)


def run_pinned(program, path, seconds, seed, threads, core):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "layout.json")
        cmd = [program, path, "--time", str(seconds), "--seed", str(seed), "--json", out]
        if threads > 1:
            cmd += ["--threads", str(threads)]
        if core is not None:
            cmd = ["taskset", "-c", str(core)] + cmd
        # The run's own wall clock from GNU time where there is one: this thread's clock also
        # counts the waits for the interpreter while other threads check layouts.
        timing = os.path.join(tmp, "seconds")
        if os.path.exists("/usr/bin/time"):
            cmd = ["/usr/bin/time", "-f", "%e %U %S", "-o", timing] + cmd
        start = time.monotonic()
        proc = subprocess.run(cmd, capture_output=True, text=True)
        elapsed = time.monotonic() - start
        cpu = None
        try:
            with open(timing) as f:
                wall, user, system = (float(v) for v in f.read().split()[-3:])
            elapsed, cpu = wall, user + system
        except (OSError, ValueError, IndexError):
            pass
        # The share of a core the run had: below 1 when other work on the machine took its
        # core from it (the density is then that of a shorter run).
        share = cpu / elapsed if cpu is not None and elapsed > 0 else None
        if proc.returncode != 0 or not os.path.exists(out):
            return None, (proc.stdout + proc.stderr).strip().splitlines()[-1:] or ["no output"], elapsed, share
        # The method lines are on stderr, the marker's line on stdout.
        with open(out) as f:
            return json.load(f), (proc.stdout + proc.stderr).strip(), elapsed, share


def method_seconds(text):
    """The seconds of each method line of laymor-nest's output ("... 8.6 s")."""
    found = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[-1] == "s" and line.startswith("  "):
            try:
                found.append(float(parts[-2]))
            except ValueError:
                pass
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--times", default="20,60")
    ap.add_argument("--seeds", default="0,1")
    ap.add_argument("--sets", default=DEFAULT_SETS)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--only", default="")
    ap.add_argument("--scaled", type=float, default=0.0)
    ap.add_argument("--threads", type=int, default=1)
    ap.add_argument("--copies", type=int, default=1)
    ap.add_argument("--cores", default="")
    args = ap.parse_args()
    cores = None
    if args.cores:
        import queue

        cores = queue.Queue()
        for c in args.cores.split(","):
            cores.put(int(c))
        args.jobs = cores.qsize()
    if not os.path.isdir(args.sets):
        print("nest_sets_bench: no sets folder at %s" % args.sets, file=sys.stderr)
        return 2
    try:
        import shapely  # noqa: F401
    except ImportError:
        print("nest_sets_bench: python3 shapely is not installed (apt-get install python3-shapely): "
              "the layouts cannot be checked", file=sys.stderr)
        return 2
    best = load_best(args.sets)
    names = sorted(best)
    if args.only:
        names = [n for n in names if n in args.only.split(",")]
    times = [int(t) for t in args.times.split(",")]
    seeds = [int(s) for s in args.seeds.split(",")]
    tmp = tempfile.TemporaryDirectory()
    paths = {}
    for n in names:
        src = os.path.join(args.sets, n + ".json")
        paths[n] = scaled_copy(src, args.scaled, tmp.name, args.copies) if args.scaled > 0 or args.copies > 1 else src
    insts = {n: json.load(open(paths[n])) for n in names}
    jobs = [(n, t, s) for t in times for n in names for s in seeds]
    results = {}
    # The time limit: every run (and every method in it) ends within 2 % of it.
    worst = (0.0, "")
    late = []
    unsound = []
    shares = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_one, args.program, paths[n], t, s, args.threads, cores): (n, t, s) for n, t, s in jobs}
        for fut in concurrent.futures.as_completed(futures):
            n, t, s = futures[fut]
            layout, text, elapsed, share = fut.result()
            if share is not None:
                shares.append(share)
            if layout is None:
                results[(n, t, s)] = (0.0, "no layout: %s" % text)
            else:
                results[(n, t, s)] = check_layout(insts[n], layout)
            longest = max([elapsed] + method_seconds(text if layout is not None else ""))
            if longest / t > worst[0]:
                worst = (longest / t, "%s %d s seed %d" % (n, t, s))
            if longest > 1.02 * t:
                late.append("%s %d s seed %d: %.2f s" % (n, t, s, longest))
            d, why = results[(n, t, s)]
            # Markers of a method the program itself found unsound and did not take.
            refused = text.count("not taken") if layout is not None else 0
            if refused:
                unsound.append("%s %d s seed %d: %d" % (n, t, s, refused))
            print("  %-9s %3d s seed %d: %6.2f %%  %6.2f s%s%s" % (n, t, s, 100 * d, elapsed,
                                                               "  cpu %.2f" % share if share is not None else "",
                                                               "  FAILED " + why if why else ""), flush=True)
    print("%-9s %s" % ("set", "  ".join("%3d s (best seed / mean)" % t for t in times)))
    better = {t: [] for t in times}
    every = {t: [] for t in times}
    for n in names:
        cells = []
        for t in times:
            ratios = [results[(n, t, s)][0] / best[n] for s in seeds]
            better[t].append(max(ratios))
            every[t].extend(ratios)
            cells.append("   %.3f / %.3f         " % (max(ratios), sum(ratios) / len(ratios)))
        print("%-9s %s" % (n, "".join(cells)))
    print("%-9s %s" % ("mean", "".join("   %.3f / %.3f         " % (sum(better[t]) / len(better[t]),
                                                                 sum(every[t]) / len(every[t])) for t in times)))
    failed = [k for k, (d, why) in results.items() if why]
    if failed:
        print("failed layouts (counted 0): %d of %d" % (len(failed), len(results)))
    if unsound:
        print("methods' markers the program found unsound (not taken): " + ", ".join(unsound))
    if shares:
        print("a run's share of its core: lowest %.2f, mean %.2f" % (min(shares), sum(shares) / len(shares)))
    print("time: the longest run or method took %.3f of its limit (%s)%s" %
          (worst[0], worst[1], "; past 2 %: " + ", ".join(late) if late else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
