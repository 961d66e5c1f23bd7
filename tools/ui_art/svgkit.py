"""Small helpers for writing the interface pictures as SVG: documents, crooked hand-drawn
outlines, the house finish, and a few recurring materials.

Every picture is drawn in its own unit box and scaled into place, so one stroke weight and
the shared finishing filter (tuned for figures about 500 units tall) hold at any size.
"""
import math
import random

INK = "#1b1238"
INK_SOFT = "#2a1d52"
MOON = "#cfeaff"


def fmt(v):
    """Short decimal text for a coordinate."""
    text = f"{v:.1f}"
    return text[:-2] if text.endswith(".0") else text


def pts(points):
    return " ".join(f"{fmt(x)} {fmt(y)}" for x, y in points)


def smooth(points, closed=True):
    """A path through the midpoints of a polygon with the corners as control points: the
    hand-drawn rounded outline used for almost every form."""
    n = len(points)
    if closed:
        mids = [((points[i][0] + points[(i + 1) % n][0]) / 2, (points[i][1] + points[(i + 1) % n][1]) / 2)
                for i in range(n)]
        d = f"M{fmt(mids[-1][0])} {fmt(mids[-1][1])}"
        for i in range(n):
            c, m = points[i], mids[i]
            d += f"Q{fmt(c[0])} {fmt(c[1])} {fmt(m[0])} {fmt(m[1])}"
        return d + "Z"
    d = f"M{fmt(points[0][0])} {fmt(points[0][1])}"
    for i in range(1, n - 1):
        c = points[i]
        m = ((points[i][0] + points[i + 1][0]) / 2, (points[i][1] + points[i + 1][1]) / 2)
        if i == n - 2:
            m = points[-1]
        d += f"Q{fmt(c[0])} {fmt(c[1])} {fmt(m[0])} {fmt(m[1])}"
    if n == 2:
        d += f"L{fmt(points[1][0])} {fmt(points[1][1])}"
    return d


def crooked(points, amount, seed):
    """Nudges every point a little, so that no edge is ruler-straight."""
    rnd = random.Random(seed)
    return [(x + rnd.uniform(-amount, amount), y + rnd.uniform(-amount, amount)) for x, y in points]


def blob(cx, cy, rx, ry, n=10, wobble=0.06, seed=1, rot=0.0):
    """A slightly lumpy ellipse."""
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        k = 1 + rnd.uniform(-wobble, wobble)
        out.append((cx + math.cos(a) * rx * k * 1.08, cy + math.sin(a) * ry * k * 1.08))
    return smooth(out)


def rounded_rect(x, y, w, h, r, seed=None, wobble=0.0):
    """A rounded rectangle as a path; with a seed its sides bow a little, hand-drawn."""
    rnd = random.Random(seed)
    j = (lambda: rnd.uniform(-wobble, wobble)) if seed is not None else (lambda: 0.0)
    r = min(r, w / 2, h / 2)
    x2, y2 = x + w, y + h
    return (f"M{fmt(x + r)} {fmt(y + j())}"
            f"Q{fmt(x + w / 2)} {fmt(y + j() * 2)} {fmt(x2 - r)} {fmt(y + j())}"
            f"Q{fmt(x2)} {fmt(y)} {fmt(x2 + j())} {fmt(y + r)}"
            f"Q{fmt(x2 + j() * 2)} {fmt(y + h / 2)} {fmt(x2 + j())} {fmt(y2 - r)}"
            f"Q{fmt(x2)} {fmt(y2)} {fmt(x2 - r)} {fmt(y2 + j())}"
            f"Q{fmt(x + w / 2)} {fmt(y2 + j() * 2)} {fmt(x + r)} {fmt(y2 + j())}"
            f"Q{fmt(x)} {fmt(y2)} {fmt(x + j())} {fmt(y2 - r)}"
            f"Q{fmt(x + j() * 2)} {fmt(y + h / 2)} {fmt(x + j())} {fmt(y + r)}"
            f"Q{fmt(x)} {fmt(y)} {fmt(x + r)} {fmt(y + j())}Z")


def star(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in out) + "Z"


def sparkle(cx, cy, r, fill="#fff6d0", opacity=1.0):
    """A four-pointed glint."""
    k = r * 0.22
    d = (f"M{fmt(cx)} {fmt(cy - r)}Q{fmt(cx + k)} {fmt(cy - k)} {fmt(cx + r)} {fmt(cy)}"
         f"Q{fmt(cx + k)} {fmt(cy + k)} {fmt(cx)} {fmt(cy + r)}Q{fmt(cx - k)} {fmt(cy + k)} {fmt(cx - r)} {fmt(cy)}"
         f"Q{fmt(cx - k)} {fmt(cy - k)} {fmt(cx)} {fmt(cy - r)}Z")
    return f'<path d="{d}" fill="{fill}" opacity="{opacity}" stroke="none"/>'


def crescent(cx, cy, r, fill, bite=0.62, tilt=-30, stroke=None):
    """A crescent moon opening to the lower right."""
    a = math.radians(tilt)
    ox, oy = cx + math.cos(a) * r * (1 - bite) * 1.2, cy + math.sin(a) * r * (1 - bite) * 1.2
    s = f' stroke="{stroke}"' if stroke else ""
    mask_id = f"ui-cm-{int(cx)}-{int(cy)}-{int(r)}"
    return (f'<mask id="{mask_id}"><circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 1.2)}" fill="#fff" stroke="none"/>'
            f'<circle cx="{fmt(ox + r * .35)}" cy="{fmt(oy - r * .1)}" r="{fmt(r * .86)}" fill="#000" stroke="none"/></mask>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"{s} mask="url(#{mask_id})"/>')


def lin(gid, stops, x1=0, y1=0, x2=0, y2=1, extra=""):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in [(t + (None,)) if len(t) == 2 else t for t in stops])
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{extra}>{s}</linearGradient>'


def rad(gid, stops, cx=.5, cy=.5, r=.5, extra=""):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in [(t + (None,)) if len(t) == 2 else t for t in stops])
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{extra}>{s}</radialGradient>'


class Doc:
    """One SVG picture: its size, local definitions and body."""

    def __init__(self, width, height, note, scale=1.0):
        """A picture drawn in width x height units; with a scale, its pixels are that many
        times as many (fewer, for backdrops drawn in roomy units but baked smaller)."""
        self.width, self.height, self.note, self.scale = width, height, note, scale
        self.defs, self.body = [], []

    def define(self, *items):
        self.defs.extend(items)

    def add(self, *items):
        self.body.extend(items)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{round(self.width * self.scale)}" '
                f'height="{round(self.height * self.scale)}" viewBox="0 0 {self.width} {self.height}">\n'
                f'<!-- {self.note} Written by tools/ui_art/generate.py: change the generator, not this file. -->\n')
        defs = ("<defs>\n" + "\n".join(self.defs) + "\n</defs>\n") if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"


def place(content, x, y, size, box=512):
    """Scales a drawing made in a box x box unit square into the square (x, y, size)."""
    s = size / box
    return f'<g transform="translate({fmt(x)} {fmt(y)}) scale({s:.5f})">{content}</g>'


def finished(content, stroke=INK, width=10):
    """A drawing under the house finish, with the ink stroke that all its shapes share."""
    return (f'<g filter="url(#fin-finish)" stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round" '
            f'stroke-linecap="round">{content}</g>')
