#!/usr/bin/env python3
"""Checks the baked world art against what its loaders cut: transparent gutters where sheets are split,
one joined figure per residents cell, cut-outs with clear corners and seamless ground tiles.

Usage: check_sheets.py RESOURCES_DIR   (prints one line per failed check, then the 'N passed, N failed' line)
"""
import os
import sys
from collections import deque

import numpy as np
from PIL import Image

RES = sys.argv[1] if len(sys.argv) > 1 else "build/resources"
results = []


def check(name, ok, detail=""):
    results.append(ok)
    if not ok:
        print(f"FAIL {name}: {detail}")


def alpha(rel):
    img = Image.open(os.path.join(RES, "Art", rel + ".png")).convert("RGBA")
    return np.asarray(img)


def islands(mask):
    """Sizes of the 4-connected islands of a boolean mask, largest first."""
    h, w = mask.shape
    seen = np.zeros_like(mask)
    sizes = []
    for y0, x0 in zip(*np.nonzero(mask)):
        if seen[y0, x0]:
            continue
        seen[y0, x0] = True
        queue, n = deque([(y0, x0)]), 0
        while queue:
            y, x = queue.popleft()
            n += 1
            for ny, nx in ((y - 1, x), (y + 1, x), (y, x - 1), (y, x + 1)):
                if 0 <= ny < h and 0 <= nx < w and mask[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    queue.append((ny, nx))
        sizes.append(n)
    return sorted(sizes, reverse=True)


def gutter_cuts(a, rows, threshold=90):
    """Per column of three: the row of each band border (from the top) that is fully transparent within
    height/12 of the nominal line, or None when that column has no such row."""
    h, w = a.shape[:2]
    cuts = []
    for c in range(3):
        col = a[:, w * c // 3:w * (c + 1) // 3, 3] > threshold
        counts = col.sum(axis=1)
        found = []
        for j in range(1, rows):
            f = h * j // rows
            clear = [g for g in range(f - h // 12, f + h // 12 + 1) if counts[g] == 0]
            found.append(min(clear, key=lambda g: abs(g - f)) if clear else None)
        cuts.append(found)
    return cuts


def check_mobile_sheet(rel, rows, one_island, max_aspect=None):
    a = alpha(rel)
    h, w = a.shape[:2]
    cuts = gutter_cuts(a, rows)
    for c, found in enumerate(cuts):
        check(f"{rel} column {c} gutters", None not in found, f"no transparent row near a third: {found}")
        if None in found:
            continue
        borders = [0] + found + [h]
        for k in range(rows):
            cell = a[borders[k]:borders[k + 1], w * c // 3:w * (c + 1) // 3, 3] > 90
            name = f"{rel} cell {k * 3 + c}"
            check(name + " holds a figure", cell.any(), "empty")
            if not cell.any():
                continue
            ys, xs = np.nonzero(cell)
            if one_island:
                sizes = islands(cell)
                check(name + " is one island", len(sizes) == 1, f"{len(sizes)} islands: {sizes[:5]}")
            if max_aspect:
                bw, bh = xs.max() - xs.min() + 1, ys.max() - ys.min() + 1
                check(name + " proportions", bw <= bh * max_aspect, f"{bw} x {bh}")


def check_scenery():
    rel = "UI018/world-scenery"
    a = alpha(rel)
    h, w = a.shape[:2]
    for half, (x0, x1) in enumerate(((0, w // 2), (w // 2, w))):
        counts = (a[:, x0:x1, 3] > 90).sum(axis=1)
        clear = [i for i in range(h * 43 // 100, h * 57 // 100) if counts[i] == 0]
        check(f"{rel} half {half} gutter", bool(clear), "no transparent row between 43 % and 57 %")
        if clear:
            cut = min(clear, key=lambda i: abs(i - h // 2))
            check(f"{rel} half {half} cells", counts[:cut].any() and counts[cut:].any(), "an empty cell")


def check_decoration_rows():
    rel = "Expansion015/decorations"
    a = alpha(rel)
    h, w = a.shape[:2]
    borders = [0, 379, 715, 1086]
    for r in range(3):
        y0, y1 = round(borders[r] / 1086 * h), round(borders[r + 1] / 1086 * h)
        for c in range(4):
            cell = a[y0:y1, w * c // 4:w * (c + 1) // 4, 3] > 40
            check(f"{rel} cell {r * 4 + c} holds a piece", cell.any(), "empty")
    for b in borders[1:3]:
        y = round(b / 1086 * h)
        band = a[max(0, y - 2):y + 2, :, 3] > 40
        check(f"{rel} row border {b} is clear", not band.any(), "a piece crosses the border")
    for c in range(1, 4):
        x = w * c // 4
        check(f"{rel} column border {c} is clear", not (a[:, x - 2:x + 2, 3] > 40).any(), "a piece crosses it")


def check_cutout(rel):
    a = alpha(rel)
    h, w = a.shape[:2]
    corners = [a[0, 0, 3], a[0, -1, 3], a[-1, 0, 3], a[-1, -1, 3]]
    check(f"{rel} is a cut-out", max(corners) == 0 and (a[:, :, 3] > 200).any(), f"corner alpha {corners}")
    for name, edge in (("top", a[0, :, 3]), ("left", a[:, 0, 3]), ("right", a[:, -1, 3]), ("bottom", a[-1, :, 3])):
        check(f"{rel} leaves its {name} edge clear", not (edge > 40).any(), f"the picture is cut at its {name} edge")


def check_tile(rel):
    """A tile is seamless when the step across its wrapped edge is of the size of the steps between its
    inner rows and columns."""
    a = alpha(rel).astype(np.float32)
    check(f"{rel} is opaque", (a[:, :, 3] == 255).all(), "transparent pixels")
    rgb = a[:, :, :3]
    for axis, name in ((1, "left/right"), (0, "top/bottom")):
        first, last = np.take(rgb, 0, axis), np.take(rgb, -1, axis)
        seam = np.abs(first - last).mean()
        steps = np.abs(np.diff(rgb, axis=axis)).mean(axis=(1 - axis, 2))
        inner = np.median(steps)
        check(f"{rel} {name} edges meet", seam <= inner * 2.5 + 3, f"seam {seam:.2f} vs inner {inner:.2f}")


def main():
    check_mobile_sheet("Mobile/residents", 3, True, 2.85 / 2.5)
    check_mobile_sheet("Mobile/environment", 2, False)
    check_scenery()
    check_decoration_rows()
    for rel in ([f"Buildings06/{i}" for i in range(11)] + [f"Durerovu0155/building-{i}" for i in range(13, 18)]
                + ["Mobile/summoner", "Shop016/observatory", "Mobile/airship", "Shield020/dome",
                   "Sprites/Characters/raven_warden_boss"] + [f"Garden/decor-{i}" for i in range(12)]):
        check_cutout(rel)
    for t in range(1, 6):
        a = alpha(f"Durerovu0155/sentinel-{t}")
        mid = a.shape[1] // 2
        check(f"sentinel-{t} halves", (a[:, :mid, 3] > 200).any() and (a[:, mid:, 3] > 200).any()
              and not (a[:, mid - 1:mid + 1, 3] > 40).any(), "a pose is missing or crosses the middle")
    for rel in ([f"Garden/road-{i}" for i in range(4)] + [f"Expansion015/roads-{i}" for i in range(4)]
                + [f"Expansion015/terrain-{i}" for i in range(4)]
                + ["UI018/meadow-ground", "Mobile/grass", "World/stone-path"]):
        check_tile(rel)
    a = alpha("Mobile/battle-garden")
    check("battle-garden is opaque", (a[:, :, 3] == 255).all(), "transparent pixels")
    a = alpha("Realm/terrain")
    check("realm terrain is square and opaque", a.shape[0] == a.shape[1] and (a[:, :, 3] == 255).all(), str(a.shape))
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
