"""The world boss, the curse shade and the capture scene's glade, flame and effect sheets."""
import math
import random

import beasts
from kit import CELL, GROUND, Layer, Palette, Picture, along, blob, f, leaf, oval, ring, shift, smooth, spike, star
from parts import eye

G = GROUND


# ---------------------------------------------------------------- the world boss

class Boss:
    """Quilltory Dreadmaw: a hunched giant with a back of glowing quills and a great maw."""

    def __init__(self):
        self.id = 1003
        self.rarity = 4
        self.plan = "dreadmaw"
        self.pal = Palette("Shadow", 1003, variant=1)
        p = self.pal
        p.light, p.mid, p.dark = "#7a6ab8", "#3a2a78", "#120a30"
        p.light2, p.mid2, p.dark2 = "#e0b8ff", "#8a4ad8", "#2a0e5a"
        p.belly = ("#c8b8f0", "#6a5aa0")
        p.eye = ("#3a0a08", "#ffb02e")
        self.jitter = (1, 1, 1, 1, 1, 1)
        self.horns, self.marking, self.gem, self.collar, self.mane, self.wings = "curl", None, False, False, True, None
        self.fangs, self.slit, self.tufts, self.cat_whiskers = True, True, True, False
        self.tail_tip = "crystal"
        self.motes = 16
        self.scale = 1.3
        self.mirror_front = False
        self.fierce = True

    def rng(self, k):
        return random.Random(1003 * 1000 + k)

    def body_hook(self, L, pic, pal, bx, by, Lb, H, turn, act):
        quill = pic.linear(["#fff0ff", "#b87af0", "#3a1a6a"], x2=0, y2=1)
        n = 9
        for i in range(n):
            t = i / (n - 1)
            x = bx - Lb * .5 + t * Lb * (1 if turn else .8)
            y = by - H * .45 - math.sin(t * math.pi) * H * .25
            ang = -150 + t * 110
            L.path(spike(x, y, ang, H * (.55 + .35 * math.sin(t * math.pi)) * (1.15 if act else 1), H * .1, curl=.1), quill)

    def head_hook(self, L, pic, pal, hx, hy, r, turn, open_):
        # the great maw: a wide dark mouth with a row of teeth, wider still while it roars
        w = r * (.62 if open_ else .5)
        mx, my = (hx + r * .1, hy + r * .5) if turn < .5 else (hx + r * .95, hy + r * .48)
        if turn >= .5:
            w *= .7
        L.path(f"M{f(mx - w)} {f(my - r * .05)}q{f(w)} {f(r * .12)} {f(2 * w)} 0q{f(-w * .2)} {f(r * .5)} {f(-w)} {f(r * .52)}q{f(-w * .8)} 0 {f(-w)} {f(-r * .52)}z", "#2a0a24")
        L.path(blob(mx, my + r * .32, w * .5, r * .1), "#c0406a", stroke=False)
        teeth = "".join(f"M{f(mx - w + w * 2 * i / 6)} {f(my - r * .02)}l{f(w / 6)} {f(r * .16)}l{f(w / 6)} {f(-r * .16)}" for i in range(6))
        L.path(teeth + "z", "#fff6e8")
        for s in ((-1, 1) if turn < .5 else (-1, .3)):
            L.path(spike(hx + s * r * .5, hy - r * .6, -90 + s * 50, r * 1.1, r * .2, curl=-.4 * s),
                   pic.linear(["#fff7c8", "#d0a0ff", "#4a2a7a"], x2=.3, y2=1))


beasts.SPECIES["dreadmaw"] = dict(L=230, H=140, leg=84, lw=34, r=84, ears="pointed", snout=.7, tail="stub",
                                  coat="cr-fur", sit=False, ruff=True)


def boss():
    import sheet
    b = Boss()
    return sheet.sheet(b, beasts.draw, 1000)


# ---------------------------------------------------------------- the curse shade

def shade():
    pic = Picture(400, 512, 400, 512, prefix="sh")
    L = Layer(pic, "#0c0624", 3.2)
    cloak = pic.linear(["#6a5ab8", "#2a1e6a", "#0c0830"], x1=.2, y1=0, x2=.8, y2=1)
    inner = pic.radial(["#1a1040", "#05030f"], cx=.5, cy=.4)
    wisp = pic.linear(["#c0fff0", "#5ad8c8"], x2=0, y2=1)
    base = 460
    # tattered cloak, leaning a little, hood peaked like a bent candle flame
    pts = [(200, 40), (236, 70), (262, 140), (290, 240), (320, 330), (336, 420), (310, base - 10), (292, base + 8),
           (270, base - 16), (246, base + 12), (220, base - 14), (196, base + 10), (172, base - 18), (146, base + 4),
           (120, base - 20), (96, base - 4), (92, 400), (120, 300), (138, 200), (160, 110)]
    d = smooth(pts)
    L.path(d, cloak)
    L.overlay(d, "cr-feathers", .5)
    # arms reaching forward
    L.path(along([(250, 200), (310, 230), (352, 214), (372, 196)], [26, 22, 14, 5]), cloak)
    for k in range(3):
        L.path(spike(360 + k * 4, 200 + k * 8, -30 + k * 30, 30, 4, curl=.3), "#2a1e6a")
    L.path(along([(150, 210), (112, 270), (96, 300)], [22, 16, 6]), cloak)
    # hood opening with two glowing eyes
    face = smooth([(190, 90), (232, 100), (248, 150), (232, 196), (196, 200), (176, 160), (176, 118)])
    L.path(face, inner)
    for x, y, r in ((202, 142, 11), (230, 140, 10)):
        L.path(blob(x, y, r, r * .7, rot=-.2), pic.radial(["#ffffff", "#7dffe0", "#27c9ab"]), stroke=False)
    L.path(f"M198 174q14 8 30 0", "none", stroke="#7dffe0")
    # curse chains and wisps
    L.line("M120 330q80 40 180 0", "#a89ad8", 5, .8)
    for k in range(5):
        L.path(ring(130 + k * 40, 338 + math.sin(k) * 8, 7), "none", stroke="#c8bce8")
    for k, (x, y) in enumerate([(100, 120), (310, 90), (340, 300), (70, 360)]):
        L.path(leaf(x, y, -80 - k * 20, 46, 10), wisp, stroke=False, opacity=.7)
    out = (f'<ellipse cx="210" cy="{base + 6}" rx="130" ry="16" fill="#070a20" opacity=".4" filter="url(#fin-soft-sm)"/>'
           f'<circle cx="215" cy="145" r="90" fill="#3ad8c0" opacity=".28" filter="url(#fin-soft)"/>'
           + L.group() +
           '<circle cx="202" cy="142" r="18" fill="#7dffe0" opacity=".5" filter="url(#fin-soft-sm)"/>'
           '<circle cx="230" cy="140" r="16" fill="#7dffe0" opacity=".5" filter="url(#fin-soft-sm)"/>')
    pic.add(out)
    return pic.svg()


# ---------------------------------------------------------------- capture glade

def glade():
    W = H = 1400
    # The scene stands its figures at .70 of the screen in portrait and .74 in landscape; cover-cropped
    # from this square that is .70 and about .64 of the picture, so the meadow begins above both.
    gy = H * .72
    hz = H * .6
    pic = Picture(W, H, W, H, prefix="gl")
    rng = random.Random(152)
    sky = pic.linear(["#0d1230", "#1c2c55", "#35587a"], x2=0, y2=1)
    pic.add(f'<rect width="{W}" height="{H}" fill="{sky}"/>')
    pic.add(f'<circle cx="330" cy="260" r="240" fill="#cfe0ff" opacity=".16" filter="url(#fin-soft)"/>')
    pic.add(f'<g filter="url(#fin-finish)"><circle cx="330" cy="260" r="82" fill="url(#pal-moon)"/></g>')
    for k in range(70):
        x, y = rng.uniform(0, W), rng.uniform(0, gy * .7)
        pic.add(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(rng.uniform(1, 2.8))}" fill="#fff8e0" opacity="{f(rng.uniform(.4, .9))}"/>')
    # far hills and forest rows, under the grain of the house finish
    first = len(pic.parts)
    for layer, (col, top, amp) in enumerate([("#1a2450", hz - 230, 60), ("#15193f", hz - 140, 50), ("#0f1232", hz - 60, 40)]):
        pts = [(0, H)]
        for i in range(15):
            x = i * W / 14
            pts.append((x, top + math.sin(i * 1.7 + layer) * amp * .5))
        pts.append((W, H))
        d = "M" + " ".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"
        pic.add(f'<path d="{d}" fill="{col}"/>')
        for i in range(26):
            x = rng.uniform(-40, W + 40)
            if 440 < x < 980 and layer == 2:
                continue
            h = rng.uniform(120, 240) * (1 + layer * .25)
            base = top + 40 + layer * 10
            w = h * .34
            tree = f"M{f(x)} {f(base - h)}q{f(w * .3)} {f(h * .3)} {f(w * .6)} {f(h * .45)}q{f(-w * .2)} 0 {f(-w * .1)} 0q{f(w * .5)} {f(h * .3)} {f(w * .9)} {f(h * .55)}h{f(-w * 2.8)}q{f(w * .4)} {f(-h * .25)} {f(w * .9)} {f(-h * .55)}q{f(-w * .15)} 0 {f(-w * .1)} 0q{f(w * .3)} {f(-h * .15)} {f(w * .6)} {f(-h * .45)}z"
            pic.add(f'<path d="{tree}" fill="{shift(col, 0, 0, .03 + layer * .02)}" stroke="#0a0c28" stroke-width="2"/>')
    pic.parts[first:] = ['<g filter="url(#fin-grain)">' + "".join(pic.parts[first:]) + "</g>"]
    # meadow ground with a worn clearing in the middle
    ground = pic.linear(["#2c5a6a", "#1e3a58", "#141e40"], x2=0, y2=1)
    L = Layer(pic, "#0c0e2a", 3)
    gd = f"M0 {f(hz)}q{f(W * .25)} -30 {f(W * .5)} -8q{f(W * .25)} 24 {f(W * .5)} -14V{H}H0z"
    L.path(gd, ground)
    L.overlay(gd, "cr-fur", .5)
    L.path(blob(W * .5, (hz + gy) / 2 + 20, 540, 150), pic.radial(["#6a8aa8", "#3a5a78", "#1e3a58"], cx=.45, cy=.35), stroke=False, opacity=.85)
    # side pines framing the scene, leaning a little inwards
    for x, s in ((70, 1), (W - 70, -1)):
        trunk = f"M{f(x - 34)} {f(H)}q{f(10)} {f(-300)} {f(24 + s * 12)} {f(-640)}h{f(24)}q{f(4)} {f(340)} {f(34)} {f(640)}z"
        L.path(trunk, "url(#pal-wood)")
        L.overlay(trunk, "cr-bark", 1)
        for k in range(6):
            ty = 60 + k * 118
            w = 120 + k * 34
            cx = x + s * (30 - k * 4)
            tier = (f"M{f(cx)} {f(ty)}q{f(w * .3)} {f(70)} {f(w * .62)} {f(120)}q{f(-w * .2)} {f(16)} {f(-w * .35)} {f(4)}"
                    f"q{f(-w * .27)} {f(22)} {f(-w * .54)} 0q{f(-w * .35)} {f(12)} {f(-w * .35)} {f(-4)}q{f(w * .32)} {f(-50)} {f(w * .62)} {f(-120)}z")
            L.path(tier, "url(#pal-leaf-dark)")
            L.overlay(tier, "cr-feathers", .6)
            L.line(f"M{f(cx - s * w * .1)} {f(ty + 30)}q{f(-s * w * .15)} {f(40)} {f(-s * w * .3)} {f(70)}", "#8fe8d0", 3, .45)
    # bushes, glowing mushrooms and a lantern on a post
    for x in (180, 340, 1060, 1240):
        L.path(blob(x, gy + 10, 90, 50, rng, .1, squash=.4), "url(#pal-leaf)")
        for k in range(3):
            L.path(ring(x - 40 + k * 36, gy - 10 - (k % 2) * 14, 6), "#f5a6e0", stroke=False)
    for x in (250, 1150, 1000, 420):
        L.path(f"M{f(x - 8)} {f(gy + 60)}v-30h16v30z", "#e8e0d0")
        L.path(f"M{f(x - 30)} {f(gy + 34)}q30 -44 60 0z", "url(#pal-brew)")
    L.path(f"M1120 {f(gy + 40)}v-220h14v220z", "url(#pal-wood)")
    L.path(f"M1127 {f(gy - 180)}h60", "none")
    L.line(f"M1127 {f(gy - 180)}h60v14", "#4e2b2c", 6)
    L.path(f"M1172 {f(gy - 164)}h30v40h-30z", "url(#pal-lamp)")
    pic.add(L.group())
    for x, y, c, r in ((1187, gy - 144, "#ffbb4d", 60), (250, gy + 20, "#4fffd9", 50), (1150, gy + 20, "#4fffd9", 50),
                       (1000, gy + 20, "#4fffd9", 40), (420, gy + 20, "#4fffd9", 40)):
        pic.add(f'<circle cx="{f(x)}" cy="{f(y)}" r="{r}" fill="{c}" opacity=".45" filter="url(#fin-soft)"/>')
    for k in range(26):
        x, y = rng.uniform(80, W - 80), rng.uniform(gy - 380, gy + 200)
        pic.add(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(rng.uniform(2, 4))}" fill="#ffe08a" opacity=".85"/>')
    return pic.svg()


# ---------------------------------------------------------------- flame breath, 6 frames

def fire():
    C = 384
    pic = Picture(3 * C, 2 * C, 3 * C, 2 * C, prefix="fi")
    jet = pic.linear([(0, "#fffbe0", 1), (.25, "#fff0a0", 1), (.55, "#ffc43d", 1), (.85, "#f0602c", .9), (1, "#c0302a", .6)],
                     x1=1, y1=0, x2=0, y2=0)
    for k in range(6):
        x0, y0 = C * (k % 3), C * (k // 3)
        grow = (.3, .62, .92, 1.0, .9, .7)[k]
        fade = (1, 1, 1, .92, .72, .45)[k]
        sx, sy = .9 * C, .5 * C
        length = C * .86 * grow
        rng = random.Random(k * 7 + 1)
        L = Layer(pic, "#7a2418", 2.4)
        n = 9
        spine, widths = [], []
        for i in range(n):
            t = i / (n - 1)
            spine.append((sx - length * t, sy + math.sin(t * 5 + k) * C * .03 * t))
            widths.append(C * (.02 + .16 * math.sin(min(t * 1.15, 1) * math.pi * .62) ** .8) * (1 if k < 4 else 1.15) *
                          (1 + rng.uniform(-.08, .08)))
        widths[-1] = C * .03
        L.path(along(spine, widths), jet)
        tip = spine[-2]
        wt = widths[-3]
        for i in range(5):
            dy = (i - 2) / 2 * wt * .8
            L.path(spike(tip[0] + length * .12, tip[1] + dy, 180 + (i - 2) * 16 + rng.uniform(-6, 6),
                         length * rng.uniform(.22, .34), wt * .3, curl=(i - 2) * .08 + rng.uniform(-.1, .1)), jet)
        for i in range(2):
            j = 4 + i * 2
            x, y = spine[j][0], spine[j][1] - widths[j] * .8
            L.path(spike(x + 10, y + 6, -160, length * .2, widths[j] * .25, curl=.3), jet)
        L.path(along(spine[:5], [w * .4 for w in widths[:5]]), "#fffbe0", stroke=False, opacity=.9)
        if k >= 3:
            for i in range(5):
                px = sx - length * (.55 + .1 * i)
                L.raw(f'<ellipse cx="{f(px)}" cy="{f(sy - C * .18 + (i % 3) * C * .06)}" rx="{f(C * .07)}" ry="{f(C * .05)}" fill="#8a809a" opacity=".45" filter="url(#fin-soft-sm)"/>')
        body = (f'<circle cx="{f(sx - length * .45)}" cy="{f(sy)}" r="{f(length * .4 + 10)}" fill="#ff8a2b" opacity=".45" filter="url(#fin-soft)"/>'
                + L.group(finish=False))
        for i in range(int(6 * grow)):
            body += f'<circle cx="{f(sx - length * rng.uniform(.3, 1.05))}" cy="{f(sy + rng.uniform(-C * .2, C * .2))}" r="{f(rng.uniform(2, 4.5))}" fill="#ffe08a"/>'
        pic.add(f'<svg x="{x0}" y="{y0}" width="{C}" height="{C}" viewBox="0 0 {C} {C}" overflow="hidden"><g opacity="{fade}">{body}</g></svg>')
    return pic.svg()


# ---------------------------------------------------------------- capture effects, 4 rows of 4 frames

ROWS = [(0, 235), (240, 510), (524, 774), (796, 1095)]
COL = 350.5


def effects():
    W, H = 1402, 1122
    pic = Picture(W, H, W, H, prefix="ef")
    for row, (top, bottom) in enumerate(ROWS):
        for col in range(4):
            x0 = COL * col + 3
            w = COL - 6
            h = bottom - top
            # column 3 plays first, column 0 last
            t = (3 - col) / 3
            content = [roar, splash, vines, swirl][row](pic, w, h, t)
            pic.add(f'<svg x="{f(x0)}" y="{top}" width="{f(w)}" height="{h}" viewBox="0 0 {f(w)} {h}" overflow="hidden">{content}</svg>')
    return pic.svg()


def roar(pic, w, h, t):
    """A wide gust from the creature (right) to the keeper (left)."""
    out = []
    reach = .35 + .65 * min(t * 1.6, 1)
    alpha = 1 if t < .7 else 1 - (t - .7) * 2
    for i in range(5):
        y = h * (.2 + .15 * i)
        x1 = w * .98
        x0 = w * (1 - reach) + i * 6
        out.append(f'<path d="M{f(x1)} {f(y)}C{f(w * .7)} {f(y - 30)} {f(w * .4)} {f(y + 30)} {f(x0)} {f(y - 6)}" fill="none" stroke="#e0f0ff" '
                   f'stroke-width="{f(10 - i)}" stroke-linecap="round" opacity="{f(.8 * alpha)}"/>')
        out.append(f'<path d="M{f(x0 + 20)} {f(y - 16)}q-24 10 -6 26" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="{f(.7 * alpha)}"/>')
    out.append(f'<ellipse cx="{f(w * (1 - reach * .5))}" cy="{f(h * .5)}" rx="{f(w * reach * .5)}" ry="{f(h * .35)}" fill="#b8d8ff" opacity="{f(.3 * alpha)}" filter="url(#fin-soft)"/>')
    for i in range(6):
        x = w * (1 - reach * (.2 + .13 * i))
        out.append(f'<path d="{leaf(x, h * (.3 + .08 * (i % 4)), 160 + i * 8, 22, 7)}" fill="#ffd27a" opacity="{f(alpha)}" stroke="#6a3a2a" stroke-width="1.5"/>')
    return "".join(out)


def splash(pic, w, h, t):
    out = []
    g = pic.radial(["#f2fffd", "#7fe8f0", "#2a8cc8"], cx=.35, cy=.3)
    rise = math.sin(min(t * 1.3, 1) * math.pi * .9)
    alpha = 1 if t < .75 else 1 - (t - .75) * 3
    cx = w * .5
    out.append(f'<ellipse cx="{f(cx)}" cy="{f(h * .55)}" rx="{f(w * .42)}" ry="{f(h * .38)}" fill="#3ab8ff" opacity="{f(.3 * alpha)}" filter="url(#fin-soft)"/>')
    for i in range(11):
        a = math.pi * (1.05 + .9 * i / 10)
        r = (40 + 110 * rise) * (.8 + .25 * (i % 3))
        x, y = cx + math.cos(a) * r, h * .8 + math.sin(a) * r * 1.2
        s = 9 + (i % 3) * 4
        out.append(f'<path d="M{f(x)} {f(y - s * 1.6)}q{f(s * 1.1)} {f(s * 1.3)} {f(s * .9)} {f(s * 2.1)}a{f(s * .9)} {f(s * .9)} 0 1 1 {f(-s * 1.8)} 0q{f(-s * .2)} {f(-s * .8)} {f(s * .9)} {f(-s * 2.1)}z" '
                   f'fill="{g}" stroke="#0c2a4a" stroke-width="2" opacity="{f(alpha)}"/>')
    out.append(f'<path d="M{f(cx - 120 * (.5 + rise))} {f(h * .85)}q{f(60 * (.5 + rise))} {f(-90 * rise)} {f(120 * (.5 + rise))} {f(-110 * rise)}q{f(60 * (.5 + rise))} {f(20 * rise)} {f(120 * (.5 + rise))} {f(110 * rise)}z" '
               f'fill="{g}" stroke="#0c2a4a" stroke-width="2.4" opacity="{f(.85 * alpha)}"/>')
    return "".join(out)


def vines(pic, w, h, t):
    out = []
    grow = min(t * 1.4, 1)
    alpha = 1 if t < .8 else 1 - (t - .8) * 4
    leafc = pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"])
    L = Layer(pic, "#123028", 2.4)
    for s in (-1, 1):
        pts = [(w * .5 + s * w * .42, h), (w * .5 + s * w * .38, h * (1 - .4 * grow)), (w * .5 + s * w * .22, h * (1 - .75 * grow)),
               (w * .5 + s * w * .05, h * (1 - .9 * grow))]
        L.path(along(pts, [10, 8, 6, 2]), "#3a8a5a")
        for k, (x, y) in enumerate(pts[1:]):
            L.path(leaf(x, y, -90 + s * 50, 30 * grow + 6, 10), leafc)
            col = ("#ff9ad8", "#ffd06a", "#b8a0ff")[k]
            if grow > .4:
                for p in range(5):
                    pa = p * 72
                    L.path(blob(x + s * 14 + math.cos(math.radians(pa)) * 9, y - 10 + math.sin(math.radians(pa)) * 9, 8, 8), col)
                L.path(ring(x + s * 14, y - 10, 5), "#fff3a0")
    out.append(f'<g opacity="{f(alpha)}">{L.group(finish=False)}</g>')
    for k in range(int(4 + 8 * grow)):
        x = w * (.2 + .6 * ((k * 37) % 100) / 100)
        y = h * (.2 + .6 * ((k * 53) % 100) / 100)
        out.append(f'<path d="{leaf(x, y, k * 40, 16, 6)}" fill="#ffb8e8" opacity="{f(.85 * alpha)}"/>')
    return "".join(out)


def swirl(pic, w, h, t):
    out = []
    grow = min(t * 1.5, 1)
    alpha = 1 if t < .75 else 1 - (t - .75) * 3
    cx, cy = w * .5, h * .5
    out.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(60 + 70 * grow)}" fill="#d07aff" opacity="{f(.3 * alpha)}" filter="url(#fin-soft)"/>')
    for i in range(3):
        r0 = (40 + i * 34) * (.4 + .6 * grow)
        a0 = t * 5 + i * 2.1
        d = []
        for k in range(13):
            a = a0 + k * .42
            r = r0 * (1 - k / 20)
            d.append((cx + math.cos(a) * r * 1.2, cy + math.sin(a) * r * .8))
        out.append(f'<path d="{smooth(d, closed=False)}" fill="none" stroke="{("#8affea", "#d07aff", "#fff3c0")[i]}" stroke-width="{6 - i}" stroke-linecap="round" opacity="{f(.9 * alpha)}"/>')
    for k in range(8):
        a = t * 4 + k * .785
        r = (50 + 60 * grow) * (1 + .2 * (k % 2))
        out.append(f'<path d="{star(cx + math.cos(a) * r * 1.2, cy + math.sin(a) * r * .8, 9 + (k % 3) * 3)}" fill="#fffbe8" stroke="#1e0f3a" stroke-width="1.5" opacity="{f(alpha)}"/>')
    # a small clock face at the centre: the time swirl of the scene's default creatures
    out.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(22 * grow + 4)}" fill="url(#pal-moon)" stroke="#5a3a2a" stroke-width="3" opacity="{f(alpha)}"/>')
    out.append(f'<path d="M{f(cx)} {f(cy)}l0 {f(-16 * grow)}M{f(cx)} {f(cy)}l{f(10 * grow)} 0" stroke="#3a1a2a" stroke-width="3" stroke-linecap="round" opacity="{f(alpha)}"/>')
    return "".join(out)
