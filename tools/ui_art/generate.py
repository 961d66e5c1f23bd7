#!/usr/bin/env python3
"""Writes the SVG sources of the interface pictures into assets/art/.

    generate.py            write every picture
    generate.py NAME...    write only pictures whose path contains one of the names
    generate.py --check    fail when a written source differs from what the generator makes, or
                           refers to a gradient, pattern or filter that nothing defines, or
                           strokes a straight line with a gradient

Each picture is a function registered under its resource path (Art/<path> once baked).
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(os.path.dirname(HERE))
ART = os.path.join(ROOT, "assets", "art")

import registry  # noqa: E402
import pictures_frames  # noqa: E402,F401
import pictures_scenes  # noqa: E402,F401
import pictures_icons  # noqa: E402,F401
import pictures_items  # noqa: E402,F401
import pictures_people  # noqa: E402,F401


def unresolved(text, shared):
    """Ids that a picture refers to but neither it nor the shared defs define."""
    local = set(re.findall(r'id="([^"]+)"', text))
    return sorted(set(re.findall(r"url\(#([^)]+)\)", text)) - local - shared)


STRAIGHT = re.compile(r'<path d="M-?[\d.]+[ ,]-?[\d.]+(?:[hH]-?[\d.]+|[vV]-?[\d.]+)"[^>]*stroke="url\(#')


def flat_gradient_lines(text):
    """Straight horizontal or vertical strokes painted with a gradient: their bounding box has
    no height (or width), so a bounding-box gradient draws nothing at all."""
    return len(STRAIGHT.findall(text))


def main(args):
    check = "--check" in args
    names = [a for a in args if not a.startswith("--")]
    stale = []
    shared = set(re.findall(r'id="([^"]+)"', open(os.path.join(ART, "common", "defs.svg"), encoding="utf-8").read()))
    for path, build in sorted(registry.PICTURES.items()):
        if names and not any(n in path for n in names):
            continue
        text = build().text()
        missing = unresolved(text, shared)
        if missing:
            stale.append(f"{path} (refers to undefined {', '.join(missing)})")
        if flat_gradient_lines(text):
            stale.append(f"{path} (a straight line stroked with a gradient draws nothing)")
        target = os.path.join(ART, path + ".svg")
        if check:
            if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as out:
            out.write(text)
    if stale:
        print("out of date or broken:", " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
