#!/usr/bin/env python3
"""Draws the creature art.

    bake.py NAME OUTPUT.png [--svg]     one picture, baked to PNG (or its SVG source with --svg)
    bake.py --draw-all DIR              every picture's SVG source into DIR/<NAME>.svg

NAME is the picture's path under Art/ (Creatures/007, Boss012/dreadmaw, World/shade,
Capture0152/glade-v1, ...). The SVG is drawn by the kit with the shared defs injected. --draw-all
rewrites only the sources whose drawing changed, so the build rasterises only those again."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import bake_svg  # noqa: E402
import catalogue  # noqa: E402


def draw_all(folder):
    defs = bake_svg.shared_defs()
    for name in catalogue.names():
        svg = bake_svg.inject(catalogue.draw(name), defs)
        path = os.path.join(folder, name + ".svg")
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == svg:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".part", "w", encoding="utf-8") as f:
            f.write(svg)
        os.replace(path + ".part", path)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--draw-all":
        draw_all(sys.argv[2])
        return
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
