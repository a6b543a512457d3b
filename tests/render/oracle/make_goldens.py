#!/usr/bin/env python3
"""make_goldens.py: renders each scene of this folder with the reference GDI rasterizer.

usage: make_goldens.py BRENVALE_REPLAY GDI_ORACLE

For every NAME.replay here it runs brenvale-replay, turns the logged GDI calls (every call
since the window opened, on a white surface) into a gdi-oracle script, runs the oracle and
writes NAME.png (the reference picture) and NAME.mask (one line "x y width height text" per
TextOut: the cell whose glyphs are the reference's own font and are not compared).
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def rgb(colour):
    return "%d %d %d" % (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16))


def to_oracle(events):
    """The oracle script for the gdi events, the size of the client and the TextOut calls."""
    width = height = None
    lines = []
    texts = []
    pen = brush = bk = "unset"
    for e in events:
        kind = e.get("event")
        if kind == "snapshot":
            width, height = e["width"], e["height"]
        if kind != "gdi":
            continue
        fn, args = e["fn"], e["args"]
        if fn == "FillRect":
            lines.append("fillrect %d %d %d %d %s" % (*args, rgb(e["brush"])))
            continue
        if e["pen"] != pen:
            pen = e["pen"]
            lines.append("stockpen null" if pen is None else "pen solid 1 " + rgb(pen))
        if e["brush"] != brush:
            brush = e["brush"]
            lines.append("stockbrush null" if brush is None else "brush " + rgb(brush))
        if e["bk"] != bk:
            bk = e["bk"]
            lines.append("bkcolor " + rgb(bk))
        if fn == "Rectangle":
            lines.append("rect %d %d %d %d" % tuple(args))
        elif fn == "Ellipse":
            lines.append("ellipse %d %d %d %d" % tuple(args))
        elif fn == "Polygon":
            lines.append("polygon %d %s" % (len(args) // 2, " ".join(str(a) for a in args)))
        elif fn == "MoveTo":
            lines.append("moveto %d %d" % tuple(args))
        elif fn == "LineTo":
            lines.append("lineto %d %d" % tuple(args))
        elif fn == "TextOut":
            x, y, text = args
            lines.append("textout %d %d %s" % (x, y, text.replace("\\", "\\\\").replace(" ", "\\s")))
            texts.append((x, y, text))
        else:
            raise SystemExit("unknown GDI call " + fn)
    if width is None:
        raise SystemExit("the scene takes no snapshot")
    extents = ["extent " + t for _, _, t in texts]
    return ["size %d %d" % (width, height)] + lines + extents, texts


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6" and fields[3] == b"255"
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][: 3 * width * height]


def write_png(path, width, height, rgb_bytes):
    rows = b"".join(b"\0" + rgb_bytes[y * 3 * width:(y + 1) * 3 * width] for y in range(height))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    replay, oracle = sys.argv[1], sys.argv[2]
    scenes = sorted(f[:-7] for f in os.listdir(HERE) if f.endswith(".replay"))
    with tempfile.TemporaryDirectory() as work:
        for name in scenes:
            run = subprocess.run([replay, "--time", "1000000", "--out", work,
                                  os.path.join(HERE, name + ".replay")],
                                 capture_output=True, text=True, check=True)
            events = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
            script, texts = to_oracle(events)
            script_path = os.path.join(work, name + ".txt")
            ppm_path = os.path.join(work, name + ".ppm")
            with open(script_path, "w") as f:
                f.write("\n".join(script) + "\n")
            answers = subprocess.run([oracle, script_path, ppm_path], capture_output=True,
                                     text=True, check=True).stdout.splitlines()
            widths = [int(a.split("=")[1].split("x")[0]) for a in answers if a.startswith("extent")]
            write_png(os.path.join(HERE, name + ".png"), *read_ppm(ppm_path))
            with open(os.path.join(HERE, name + ".mask"), "w") as f:
                for (x, y, text), w in zip(texts, widths):
                    f.write("%d %d %d 16 %s\n" % (x, y, w, text))
            print("%s: %d script lines, %d text cells" % (name, len(script), len(texts)))


if __name__ == "__main__":
    main()
