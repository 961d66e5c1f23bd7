"""Four-legged body plans: fox, wolf, cat, bear, stag, boar, hare, drake, lizard, turtle and frog.

One skeleton serves them all; each species gives its proportions, ears, snout, tail, legs and
coat. Pose 0 shows the creature turned towards the viewer (sitting when it likes to sit), pose 1
in profile mid-stride, pose 2 acting from pose 0 and pose 3 a second stride with its magic out."""
import math

from kit import GROUND, Layer, along, blob, curve, f, leaf, limb, mix, oval, ring, shift, smooth, spike, star
from parts import blush, brow_gem, collar, crown, eye, horns, magic, marking, mouth, nose, wings

SPECIES = {
    #         body L, H, leg, legw, head r, ears, snout, tail, coat, sits
    "fox":    dict(L=170, H=78, leg=88, lw=17, r=60, ears="tall", snout=.55, tail="bushy", coat="cr-fur", sit=True),
    "wolf":   dict(L=200, H=92, leg=104, lw=20, r=58, ears="pointed", snout=.75, tail="bushy", coat="cr-fur", sit=True, ruff=True),
    "cat":    dict(L=170, H=76, leg=86, lw=16, r=62, ears="cat", snout=.2, tail="thin", coat="cr-fur", sit=True),
    "bear":   dict(L=210, H=128, leg=72, lw=32, r=70, ears="round", snout=.45, tail="stub", coat="cr-fur", sit=True),
    "stag":   dict(L=180, H=84, leg=132, lw=13, r=48, ears="side", snout=.7, tail="stub", coat="cr-fur", sit=False),
    "boar":   dict(L=200, H=112, leg=62, lw=22, r=60, ears="flop", snout=.55, tail="curly", coat="cr-fur", sit=False, tusks=True),
    "hare":   dict(L=130, H=100, leg=56, lw=18, r=58, ears="long", snout=.15, tail="puff", coat="cr-fur", sit=True),
    "drake":  dict(L=200, H=92, leg=80, lw=22, r=54, ears="fin", snout=.8, tail="lizard", coat="cr-scales", sit=False, wings="bat", tail_len=.8),
    "lizard": dict(L=170, H=60, leg=48, lw=15, r=50, ears=None, snout=.75, tail="lizard", coat="cr-scales", sit=False, splay=True, tail_len=.75),
    "turtle": dict(L=200, H=118, leg=46, lw=26, r=44, ears=None, snout=.35, tail="stub", coat="cr-scales", sit=False, shell=True),
    "lion":   dict(L=205, H=94, leg=98, lw=21, r=66, ears="round", snout=.4, tail="thin", coat="cr-fur", sit=True, ruff=True),
    "seadragon": dict(L=190, H=78, leg=72, lw=16, r=50, ears="fin", snout=.7, tail="lizard", coat="cr-scales", sit=False, wings="feather", neck=55),
    "firedragon": dict(L=200, H=100, leg=92, lw=25, r=60, ears="fin", snout=.85, tail="lizard", coat="cr-scales", sit=False, wings="bat", neck=70, tail_len=.6),
    "orchard": dict(L=190, H=90, leg=122, lw=15, r=50, ears="side", snout=.6, tail="stub", coat="cr-fur", sit=False),
    "otter":  dict(L=160, H=74, leg=54, lw=19, r=60, ears="round", snout=.35, tail="lizard", coat="cr-fur", sit=True),
    "frog":   dict(L=160, H=96, leg=40, lw=24, r=72, ears=None, snout=.1, tail=None, coat="cr-dots", sit=True, frog=True),
}


def ear(L, pic, pal, x, y, ang, length, width, inner=True, fill=None):
    L.path(leaf(x, y, ang, length, width), fill or pic.radial([pal.light, pal.mid, pal.dark]))
    if inner:
        L.path(leaf(x + math.cos(math.radians(ang)) * length * .12, y + math.sin(math.radians(ang)) * length * .12,
                    ang, length * .72, width * .5), pal.dark2 if pal.element != "Fire" else "#542441", stroke=False)


def head(L, pic, pal, c, sp, hx, hy, r, turn, open_):
    """Head of a beast at (hx, hy): turn 0 looks at the viewer, 1 in profile to the right."""
    fierce = getattr(c, "fierce", False)
    open_ = open_ or fierce
    fur = pic.radial([pal.light, pal.mid, pal.dark])
    cream = pic.linear([pal.belly[0], pal.belly[1]], x2=.4, y2=1)
    kind = sp["ears"]
    prof = turn >= .5
    # ears behind the skull
    if kind == "tall":
        for ex, a in ([(-.55, -118), (.5, -62)] if not prof else [(-.45, -105), (.05, -80)]):
            ear(L, pic, pal, hx + ex * r, hy - r * .45, a, r * 1.15, r * .42)
    elif kind in ("pointed", "cat"):
        ln = .85 if kind == "pointed" else .78
        for ex, a in ([(-.55, -115), (.5, -65)] if not prof else [(-.45, -100), (.1, -78)]):
            ear(L, pic, pal, hx + ex * r, hy - r * .5, a, r * ln, r * .4)
            if kind == "cat" and c.tufts:
                L.path(spike(hx + ex * r + math.cos(math.radians(a)) * r * .7, hy - r * .5 + math.sin(math.radians(a)) * r * .7,
                             a, r * .35, 3), pal.dark)
    elif kind == "round":
        for ex in ((-.62, .62) if not prof else (-.45, .05)):
            L.path(blob(hx + ex * r, hy - r * .72, r * .3, r * .28), fur)
            L.path(blob(hx + ex * r, hy - r * .7, r * .16, r * .14), pal.dark2, stroke=False)
    elif kind == "side":
        for ex, a in ([(-.7, -160), (.7, -20)] if not prof else [(-.5, -150), (-.2, -120)]):
            ear(L, pic, pal, hx + ex * r * .6, hy - r * .55, a, r * .8, r * .3)
    elif kind == "flop":
        for ex, a in ([(-.6, -140), (.6, -40)] if not prof else [(-.4, -125), (0, -95)]):
            ear(L, pic, pal, hx + ex * r, hy - r * .55, a, r * .6, r * .34)
    elif kind == "long":
        for ex, a in ([(-.35, -100), (.3, -78)] if not prof else [(-.35, -112), (-.05, -98)]):
            ear(L, pic, pal, hx + ex * r, hy - r * .7, a + (8 if open_ else 0), r * 1.55, r * .3)
    elif kind == "fin":
        g = pic.linear([pal.light2, pal.mid2], x2=0, y2=1)
        for ex, a in ([(-.6, -150), (.6, -30)] if not prof else [(-.55, -160), (-.2, -140)]):
            L.path(leaf(hx + ex * r, hy - r * .2, a, r * .75, r * .22), g)
    if c.horns and c.horns != "antler":
        horns(L, pic, pal, hx, hy, r, c.horns, turn, c.rarity >= 2)
    if sp.get("ruff") or c.mane:
        mane = pic.radial([pal.light2, pal.mid2, pal.dark2])
        pts = oval(hx - (r * .25 if prof else 0), hy + r * .2, r * 1.25, r * 1.1, None, n=14)
        spiky = [(x + (x - hx) * (.18 if i % 2 else 0), y + (y - hy) * (.18 if i % 2 else 0)) for i, (x, y) in enumerate(pts)]
        L.path(smooth(spiky), mane)
        L.overlay(smooth(spiky), "cr-fur", .9)
    # skull
    if sp.get("frog"):
        skull = blob(hx, hy, r * 1.1, r * .72, squash=.1)
    else:
        skull = blob(hx, hy, r, r * .9, squash=.05)
    L.path(skull, fur)
    L.overlay(skull, sp["coat"], .8)
    if c.horns == "antler":
        horns(L, pic, pal, hx, hy, r, "antler", turn, c.rarity >= 2)
    sn = sp["snout"]
    # face
    if prof:
        if sn > .3:
            sx, sy = hx + r * (.55 + sn * .5), hy + r * .28
            snout = blob(sx, sy, r * (.35 + sn * .4), r * (.36 if sp.get("tusks") else .3), squash=.1)
            L.path(snout, fur)
            L.path(blob(sx + r * .05, sy + r * .14, r * (.3 + sn * .35), r * .16), cream, stroke=False)
            tip = sx + r * (.33 + sn * .38)
        else:
            L.path(blob(hx + r * .45, hy + r * .35, r * .45, r * .32), cream, stroke=False)
            tip = hx + r * .85
            sy = hy + r * .22
        if sp.get("tusks"):
            L.path(blob(tip - 4, sy, r * .14, r * .2), pic.radial(["#ffc2c8", "#d9808e"]))
            L.path(spike(tip - r * .25, sy + r * .25, -60, r * .45, r * .1, curl=.3), "#fff8e8")
        elif sp["snout"] > .1:
            nose(L, tip - r * .06, sy - r * .08, r * .11)
        ey = hy - r * .12
        if sp.get("frog"):
            L.path(blob(hx + r * .15, hy - r * .62, r * .36, r * .34), fur)
            eye(L, pic, pal, hx + r * .2, hy - r * .62, r * .24)
        else:
            eye(L, pic, pal, hx + r * .3, ey, r * .2, slit=c.slit)
        if c.rarity >= 1 or c.gem:
            pass
        mouth(L, tip - r * .35, sy + r * .25, r * .22 if open_ else r * .12, open_, fangs=c.fangs, pic=pic)
        L.line(f"M{f(hx + r * .12)} {f(ey - r * .34)}q{f(r * .16)} {f(-r * .1)} {f(r * .34)} {f(r * .02)}", pal.belly[0], r * .07, .8)
        if sp["ears"] in ("tall", "pointed", "cat", "round", "side", "flop", "long") and not sp.get("tusks") and not fierce:
            blush(L, hx + r * .25, hy + r * .32, r * .17)
        if fierce:
            L.line(f"M{f(hx + r * .05)} {f(ey - r * .38)}l{f(r * .5)} {f(r * .18)}", width=r * .1)
        if c.gem:
            brow_gem(L, pic, pal, hx + r * .05, hy - r * .55, r * .12)
        elif c.marking == "crescent":
            marking(L, pic, pal, "crescent", hx, hy - r * .55, r * .5, r * .5)
    else:
        # three-quarter view: cream lower face, snout towards the viewer
        low = f"M{f(hx - r * .95)} {f(hy + r * .12)}q{f(r * .5)} {f(-r * .25)} {f(r * .95)} {f(-r * .02)}q{f(r * .45)} {f(-r * .25)} {f(r * .95)} {f(.02 * r)}q{f(-r * .35)} {f(r * .75)} {f(-r * .95)} {f(r * .78)}q{f(-r * .6)} {f(-r * .02)} {f(-r * .95)} {f(-r * .78)}z"
        if sp.get("frog"):
            low = blob(hx, hy + r * .35, r * .8, r * .3)
        L.path(low, cream, stroke=False)
        if sn > .3:
            L.path(blob(hx + r * .1, hy + r * .32, r * (.28 + sn * .15), r * .24), cream)
        nx, ny = hx + r * .1, hy + r * .22
        if sp.get("tusks"):
            L.path(blob(nx, ny + 4, r * .26, r * .2), pic.radial(["#ffc2c8", "#d9808e"]))
            L.path(f"M{f(nx - 7)} {f(ny)}v6M{f(nx + 7)} {f(ny)}v6", "#3a1a2a")
            L.line(f"M{f(nx - 7)} {f(ny + 1)}v7M{f(nx + 7)} {f(ny + 1)}v7", "#3a1a2a", 3)
            for s in (-1, 1):
                L.path(spike(nx + s * r * .35, ny + r * .2, -90 - s * 25, r * .45, r * .09, curl=.3 * s), "#fff8e8")
        elif sn > .05:
            nose(L, nx, ny, r * .11)
        if sp.get("frog"):
            for s in (-1, 1):
                ex, ey = hx + s * r * .55, hy - r * .6
                L.path(blob(ex, ey, r * .36, r * .34), fur)
                eye(L, pic, pal, ex + r * .04, ey, r * .24)
        else:
            eye(L, pic, pal, hx - r * .36, hy - r * .1, r * .23, slit=c.slit)
            eye(L, pic, pal, hx + r * .42, hy - r * .1, r * .21, slit=c.slit)
            L.line(f"M{f(hx - r * .62)} {f(hy - r * .45)}q{f(r * .22)} {f(-r * .16)} {f(r * .44)} {f(-r * .04)}"
                   f"M{f(hx + r * .22)} {f(hy - r * .48)}q{f(r * .22)} {f(-r * .12)} {f(r * .42)} {f(r * .06)}",
                   pal.belly[0], r * .07, .8)
        mouth(L, nx, ny + r * .2, r * .2 if open_ else r * .11, open_, fangs=c.fangs, pic=pic)
        if fierce:
            L.line(f"M{f(hx - r * .66)} {f(hy - r * .5)}l{f(r * .44)} {f(r * .2)}M{f(hx + r * .74)} {f(hy - r * .5)}l{f(-r * .44)} {f(r * .2)}", width=r * .1)
        else:
            blush(L, hx - r * .62, hy + r * .3, r * .17)
            blush(L, hx + r * .68, hy + r * .3, r * .15)
        if c.cat_whiskers:
            L.line(f"M{f(hx - r * .5)} {f(hy + r * .3)}l{f(-r * .5)} {f(-r * .06)}M{f(hx - r * .5)} {f(hy + r * .38)}l{f(-r * .45)} {f(r * .1)}"
                   f"M{f(hx + r * .7)} {f(hy + r * .3)}l{f(r * .5)} {f(-r * .06)}M{f(hx + r * .7)} {f(hy + r * .38)}l{f(r * .45)} {f(r * .1)}",
                   pal.belly[0], 1.8, .8)
        if c.gem:
            brow_gem(L, pic, pal, hx + r * .03, hy - r * .62, r * .12)
        elif c.marking == "crescent":
            marking(L, pic, pal, "crescent", hx, hy - r * .58, r * .5, r * .5)
    if c.rarity == 2 and c.horns != "antler":
        crown(L, pic, pal, hx + (r * .1 if prof else 0), hy - r * .88, r * .7, tilt=10 if prof else -6)
    if getattr(c, "head_hook", None):
        c.head_hook(L, pic, pal, hx, hy, r, turn, open_)
    return (hx + r * (1.0 + sn * .6) if prof else hx + r * .3), (hy + r * .45 if prof else hy + r * .45)


def tail(L, pic, pal, c, sp, x, y, turn, up, direction=-1):
    kind = sp["tail"]
    fur = pic.radial([pal.light, pal.mid, pal.dark])
    if kind is None:
        return
    d = direction
    if kind == "bushy":
        pts = [(x, y), (x + d * 50, y - 10 - up * 30), (x + d * 85, y - 60 - up * 50), (x + d * 70, y - 110 - up * 40)]
        L.path(along(pts, [14, 30, 34, 12]), fur)
        L.overlay(along(pts, [14, 30, 34, 12]), "cr-fur", .9)
        tip = pts[2:]
        if c.tail_tip == "flame" or pal.element == "Fire":
            L.path(along([pts[2], pts[3], (pts[3][0] - d * 10, pts[3][1] - 40)], [30, 22, 4]), "url(#pal-flame)")
        else:
            L.path(along([pts[2], pts[3], (pts[3][0] + d * 4, pts[3][1] - 14)], [26, 18, 3]), pic.linear([pal.belly[0], pal.belly[1]], x2=0, y2=1))
    elif kind == "thin":
        pts = [(x, y), (x + d * 45, y + 10 - up * 20), (x + d * 75, y - 40 - up * 30), (x + d * 55, y - 90 - up * 30), (x + d * 25, y - 95 - up * 20)]
        L.path(along(pts, [10, 10, 9, 8, 4]), fur)
    elif kind == "stub":
        L.path(blob(x + d * 10, y - 8 - up * 6, 18, 15), fur)
    elif kind == "puff":
        L.path(blob(x + d * 6, y, 24, 22, pic and None), pic.radial([pal.belly[0], pal.belly[1]]))
    elif kind == "curly":
        L.line(f"M{f(x)} {f(y)}c{f(d * 26)} {f(-10)} {f(d * 30)} {f(-34 - up * 10)} {f(d * 12)} {f(-30)}c{f(-d * 12)} 4 {f(-d * 4)} 20 {f(d * 8)} 14",
               pal.mid, 9)
    elif kind == "lizard":
        k = sp.get("tail_len", 1)
        pts = [(x, y), (x + d * 60 * k, y + 25 - up * 25), (x + d * 120 * k, y + 25 - up * 55), (x + d * 160 * k, y - 5 - up * 70)]
        body = along(pts, [30, 20, 11, 3])
        L.path(body, fur)
        L.overlay(body, sp["coat"], .55)
        if c.tail_tip is None:
            pass
        elif c.tail_tip in ("flame",) or pal.element == "Fire":
            L.path(leaf(pts[-1][0], pts[-1][1], -120 if d < 0 else -60, 48, 16), "url(#pal-flame)")
        elif c.tail_tip == "crystal":
            L.path(spike(pts[-1][0], pts[-1][1], -150 if d < 0 else -30, 34, 12), pic.radial(["#ffffff", pal.glow, pal.glow2]))
        else:
            L.path(leaf(pts[-1][0], pts[-1][1], -160 if d < 0 else -20, 34, 14), pic.linear([pal.light2, pal.mid2]))


def leg(L, pic, pal, top, foot, w, front, far, splay=False, thick=False):
    col = pic.radial([pal.mid, pal.dark], cx=.3, cy=.2) if far else pic.radial([pal.light, pal.mid, pal.dark])
    (x0, y0), (x1, y1) = top, foot
    if splay:
        knee = ((x0 + x1) / 2 + (10 if front else -10), y0 + (y1 - y0) * .25)
    elif front:
        knee = ((x0 + x1) / 2 + 4, (y0 + y1) / 2)
    else:
        knee = ((x0 + x1) / 2 + 14, (y0 + y1) / 2 + 4)
    d = along([top, knee, (x1, y1 - w * .5)], [w * 1.25, w * .85, w * .75])
    L.path(d, col)
    L.path(blob(x1 + w * .35, y1 - w * .45, w * 1.0, w * .6, squash=.2), col)
    if not far:
        L.line(f"M{f(x1 + w * .35)} {f(y1 - w * .5)}v{f(w * .4)}M{f(x1 + w * .85)} {f(y1 - w * .4)}v{f(w * .3)}", width=1.8)


def draw(pic, c, pose):
    sp = SPECIES[c.plan]
    pal = c.pal
    turn = 0 if pose in (0, 2) else 1
    act = pose in (2, 3)
    step = {0: 0, 1: 1, 2: 0, 3: -1}[pose]
    j = c.jitter
    Lb, H, lg, lw, r = sp["L"] * j[0], sp["H"] * j[1], sp["leg"] * j[2], sp["lw"] * j[3], sp["r"] * j[4]
    L = Layer(pic, pal.ink, 3.4)
    fx = []
    fur = pic.radial([pal.light, pal.mid, pal.dark])
    cream = pic.linear([pal.belly[0], pal.belly[1]], x2=.4, y2=1)
    g = GROUND
    big_wings = sp.get("wings") or c.wings
    if turn == 1:
        bx = 235
        by = g - lg - H * .22
        if act:
            by += 6
        # far legs
        stride = 24 if not sp.get("splay") else 16
        fsx, bsx = bx + Lb * .3, bx - Lb * .3
        leg(L, pic, pal, (fsx - 8, by), (fsx - 8 - step * stride, g), lw * .92, True, True, sp.get("splay"))
        leg(L, pic, pal, (bsx - 8, by), (bsx - 8 + step * stride, g), lw * .92, False, True, sp.get("splay"))
        if big_wings:
            wings(L, pic, pal, bx + 10, by - H * .35, Lb * .75, big_wings if isinstance(big_wings, str) else "bat",
                  raised=.9 if act else .45, side=1, far=True)
        tail(L, pic, pal, c, sp, bx - Lb * .45, by - H * .1, 1, 1 if act else 0)
        # body
        if sp.get("shell"):
            body = blob(bx, by - H * .1, Lb * .55, H * .62, squash=.55)
            L.path(blob(bx + 4, by + H * .2, Lb * .5, H * .2), cream)
            shellg = pic.radial([pal.light2, pal.mid2, pal.dark2])
            L.path(body, shellg)
            L.overlay(body, "cr-chitin", 1)
            for i in range(3):
                L.path(blob(bx - Lb * .28 + i * Lb * .28, by - H * .25 - (i % 2) * 10, Lb * .1, H * .14), pic.radial([pal.light2, pal.mid2]), opacity=.9)
        else:
            pts = oval(bx, by - H * .1, Lb * .55, H * .5, c.rng(1), .04, rot=-0.05, n=10, squash=.05)
            body = smooth(pts)
            L.path(body, fur)
            L.overlay(body, sp["coat"], .55)
            L.path(blob(bx + Lb * .12, by + H * .18, Lb * .38, H * .2), cream, stroke=False, opacity=.9)
            if c.marking and c.marking != "crescent":
                marking(L, pic, pal, c.marking, bx - Lb * .05, by - H * .15, Lb * .4, H * .35)
        # near legs
        leg(L, pic, pal, (fsx + 8, by + 4), (fsx + 8 + step * stride, g), lw, True, False, sp.get("splay"))
        leg(L, pic, pal, (bsx + 6, by + 4), (bsx + 6 - step * stride, g), lw, False, False, sp.get("splay"))
        if big_wings:
            wings(L, pic, pal, bx - 5, by - H * .4, Lb * .8, big_wings if isinstance(big_wings, str) else "bat",
                  raised=1 if act else .5, side=-1)
        if getattr(c, "body_hook", None):
            c.body_hook(L, pic, pal, bx, by, Lb, H, 1, act)
        # neck and head
        hx = bx + Lb * .55 + r * .35
        hy = by - H * .55 - r * .55 - sp.get("neck", 0)
        if act:
            hx += 10
            hy += 12
        if sp.get("shell") or sp.get("splay"):
            hy = by - H * .1 - r * .2
            hx = bx + Lb * .55 + r * .6
        L.path(along([(bx + Lb * .25, by - H * .05), (hx - r * .5, (by + hy) / 2), (hx - r * .2, hy + r * .2)],
                     [H * .36, r * .6, r * .5]), fur)
        if c.collar:
            collar(L, pic, pal, (hx - r * .95, hy + r * .45), (hx - r * .1, hy + r * .9), c.rarity >= 2)
        mx, my = head(L, pic, pal, c, sp, hx, hy, r, 1, act)
        if act:
            fx.append(("magic", mx + 6, my, r * 1.2, 1))
    else:
        sit = sp.get("sit")
        bx = 240
        if sit:
            bh = H * 1.25 + lg * .4
            by = g - bh * .5
            tail(L, pic, pal, c, sp, bx - Lb * .2, g - 30, 0, 1 if act else .3)
            if big_wings:
                wings(L, pic, pal, bx - 30, by - bh * .25, Lb * .7, big_wings if isinstance(big_wings, str) else "bat",
                      raised=1 if act else .5, side=-1, far=True)
            body = blob(bx, by, Lb * .42, bh * .5, c.rng(2), .04, squash=.1)
            L.path(body, fur)
            L.overlay(body, sp["coat"], .55)
            # haunch and belly
            L.path(blob(bx - Lb * .3, g - lg * .45, Lb * .3, lg * .48, squash=.3), fur)
            L.path(blob(bx + Lb * .08, by + bh * .05, Lb * .24, bh * .32), cream, stroke=False)
            if c.marking and c.marking not in ("crescent",):
                marking(L, pic, pal, c.marking, bx - Lb * .1, by - bh * .05, Lb * .3, bh * .3)
            # front legs, one raised while acting
            for i, lx in enumerate((bx - Lb * .1, bx + Lb * .22)):
                if act and i == 1:
                    leg(L, pic, pal, (lx, by), (lx + lw * 2.4, by + bh * .2), lw, True, False)
                else:
                    leg(L, pic, pal, (lx, by + bh * .05), (lx - lw * .3, g), lw, True, False)
            if big_wings:
                wings(L, pic, pal, bx + 20, by - bh * .25, Lb * .7, big_wings if isinstance(big_wings, str) else "bat",
                      raised=1 if act else .5, side=1)
            if getattr(c, "body_hook", None):
                c.body_hook(L, pic, pal, bx, by, Lb, bh, 0, act)
            hx, hy = bx + Lb * .08, by - bh * .5 - r * .45
        else:
            bx = 245
            by = g - lg - H * .2
            Ls = Lb * .62
            leg(L, pic, pal, (bx - Ls * .55, by), (bx - Ls * .62, g - 4), lw * .9, False, True, sp.get("splay"))
            leg(L, pic, pal, (bx + Ls * .05, by), (bx + Ls * .08, g - 4), lw * .9, True, True, sp.get("splay"))
            tail(L, pic, pal, c, sp, bx - Ls * .7, by - H * .2, 0, 1 if act else .3)
            if big_wings:
                wings(L, pic, pal, bx - 20, by - H * .4, Lb * .75, big_wings if isinstance(big_wings, str) else "bat",
                      raised=1 if act else .6, side=-1, far=True)
            if sp.get("shell"):
                body = blob(bx - Ls * .1, by - H * .1, Ls * .8, H * .65, squash=.5)
                L.path(body, pic.radial([pal.light2, pal.mid2, pal.dark2]))
                L.overlay(body, "cr-chitin", 1)
                for i in range(3):
                    L.path(blob(bx - Ls * .45 + i * Ls * .35, by - H * .25 - (i % 2) * 10, Ls * .14, H * .15),
                           pic.radial([pal.light2, pal.mid2]), opacity=.9)
            else:
                body = blob(bx - Ls * .15, by - H * .1, Ls * .8, H * .52, c.rng(3), .04, squash=.05)
                L.path(body, fur)
                L.overlay(body, sp["coat"], .55)
                L.path(blob(bx + Ls * .25, by, Ls * .35, H * .35), cream, stroke=False, opacity=.85)
                if c.marking and c.marking != "crescent":
                    marking(L, pic, pal, c.marking, bx - Ls * .4, by - H * .15, Ls * .4, H * .35)
            fl = bx + Ls * .3
            if act:
                leg(L, pic, pal, (fl - 22, by + 6), (fl - 26, g), lw, True, False, sp.get("splay"))
                leg(L, pic, pal, (fl + 22, by + 6), (fl + 60, g - 30), lw, True, False, sp.get("splay"))
            else:
                leg(L, pic, pal, (fl - 22, by + 6), (fl - 26, g), lw, True, False, sp.get("splay"))
                leg(L, pic, pal, (fl + 22, by + 6), (fl + 28, g), lw, True, False, sp.get("splay"))
            if big_wings:
                wings(L, pic, pal, bx + 10, by - H * .45, Lb * .75, big_wings if isinstance(big_wings, str) else "bat",
                      raised=1 if act else .6, side=1)
            if getattr(c, "body_hook", None):
                c.body_hook(L, pic, pal, bx, by, Ls, H, 0, act)
            hx, hy = fl, by - H * .35 - r * .55 - sp.get("neck", 0) * .8
            if sp.get("neck"):
                L.path(along([(fl - 10, by - H * .2), (hx - 4, hy + r * .5)], [H * .3, r * .45]), fur)
            if sp.get("shell") or sp.get("splay"):
                hy = by - H * .05 - r * .1
                hx = fl + r * .3
        if act:
            hy -= 8
        if c.collar:
            collar(L, pic, pal, (hx - r * .7, hy + r * .75), (hx + r * .7, hy + r * .75), c.rarity >= 2)
        mx, my = head(L, pic, pal, c, sp, hx, hy, r, 0, act)
        if act:
            fx.append(("magic", mx + r * .4, my, r * 1.3, 1))
    return L, fx
