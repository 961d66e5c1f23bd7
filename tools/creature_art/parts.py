"""Shared parts of every creature: eyes, faces, element magic, horns, wings and markings."""
import math

from kit import (Layer, along, blob, curve, f, leaf, limb, mix, oval, ring, shift, smooth, spike, star)


def eye(L, pic, pal, x, y, r, squint=False, slit=False, closed=False):
    """A big storybook eye: a dark-to-bright iris, a pupil and two moonlit highlights."""
    if closed:
        L.line(f"M{f(x - r)} {f(y)}q{f(r)} {f(r * .8)} {f(2 * r)} 0", width=L.width * 1.2)
        return
    ry = r * (0.7 if squint else 1.15)
    L.path(blob(x, y, r, ry), pic.linear([(.2, pal.eye[0], 1), (1, pal.eye[1], 1)], x2=0, y2=1))
    if slit:
        L.path(blob(x, y, r * .22, ry * .8), "#120a22", stroke=False)
    else:
        L.path(blob(x, y - ry * .08, r * .55, ry * .62), "#140a26", stroke=False)
    L.path(ring(x - r * .32, y - ry * .42, r * .36), "#ffffff", stroke=False)
    L.path(ring(x + r * .34, y + ry * .36, r * .15), "#ffffff", stroke=False, opacity=.85)


def blush(L, x, y, r):
    L.path(blob(x, y, r, r * .5), "#ff7d9a", stroke=False, opacity=.4)


def mouth(L, x, y, w, open_=False, fangs=False, tongue=True, pic=None):
    if open_:
        d = f"M{f(x - w)} {f(y)}q{f(w)} {f(w * .25)} {f(2 * w)} 0q{f(-w * .1)} {f(w * 1.4)} {f(-w)} {f(w * 1.4)}q{f(-w * .9)} 0 {f(-w)} {f(-w * 1.4)}z"
        L.path(d, "#2a0e24")
        if tongue:
            L.path(blob(x, y + w * 1.0, w * .55, w * .32), "#ff7d8a", stroke=False)
        if fangs:
            L.path(f"M{f(x - w * .7)} {f(y + w * .1)}l{f(w * .22)} {f(w * .5)}l{f(w * .2)} {f(-w * .45)}z"
                   f"M{f(x + w * .3)} {f(y + w * .15)}l{f(w * .2)} {f(w * .45)}l{f(w * .22)} {f(-w * .5)}z",
                   "#fffaf0", stroke=False)
    else:
        L.line(f"M{f(x - w)} {f(y - w * .2)}q{f(w * .5)} {f(w * .7)} {f(w)} 0q{f(w * .5)} {f(w * .7)} {f(w)} 0")


def nose(L, x, y, r):
    L.path(f"M{f(x - r)} {f(y - r * .4)}q{f(r)} {f(-r * .5)} {f(2 * r)} 0q{f(-r * .3)} {f(r * 1.2)} {f(-r)} {f(r * 1.2)}"
           f"q{f(-r * .7)} 0 {f(-r)} {f(-r * 1.2)}z", "#2c1230")


# ---------------------------------------------------------------- element magic

def magic(pic, pal, x, y, size, direction=1.0, strong=False):
    """The element's magic bursting out at (x, y) towards direction (1 right, -1 left)."""
    out = []
    e = pal.element
    s = size
    if e == "Fire":
        out.append(f'<g opacity=".55" filter="url(#fin-soft)"><circle cx="{f(x + direction * s * .5)}" cy="{f(y)}" r="{f(s * .6)}" fill="{pal.glow2}"/></g>')
        L = Layer(pic, "#6b1f1a", 2.4)
        for i, (da, ln) in enumerate([(-18, 1.0), (0, 1.25), (16, .95), (-34, .7), (32, .7)][: 5 if strong else 3]):
            ang = (0 if direction > 0 else 180) + da
            L.path(leaf(x, y, ang, s * ln, s * .22), "url(#pal-flame)")
        L.path(leaf(x, y, 0 if direction > 0 else 180, s * .7, s * .1), "#fffbe0", stroke=False, opacity=.8)
        out.append(L.group(finish=False))
    elif e == "Water":
        out.append(f'<g opacity=".45" filter="url(#fin-soft)"><circle cx="{f(x + direction * s * .5)}" cy="{f(y)}" r="{f(s * .55)}" fill="{pal.glow2}"/></g>')
        L = Layer(pic, "#0c2a4a", 2.4)
        g = pic.radial(["#f2fffd", "#7fe8f0", "#2a8cc8"], cx=.35, cy=.3)
        for i in range(6 if strong else 4):
            t = (i + 1) / 5
            px = x + direction * s * (.25 + .9 * t)
            py = y - math.sin(t * 3.1) * s * .35 + (i % 2) * s * .12
            rr = s * (.16 - .02 * i)
            L.path(f"M{f(px)} {f(py - rr * 1.6)}q{f(rr * 1.1)} {f(rr * 1.3)} {f(rr * .9)} {f(rr * 2.1)}"
                   f"a{f(rr * .9)} {f(rr * .9)} 0 1 1 {f(-rr * 1.8)} 0q{f(-rr * .2)} {f(-rr * .8)} {f(rr * .9)} {f(-rr * 2.1)}z", g)
        L.line(smooth(curve((x, y), (x + direction * s * 1.2, y - s * .1), .18 * direction), closed=False),
               "#d9fff6", s * .07, .8)
        out.append(L.group(finish=False))
    elif e == "Arcane":
        out.append(f'<g opacity=".5" filter="url(#fin-soft)"><circle cx="{f(x + direction * s * .4)}" cy="{f(y)}" r="{f(s * .55)}" fill="{pal.glow2}"/></g>')
        L = Layer(pic, "#1e0f3a", 2)
        L.line(f"M{f(x)} {f(y)}c{f(direction * s * .4)} {f(-s * .5)} {f(direction * s * 1.0)} {f(s * .3)} {f(direction * s * 1.1)} {f(-s * .2)}",
               pal.glow, s * .06, .9)
        for i in range(7 if strong else 4):
            t = i / 6
            px = x + direction * s * (.2 + t * 1.0)
            py = y + math.sin(i * 2.1) * s * .4
            L.path(star(px, py, s * (.2 - .015 * i)), "#fffbe8" if i % 2 else pal.glow, stroke="#1e0f3a")
        out.append(L.group(finish=False))
    else:
        out.append(f'<g opacity=".55" filter="url(#fin-soft)"><circle cx="{f(x + direction * s * .5)}" cy="{f(y)}" r="{f(s * .6)}" fill="{pal.glow2}"/></g>')
        L = Layer(pic, "#140c30", 2.4)
        g = pic.radial(["#e6d6ff", "#8a62e0", "#2e1a6a"], cx=.3, cy=.3)
        for i in range(5 if strong else 3):
            t = (i + 1) / 4
            px = x + direction * s * (.3 + .8 * t)
            py = y + math.sin(i * 1.9) * s * .3
            L.path(blob(px, py, s * (.3 - .04 * i), s * (.2 - .025 * i), wobble=0), g)
        L.line(f"M{f(x)} {f(y)}q{f(direction * s * .5)} {f(-s * .4)} {f(direction * s * 1.1)} {f(-s * .1)}", "#e0ccff", s * .05, .7)
        out.append(L.group(finish=False))
    return "".join(out)


def motes(pic, pal, cx, cy, spread, n, seed):
    """Small lights of the element floating around a rarer creature."""
    import random
    rng = random.Random(seed)
    out = []
    for i in range(n):
        x = cx + rng.uniform(-spread, spread)
        y = cy + rng.uniform(-spread * .8, spread * .5)
        r = rng.uniform(3, 7)
        c = pal.glow if i % 2 else pal.accent
        if pal.element == "Arcane":
            out.append(f'<path d="{star(x, y, r * 2)}" fill="{c}" opacity=".9"/>')
        else:
            out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{c}" opacity=".85"/>')
    return "".join(out)


# ---------------------------------------------------------------- traits

def horns(L, pic, pal, x, y, r, kind, turn, rich=False):
    """Horns on a head of radius r centred at (x, y)."""
    g = pic.linear(["#fff4dc", "#d8b98a", "#7a5a48"] if not rich else ["#fff7c8", "#f0b845", "#8a4a1a"], x2=.3, y2=1)
    if kind == "nubs":
        for dx in ([-.45, .45] if turn < .5 else [-.15, .25]):
            L.path(spike(x + dx * r, y - r * .75, -90 + dx * 40, r * .45, r * .16), g)
    elif kind == "curl":
        for dx, s in ([(-.55, -1), (.5, 1)] if turn < .5 else [(-.1, -1), (.3, 1)]):
            L.path(spike(x + dx * r, y - r * .7, -100 + s * 25 - (25 if turn >= .5 else 0), r * .9, r * .2, curl=-.5 * s), g)
    elif kind == "unicorn":
        L.path(spike(x + (0.15 if turn < .5 else .35) * r, y - r * .85, -80 + turn * 25, r * 1.1, r * .15), g)
        L.line(f"M{f(x + .1 * r)} {f(y - r * 1.2)}l{f(r * .2)} {f(-r * .05)}", width=1.6)
    elif kind == "antler":
        c = pic.linear([pal.light2, pal.mid2], x2=0, y2=1) if not rich else g
        for side in ((-1, 1) if turn < .5 else (-1, .4)):
            bx = x + side * r * .4
            pts = [(bx, y - r * .7), (bx + side * r * .4, y - r * 1.3), (bx + side * r * .5, y - r * 1.9)]
            L.path(along(pts, [r * .12, r * .1, r * .05]), c)
            L.path(spike(bx + side * r * .3, y - r * 1.15, -90 - side * -40, r * .5, r * .08), c)
            L.path(spike(bx + side * r * .45, y - r * 1.6, -90 + side * 30, r * .4, r * .06), c)


def wings(L, pic, pal, x, y, span, kind, raised=0.0, side=1, far=False):
    """A wing rooted at (x, y): 'feather' or 'bat'; raised lifts it (0 folded .. 1 up)."""
    col = pic.radial([pal.light2, pal.mid2, pal.dark2], cx=.3, cy=.2) if not far else \
        pic.radial([pal.mid2, pal.dark2], cx=.3, cy=.2)
    a = math.radians(-150 + 60 * (1 - raised)) if side < 0 else math.radians(-30 - 60 * (1 - raised))
    tip = (x + math.cos(a) * span, y + math.sin(a) * span)
    if kind == "bat":
        fingers = []
        for k, (da, ln) in enumerate([(0, 1.0), (.55, .82), (1.05, .62)]):
            aa = a + side * da
            fingers.append((x + math.cos(aa) * span * ln, y + math.sin(aa) * span * ln))
        low = (x + side * span * .08, y + span * .22)
        d = f"M{f(x)} {f(y)}Q{f((x + fingers[0][0]) / 2)} {f(min(y, fingers[0][1]) - span * .12)} {f(fingers[0][0])} {f(fingers[0][1])}"
        prev = fingers[0]
        for p in fingers[1:] + [low]:
            mx, my = (prev[0] + p[0]) / 2, (prev[1] + p[1]) / 2
            cx, cy = mx + (x - mx) * .35, my + (y - my) * .35
            d += f"Q{f(cx)} {f(cy)} {f(p[0])} {f(p[1])}"
            prev = p
        d += "Z"
        L.path(d, col)
        L.line("".join(f"M{f(x)} {f(y)}L{f(p[0])} {f(p[1])}" for p in fingers), pal.dark2, 2.4, .8)
    else:
        pts = [(x, y)]
        feathers = []
        for i in range(5):
            t = i / 4
            aa = a + side * t * 1.1
            ln = span * (1 - .35 * t)
            feathers.append((x + math.cos(aa) * ln, y + math.sin(aa) * ln))
        pts += feathers + [(x + side * span * .05, y + span * .25)]
        L.path(smooth(pts), col)
        for (fx, fy) in feathers[1:]:
            L.line(f"M{f((x * 2 + fx) / 3)} {f((y * 2 + fy) / 3)}L{f(fx)} {f(fy)}", pal.dark2, 1.8, .6)
        L.overlay(smooth(pts), "cr-feathers", .8)


def marking(L, pic, pal, kind, cx, cy, rx, ry):
    """Markings painted over a body shape centred at (cx, cy)."""
    c = pal.accent if kind in ("runes", "stars") else pal.dark2
    if kind == "stripes":
        for i in range(3):
            x = cx - rx * .5 + i * rx * .45
            L.path(f"M{f(x)} {f(cy - ry * .9)}q{f(rx * .12)} {f(ry * .5)} {f(-rx * .02)} {f(ry * .9)}q{f(rx * .05)} {f(-ry * .5)} {f(rx * .14)} {f(-ry * .9)}z",
                   pal.dark, stroke=False, opacity=.55)
    elif kind == "spots":
        for i, (dx, dy, r) in enumerate([(-.4, -.3, .16), (.1, -.45, .12), (.35, -.1, .14), (-.1, .05, .1)]):
            L.path(blob(cx + dx * rx, cy + dy * ry, r * rx, r * rx * .8), pal.light2, stroke=False, opacity=.7)
    elif kind == "runes":
        for i in range(3):
            x = cx - rx * .4 + i * rx * .4
            y = cy - ry * .25 + (i % 2) * ry * .2
            L.line(f"M{f(x - 6)} {f(y - 8)}l6 16l6-16M{f(x - 7)} {f(y)}h14", pal.accent, 2.6, .9)
    elif kind == "stars":
        for i, (dx, dy) in enumerate([(-.35, -.35), (.15, -.5), (.4, -.15), (-.05, -.05)]):
            L.path(star(cx + dx * rx, cy + dy * ry, 7 - i), c, stroke=False, opacity=.95)
    elif kind == "crescent":
        r = min(rx, ry) * .35
        L.path(f"M{f(cx)} {f(cy - r)}a{f(r)} {f(r)} 0 1 0 {f(r * .9)} {f(r * 1.5)}a{f(r * .8)} {f(r * .8)} 0 1 1 {f(-r * .9)} {f(-r * 1.5)}z",
               pal.accent, stroke=False, opacity=.9)


def brow_gem(L, pic, pal, x, y, r):
    g = pic.radial(["#ffffff", pal.glow, pal.glow2], cx=.35, cy=.3)
    L.path(f"M{f(x)} {f(y - r)}l{f(r * .8)} {f(r)}l{f(-r * .8)} {f(r)}l{f(-r * .8)} {f(-r)}z", g)


def collar(L, pic, pal, pts_left, pts_right, charm):
    """A gold band with a hanging charm (rare and uncommon creatures wear one)."""
    L.path(along([pts_left, ((pts_left[0] + pts_right[0]) / 2, max(pts_left[1], pts_right[1]) + 8), pts_right],
                 [6, 7, 6]), "url(#pal-gold)")
    cx = (pts_left[0] + pts_right[0]) / 2
    cy = max(pts_left[1], pts_right[1]) + 14
    if charm:
        g = pic.radial(["#ffffff", pal.glow, pal.glow2], cx=.35, cy=.3)
        L.path(f"M{f(cx)} {f(cy - 8)}l9 11l-9 12l-9-12z", g)


def bubbles(x, y, size, direction=1.0, n=6):
    """Soap-film bubbles blown towards direction."""
    out = []
    for i in range(n):
        t = (i + 1) / n
        r = size * (.32 - .035 * i) if i else size * .42
        px = x + direction * size * (.3 + 1.0 * t) * (1 if i else .5)
        py = y - size * .5 * math.sin(t * 2.6) - (size * .2 if i == 0 else 0)
        out.append(f'<circle cx="{f(px)}" cy="{f(py)}" r="{f(r)}" fill="url(#cr-bubble)" stroke="#dff8ff" stroke-width="2" stroke-opacity=".8"/>'
                   f'<path d="M{f(px - r * .55)} {f(py - r * .2)}q{f(r * .1)} {f(-r * .35)} {f(r * .4)} {f(-r * .42)}" fill="none" stroke="#ffffff" stroke-width="{f(max(r * .12, 2))}" stroke-linecap="round" opacity=".9"/>')
    return "".join(out)


def crown(L, pic, pal, x, y, r, tilt=0.0):
    """A small gold tiara with a gem: rare creatures wear one."""
    w = r * .55
    d = (f"M{f(x - w)} {f(y + r * .12)}l{f(-w * .08)} {f(-r * .42)}l{f(w * .45)} {f(r * .22)}l{f(w * .55)} {f(-r * .38)}"
         f"l{f(w * .55)} {f(r * .38)}l{f(w * .45)} {f(-r * .22)}l{f(-w * .08)} {f(r * .42)}q{f(-w)} {f(r * .14)} {f(-w * 2)} 0z")
    L.path(d, "url(#pal-gold)", extra=f' transform="rotate({tilt:.0f} {f(x)} {f(y)})"' if tilt else "")
    g = pic.radial(["#ffffff", pal.glow, pal.glow2], cx=.35, cy=.3)
    L.path(blob(x, y - r * .02, r * .1, r * .1), g, extra=f' transform="rotate({tilt:.0f} {f(x)} {f(y)})"' if tilt else "")
