"""The keeper's sheets of the capture scenes: eight frames (walk, offer, startled, hit, two
aftermaths, delighted, happy end) with the gift each creature is offered and the mishap it
answers with."""
import math

import people
from kit import Layer, Palette, Picture, along, blob, f, leaf, ring, smooth, spike, star

G = people.G
CELL_W, CELL_H = 315, 420          # a 3 : 4 frame; the figure stands on its bottom edge
VIEW_X, VIEW_Y = 92, 30

PAL = Palette("Water", 3, variant=0)
PAL.eye = ("#2a1408", "#c08040")


def hair_back(hx, hy):
    return smooth([(hx - 58, hy - 20), (hx - 20, hy - 72), (hx + 40, hy - 66), (hx + 66, hy - 20), (hx + 40, hy + 6),
                   (hx - 40, hy + 60), (hx - 66, hy + 30)])


def hair_front(hx, hy):
    return smooth([(hx - 60, hy - 16), (hx - 30, hy - 70), (hx + 10, hy - 76), (hx + 40, hy - 104), (hx + 50, hy - 92),
                   (hx + 34, hy - 72), (hx + 64, hy - 30), (hx + 50, hy - 14), (hx + 20, hy - 40), (hx - 10, hy - 26), (hx - 36, hy + 6)])


def hood(L, pic, hx, hy):
    pass


# The keeper as the settlement knows them: brown hair with a curl, a brown tunic under a teal cloak.
LOOK = dict(pal=PAL, skin=["#ffe6d2", "#d59a8e"], cloth=["#e0a870", "#a0683e", "#5a3428"],
            cloth2=["#7a5a48", "#4e3430", "#2a1a20"], hair=["#b07a4a", "#7a4a2a", "#3e2218"],
            boots=["#6a4a3a", "#2a1814"], belt=["#8a5a3a", "#4a2a1a"], skirt=4, pattern="cr-fur",
            hair_back=hair_back, hair_front=hair_front, scarf=["#7fe0cc", "#2c8f92", "#174660"],
            cape=["#7fe0cc", "#2c8f92", "#174660"])

# id: (gift, mishap)
GAGS = {170: ("biscuit", "mane"), 171: ("bow", "drenched"), 172: ("marshmallow", "sooty"),
        173: ("apple", "bouquet"), 174: ("biscuit", "breakfast"), 177: ("pie", "scorched"),
        178: ("flowers", "flowers"), 179: ("yarn", "mouse"), 180: ("fishbiscuit", "bubble")}


def stance(frame, gift):
    S = people.Stance
    if frame == 0:
        return S(arm_l=-20, arm_r=25, step=1)
    if frame == 1:
        if gift == "bow":
            return S(arm_l=-30, arm_r=70, lean=30, eyes="closed")
        return S(arm_l=-15, arm_r=80, step=0, lean=6)
    if frame == 2:
        return S(arm_l=150, arm_r=112, lean=-10, eyes="wide", mouth="o", brows=6)
    if frame == 3:
        return S(arm_l=140, arm_r=105, lean=-22, eyes="closed", mouth="wobbly", brows=4)
    if frame == 4:
        return S(arm_l=-10, arm_r=20, eyes="open", mouth="wobbly")
    if frame == 5:
        return S(arm_l=60, arm_r=70, eyes="open", mouth="smile", brows=5)
    if frame == 6:
        return S(arm_l=165, arm_r=118, eyes="closed", mouth="open", lift=16)
    return S(arm_l=60, arm_r=80, eyes="closed", mouth="smile", step=0, lean=8)


def gift_art(L, pic, kind, x, y):
    if kind in ("biscuit", "fishbiscuit"):
        g = pic.radial(["#ffe8b0", "#e0a050", "#8a5030"])
        if kind == "fishbiscuit":
            L.path(f"M{f(x - 26)} {f(y)}q20 -22 44 -4l14 -10v28l-14 -10q-24 18 -44 -4z", g)
            L.path(ring(x - 10, y - 4, 3), "#4a2a1a", stroke=False)
        else:
            L.path(blob(x, y - 4, 24, 22), g)
            for dx, dy in ((-8, -10), (6, -2), (-4, 6), (10, -12)):
                L.path(ring(x + dx, y - 4 + dy, 2.6), "#6a3a2a", stroke=False)
    elif kind == "marshmallow":
        L.line(f"M{f(x - 6)} {f(y + 8)}L{f(x + 60)} {f(y - 40)}", "#8a5a3a", 5)
        L.path(blob(x + 66, y - 46, 20, 16, rot=-.6), pic.linear(["#ffffff", "#f0e0ea"], x2=0, y2=1))
        L.path(blob(x + 72, y - 52, 8, 5, rot=-.6), "#e8c8a0", stroke=False)
    elif kind == "apple":
        L.path(blob(x, y - 8, 22, 20), pic.radial(["#fff0e0", "#ff5a4a", "#8a1a2a"], cx=.35, cy=.3))
        L.path(leaf(x + 2, y - 28, -50, 20, 7), "#4aa070")
    elif kind == "pie":
        L.path(f"M{f(x - 40)} {f(y - 6)}h80l-8 16h-64z", pic.linear(["#e8b070", "#8a5030"], x2=0, y2=1))
        L.path(f"M{f(x - 40)} {f(y - 6)}q40 -26 80 0z", pic.radial(["#ffc870", "#f08a2a", "#8a3a1a"]))
        L.line(f"M{f(x - 24)} {f(y - 10)}l14 -4M{f(x + 4)} {f(y - 14)}l14 2", "#6a2a1a", 2.4)
    elif kind == "flowers":
        for k, a in enumerate((-120, -95, -70)):
            tx, ty = x + math.cos(math.radians(a)) * 54, y + math.sin(math.radians(a)) * 54
            L.line(f"M{f(x)} {f(y)}L{f(tx)} {f(ty)}", "#3a8a5a", 4)
            c = ("#ff9ad8", "#ffd06a", "#b8a0ff")[k]
            for p in range(5):
                pa = p * 72
                L.path(blob(tx + math.cos(math.radians(pa)) * 9, ty + math.sin(math.radians(pa)) * 9, 8, 8), c)
            L.path(ring(tx, ty, 5), "#fff3a0")
        L.path(f"M{f(x - 14)} {f(y - 8)}l28 0l-6 22h-16z", pic.linear(["#fff0fa", "#d77ad0"], x2=0, y2=1))
    elif kind == "yarn":
        L.path(ring(x, y - 10, 22), pic.radial(["#ffc0e0", "#e05aa0", "#7a2a5a"]))
        L.line(f"M{f(x - 18)} {f(y - 20)}q18 -8 36 8M{f(x - 20)} {f(y - 4)}q20 -14 40 4M{f(x - 10)} {f(y + 8)}q12 -10 24 -2", "#7a2a5a", 2.2)
        L.line(f"M{f(x + 18)} {f(y)}q30 20 10 50", "#e05aa0", 3)


def mishap(L, pic, kind, an, frame):
    hx, hy = an["head"]
    cx, cy = an["chest"]
    strong = frame in (4, 5)
    if kind == "mane":
        for k in range(5):
            a = -2.6 + k * .55
            L.line(f"M{f(hx + math.cos(a) * 80)} {f(hy - 20 + math.sin(a) * 80)}l{f(math.cos(a) * 16)} {f(math.sin(a) * 16)}", "#ffe08a", 3)
    elif kind == "drenched":
        water = pic.radial(["#f2fffd", "#7fe8f0", "#2a8cc8"], cx=.35, cy=.3)
        for k, (dx, dy) in enumerate([(-50, 10), (60, -20), (-20, 80), (40, 120), (-60, 160), (70, 200), (0, -80)]):
            L.path(f"M{f(hx + dx)} {f(hy + dy - 14)}q10 12 8 20a8 8 0 1 1 -16 0q-2 -8 8 -20z", water)
        L.path(blob(an["head"][0] - 10, G - 4, 120, 12), water, opacity=.8)
        L.line(f"M{f(hx - 40)} {f(hy - 40)}q-6 30 -12 50M{f(hx + 30)} {f(hy - 50)}q6 30 2 46", "#4e2b2c", 6)
    elif kind in ("sooty", "scorched"):
        for k, (dx, dy, r) in enumerate([(-20, 10, 14), (30, 24, 10), (10, 120, 22), (-30, 180, 18), (40, 220, 14), (-10, -40, 16)]):
            L.path(blob(hx + dx, hy + dy, r, r * .7), "#2a2030", stroke=False, opacity=.55)
        for k in range(3):
            px, py = hx - 30 + k * 34, hy - 90 - (k % 2) * 20
            L.path(blob(px, py, 20, 16), pic.radial(["#c8c0d8", "#6a6078"]), opacity=.85)
        L.line(f"M{f(hx - 40)} {f(hy - 58)}l-10 -20l12 4l-4 -18M{f(hx + 30)} {f(hy - 64)}l8 -22l-12 6l2 -16", "#4e2b2c", 4)
        if kind == "scorched":
            for k, dx in enumerate((-40, 10, 50)):
                L.path(leaf(hx + dx, hy - 70, -90 + (k - 1) * 20, 34, 10), "url(#pal-flame)")
    elif kind in ("bouquet", "flowers"):
        leafc = pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"])
        if kind == "bouquet":
            wrap = f"M{f(cx - 70)} {f(cy - 30)}l140 0l-40 240h-60z"
            L.path(wrap, pic.linear(["#fff0fa", "#e8a8e0", "#a060a0"], x2=1, y2=1))
            L.path(along([(cx - 46, cy + 120), (cx, cy + 130), (cx + 46, cy + 120)], [8, 10, 8]), "#ff7ab0")
        spots = [(hx - 60, hy - 60), (hx, hy - 80), (hx + 60, hy - 56), (hx - 70, hy + 10), (cx - 40, cy), (cx + 40, cy + 20),
                 (cx, cy + 80), (cx - 50, cy + 140), (cx + 50, cy + 170)]
        for k, (x, y) in enumerate(spots[: 9 if strong else 5]):
            L.path(leaf(x, y, -60 - k * 30, 30, 10), leafc)
            col = ("#ff9ad8", "#ffd06a", "#b8a0ff", "#ffffff")[k % 4]
            for p in range(5):
                pa = p * 72 + k * 10
                L.path(blob(x + math.cos(math.radians(pa)) * 11, y + math.sin(math.radians(pa)) * 11, 10, 10), col)
            L.path(ring(x, y, 6), "#fff3a0")
    elif kind == "breakfast":
        for k, (dx, dy) in enumerate([(-40, 200), (20, 230), (60, 260), (-10, 280), (30, 310)]):
            L.path(blob(cx + dx, cy + dy - 60, 5, 4), "#e0a050")
        for k in range(3):
            a = k * 2.1 + frame
            L.path(star(hx + math.cos(a) * 60, hy - 80 + math.sin(a) * 14, 10), "#fff3c0", stroke=True)
        L.path(blob(an["hand"][0] + 8, an["hand"][1] - 6, 26, 8), pic.linear(["#ffffff", "#b8c0e0"], x2=0, y2=1))
    elif kind == "mouse":
        mouse = pic.radial(["#f0ecff", "#a8a0c8", "#5a5078"])
        mx, my = hx + 6, hy - 84
        L.line(f"M{f(mx - 30)} {f(my + 10)}q-40 -10 -30 30", "#e0a0c0", 3)
        L.path(blob(mx, my, 34, 22), mouse)
        L.path(blob(mx + 30, my - 6, 18, 15), mouse)
        L.path(ring(mx + 22, my - 20, 9), "#ffc0d8")
        L.path(ring(mx + 40, my - 22, 8), "#ffc0d8")
        L.path(ring(mx + 38, my - 6, 3), "#1a1030", stroke=False)
        L.path(ring(mx + 48, my - 2, 3), "#ff7a9a", stroke=False)
        for k in range(3):
            L.line(f"M{f(cx - 60 + k * 20)} {f(cy - 10 + k * 60)}q60 -30 120 10", "#e05aa0", 3, .9)
    elif kind == "bubble":
        pass


def mane(L, pic, hx, hy):
    """The blown-up mane of hair a lion's roar leaves behind."""
    m = pic.radial(["#ffe0a0", "#e09040", "#8a4a2a"])
    pts = []
    for k in range(22):
        a = k * math.pi / 11
        rr = 104 if k % 2 else 78
        pts.append((hx + math.cos(a) * rr, hy - 14 + math.sin(a) * rr * .92))
    L.path(smooth(pts), m)
    L.overlay(smooth(pts), "cr-fur", 1)


def drip(hx, hy):
    return smooth([(hx - 62, hy - 10), (hx - 30, hy - 66), (hx + 30, hy - 70), (hx + 64, hy - 24), (hx + 62, hy + 40),
                   (hx + 50, hy - 6), (hx + 20, hy - 36), (hx - 20, hy - 30), (hx - 50, hy + 10), (hx - 66, hy + 60)])


def frame(pic, gift, mish, k):
    st = stance(k, gift)
    look = LOOK
    if k in (3, 4, 5) and mish == "mane":
        look = dict(LOOK, behind_head=mane, hair_front=None)
    elif k in (4, 5) and mish == "drenched":
        look = dict(LOOK, hair_front=drip, cloth=["#5ab8c0", "#1e6a80", "#0e3050"])
    L, an = people.person(pic, look, st, PAL)
    extra = []
    if k == 1 and gift != "bow":
        gift_art(L, pic, gift, an["hand"][0] + 6, an["hand"][1] - 4)
    if k == 0 and gift != "bow":
        gift_art(L, pic, gift, an["back_hand"][0], an["back_hand"][1])
    if k == 2 and gift != "bow":
        gift_art(L, pic, gift, an["hand"][0] + 16, an["hand"][1] - 30)
    if k in (3, 4, 5):
        mishap(L, pic, mish, an, k)
    if mish == "bubble" and k in (3, 4, 5):
        grow = .9 if k == 3 else 1
        extra.append(f'<ellipse cx="250" cy="{238 + (1 - grow) * 200:.0f}" rx="{168 * grow:.0f}" ry="{212 * grow:.0f}" fill="url(#cr-bubble)" '
                     f'stroke="#dff8ff" stroke-width="4" stroke-opacity=".85"/>'
                     '<path d="M130 160q30 -80 100 -106" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity=".8"/>')
    if k in (6, 7):
        for i, (x, y) in enumerate([(150, 90), (360, 120), (330, 40)]):
            extra.append(f'<path d="{star(x, y, 14 - i * 2)}" fill="#ffe08a"/>')
    if k == 7:
        extra.append('<path d="M352 176c-10-16-34-8-26 10l26 24l26-24c8-18-16-26-26-10z" fill="#ff7a9a" stroke="#1b1238" stroke-width="3"/>')
    if k in (2, 3):
        extra.append('<path d="M320 70l10-30M342 84l24-18M300 64l-4-30" stroke="#fff3c0" stroke-width="5" stroke-linecap="round"/>')
    return L.group() + "".join(extra)


def sheet(cid):
    gift, mish = GAGS[cid]
    pic = Picture(4 * CELL_W, 2 * CELL_H, 4 * CELL_W, 2 * CELL_H, prefix=f"kp{cid}_")
    for k in range(8):
        x, y = CELL_W * (k % 4), CELL_H * (k // 4)
        body = frame(pic, gift, mish, k)
        scale = .86
        tilt = {2: -5, 3: -13, 6: 3}.get(k, 0)
        t = f"translate(250 {G - 6}) scale({scale}) rotate({tilt}) translate(-250 -{G})"
        pic.add(f'<svg x="{x}" y="{y}" width="{CELL_W}" height="{CELL_H}" viewBox="{VIEW_X} {VIEW_Y} {CELL_W} {CELL_H}" overflow="hidden">'
                f'<g transform="{t}">{body}</g></svg>')
    return pic.svg()
