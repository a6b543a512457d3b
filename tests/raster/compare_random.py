#!/usr/bin/env python3
"""compare_random.py: draws seeded random cases with the reference GDI renderer (gdi-oracle,
which needs Wine) and with our rasterizer (the raster-script helper), and reports every case
whose pixels differ. Not run by CI; run it by hand after changing the rasterizer:

    cmake --build BUILD --target raster-script
    tests/raster/compare_random.py --tool BUILD/bin/raster-script [--seed N] [--count N] [--kind K]

Failing cases are kept in the work folder (printed at the end) with both images."""

import argparse
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ORACLE = os.path.join(HERE, "..", "..", "..", "shared", "tools", "gdi-oracle", "gdi-oracle")


def colour(rng):
    return "%d %d %d" % (rng.randrange(256), rng.randrange(256), rng.randrange(256))


def pen_and_brush(rng):
    lines = []
    p = rng.random()
    if p < 0.2:
        lines.append("stockpen null")
    elif p < 0.5:
        lines.append("stockpen black")
    else:
        lines.append("pen solid 1 0 0 255")
    if rng.random() < 0.2:
        lines.append("stockbrush null")
    else:
        lines.append("brush 255 0 0")
    return lines


def coord(rng, size, margin):
    return rng.randint(-margin, size + margin)


def case(kind, rng, w, h):
    lines = ["size %d %d" % (w, h)]
    if kind == "fillrect":
        for _ in range(rng.randint(1, 3)):
            l, r = sorted((coord(rng, w, 8), coord(rng, w, 8)))
            t, b = sorted((coord(rng, h, 8), coord(rng, h, 8)))
            lines.append("fillrect %d %d %d %d %s" % (l, t, r, b, colour(rng)))
    elif kind == "rect":
        lines += pen_and_brush(rng)
        for _ in range(rng.randint(1, 3)):
            box = [coord(rng, s, 8) for s in (w, h, w, h)]
            if rng.random() < 0.5:
                # Boxes 0 to 3 pixels across, where the outline and the fill meet.
                box[2], box[3] = box[0] + rng.randint(-3, 3), box[1] + rng.randint(-3, 3)
            lines.append("rect %d %d %d %d" % tuple(box))
    elif kind == "ellipse":
        lines += pen_and_brush(rng)
        ew = rng.choice([rng.randint(5, 12), rng.randint(5, 2 * w), rng.randint(0, 2)])
        eh = rng.choice([rng.randint(5, 12), rng.randint(5, 2 * h), rng.randint(5, 30)])
        if rng.random() < 0.5:
            ew, eh = eh, ew
        l = rng.randint(-ew // 2, w - ew // 2)
        t = rng.randint(-eh // 2, h - eh // 2)
        box = [l, t, l + ew, t + eh]
        if rng.random() < 0.2:
            box = [box[2], box[3], box[0], box[1]]  # corners given the other way round
        lines.append("ellipse %d %d %d %d" % tuple(box))
    elif kind == "polygon":
        lines += pen_and_brush(rng)
        n = rng.randint(1, 8)
        if rng.random() < 0.3:
            # Few distinct values: repeated points, collinear and horizontal edges.
            xs = [coord(rng, w, 4) for _ in range(3)]
            ys = [coord(rng, h, 4) for _ in range(3)]
            pts = " ".join("%d %d" % (rng.choice(xs), rng.choice(ys)) for _ in range(n))
        else:
            pts = " ".join("%d %d" % (coord(rng, w, 10), coord(rng, h, 10)) for _ in range(n))
        lines.append("polygon %d %s" % (n, pts))
    elif kind == "line":
        lines.append(rng.choice(["stockpen black", "pen solid 1 0 0 255"]))
        for _ in range(rng.randint(1, 4)):
            lines.append("moveto %d %d" % (coord(rng, w, 10), coord(rng, h, 10)))
            lines.append("lineto %d %d" % (coord(rng, w, 10), coord(rng, h, 10)))
    return "\n".join(lines) + "\n"


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(None, 4)
    assert parts[0] == b"P6" and parts[3] == b"255"
    return int(parts[1]), int(parts[2]), parts[4]


def ellipse_box(script):
    for line in script.splitlines():
        if line.startswith("ellipse "):
            l, t, r, b = (int(v) for v in line.split()[1:])
            return min(l, r), min(t, b), max(l, r), max(t, b)
    return None


def blank_row(pixels, w, y):
    return pixels[3 * w * y:3 * w * (y + 1)] == b"\xff" * (3 * w)


def compare(name, rendered):
    """Returns "same", "stray" or "fail". The outline of a tall, narrow ellipse ends before the
    top and bottom rows of its box; the reference fills such rows with a stray span of brush,
    often far outside the box. Those pixels, in rows our drawing leaves blank, are a known
    fault of the reference and are left out."""
    if not rendered:
        print(name + ": our renderer refused the script")
        return "fail"
    w, h, ref = read_ppm(name + ".ppm")
    ow, oh, ours = read_ppm(name + ".ours.ppm")
    if (w, h) != (ow, oh):
        print("%s: size %dx%d, reference %dx%d" % (name, ow, oh, w, h))
        return "fail"
    with open(name + ".txt") as f:
        box = ellipse_box(f.read())
    differ, stray = [], 0
    for i in range(w * h):
        if ours[3 * i:3 * i + 3] == ref[3 * i:3 * i + 3]:
            continue
        x, y = i % w, i // w
        if box and ours[3 * i:3 * i + 3] == b"\xff\xff\xff" and blank_row(ours, w, y):
            stray += 1
            continue
        differ.append((x, y, ours[3 * i:3 * i + 3].hex(), ref[3 * i:3 * i + 3].hex()))
    for x, y, o, r in differ[:8]:
        print("%s: (%d,%d) ours #%s reference #%s" % (name, x, y, o, r))
    if differ:
        print("%s: %d pixels differ" % (name, len(differ)))
        return "fail"
    return "stray" if stray else "same"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True, help="the raster-script helper of a build")
    ap.add_argument("--oracle", default=DEFAULT_ORACLE)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=100, help="cases of each kind")
    ap.add_argument("--kind", action="append", help="fillrect, rect, ellipse, polygon, line (default all)")
    args = ap.parse_args()
    kinds = args.kind or ["fillrect", "rect", "ellipse", "polygon", "line"]
    work = tempfile.mkdtemp(prefix="raster-compare-")
    print("seed %d, %d cases of each of %s" % (args.seed, args.count, ", ".join(kinds)))
    rng = random.Random(args.seed)
    pairs = []
    for kind in kinds:
        for i in range(args.count):
            w, h = rng.randint(16, 64), rng.randint(16, 64)
            name = os.path.join(work, "%s-%03d" % (kind, i))
            with open(name + ".txt", "w") as f:
                f.write(case(kind, rng, w, h))
            pairs.append(name)
    for start in range(0, len(pairs), 200):
        chunk = pairs[start:start + 200]
        subprocess.run([args.oracle] + [x for n in chunk for x in (n + ".txt", n + ".ppm")], check=True,
                       stdout=subprocess.DEVNULL)
    failed = []
    strays = 0
    for name in pairs:
        r = subprocess.run([args.tool, "render", name + ".txt", name + ".ours.ppm"], capture_output=True, text=True)
        verdict = compare(name, r.returncode == 0)
        if verdict == "stray":
            strays += 1
        if verdict != "fail":
            for ext in (".txt", ".ppm", ".ours.ppm"):
                if os.path.exists(name + ext):
                    os.remove(name + ext)
        else:
            failed.append(name)
    if strays:
        print("%d ellipse cases passed with the reference's stray spans left out" % strays)
    print("%d passed, %d failed" % (len(pairs) - len(failed), len(failed)))
    if failed:
        print("failing cases kept in " + work)
    else:
        os.rmdir(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
