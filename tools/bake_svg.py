#!/usr/bin/env python3
"""Rasterises one SVG source of the game's art into a PNG.

Every source may use the palette, gradients, patterns and the finishing filter kept in
assets/art/common/defs.svg: their <defs> are injected into the source before rsvg-convert
draws it, so the shared look lives in one file. The PNG's size is the SVG's width and height.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMON = os.path.join(ROOT, "assets", "art", "common", "defs.svg")


def shared_defs():
    if not os.path.exists(COMMON):
        return ""
    text = open(COMMON, encoding="utf-8").read()
    match = re.search(r"<defs[^>]*>(.*)</defs>", text, re.S)
    return match.group(1) if match else ""


def inject(svg, defs):
    if not defs:
        return svg
    match = re.search(r"<svg\b[^>]*>", svg)
    if not match:
        raise SystemExit("not an SVG document")
    return svg[: match.end()] + "<defs>" + defs + "</defs>" + svg[match.end():]


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: bake_svg.py SOURCE.svg OUTPUT.png")
    source, output = sys.argv[1], sys.argv[2]
    svg = inject(open(source, encoding="utf-8").read(), shared_defs())
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=os.path.dirname(output),
                                     delete=False, encoding="utf-8") as tmp:
        tmp.write(svg)
    try:
        subprocess.run(["rsvg-convert", "--format=png", "--output", output + ".part", tmp.name],
                       check=True)
        os.replace(output + ".part", output)
    finally:
        os.unlink(tmp.name)


if __name__ == "__main__":
    main()
