"""The other body plans: birds and bats, swimmers and floaters, crawlers, and the upright ones
(golem, treant, mushroom, imp and slime). Pose 0 turns to the viewer, 1 is in profile moving
right, 2 acts from pose 0 and 3 acts while moving."""
import math

from kit import GROUND, Layer, along, blob, curve, f, leaf, limb, mix, oval, ring, shift, smooth, spike, star
from parts import blush, brow_gem, collar, crown, eye, horns, magic, marking, mouth, nose, wings

G = GROUND


def pose_of(pose):
    return (0 if pose in (0, 2) else 1), pose in (2, 3), {0: 0, 1: 1, 2: 0, 3: -1}[pose]


def coat(pic, pal, second=False):
    if second:
        return pic.radial([pal.light2, pal.mid2, pal.dark2])
    return pic.radial([pal.light, pal.mid, pal.dark])


def face(L, pic, pal, c, x, y, r, turn, act, mouth_dy=.42, crowned=None):
    """Eyes, mouth and cheeks on a round face of radius r; crowned=(x, y) puts a rare one's tiara there."""
    if crowned and c.rarity == 2:
        crown(L, pic, pal, crowned[0], crowned[1], r * .8)
    if turn:
        eye(L, pic, pal, x + r * .45, y, r * .26, slit=c.slit)
        mouth(L, x + r * .6, y + r * mouth_dy, r * (.2 if act else .12), act, fangs=c.fangs)
        blush(L, x + r * .3, y + r * .35, r * .2)
        return x + r * .8, y + r * mouth_dy
    eye(L, pic, pal, x - r * .38, y, r * .27, slit=c.slit)
    eye(L, pic, pal, x + r * .4, y, r * .25, slit=c.slit)
    mouth(L, x + r * .02, y + r * mouth_dy, r * (.22 if act else .12), act, fangs=c.fangs)
    blush(L, x - r * .62, y + r * .36, r * .18)
    blush(L, x + r * .66, y + r * .36, r * .17)
    return x + r * .3, y + r * mouth_dy


def feet(L, pic, pal, xs, y, w, col):
    for x in xs:
        L.path(blob(x, y - w * .4, w, w * .55, squash=.3), col)


# ---------------------------------------------------------------- birds

def bird(pic, c, pose):
    turn, act, step = pose_of(pose)
    pal = c.pal
    L = Layer(pic, pal.ink, 3.4)
    fx = []
    j = c.jitter
    kind = c.plan
    body = coat(pic, pal)
    belly = pic.linear([pal.belly[0], pal.belly[1]], x2=.3, y2=1)
    beak = pic.linear(["#ffe9a8", "#f0a040", "#9a4a22"], x2=.4, y2=1)
    if kind == "heron":
        legl, bh, bw, hr = 112 * j[0], 72, 64, 36
    elif kind == "owl":
        legl, bh, bw, hr = 22, 120 * j[1], 95 * j[2], 70 * j[3]
    elif kind == "bat":
        legl, bh, bw, hr = 40, 70, 60, 52
    else:
        legl, bh, bw, hr = 50, 90 * j[1], 70 * j[2], 50 * j[3]
    lift = 60 if kind == "bat" and (turn or act) else 0
    by = G - legl - bh * .8 - lift
    bx = 245
    # legs
    legc = "#f0a040" if kind != "bat" else pal.dark
    if lift == 0:
        for i, dx in enumerate((-bw * .25, bw * .25)):
            s = step * (1 if i else -1) * 14
            L.path(limb((bx + dx, by + bh * .6), (bx + dx + s, G - 6), 6 if kind == "heron" else 8, 5, .04), legc)
            L.path(f"M{f(bx + dx + s - 12)} {f(G)}l12-8l16 8l-12-2z", legc)
    wk = "bat" if kind == "bat" else "feather"
    raised = 1 if act else (.55 if turn else .25)
    if kind == "bat":
        raised = .9 if act else (.6 if turn else .3)
    span = (bw * 1.9 if kind == "bat" else bw * 1.3) * (1.1 if act else 1)
    wings(L, pic, pal, bx - bw * .3, by - bh * .2, span, wk, raised, -1, far=True)
    # tail feathers
    if kind in ("raven", "heron", "owl"):
        tx = bx - (bw * .7 if turn else bw * .3)
        for a in (150, 165, 180) if turn else (115, 100, 130):
            L.path(leaf(tx, by + bh * .35, a, bh * .7, 12), coat(pic, pal, True))
    if kind == "heron" and turn:
        shape = blob(bx, by, bw * 1.1, bh * .55, rot=-.25)
    else:
        shape = blob(bx, by, bw * (.9 if turn else 1), bh * .75, c.rng(4), .04, squash=-.05)
    L.path(shape, body)
    L.overlay(shape, "cr-feathers" if kind != "bat" else "cr-fur", .8)
    L.path(blob(bx + (bw * .25 if turn else 0), by + bh * .2, bw * .55, bh * .5), belly, stroke=False, opacity=.9)
    if c.marking in ("stars", "runes", "spots"):
        marking(L, pic, pal, c.marking, bx, by, bw * .6, bh * .5)
    # head
    if kind == "owl":
        hx, hy = bx + (12 if turn else 0), by - bh * .7
    elif kind == "heron":
        nx = bx + (bw * .9 if turn else bw * .15)
        hx, hy = nx + (30 if act else 10), by - bh - 40 + (20 if act and turn else 0)
        L.path(along([(bx + bw * .3 * (1 if turn else 0), by - bh * .3), (nx - 10, by - bh - 10), (hx - 6, hy + 10)], [20, 12, 14]), body)
    else:
        hx, hy = bx + (bw * .55 if turn else bw * .05), by - bh * .75 - hr * .3
    if act and kind != "owl":
        hy -= 6
    if kind == "owl":
        for s in (-1, 1):
            L.path(leaf(hx + s * hr * .55, hy - hr * .6, -90 + s * 35, hr * .6, hr * .2), body)
    hd = blob(hx, hy, hr * (1.15 if kind == "owl" else 1), hr * .95)
    L.path(hd, body)
    L.overlay(hd, "cr-feathers", .6)
    if kind == "owl":
        L.path(blob(hx + (hr * .2 if turn else 0), hy + hr * .05, hr * .9, hr * .62), belly, stroke=False)
    if c.horns == "curl" or kind == "raven" and c.rarity >= 1:
        for i in range(3):
            L.path(leaf(hx - hr * .3, hy - hr * .8, -130 + i * 18, hr * .8, 7), coat(pic, pal, True))
    if kind == "bat":
        for s in ((-1, 1) if not turn else (-1, -.2)):
            L.path(leaf(hx + s * hr * .5, hy - hr * .5, -90 + s * 30, hr * 1.0, hr * .4), body)
            L.path(leaf(hx + s * hr * .5, hy - hr * .55, -90 + s * 30, hr * .7, hr * .2), pal.dark2, stroke=False)
    # beak or snout
    if turn:
        ex, ey = hx + hr * .35, hy - hr * .1
        eye(L, pic, pal, ex, ey, hr * .28, slit=c.slit)
        if kind == "bat":
            mouth(L, hx + hr * .75, hy + hr * .35, hr * (.22 if act else .12), act, fangs=True)
            mx, my = hx + hr * .9, hy + hr * .35
        else:
            bl = hr * (1.1 if kind == "heron" else .6)
            if act:
                L.path(f"M{f(hx + hr * .7)} {f(hy)}l{f(bl)} {f(-hr * .25)}l{f(-bl * .8)} {f(hr * .2)}z", beak)
                L.path(f"M{f(hx + hr * .7)} {f(hy + hr * .15)}l{f(bl * .9)} {f(hr * .25)}l{f(-bl * .7)} {f(hr * .05)}z", beak)
            else:
                L.path(f"M{f(hx + hr * .7)} {f(hy - hr * .12)}q{f(bl * .6)} {f(hr * .05)} {f(bl)} {f(hr * .25)}q{f(-bl * .5)} {f(hr * .1)} {f(-bl)} {f(hr * .05)}z", beak)
            mx, my = hx + hr * .7 + bl, hy + hr * .05
    else:
        for s in (-1, 1):
            eye(L, pic, pal, hx + s * hr * .42, hy - hr * .05, hr * .3, slit=c.slit)
        if kind == "bat":
            mouth(L, hx, hy + hr * .45, hr * (.22 if act else .12), act, fangs=True)
            nose(L, hx, hy + hr * .22, hr * .1)
            mx, my = hx + hr * .3, hy + hr * .45
        else:
            L.path(f"M{f(hx - hr * .16)} {f(hy + hr * .18)}q{f(hr * .16)} {f(-hr * .08)} {f(hr * .32)} 0l{f(-hr * .16)} {f(hr * .36)}z", beak)
            if act:
                L.path(f"M{f(hx - hr * .1)} {f(hy + hr * .45)}q{f(hr * .1)} {f(hr * .1)} {f(hr * .2)} 0z", "#2a0e24")
            mx, my = hx + hr * .3, hy + hr * .35
    if c.rarity == 2:
        crown(L, pic, pal, hx + (hr * .1 if turn else 0), hy - hr * .92, hr * .75, tilt=8 if turn else 0)
    elif c.gem:
        brow_gem(L, pic, pal, hx + (hr * .1 if turn else 0), hy - hr * .6, hr * .13)
    wings(L, pic, pal, bx + bw * .3, by - bh * .2, span, wk, raised, 1)
    if act:
        fx.append(("magic", mx + 10, my, 70, 1))
    return L, fx


# ---------------------------------------------------------------- swimmers and floaters

def fish(pic, c, pose):
    turn, act, step = pose_of(pose)
    pal = c.pal
    L = Layer(pic, pal.ink, 3.4)
    j = c.jitter
    bx, by = 245, 300 - step * 10 - (10 if act else 0)
    bw, bh = 130 * j[0] * (.8 if not turn else 1), 85 * j[1]
    fin = coat(pic, pal, True)
    sway = (step or (1 if act else 0)) * 10
    if c.plan == "fish":
        L.path(f"M{f(bx - bw * .8)} {f(by)}q{f(-bw * .5)} {f(-bh * .9 - sway)} {f(-bw * .75)} {f(-bh * .85 - sway)}q{f(bw * .1)} {f(bh * .85)} 0 {f(bh * 1.7 + sway * 2)}q{f(bw * .4)} {f(-bh * .1)} {f(bw * .75)} {f(-bh * .85 - sway)}z", fin)
        L.path(leaf(bx - bw * .1, by - bh * .55, -100 if turn else -95, bh * .9, bw * .35), fin)
        body = blob(bx, by, bw, bh * .75, c.rng(5), .03)
        L.path(body, coat(pic, pal))
        L.overlay(body, "cr-scales", .9)
        L.path(blob(bx + bw * .1, by + bh * .35, bw * .7, bh * .3), pic.linear([pal.belly[0], pal.belly[1]], x2=0, y2=1), stroke=False, opacity=.9)
        if c.marking in ("stripes", "spots", "stars", "runes"):
            marking(L, pic, pal, c.marking, bx - bw * .1, by, bw * .5, bh * .5)
        L.path(leaf(bx + bw * .05, by + bh * .25, 150 + (20 if act else 0), bh * .7, 14), fin)
        if c.plan == "fish" and (c.id % 3 == 0 or pal.element == "Shadow"):
            # a lantern lure
            L.line(f"M{f(bx + bw * .5)} {f(by - bh * .6)}q{f(bw * .3)} {f(-bh * .7)} {f(bw * .75)} {f(-bh * .55)}", pal.dark, 4)
            L.path(ring(bx + bw * 1.25, by - bh * 1.1, 11), pic.radial(["#ffffff", pal.glow, pal.glow2]))
            fx_l = [("glow", bx + bw * 1.25, by - bh * 1.1, 30, pal.glow)]
        if turn:
            eye(L, pic, pal, bx + bw * .55, by - bh * .12, bh * .22, slit=c.slit)
            mouth(L, bx + bw * .86, by + bh * .18, bh * (.16 if act else .09), act, fangs=c.fangs)
            mx = bx + bw
        else:
            eye(L, pic, pal, bx + bw * .2, by - bh * .1, bh * .24)
            eye(L, pic, pal, bx + bw * .72, by - bh * .1, bh * .21)
            mouth(L, bx + bw * .5, by + bh * .22, bh * (.18 if act else .1), act, fangs=c.fangs)
            mx = bx + bw * .7
        if c.gem:
            brow_gem(L, pic, pal, bx + bw * .3, by - bh * .5, 10)
        my = by + bh * .2
        fxl = [("magic", mx + 10, my, 80, 1)] if act else []
        return L, fxl
    if c.plan == "jelly":
        by = 250 - step * 12 - (14 if act else 0)
        bell = pic.radial([pal.light, pal.mid, pal.dark], cx=.35, cy=.25)
        for i in range(6):
            x = bx - 70 + i * 28
            w = 10 - abs(i - 2.5)
            pts = [(x, by + 30), (x + math.sin(i + step) * 14, by + 100), (x - math.sin(i * 1.7 + step) * 16, by + 160), (x + 6, by + 190 + (i % 2) * 15)]
            L.path(along(pts, [w + 3, w + 1, w * .7, 1.5]), coat(pic, pal, True), opacity=.95)
        sh = f"M{f(bx - 105)} {f(by + 35)}q{f(-8)} {f(-135)} {f(105)} {f(-140)}q{f(113)} {f(5)} {f(105)} {f(140)}q{f(-26)} {f(18)} {f(-52)} 0q{f(-26)} {f(18)} {f(-53)} 0q{f(-26)} {f(18)} {f(-52)} 0q{f(-26)} {f(18)} {f(-53)} 0z"
        L.path(sh, bell, opacity=.96)
        L.overlay(sh, "cr-dots", 1)
        L.path(blob(bx - 35, by - 65, 32, 18, rot=-.5), "#ffffff", stroke=False, opacity=.35)
        ex, ey = face(L, pic, pal, c, bx + (20 if turn else 0), by - 20, 62, turn, act, crowned=(bx, by - 110))
        return L, ([("magic", ex + 20, ey, 80, 1)] if act else [])
    if c.plan == "ghost":
        by = 260 - step * 14 - (12 if act else 0)
        g = pic.radial([pal.belly[0], pal.light, pal.mid], cx=.35, cy=.25)
        tail = 60 if turn else 0
        sh = (f"M{f(bx - 95)} {f(by)}q{f(0)} {f(-150)} {f(95)} {f(-150)}q{f(95)} 0 {f(95)} {f(150)}"
              f"l{f(5)} {f(100)}q{f(-25)} {f(-22)} {f(-45)} {f(6)}q{f(-25)} {f(-30)} {f(-50)} 0q{f(-25 - tail * .3)} {f(-20)} {f(-52 - tail)} {f(10 + tail * .3)}q{f(-10)} {f(-40)} {f(-48 + tail * .5)} {f(-116 - tail * .2)}z")
        L.path(sh, g, opacity=.95)
        L.overlay(sh, "cr-dots", .8)
        for s in (-1, 1):
            up = -50 if act else 0
            L.path(limb((bx + s * 80, by + 10), (bx + s * 130, by + 40 + up * (1 if s > 0 else .3)), 20, 12, .1 * s), g)
        if c.horns or c.plan == "ghost" and pal.element == "Fire":
            L.path(leaf(bx + 10, by - 150, -90, 50, 18), "url(#pal-flame)")
        ex, ey = face(L, pic, pal, c, bx + (22 if turn else 0), by - 60, 70, turn, act, crowned=(bx + 10, by - 150))
        return L, ([("magic", ex + 20, ey, 80, 1)] if act else [])
    # octopus
    by = G - 110 - (10 if act else 0)
    col = coat(pic, pal)
    for i in range(6):
        a = math.pi * (.1 + .8 * i / 5)
        x0 = bx + math.cos(a) * 60
        ln = 110 + (i % 2) * 20
        ph = (step + (1 if act else 0)) * .5 + i
        pts = [(x0, by + 20), (x0 + math.cos(a) * 40 + math.sin(ph) * 10, by + 80), (x0 + math.cos(a) * 90, G - 18),
               (x0 + math.cos(a) * 120 + 14 * math.sin(ph), G - 40 - 20 * (i % 2))]
        arm = along(pts, [20, 16, 9, 3])
        L.path(arm, col if i % 2 else pic.radial([pal.mid, pal.dark]))
        for k in (1, 2):
            px, py = pts[k]
            L.path(ring(px, py + 8, 4), pal.belly[1], stroke=False)
    head = blob(bx, by - 60, 100, 110 * j[1], c.rng(6), .05, squash=.2)
    L.path(head, col)
    L.overlay(head, "cr-dots", 1)
    if c.marking:
        marking(L, pic, pal, c.marking if c.marking != "crescent" else "spots", bx, by - 90, 70, 60)
    ex, ey = face(L, pic, pal, c, bx + (25 if turn else 0), by - 20, 64, turn, act)
    if c.gem:
        brow_gem(L, pic, pal, bx, by - 130, 12)
    return L, ([("magic", ex + 20, ey, 90, 1)] if act else [])


# ---------------------------------------------------------------- crawlers

def crawler(pic, c, pose):
    turn, act, step = pose_of(pose)
    pal = c.pal
    L = Layer(pic, pal.ink, 3.4)
    j = c.jitter
    bx = 240
    kind = c.plan
    col = coat(pic, pal)
    shell = coat(pic, pal, True)
    fx = []
    if kind == "serpent":
        rise = 40 if act else 0
        belly = pic.linear([pal.belly[0], pal.belly[1]])
        if turn:
            ph = step * 1.2
            body = [(70 + i * 28, G - 26 - 16 * math.sin(i * .9 + ph)) for i in range(10)]
            neck = [body[-1], (350, G - 70), (372, G - 140 - rise * .5), (366, G - 200 - rise)]
        else:
            body = [(250 + 120 * math.cos(math.radians(a)), G - 42 + 40 * math.sin(math.radians(a))) for a in range(150, 421, 30)]
            neck = [body[-1], (345, G - 80), (325, G - 160 - rise * .5), (290, G - 220 - rise)]
        ws = [5 + 33 * min(i / 4, 1) for i in range(len(body))]
        coil = along(body, ws)
        L.path(coil, col)
        L.overlay(coil, "cr-scales", 1)
        L.path(along(body[2:], [w * .35 for w in ws[2:]]), belly, stroke=False, opacity=.45)
        nk = along(neck, [38, 34, 30, 26])
        L.path(nk, col)
        L.overlay(nk, "cr-scales", 1)
        L.path(along(neck[1:], [14, 12, 10]), belly, stroke=False, opacity=.6)
        if c.marking:
            for (x, y) in body[3::2]:
                L.path(blob(x, y - 10, 9, 6), pal.dark2, stroke=False, opacity=.55)
        pts = neck
        hx, hy = pts[-1][0] + (20 if turn else 10), pts[-1][1] - 25
        hood = c.rarity >= 1 or c.horns
        if hood:
            L.path(blob(hx - 10, hy + 12, 70, 64), shell)
        hd = blob(hx, hy, 56, 44, rot=.1 if turn else 0)
        L.path(hd, col)
        L.overlay(hd, "cr-scales", .8)
        if c.horns or c.rarity >= 2:
            horns(L, pic, pal, hx - 5, hy + 5, 40, "curl", turn, c.rarity >= 2)
        mx, my = face(L, pic, pal, c, hx + (8 if turn else 0), hy - 4, 48, turn, act, .45)
        if act:
            L.path(f"M{f(mx + 6)} {f(my + 4)}l18 3l6-6m-6 6l6 6", "none", stroke="#ff5a7a")
            fx.append(("magic", mx + 20, my, 80, 1))
        return L, fx
    if kind == "snail":
        by = G - 20
        foot = along([(bx - 110, G - 8), (bx, G - 14), (bx + 90, G - 26 - (10 if act else 0)), (bx + 110, G - 100 - (15 if act else 0))], [6, 26, 26, 28])
        L.path(foot, pic.linear([pal.belly[0], pal.belly[1]], x2=.3, y2=1))
        cx, cy = bx - 25 + step * 6, G - 110
        sh = blob(cx, cy, 95, 88)
        shc = shell if pal.element != "Fire" else pic.radial(["#ffe0a0", "#d07a3a", "#6a2a2a"])
        L.path(sh, shc)
        L.line(f"M{f(cx + 10)} {f(cy + 10)}c{f(-30)} 0 {f(-30)} -40 0 -40c40 0 45 55 0 62c-55 8 -70 -60 -20 -80c60 -24 100 40 70 80", pal.dark2, 6, .8)
        L.overlay(sh, "cr-chitin", .6)
        if pal.element == "Fire":
            L.path(blob(cx + 5, cy - 95, 16, 26), pic.linear(["#fff4d0", "#e8c89a"], x2=0, y2=1))
            L.path(leaf(cx + 5, cy - 118, -90, 40, 12), "url(#pal-flame)")
            fx.append(("glow", cx + 5, cy - 135, 40, pal.glow))
        elif pal.element == "Water":
            L.path(blob(cx + 10, cy - 110, 50, 24), pic.radial(["#ffffff", "#c8d8ee", "#7a8aaa"]))
        hx, hy = bx + 110, G - 130 - (15 if act else 0)
        for s in (-1, 1) if not turn else (-1, .3):
            L.line(f"M{f(hx + s * 12)} {f(hy - 20)}q{f(s * 8)} -30 {f(s * 20 + 6)} -45", pal.mid, 6)
            L.path(ring(hx + s * 20 + 6, hy - 66, 8), pal.light)
        mx, my = face(L, pic, pal, c, hx, hy, 34, turn, act)
        if act:
            fx.append(("magic", mx + 10, my, 70, 1))
        return L, fx
    # six- and eight-legged ones, and the crab
    legs = {"beetle": 3, "spider": 4, "crab": 3}[kind]
    bw = {"beetle": 120, "spider": 95, "crab": 130}[kind] * j[0]
    bh = {"beetle": 80, "spider": 78, "crab": 62}[kind] * j[1]
    lift = 48 if kind == "crab" else (90 if kind == "spider" else 60)
    by = G - lift - bh * .3
    for side, far in ((-1, True), (1, False)):
        for i in range(legs):
            t = (i - (legs - 1) / 2) / max(legs - 1, 1)
            x0 = bx + t * bw * (1.0 if turn else .6) + (0 if turn else side * 20)
            ph = (step if (i % 2) else -step) * 12
            if turn:
                spread = 2.2 if kind == "spider" else 1
                knee = (x0 + t * 50 * spread + ph, by - (50 if kind == "spider" else 20) + side * 4)
                foot = (x0 + t * 90 * spread + ph * 1.5 + side * 8, G - 4 + (0 if far else 0))
            else:
                knee = (x0 + side * (70 + abs(t) * 30), by - (50 if kind == "spider" else 15))
                foot = (x0 + side * (100 + abs(t) * 40), G - 4)
            d = along([(x0, by), knee, foot], [12, 9, 4] if kind == "crab" else [9, 7, 3])
            L.path(d, pic.radial([pal.mid, pal.dark]) if far else col)
    if kind == "crab":
        for s in ((-1, 1) if not turn else (1,)):
            up = 60 if act else 0
            ax = bx + s * bw * .7 if not turn else bx + bw * .8
            L.path(along([(bx + s * bw * .4 if not turn else bx + bw * .5, by), (ax, by - 40 - up * .5), (ax + s * 10, by - 70 - up)], [12, 10, 9]), col)
            cx, cy = ax + s * 14, by - 95 - up
            claw = f"M{f(cx)} {f(cy + 30)}q{f(-40 * s)} {f(-10)} {f(-20 * s)} {f(-55)}q{f(20 * s)} {f(-12)} {f(40 * s)} {f(6)}l{f(-22 * s)} {f(14)}q{f(14 * s)} {f(14)} {f(24 * s)} {f(6)}q{f(-6 * s)} {f(40)} {f(-22 * s)} {f(29)}z"
            L.path(claw, shell)
            L.overlay(claw, "cr-chitin", .8)
    if kind == "spider":
        ab = blob(bx - (bw * .85 if turn else 0), by - bh * (.25 if turn else .55) - (0 if turn else 30), bw * .85, bh * .95)
        L.path(ab, shell)
        L.overlay(ab, "cr-dots", 1)
        marking(L, pic, pal, "stars" if pal.element in ("Arcane", "Shadow") else "spots", bx - (bw * .85 if turn else 0), by - bh * (.2 if turn else .5) - (0 if turn else 30), bw * .6, bh * .6)
    sh = blob(bx, by, bw * (1 if turn else .85), bh * .8, c.rng(7), .03, squash=.3)
    if kind == "beetle":
        L.path(sh, shell)
        L.overlay(sh, "cr-chitin", 1)
        if turn:
            L.line(f"M{f(bx - bw * .9)} {f(by - bh * .3)}q{f(bw * .8)} {f(-bh * .6)} {f(bw * 1.5)} {f(bh * .1)}", pal.dark2, 3)
        else:
            L.line(f"M{f(bx)} {f(by - bh * .78)}v{f(bh * 1.3)}", pal.dark2, 3)
        L.path(blob(bx - bw * .3, by - bh * .45, bw * .3, bh * .18, rot=-.3), "#ffffff", stroke=False, opacity=.3)
        if c.marking in ("spots", "stars", "runes"):
            marking(L, pic, pal, c.marking, bx, by - bh * .2, bw * .6, bh * .5)
        if act:
            L.path(leaf(bx - bw * .2, by - bh * .4, -150, bw * .9, 22), pic.linear(["#ffffff", pal.glow], x2=1, y2=0), opacity=.55)
    elif kind == "crab":
        L.path(sh, col)
        L.overlay(sh, "cr-chitin", .9)
    hr = {"beetle": 42, "spider": 44, "crab": 40}[kind]
    if kind == "crab":
        hx, hy = bx + (bw * .35 if turn else 0), by - bh * .15
        for s in ((-1, 1) if not turn else (-.2, .6)):
            L.line(f"M{f(hx + s * 22)} {f(hy - 20)}v-36", pal.mid, 6)
            L.path(ring(hx + s * 22, hy - 62, 16), col)
            eye(L, pic, pal, hx + s * 22 + (4 if turn else 0), hy - 62, 11)
        mouth(L, hx + (16 if turn else 0), hy + 12, 14 if act else 9, act)
        mx, my = hx + 20, hy + 12
    else:
        hx, hy = (bx + bw * .95, by - bh * .05) if turn else (bx, by + bh * .05)
        hd = blob(hx, hy, hr, hr * .9)
        L.path(hd, col)
        if kind == "beetle":
            hk = c.horns or ("unicorn" if c.id % 2 else "nubs")
            L.path(spike(hx + (10 if turn else 0), hy - hr * .7, -70 if turn else -90, hr * (1.2 if hk == "unicorn" else .6), 10, curl=-.4), shell)
            for s in (-1, 1):
                L.line(f"M{f(hx + s * 14)} {f(hy - hr * .8)}q{f(s * 20 + (20 if turn else 0))} -30 {f(s * 30 + (30 if turn else 0))} -26", pal.dark, 3)
        else:
            for s in (-1, 1):
                L.path(spike(hx + s * 10 + (10 if turn else 0), hy + hr * .7, 90 - s * 20, 22, 6, curl=.4 * s), pal.dark)
            for s in (-.55, .55):
                L.path(ring(hx + s * hr + (8 if turn else 0), hy - hr * .55, 6), pal.glow, stroke=False)
        mx, my = face(L, pic, pal, c, hx + (10 if turn else 0), hy, hr, turn, act, .5)
    if c.gem:
        brow_gem(L, pic, pal, hx, hy - hr * .7, 11)
    if act:
        fx.append(("magic", mx + 20, my, 80, 1))
    return L, fx


# ---------------------------------------------------------------- upright ones

def upright(pic, c, pose):
    turn, act, step = pose_of(pose)
    pal = c.pal
    L = Layer(pic, pal.ink, 3.4)
    j = c.jitter
    kind = c.plan
    bx = 245
    col = coat(pic, pal)
    fx = []
    arm_up = 1 if act else 0
    if kind == "slime":
        h = 190 * j[0] + (20 if act else 0) - (10 if step else 0)
        w = 130 * j[1] + (8 if step else 0)
        lean = (18 if turn else 0)
        g = pic.radial([pal.belly[0], pal.light, pal.mid, pal.dark], cx=.35, cy=.3)
        d = (f"M{f(bx - w)} {f(G - 10)}q{f(-10)} {f(-h * .5)} {f(w * .5 + lean)} {f(-h * .85)}q{f(w * .5)} {f(-h * .25)} {f(w * .65)} {f(-h * .15)}"
             f"q{f(w * .9 - lean)} {f(h * .3)} {f(w * .85 - lean)} {f(h)}q{f(-w)} {f(24)} {f(-w * 2)} 0z")
        L.path(d, g, opacity=.97)
        L.overlay(d, "cr-dots", 1)
        L.path(blob(bx - w * .45, G - h * .7, w * .18, h * .1, rot=-.6), "#ffffff", stroke=False, opacity=.6)
        for i in range(3):
            L.path(blob(bx - w * .6 + i * w * .6, G - 4, 16, 8), pic.radial([pal.light, pal.mid]))
        if c.horns or pal.element == "Fire":
            for i in range(3):
                L.path(leaf(bx - 40 + i * 40 + lean, G - h * .95, -90 - 15 + i * 15, 40, 13), "url(#pal-flame)" if pal.element == "Fire" else coat(pic, pal, True))
        mx, my = face(L, pic, pal, c, bx + lean + 10, G - h * .45, 62, turn, act)
        if act:
            fx.append(("magic", mx + 20, my, 80, 1))
        return L, fx
    if kind == "mushroom":
        sh = 120 * j[0]
        stem_top = G - 60 - sh
        cap = coat(pic, pal, True)
        stem = pic.linear([pal.belly[0], pal.belly[1]], x2=.5, y2=1)
        for i, s in enumerate((-1, 1)):
            o = step * s * 12
            L.path(limb((bx + s * 28, G - 60), (bx + s * 34 + o, G - 6), 16, 14), stem)
            L.path(blob(bx + s * 36 + o + 6, G - 8, 20, 10), pic.radial([pal.mid2, pal.dark2]))
        body = blob(bx, G - 60 - sh * .5, 70, sh * .62, squash=.1)
        L.path(body, stem)
        for s in (-1, 1):
            up = -70 if act and s > 0 else 0
            L.path(limb((bx + s * 60, G - 60 - sh * .5), (bx + s * 100, G - 60 - sh * .2 + up), 14, 10, .15 * s), stem)
        mx, my = face(L, pic, pal, c, bx + (14 if turn else 0), G - 60 - sh * .45, 56, turn, act)
        tilt = 12 if turn else 0
        capd = f"M{f(bx - 150 + tilt)} {f(stem_top + 30)}q{f(-10)} {f(-150)} {f(150)} {f(-158)}q{f(160)} {f(8)} {f(150)} {f(158 - tilt)}q{f(-150)} {f(30)} {f(-300)} {f(tilt)}z"
        L.path(capd, cap)
        L.overlay(capd, "cr-dots", 1)
        for i, (dx, dy, r) in enumerate([(-80, -40, 22), (-10, -90, 18), (60, -50, 24), (110, 0, 13), (-120, 5, 12)]):
            L.path(blob(bx + dx + tilt * .5, stem_top + dy + 10, r, r * .8), pic.radial(["#ffffff", pal.belly[1]]) if pal.element != "Shadow" else pic.radial(["#e9ffff", pal.glow]))
        if act:
            fx.append(("magic", mx + 20, my, 80, 1))
            fx.append(("spores", bx, stem_top - 80, 120, 1))
        return L, fx
    if kind == "treant":
        bark = pic.linear([pal.light2, pal.mid2, pal.dark2], x2=1, y2=.4) if pal.element != "Fire" else pic.linear(["#9a6040", "#6a3a30", "#3a1c24"], x2=1, y2=.4)
        if pal.element in ("Arcane", "Water", "Shadow"):
            bark = pic.linear(["#a08070", "#6a4a50", "#3a2438"], x2=1, y2=.4)
        top = G - 270 * j[0]
        for s in (-1, 1):
            o = step * s * 16
            L.path(along([(bx + s * 30, G - 80), (bx + s * 45 + o, G - 30), (bx + s * 70 + o, G - 6)], [22, 18, 8]), bark)
        trunk = f"M{f(bx - 60)} {f(G - 50)}q{f(10)} {f(-100)} {f(-5)} {f(top - G + 110)}q{f(65)} {f(-20)} {f(130)} 0q{f(-15)} {f(110)} {f(-5)} {f(G - 50 - top - 110)}q{f(-60)} {f(16)} {f(-120)} 0z"
        L.path(trunk, bark)
        L.overlay(trunk, "cr-bark", 1)
        for s in (-1, 1):
            up = -90 if act else -20
            L.path(along([(bx + s * 50, top + 150), (bx + s * 100, top + 130 + up * .4), (bx + s * 130, top + 110 + up)], [18, 11, 5]), bark)
            L.path(leaf(bx + s * 130, top + 110 + up, -90 + s * 40, 40, 14), coat(pic, pal))
        crown = pic.radial({"Fire": ["#ffd07a", "#ec6a35", "#962f3c"], "Water": ["#8ff0d0", "#2fa89a", "#164a5e"],
                            "Arcane": ["#ffd0f0", "#d77ad0", "#6b3a8e"], "Shadow": ["#9fd0c0", "#3f7f95", "#14334f"]}[pal.element])
        crown = pic.radial([shift(x, c.jitter[5] * .3 - .3) for x in {"Fire": ["#ffd07a", "#ec6a35", "#962f3c"], "Water": ["#8ff0d0", "#2fa89a", "#164a5e"],
                            "Arcane": ["#ffd0f0", "#d77ad0", "#6b3a8e"], "Shadow": ["#a8c8e8", "#4a5fa5", "#1a2050"]}[pal.element]])
        lobes = [(-70, 40, 70), (70, 40, 70), (0, -10, 90), (-40, -60, 50), (50, -50, 55)]
        for i, (dx, dy, r) in enumerate(lobes):
            for k in range(7):
                a = k * 51 + i * 20
                if math.sin(math.radians(a)) > .3:
                    continue
                lx = bx + dx + (10 if turn else 0) + math.cos(math.radians(a)) * r * .85
                ly = top + dy + math.sin(math.radians(a)) * r * .7
                L.path(leaf(lx, ly, a, r * .62, r * .24), crown)
        for i, (dx, dy, r) in enumerate(lobes):
            p = blob(bx + dx + (10 if turn else 0), top + dy, r * .88, r * .72, c.rng(10 + i), .08)
            L.path(p, crown)
            L.line(f"M{f(bx + dx - r * .4)} {f(top + dy - r * .2)}q{f(r * .2)} {f(-r * .25)} {f(r * .5)} {f(-r * .3)}", "#e8fff0", 3, .5)
        L.overlay(blob(bx, top + 10, 140, 90), "cr-feathers", .5)
        if pal.element == "Fire":
            for i in range(4):
                L.path(leaf(bx - 60 + i * 40, top - 20 - (i % 2) * 20, -90, 40, 12), "url(#pal-flame)")
        elif c.rarity >= 1 or pal.element == "Arcane":
            for i, (dx, dy) in enumerate([(-60, 10), (30, -40), (80, 30), (-20, 50)]):
                L.path(ring(bx + dx, top + dy, 9), pic.radial(["#ffffff", "#ffb8e8", "#c060a0"]))
        mx, my = face(L, pic, pal, c, bx + (14 if turn else 0), G - 150, 50, turn, act)
        if act:
            fx.append(("magic", mx + 30, my, 80, 1))
        return L, fx
    if kind == "golem":
        stone = pic.linear([shift(pal.light, 0, -.35), shift(pal.mid, 0, -.3), shift(pal.dark, 0, -.2)], x2=1, y2=.8)
        if pal.element == "Fire":
            stone = pic.linear(["#7a6478", "#4a3850", "#251a30"], x2=1, y2=.8)
        glowc = pal.glow
        for s in (-1, 1):
            o = step * s * 16
            leg = blob(bx + s * 40 + o, G - 40, 34, 44, c.rng(20 + s), .08)
            L.path(leg, stone)
            L.overlay(leg, "cr-cracks", 1)
        body = smooth(oval(bx, G - 170, 115 * j[0], 95 * j[1], c.rng(21), .08, n=7))
        L.path(body, stone)
        L.overlay(body, "cr-cracks", 1)
        L.path(star(bx + (10 if turn else 0), G - 175, 22, 4, .5), pic.radial(["#ffffff", glowc, pal.glow2]))
        if pal.element in ("Water", "Arcane"):
            for i, (dx, dy) in enumerate([(-60, -70), (-80, -40), (50, -90)]):
                L.path(blob(bx + dx, G - 170 + dy, 22, 14, rot=.4), coat(pic, pal), opacity=.95)
        for s in (-1, 1):
            up = -110 if act else 0
            ax = bx + s * 130
            L.path(blob(ax, G - 190, 38, 36, c.rng(22 + s), .1), stone)
            fist = blob(ax + s * 10, G - 110 + (up if s > 0 else up * .3), 40, 40, c.rng(24 + s), .1)
            L.path(along([(ax, G - 190), (ax + s * 10, G - 110 + (up if s > 0 else up * .3))], [22, 20]), stone)
            L.path(fist, stone)
            L.overlay(fist, "cr-cracks", 1)
        hd = smooth(oval(bx + (15 if turn else 0), G - 300, 60, 50, c.rng(26), .1, n=6))
        L.path(hd, stone)
        L.overlay(hd, "cr-cracks", 1)
        ex = bx + (15 if turn else 0)
        for s in ((-1, 1) if not turn else (.2, .9)):
            L.path(blob(ex + s * 24, G - 304, 11, 8), pic.radial(["#ffffff", glowc]), stroke=False)
        if act:
            L.path(blob(ex + (20 if turn else 0), G - 280, 16, 8), "#1a1030")
        if c.rarity >= 1 or c.horns:
            for s in (-1, 1):
                L.path(spike(ex + s * 40, G - 330, -90 + s * 30, 40, 12), pic.radial(["#ffffff", glowc, pal.glow2]))
        fx.append(("glow", bx, G - 175, 60, glowc))
        if act:
            fx.append(("magic", bx + 150, G - 220, 90, 1))
        return L, fx
    # imp
    skin = coat(pic, pal)
    for s in (-1, 1):
        o = step * s * 18
        L.path(limb((bx + s * 22, G - 90), (bx + s * 28 + o, G - 10), 15, 10, .1), coat(pic, pal, True))
        L.path(blob(bx + s * 30 + o + 8, G - 10, 18, 9), pal.dark)
    L.path(along([(bx - 40, G - 80), (bx - 100, G - 60), (bx - 120, G - 110 - (20 if act else 0))], [9, 6, 3]), skin)
    L.path(leaf(bx - 120, G - 110 - (20 if act else 0), -110, 26, 12), skin)
    body = blob(bx, G - 125, 55, 62, c.rng(30), .05)
    L.path(body, skin)
    L.path(blob(bx + 5, G - 115, 34, 38), pic.linear([pal.belly[0], pal.belly[1]], x2=0, y2=1), stroke=False, opacity=.8)
    wings(L, pic, pal, bx - 30, G - 160, 80, "bat", .9 if act else .5, -1, far=True)
    hx, hy = bx + (12 if turn else 0), G - 230
    for s in (-1, 1):
        L.path(leaf(hx + s * 50, hy, (-20 if s > 0 else -160), 60, 18), skin)
    L.path(blob(hx, hy, 66, 58), skin)
    L.overlay(blob(hx, hy, 66, 58), "cr-dots", .7)
    horns(L, pic, pal, hx, hy, 60, "curl" if c.id % 2 else "nubs", turn, c.rarity >= 1)
    mx, my = face(L, pic, pal, c, hx, hy, 56, turn, act, crowned=(hx, hy - 58))
    for s in (-1, 1):
        up = -70 if act and s > 0 else 0
        L.path(limb((bx + s * 45, G - 150), (bx + s * 80, G - 105 + up), 12, 9, .1 * s), skin)
    if pal.element == "Fire" or c.plan == "imp" and c.rarity >= 1:
        L.path(leaf(bx + 90, G - 110 - (70 if act else 0), -90, 50, 16), "url(#pal-flame)")
        fx.append(("glow", bx + 90, G - 130 - (70 if act else 0), 40, pal.glow))
    if act:
        fx.append(("magic", mx + 20, my, 70, 1))
    return L, fx


def moth(pic, c, pose):
    turn, act, step = pose_of(pose)
    pal = c.pal
    L = Layer(pic, pal.ink, 3.2)
    j = c.jitter
    bx, by = 245, 290 - (20 if act else 0) - step * 8
    wing = pic.radial([pal.light2, pal.mid2, pal.dark2], cx=.5, cy=.5, r=.7)
    spot = pic.radial(["#ffffff", pal.glow, pal.dark], cx=.45, cy=.4)
    lift = 1 if act else (.45 if turn else .15)
    for side, far in (((-1, True), (1, False)) if turn else ((-1, False), (1, False))):
        sx = side if not turn else (.55 if far else 1)
        up = -math.radians(20 + 45 * lift) if not turn else -math.radians(35 + 40 * lift) * (1.2 if far else 1)
        w = 150 * j[0] * (1 if not turn else (.75 if far else .95))
        # upper and lower wing
        ux, uy = bx + math.cos(up) * w * sx, by + math.sin(up) * w - 20
        d = f"M{f(bx)} {f(by - 20)}C{f(bx + sx * w * .3)} {f(by - 20 - w * .9)} {f(ux + sx * w * .35)} {f(uy - w * .3)} {f(ux)} {f(uy + w * .25)}S{f(bx + sx * w * .5)} {f(by + 10)} {f(bx)} {f(by)}Z"
        L.path(d, wing if not far else pic.radial([pal.mid2, pal.dark2]))
        L.overlay(d, "cr-dots", .9)
        lx, ly = bx + sx * w * .6, by + w * .45
        d2 = f"M{f(bx)} {f(by)}C{f(bx + sx * w * .5)} {f(by + 10)} {f(lx + sx * 20)} {f(ly - 30)} {f(lx)} {f(ly)}S{f(bx + sx * 20)} {f(by + w * .4)} {f(bx)} {f(by + 20)}Z"
        L.path(d2, wing if not far else pic.radial([pal.mid2, pal.dark2]))
        if not far:
            L.path(blob((bx + ux) / 2 + sx * 8, (by + uy) / 2 - 6, 18, 15), spot)
            L.path(blob((bx + lx) / 2, (by + ly) / 2, 9, 8), spot)
    body = blob(bx, by + 20, 26, 62, squash=-.1)
    L.path(body, pic.radial([pal.belly[0], pal.light, pal.mid]))
    L.overlay(body, "cr-fur", .9)
    for i in range(3):
        L.line(f"M{f(bx - 22)} {f(by + 30 + i * 16)}q22 8 44 0", pal.dark, 2.4, .6)
    hx, hy = bx + (12 if turn else 0), by - 56
    for s in ((-1, 1) if not turn else (-.3, .7)):
        L.line(f"M{f(hx + s * 12)} {f(hy - 30)}q{f(s * 10 + 10)} -40 {f(s * 40 + 10)} -52", pal.dark, 4)
        L.path(leaf(hx + s * 40 + 10, hy - 82, -90 + s * 40, 26, 8), pic.linear([pal.light2, pal.mid2]))
    hd = blob(hx, hy, 44, 40)
    L.path(hd, pic.radial([pal.belly[0], pal.light, pal.mid]))
    L.overlay(hd, "cr-fur", .9)
    mx, my = face(L, pic, pal, c, hx, hy, 40, turn, act)
    if c.gem:
        brow_gem(L, pic, pal, hx, hy - 32, 9)
    for s in (-1, 1):
        L.path(limb((bx + s * 14, by + 70), (bx + s * 30, by + 120), 4, 3, .2 * s), pal.dark)
    return L, ([("magic", mx + 20, my, 80, 1)] if act else [("spores", bx, by, 90, 1)])


PLANS = {"owl": bird, "raven": bird, "heron": bird, "bat": bird,
         "fish": fish, "jelly": fish, "ghost": fish, "octopus": fish,
         "serpent": crawler, "snail": crawler, "beetle": crawler, "spider": crawler, "crab": crawler,
         "moth": moth, "slime": upright, "mushroom": upright, "treant": upright, "golem": upright, "imp": upright}
