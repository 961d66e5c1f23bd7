#!/usr/bin/env python3
"""Checks the baked interface pictures against the layouts their loaders rely on.

    check_atlases.py RESOURCES_DIR

The loaders cut several sheets by alpha (navigation cells, resource icons, HUD parts), stretch
frames over given texture parts, and cover whole screens with backdrops. A picture that breaks
one of these rules still bakes, but looks wrong in the game; this finds it at test time.
"""
import os
import subprocess
import sys

import registry
import generate  # noqa: F401  (fills the registry)


class Picture:
    """The RGBA pixels of one baked PNG, rows from the top."""

    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
        self.width, self.height = map(int, size.stdout.split()[:2])
        raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
        self.rgba = raw
        self.alpha = raw[3::4]

    def a(self, x, y):
        return self.alpha[y * self.width + x]

    def box(self, x0, y0, x1, y1, threshold):
        """Bounding box (inclusive) of pixels above the threshold in [x0, x1) x [y0, y1)."""
        xs, ys = [], []
        for y in range(y0, y1):
            row = self.alpha[y * self.width + x0: y * self.width + x1]
            hits = [i for i, v in enumerate(row) if v > threshold]
            if hits:
                xs += [x0 + hits[0], x0 + hits[-1]]
                ys.append(y)
        if not ys:
            return None
        return min(xs), ys[0], max(xs), ys[-1]

    def regions(self, x0, y0, x1, y1, threshold):
        """Sizes of the 4-connected regions of pixels above the threshold, largest first."""
        seen = set()
        sizes = []
        for y in range(y0, y1):
            for x in range(x0, x1):
                if (x, y) in seen or self.a(x, y) <= threshold:
                    continue
                stack, n = [(x, y)], 0
                seen.add((x, y))
                while stack:
                    cx, cy = stack.pop()
                    n += 1
                    for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                        if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen and self.a(nx, ny) > threshold:
                            seen.add((nx, ny))
                            stack.append((nx, ny))
                sizes.append(n)
        return sorted(sizes, reverse=True)


class Checker:
    def __init__(self, root):
        self.root, self.faults = root, []

    def load(self, name):
        if name not in registry.PICTURES:
            self.faults.append(f"{name}: no source draws it")
            return None
        path = os.path.join(self.root, "Art", name + ".png")
        if not os.path.exists(path):
            self.faults.append(f"{name}: not baked")
            return None
        return Picture(path)

    def expect(self, ok, message):
        if not ok:
            self.faults.append(message)


def check_grid_cells(c, name, cols, rows, margin, threshold, used, joined=False):
    pic = c.load(name)
    if not pic:
        return
    cw, ch = pic.width // cols, pic.height // rows
    for k in used:
        left, top = (k % cols) * cw, (k // cols) * ch
        inner = pic.box(left + margin, top + margin, left + cw - margin, top + ch - margin, threshold)
        c.expect(inner is not None, f"{name}: cell {k} is empty")
        whole = pic.box(left, top, left + cw, top + ch, threshold)
        c.expect(whole == inner, f"{name}: cell {k} reaches into its {margin} px margin")
        if joined and inner:
            sizes = pic.regions(left + margin, top + margin, left + cw - margin, top + ch - margin, 90)
            c.expect(sum(sizes[1:]) <= .02 * sizes[0],
                     f"{name}: cell {k} is not one joined shape (regions {sizes[:4]})")


def check_hud(c):
    name = "UI018/hud-components"
    pic = c.load(name)
    if not pic:
        return
    W, H = pic.width, pic.height

    def sprite(px, py, pw, ph):
        # parts are given with y from the bottom; rows here run from the top
        x0, x1 = round(px * W), round((px + pw) * W)
        y0, y1 = round((1 - py - ph) * H), round((1 - py) * H)
        return pic.box(x0, y0, x1, y1, 128)

    plate = sprite(0, .55, .5, .45)
    ring = sprite(.5, .43, .5, .57)
    for i, part in enumerate((plate, ring, sprite(0, 0, .5, .44), sprite(.5, 0, .5, .43))):
        c.expect(part is not None, f"{name}: part {i} is empty")
    if plate:
        x0, y0, x1, y1 = plate
        w, h = x1 - x0 + 1, y1 - y0 + 1
        fx0, fx1 = x0 + int(.25 * w), x0 + int(.75 * w)
        fy1 = y1 - int(.2 * h)
        fy0 = fy1 - int(.6 * h)
        face = [pic.rgba[4 * (y * W + x): 4 * (y * W + x) + 4] for y in range(fy0, fy1) for x in range(fx0, fx1)]
        c.expect(all(p[3] == 255 for p in face), f"{name}: the round button face (middle of part 0) is not opaque")
        lum = [p[0] + p[1] + p[2] for p in face]
        c.expect(max(lum) - min(lum) < 240, f"{name}: the round button face is not plain")
    if ring:
        x0, y0, x1, y1 = ring
        w, h = x1 - x0 + 1, y1 - y0 + 1
        c.expect(.84 <= w / h <= 1.0, f"{name}: the ring is {w}x{h}, not about 10:11")
        cx, cy = x0 + w * .5, y0 + h * (.17 + .90) / 2
        rx, ry = w * .41, h * .365
        blocked = 0
        for y in range(int(cy - ry), int(cy + ry)):
            for x in range(int(cx - rx), int(cx + rx)):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < .92 and pic.a(x, y) > 40:
                    blocked += 1
        c.expect(blocked == 0, f"{name}: {blocked} pixels cover the ring's hole")


def check_strips(c):
    for name, ratio in (("UI018/element-icons", 4), ("UI018/creature-cards", 5 * 2 / 3), ("UI018/journal-icons", 2),
                        ("UI018/settings-icons", 3.6), ("UI018/guild-icons", 2), ("UI017/research-icons", 2),
                        ("UI018/battle-trophies", 2)):
        pic = c.load(name)
        if pic:
            c.expect(abs(pic.width / pic.height - ratio) < .05 * ratio,
                     f"{name}: {pic.width}x{pic.height} is not {ratio:.2f}:1")
    pic = c.load("UI018/settings-icons")
    if pic:
        cw = pic.width // 6
        for k in range(6):
            band = pic.box(k * cw, int(.2 * pic.height), (k + 1) * cw, int(.8 * pic.height), 40)
            whole = pic.box(k * cw, 0, (k + 1) * cw, pic.height, 40)
            c.expect(band is not None and band == whole, f"UI018/settings-icons: icon {k} leaves the drawn band")


OPAQUE = ["UI018/research-background", "UI018/store-background", "UI018/rankings-background",
          "UI018/climb-environment", "UI018/account-background", "UI018/building-stage", "UI018/training-stage",
          "UI018/creature-detail-stage", "UI017/page"]


def check_opaque(c):
    for name in OPAQUE:
        pic = c.load(name)
        if pic:
            c.expect(min(pic.alpha) == 255, f"{name}: a backdrop must be opaque")


def check_dark_interiors(c):
    """White text is drawn on these: the middle of each must stay dark and quiet."""
    for name in ("UI018/service-frame", "UI018/settings-row", "UI018/store-card", "UI018/inventory-tray",
                 "UI018/dispatch-frame", "UI018/hall-frame", "UI018/map-profile", "UI018/research-detail"):
        pic = c.load(name)
        if not pic:
            continue
        W, H = pic.width, pic.height
        lum = []
        for y in range(int(H * .42), int(H * .58), 3):
            for x in range(int(W * .3), int(W * .7), 3):
                i = 4 * (y * W + x)
                r, g, b, a = pic.rgba[i:i + 4]
                lum.append((.2126 * r + .7152 * g + .0722 * b) * a / 255)
                c.expect(a >= 200, f"{name}: the interior is see-through at {x},{y}")
                if a < 200:
                    break
        if lum:
            c.expect(sum(lum) / len(lum) < 80, f"{name}: the interior is too light for white text")


def main():
    c = Checker(sys.argv[1])
    for path in registry.PICTURES:
        c.expect(os.path.exists(os.path.join(c.root, "Art", path + ".png")), f"{path}: not baked")
    check_grid_cells(c, "UI010/navigation", 4, 4, 2, 100, range(16))
    check_grid_cells(c, "World/icons", 4, 3, 4, 80, range(12), joined=True)
    check_hud(c)
    check_strips(c)
    check_opaque(c)
    check_dark_interiors(c)
    for fault in c.faults:
        print(fault)
    return 1 if c.faults else 0


if __name__ == "__main__":
    sys.exit(main())
