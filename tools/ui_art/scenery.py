"""Pieces of the interface's night scenes: skies, moons, hills, trees, mist, stone and stages."""
import math
import random

from svgkit import INK, fmt, smooth, crooked, blob, sparkle, crescent


def sky(w, h, gid, top="#0b0f2e", mid="#1b2456", low="#2e3f78", stars=.55):
    """A night sky from the top down, with a field of faint stars."""
    return (f'<linearGradient id="{gid}" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset=".55" stop-color="{mid}"/><stop offset="1" stop-color="{low}"/></linearGradient>'
            f'<rect width="{w}" height="{h}" fill="url(#{gid})"/>'
            f'<rect width="{w}" height="{h}" fill="url(#ui-stars)" opacity="{stars}"/>')


def star_field(w, h, n, seed, y_max=1.0, size=2.2, opacity=.8):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * y_max)
        r = rnd.uniform(.5, 1) * size
        if rnd.random() < .12:
            out.append(sparkle(x, y, r * 3.2, "#fff4d6", opacity))
        else:
            out.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="#eef2ff" opacity="{fmt(rnd.uniform(.3, opacity))}"/>')
    return "".join(out)


def moon(cx, cy, r, glow=3.2):
    """A full moon with its halo and soft maria."""
    return (f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * glow)}" fill="url(#pal-halo-amber)" opacity=".28"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 1.7)}" fill="#fff6da" opacity=".12"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#pal-moon)"/>'
            f'<g fill="#c9b98f" opacity=".45"><circle cx="{fmt(cx + r * .25)}" cy="{fmt(cy - r * .1)}" r="{fmt(r * .22)}"/>'
            f'<circle cx="{fmt(cx - r * .3)}" cy="{fmt(cy + r * .28)}" r="{fmt(r * .16)}"/>'
            f'<circle cx="{fmt(cx + r * .05)}" cy="{fmt(cy + r * .45)}" r="{fmt(r * .1)}"/></g>')


def ridge(w, y, amp, seed, n=9, depth=None, h=None):
    """A hill line across the picture as a closed path down to the bottom."""
    rnd = random.Random(seed)
    bottom = h if h is not None else y + (depth or 400)
    pts = [(-40, bottom), (-40, y)]
    for i in range(n + 1):
        pts.append((w * i / n, y - amp * rnd.uniform(.2, 1)))
    pts += [(w + 40, y), (w + 40, bottom)]
    d = f"M{fmt(pts[0][0])} {fmt(pts[0][1])}L{fmt(pts[1][0])} {fmt(pts[1][1])}"
    ridge_pts = pts[1:-1]
    for i in range(1, len(ridge_pts)):
        (x0, y0), (x1, y1) = ridge_pts[i - 1], ridge_pts[i]
        d += f"Q{fmt((x0 + x1) / 2)} {fmt(min(y0, y1) - amp * .25)} {fmt(x1)} {fmt(y1)}"
    d += f"L{fmt(pts[-1][0])} {fmt(pts[-1][1])}Z"
    return d


def pine(x, base, height, seed, fill="url(#pal-leaf-dark)", ink=INK, width=None):
    """A crooked storybook pine of stacked tiers."""
    rnd = random.Random(seed)
    wdt = width or height * .42
    tiers = 4
    out = [f'<path d="M{fmt(x - wdt * .05)} {fmt(base)}l{fmt(wdt * .02)} {fmt(-height * .2)}h{fmt(wdt * .08)}l{fmt(wdt * .02)} {fmt(height * .2)}z" fill="url(#pal-wood)"/>']
    lean = rnd.uniform(-.08, .08) * height
    for t in range(tiers):
        top = base - height * (.28 + .72 * (t + 1) / tiers)
        bot = base - height * (.16 + .72 * t / tiers)
        half = wdt * (1 - t / (tiers + .5)) * .5
        cx = x + lean * (t / tiers)
        tip_x = cx + lean * .25
        d = smooth([(cx - half, bot), (cx - half * .35, (bot + top) / 2 + height * .02), (tip_x, top),
                    (cx + half * .35, (bot + top) / 2 + height * .02), (cx + half, bot),
                    (cx, bot + height * .035)])
        out.append(f'<path d="{d}" fill="{fill}" stroke="{ink}" stroke-width="{fmt(height * .012)}"/>')
    return "".join(out)


def mist(w, y, h, color="#8fa0ff", opacity=.18, seed=1, n=5):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        cx = w * (i + rnd.uniform(0, 1)) / n
        out.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(y + rnd.uniform(-h, h) * .3)}" rx="{fmt(w / n * 1.1)}" '
                   f'ry="{fmt(h * rnd.uniform(.35, .6))}" fill="{color}" opacity="{fmt(opacity)}"/>')
    return f'<g filter="url(#fin-soft)">{"".join(out)}</g>'


def glow(cx, cy, r, kind="amber", opacity=.6):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#pal-halo-{kind})" opacity="{fmt(opacity)}"/>'


def fireflies(w, h, n, seed, y0=0.0, y1=1.0, kind="teal"):
    rnd = random.Random(seed)
    col = "#c8fff1" if kind == "teal" else "#ffe7a0"
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(h * y0, h * y1)
        r = rnd.uniform(2, 4.5)
        out.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r * 4)}" fill="url(#pal-halo-{kind})" opacity=".6"/>'
                   f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{col}"/>')
    return "".join(out)


def plinth(cx, cy, rx, ry, seed=3, top="url(#pal-stone)", rim_glow="teal"):
    """A round stone stage seen from slightly above: its side, its top and a rune ring."""
    side = ry * .9
    d_side = (f"M{fmt(cx - rx)} {fmt(cy)}L{fmt(cx - rx * .97)} {fmt(cy + side)}"
              f"Q{fmt(cx)} {fmt(cy + side + ry * 1.9)} {fmt(cx + rx * .97)} {fmt(cy + side)}L{fmt(cx + rx)} {fmt(cy)}Z")
    return (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="{fmt(max(2.5, rx * .012))}" stroke-linejoin="round">'
            f'<path d="{d_side}" fill="url(#pal-stone)"/><path d="{d_side}" fill="url(#pal-masonry)"/>'
            f'<path d="{d_side}" fill="url(#ui-sink)" stroke="none"/>'
            f'<path d="{blob(cx, cy, rx, ry, 14, .015, seed)}" fill="{top}"/>'
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx * .78)}" ry="{fmt(ry * .74)}" fill="none" '
            f'stroke="#7dffe0" stroke-opacity=".55" stroke-width="{fmt(rx * .014)}" stroke-dasharray="{fmt(rx * .05)} {fmt(rx * .03)}"/>'
            f'<ellipse cx="{fmt(cx - rx * .12)}" cy="{fmt(cy - ry * .12)}" rx="{fmt(rx * .5)}" ry="{fmt(ry * .4)}" fill="#e8eeff" opacity=".16" stroke="none"/>'
            f'</g>'
            + glow(cx, cy, rx * .9, rim_glow, .25))
