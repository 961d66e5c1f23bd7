#!/usr/bin/env python3
"""Checks the baked creature art: every picture exists, has the size its loader fixes, divides evenly
into its cells, keeps a transparent background at the cell corners and borders (so no pose bleeds
into the next), stands its figures where the loaders put the pivot and holds a figure in every cell.

    check.py ART_DIR"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402


def alpha_rows(path):
    """The alpha channel as rows of bytes, read through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    w, h = map(int, size.split())
    raw = subprocess.run(["convert", path, "-alpha", "extract", "-depth", "8", "gray:-"],
                         check=True, capture_output=True).stdout
    return w, h, [raw[y * w:(y + 1) * w] for y in range(h)]


def problems(name, path):
    if not os.path.exists(path):
        return [f"{name}: missing"]
    cols, rows = catalogue.layout(name)
    opaque = catalogue.opaque(name)
    w, h, a = alpha_rows(path)
    out = []
    if w % cols or h % rows:
        out.append(f"{name}: {w}x{h} does not divide into {cols}x{rows} cells")
        return out
    if opaque:
        if min(min(r) for r in a[::max(h // 16, 1)]) < 255:
            out.append(f"{name}: an opaque picture has see-through pixels")
        return out
    want = catalogue.exact_size(name)
    if want and (w, h) != want:
        out.append(f"{name}: {w}x{h}, the loader expects {want[0]}x{want[1]}")
    loose = catalogue.loose(name)
    cw, ch = w // cols, h // rows
    for j in range(rows):
        for i in range(cols):
            x0, y0, x1, y1 = i * cw, j * ch, (i + 1) * cw - 1, (j + 1) * ch - 1
            cell = j * cols + i
            if max(a[y0][x0], a[y0][x1], a[y1][x0], a[y1][x1]) > 0:
                out.append(f"{name}: cell {cell} has an opaque corner")
            edge = [a[y0][x] for x in range(x0, x1 + 1)] + [a[y1][x] for x in range(x0, x1 + 1)] + \
                   [a[y][x0] for y in range(y0, y1 + 1)] + [a[y][x1] for y in range(y0, y1 + 1)]
            if not loose and max(edge) > 24:
                out.append(f"{name}: cell {cell} touches its border")
            low = catalogue.feet(name)
            if low:
                solid = [y for y in range(y0, y1 + 1) if max(a[y][x0:x1 + 1]) > 200]
                foot = (solid[-1] - y0) / ch if solid else 0
                if not low[0] <= foot <= low[1]:
                    out.append(f"{name}: cell {cell} stands at {foot:.2f} of its height, not within {low[0]}..{low[1]}")
            filled = sum(1 for y in range(y0, y1 + 1, 4) for x in range(x0, x1 + 1, 4) if a[y][x] > (60 if loose else 200))
            if filled < (cw // 4) * (ch // 4) * (.003 if loose else .04):
                out.append(f"{name}: cell {cell} is nearly empty")
    return out


def main():
    art = sys.argv[1]
    names = catalogue.names()
    with ThreadPoolExecutor(max_workers=4) as pool:
        found = pool.map(lambda n: problems(n, os.path.join(art, n + ".png")), names)
    bad = [line for lines in found for line in lines]
    for line in bad:
        print(line)
    print(f"{len(catalogue.names())} pictures checked, {len(bad)} problems")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
