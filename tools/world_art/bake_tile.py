#!/usr/bin/env python3
"""Rasterises a seamless tile: its source is drawn with a margin round the tile (data-crop="left top
width height", in pixels) so that the finish sees across the edges; the margin is cut away."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
from bake_svg import inject, shared_defs  # noqa: E402


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: bake_tile.py SOURCE.svg OUTPUT.png")
    source, output = sys.argv[1], sys.argv[2]
    svg = open(source, encoding="utf-8").read()
    crop = re.search(r'data-crop="(\d+) (\d+) (\d+) (\d+)"', svg)
    if not crop:
        raise SystemExit(f"{source}: no data-crop on the tile")
    left, top, width, height = crop.groups()
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=os.path.dirname(output), delete=False,
                                     encoding="utf-8") as tmp:
        tmp.write(inject(svg, shared_defs()))
    try:
        subprocess.run(["rsvg-convert", "--format=png", f"--page-width={width}", f"--page-height={height}",
                        f"--left=-{left}", f"--top=-{top}", "--output", output + ".part", tmp.name], check=True)
        os.replace(output + ".part", output)
    finally:
        os.unlink(tmp.name)


if __name__ == "__main__":
    main()
