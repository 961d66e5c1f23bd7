#!/usr/bin/env python3
"""Draws one picture of the creature art and bakes it to PNG.

    bake.py NAME OUTPUT.png [--svg]

NAME is the picture's path under Art/ (Creatures/007, Boss012/dreadmaw, World/shade,
Capture0152/glade-v1, ...). The SVG is drawn by the kit, the shared defs are injected and
rsvg-convert rasterises it; --svg writes the SVG source instead."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import bake_svg  # noqa: E402
import catalogue  # noqa: E402


def main():
    if len(sys.argv) < 3:
        raise SystemExit("usage: bake.py NAME OUTPUT.png [--svg]")
    name, output = sys.argv[1], sys.argv[2]
    svg = catalogue.draw(name)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    if "--svg" in sys.argv[3:]:
        with open(output, "w", encoding="utf-8") as f:
            f.write(svg)
        return
    svg = bake_svg.inject(svg, bake_svg.shared_defs())
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=os.path.dirname(os.path.abspath(output)),
                                     delete=False, encoding="utf-8") as tmp:
        tmp.write(svg)
    try:
        subprocess.run(["rsvg-convert", "--format=png", "--output", output + ".part", tmp.name], check=True)
        os.replace(output + ".part", output)
    finally:
        os.unlink(tmp.name)


if __name__ == "__main__":
    main()
