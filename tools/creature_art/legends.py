"""The legendary, ultra and event creatures (170 to 180), each drawn by itself: the kit's
skeletons where they fit, with their own coats, crowns, gear and gags, and their own figures
where nothing in the kit fits. Their poses 0 and 2 face left, towards the keeper of the capture
scene; the walking poses 1 and 3 face right like every roamer."""
import math

import beasts
import others
import people
from kit import GROUND, Layer, along, blob, f, leaf, limb, oval, ring, shift, smooth, spike, star
from parts import blush, brow_gem, eye, magic, mouth, wings

G = GROUND


def gold(pic):
    return "url(#pal-gold)"


# ---------------------------------------------------------------- 170 Duskmane, the lion

def lion_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#ffd9a0", "#d9984e", "#7a4a3a"
    p.light2, p.mid2, p.dark2 = "#8a7ae0", "#3e2f8e", "#160f45"
    p.belly = ("#fff6e0", "#e8c49a")
    c.mane, c.horns, c.marking, c.gem, c.collar = True, None, None, True, False
    c.fangs = True

    def head(L, pic, pal, hx, hy, r, turn, open_):
        for i, (dx, dy) in enumerate([(-.9, -.6), (-.2, -1.05), (.6, -.85), (-1.05, .3), (.9, .1)]):
            L.path(star(hx + dx * r, hy + dy * r, 9 - i % 3 * 2), "#fff3c0", stroke=False)
    c.head_hook = head

    def tail_tip(L, pic, pal, bx, by, Lb, H, turn, act):
        pass
    c.motes = 12


# ---------------------------------------------------------------- 171 Marisel, the sea dragon

def marisel_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#c8fff4", "#4fc0d0", "#1d5a88"
    p.light2, p.mid2, p.dark2 = "#f4e8ff", "#a8a0f0", "#4a4aa0"
    c.horns, c.marking, c.gem, c.collar, c.wings = "unicorn", "spots", True, False, "feather"
    c.tail_tip = "plain"

    def head(L, pic, pal, hx, hy, r, turn, open_):
        g = pic.linear(["#ffffff", pal.light2, pal.mid2], x2=0, y2=1)
        for i in range(3):
            L.path(leaf(hx - r * (.5 + i * .3), hy - r * (.3 - i * .15), 200 - i * 15, r * (.9 - i * .15), r * .16), g)
        L.path(blob(hx + (r * .1 if turn else 0), hy - r * .95, r * .14, r * .12), pic.radial(["#ffffff", "#ffe0f0", "#c0a0e0"]))
    c.head_hook = head

    def body(L, pic, pal, bx, by, Lb, H, turn, act):
        g = pic.linear(["#ffffff", pal.light2, pal.mid2], x2=0, y2=1)
        n = 5
        for i in range(n):
            x = bx - Lb * .45 + i * Lb * .22 * (1 if turn else .7)
            L.path(leaf(x, by - H * .5 + abs(i - 2) * 4, -100 + i * 6, H * .5, H * .14), g)
    c.body_hook = body
    c.motes = 12


# ---------------------------------------------------------------- 172 Solvyr, the fire dragon

def solvyr_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#ffb070", "#d8452e", "#6a1530"
    p.light2, p.mid2, p.dark2 = "#ffe08a", "#f09a3a", "#8a3a22"
    p.belly = ("#fff0c0", "#f0b070")
    c.horns, c.marking, c.gem, c.collar, c.wings = "curl", "stripes", True, False, None
    c.tail_tip = "flame"
    c.fangs = True

    def body(L, pic, pal, bx, by, Lb, H, turn, act):
        for i in range(6):
            x = bx - Lb * .45 + i * Lb * .19 * (1 if turn else .7)
            y = by - H * .58 + (abs(i - 2.5) ** 2) * 2.2
            L.path(spike(x, y, -95 + i * 4, H * .34, H * .1), pic.linear(["#fff0a0", "#f0a040", "#8a3a22"], x2=0, y2=1))
    c.body_hook = body
    c.motes = 12


# ---------------------------------------------------------------- 173 Orchardine, the orchard spirit

def orchard_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#f0d8b0", "#b08a6a", "#5a3e48"
    p.light2, p.mid2, p.dark2 = "#b8f0a0", "#4aa070", "#1a4a50"
    p.belly = ("#fffaf0", "#e8d0b0")
    c.horns, c.marking, c.gem, c.collar, c.wings = None, "spots", False, False, None

    def head(L, pic, pal, hx, hy, r, turn, open_):
        bark = pic.linear(["#b08060", "#6a4030", "#3a2028"], x2=1, y2=.4)
        leafc = pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"])
        apple = pic.radial(["#fff0e0", "#ff5a4a", "#8a1a2a"], cx=.35, cy=.3)
        sides = (-1, 1) if turn < .5 else (-1, .45)
        for s in sides:
            b0 = (hx + s * r * .35, hy - r * .7)
            b1 = (hx + s * r * .9, hy - r * 1.5)
            b2 = (hx + s * r * 1.1, hy - r * 2.2)
            L.path(along([b0, b1, b2], [r * .13, r * .1, r * .05]), bark)
            L.path(along([b1, (b1[0] + s * r * .6, b1[1] - r * .2)], [r * .07, r * .03]), bark)
            for k, (lx, ly, a) in enumerate([(b2[0], b2[1], -90 + s * 30), (b1[0] + s * r * .6, b1[1] - r * .2, s * 10 - 90 + s * 60),
                                             (b1[0], b1[1] - r * .3, -90 - s * 40), (b2[0] - s * r * .3, b2[1] + r * .2, -90 - s * 70)]):
                L.path(leaf(lx, ly, a, r * .55, r * .2), leafc)
            for ax, ay in ((b1[0] + s * r * .2, b1[1] + r * .15), (b2[0] - s * r * .1, b2[1] + r * .35)):
                L.path(blob(ax, ay, r * .17, r * .16), apple)
                L.line(f"M{f(ax)} {f(ay - r * .16)}l2 -7", "#4a2a2a", 2)
        L.path(blob(hx + (r * .2 if turn else 0), hy - r * .95, r * .18, r * .09), pic.radial(["#ffffff", "#ffd0e8"]), stroke=False)
    c.head_hook = head

    def body(L, pic, pal, bx, by, Lb, H, turn, act):
        moss = pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"])
        L.path(blob(bx - Lb * .1, by - H * .45, Lb * .4, H * .18), moss)
        for i in range(4):
            L.path(ring(bx - Lb * .35 + i * Lb * .2, by - H * .5 + (i % 2) * 6, 6), "#ffc8e8")
    c.body_hook = body
    c.motes = 12


# ---------------------------------------------------------------- 179 Whiskerwick, the clever cat

def whisker_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#6a6a9a", "#2e2c58", "#100e2a"
    p.light2, p.mid2, p.dark2 = "#c0a0ff", "#6a4ac8", "#2a1a60"
    p.belly = ("#e8e4ff", "#a8a0d8")
    p.eye = ("#2a2a08", "#e8e040")
    c.horns, c.marking, c.gem, c.collar, c.mane, c.wings = None, None, False, True, False, None
    c.slit, c.tufts = True, True

    def head(L, pic, pal, hx, hy, r, turn, open_):
        hat = pic.linear(["#a88af0", "#5a3aa8", "#241650"], x2=1, y2=1)
        tilt = -10 if turn else 0
        L.path(f"M{f(hx - r * 1.0)} {f(hy - r * .62)}q{f(r)} {f(-r * .35)} {f(r * 2.0)} 0q{f(-r * .2)} {f(r * .18)} {f(-r * 2)} 0z", hat)
        L.path(f"M{f(hx - r * .55)} {f(hy - r * .72)}q{f(r * .1)} {f(-r * .9)} {f(r * .7 + tilt)} {f(-r * 1.45)}q{f(r * .25)} {f(-r * .1)} {f(r * .4)} {f(r * .15)}q{f(-r * .35)} {f(r * .2)} {f(-r * .35)} {f(r * .55)}q{f(0)} {f(r * .4)} {f(r * .25)} {f(r * .7)}z", hat)
        L.path(along([(hx - r * .55, hy - r * .78), (hx, hy - r * .86), (hx + r * .5, hy - r * .8)], [5, 6, 5]), "url(#pal-gold)")
        L.path(star(hx + r * .15, hy - r * 1.2, r * .14), "#ffe08a", stroke=False)
    c.head_hook = head
    c.motes = 10


# ---------------------------------------------------------------- 180 Bubblegulp, the otter

def otter_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#e8c8a0", "#a0704e", "#4a2e34"
    p.light2, p.mid2, p.dark2 = "#a0e8f0", "#3a9ac0", "#1a3a6a"
    p.belly = ("#fff8ec", "#e8d4b8")
    c.horns, c.marking, c.gem, c.collar, c.mane, c.wings = None, None, False, True, False, None
    c.cat_whiskers = True
    c.tail_tip = None

    def body(L, pic, pal, bx, by, Lb, H, turn, act):
        fish = pic.linear(["#d8f0ff", "#7ab0e0", "#3a5a9a"], x2=0, y2=1)
        if turn == 0:
            fx, fy = bx + Lb * .05, by + 10
            L.path(blob(fx, fy, 42, 16, rot=-.3), fish)
            L.path(f"M{f(fx - 38)} {f(fy + 14)}l-22 -8l6 24z", fish)
            L.path(ring(fx + 24, fy - 12, 4), "#1a1030", stroke=False)
    c.body_hook = body
    c.bubbles = True
    c.motes = 8


# ---------------------------------------------------------------- 174 Chronovex, the time owl

def chronovex(pic, c, pose):
    p = c.pal
    L, fx = others.bird(pic, c, pose)
    turn, act, step = others.pose_of(pose)
    # clock face on the chest and a ring of orbiting sand
    bx, by = 245, G - 22 - 120 * c.jitter[1] * .8
    face = pic.radial(["#fffbe8", "#f1e6c4", "#c9b98f"], cx=.4, cy=.35)
    cx = bx + (14 if turn else 0)
    L.path(ring(cx, by + 6, 40), "url(#pal-gold)")
    L.path(ring(cx, by + 6, 32), face)
    for k in range(12):
        a = k * math.pi / 6
        L.line(f"M{f(cx + math.cos(a) * 26)} {f(by + 6 + math.sin(a) * 26)}L{f(cx + math.cos(a) * 30)} {f(by + 6 + math.sin(a) * 30)}", "#5a3a2a", 2)
    hand = (pose * 1.3 + .4)
    L.line(f"M{f(cx)} {f(by + 6)}l{f(math.cos(hand) * 20)} {f(math.sin(hand) * 20)}M{f(cx)} {f(by + 6)}l{f(math.cos(hand * 3) * 14)} {f(math.sin(hand * 3) * 14)}", "#3a1a2a", 3)
    # gear crown
    gx, gy = bx + (18 if turn else 0), by - 175
    pts = []
    for k in range(16):
        a = k * math.pi / 8
        rr = 26 if k % 2 == 0 else 19
        pts.append((gx + math.cos(a) * rr, gy + math.sin(a) * rr))
    L.path("M" + "L".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z", "url(#pal-gold)")
    L.path(ring(gx, gy, 8), pic.radial(["#ffffff", p.glow, p.glow2]))
    # hourglass held in a claw-like float beside it
    hx, hy = bx - 110, by - 40 - (30 if act else 0)
    glass = "url(#pal-glass)"
    L.path(f"M{f(hx - 20)} {f(hy - 34)}h40l-16 34l16 34h-40l16 -34z", glass)
    L.path(f"M{f(hx - 10)} {f(hy - 22)}h20l-10 18z M{f(hx - 12)} {f(hy + 32)}q12 -16 24 0z", "#f0c060", stroke=False)
    L.path(f"M{f(hx - 26)} {f(hy - 40)}h52v7h-52zM{f(hx - 26)} {f(hy + 33)}h52v7h-52z", "url(#pal-wood)")
    fx.append(("glow", hx, hy, 34, p.glow))
    return L, fx


def chronovex_setup(c):
    p = c.pal
    p.light, p.mid, p.dark = "#b8c8ff", "#5a6ad8", "#221e6a"
    p.light2, p.mid2, p.dark2 = "#ffe8a8", "#d0a050", "#6a4a2a"
    p.belly = ("#f4f0ff", "#b8b0e0")
    c.plan = "owl"
    c.gem, c.marking, c.horns = False, "stars", "curl"
    c.motes = 12


# ---------------------------------------------------------------- 175 Captain Blackgill

def captain(pic, c, pose):
    turn, act, step = others.pose_of(pose)
    pal = c.pal
    look = dict(pal=pal, skin=["#a8e8e0", "#3a8a9a"], cloth=["#5a6ad8", "#2a2a88", "#120e40"],
                cloth2=["#3a3a6a", "#1e1a40", "#0e0a22"], hair=["#3a3a5a", "#1a1a30"],
                boots=["#5a3a2a", "#1a0e10"], belt=["#fff0a8", "#a06a2a"], skirt=10, pattern="cr-dots")

    def hat(L, pic, hx, hy):
        tri = pic.linear(["#4a3a6a", "#1e1430", "#0a0614"], x2=1, y2=1)
        L.path(f"M{f(hx - 86)} {f(hy - 30)}q{f(40)} {f(-20)} {f(86)} {f(-70)}q{f(50)} {f(50)} {f(90)} {f(70)}q{f(-88)} {f(-24)} {f(-176)} 0z", tri)
        L.path(f"M{f(hx - 80)} {f(hy - 32)}q{f(84)} {f(-22)} {f(166)} {f(-2)}", "none", stroke="url(#pal-gold)")
        L.line(f"M{f(hx - 80)} {f(hy - 32)}q{f(84)} {f(-22)} {f(166)} {f(-2)}", "#f0c050", 5)
        # skull badge and feather
        L.path(blob(hx + 2, hy - 62, 13, 12), "#fff8e8")
        L.path(f"M{f(hx - 4)} {f(hy - 62)}h4M{f(hx + 5)} {f(hy - 62)}h4", "none")
        L.path(ring(hx - 3, hy - 63, 3), "#1a1030", stroke=False)
        L.path(ring(hx + 7, hy - 63, 3), "#1a1030", stroke=False)
        L.path(leaf(hx - 40, hy - 60, -150, 90, 16), pic.linear(["#ffd0f0", "#c060c0"], x2=1, y2=0))
        # fins for ears and an eye patch
        L.path(leaf(hx - 48, hy + 10, 190, 40, 16), pic.linear(["#c8fff4", "#3a9aaa"]))
        L.path(blob(hx + 36, hy + 2, 14, 12), "#140c20")
        L.line(f"M{f(hx - 50)} {f(hy - 18)}L{f(hx + 60)} {f(hy + 6)}", "#140c20", 3.4)
        # gill lines and a fishy smile
        L.line(f"M{f(hx - 18)} {f(hy + 18)}q-6 10 0 20M{f(hx - 28)} {f(hy + 16)}q-6 10 0 20", "#1e5a6a", 2.6)

    look["hat"] = hat
    st = people.Stance(arm_l=-25 if act else 15, arm_r=100 if act else 35, step=step, lean=8 if act else 0,
                       mouth="open" if act else "smile", brows=6 if act else 0)
    L, an = people.person(pic, look, st, pal)
    hx, hy = an["hand"]
    # hook and cutlass
    blade = pic.linear(["#ffffff", "#b8c0e0", "#6a7098"], x2=1, y2=0)
    a = math.radians(-40 if act else -70)
    tip = (hx + math.cos(a) * 130, hy + math.sin(a) * 130)
    L.path(along([(hx, hy), ((hx + tip[0]) / 2 + 10, (hy + tip[1]) / 2), tip], [8, 9, 2]), blade)
    L.path(blob(hx, hy, 14, 10), "url(#pal-gold)")
    bx, by = an["back_hand"]
    L.line(f"M{f(bx)} {f(by)}q-4 18 10 22q14 2 12 -12", "#f0c050", 6)
    # coat lapels and gold buttons
    cx, cy = an["chest"]
    for k in range(3):
        L.path(ring(cx + 4, cy - 10 + k * 30, 5), "url(#pal-gold)")
    fx = [("glow", tip[0], tip[1], 24, "#ffffff")]
    if act:
        fx.append(("magic", hx + 60, hy - 60, 90, 1))
    return L, fx


def captain_setup(c):
    c.plan = "captain"
    c.motes = 14


# ---------------------------------------------------------------- 176 Wrenna, the night-elf guide

def wrenna_hair_back(hx, hy):
    return smooth([(hx - 60, hy - 30), (hx - 10, hy - 78), (hx + 50, hy - 58), (hx + 70, hy - 10), (hx + 40, hy + 40),
                   (hx - 30, hy + 150), (hx - 90, hy + 170), (hx - 80, hy + 80)])


def wrenna_hair_front(hx, hy):
    return smooth([(hx - 64, hy + 10), (hx - 56, hy - 50), (hx - 10, hy - 80), (hx + 50, hy - 66), (hx + 68, hy - 20),
                   (hx + 58, hy - 26), (hx + 36, hy - 40), (hx + 8, hy - 30), (hx - 18, hy - 44), (hx - 36, hy - 20), (hx - 48, hy + 30)])


def wrenna_look(pal):
    def hat(L, pic, hx, hy):
        L.path(smooth([(hx - 30, hy - 70), (hx - 10, hy - 90), (hx + 20, hy - 80), (hx + 5, hy - 66)]), pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"]))
        L.path(star(hx + 46, hy - 50, 12), "#fff3c0", stroke="#1b1238")
    return dict(pal=pal, skin=["#e8e0ff", "#9a8ad8"], cloth=["#7fe0cc", "#2c8f92", "#174660"],
                cloth2=["#b07ae0", "#5a2f90", "#2a1450"], hair=["#c8f4ff", "#5a8ae8", "#2a2478"],
                boots=["#6a4a8a", "#2a1a40"], belt=["#fff0a8", "#a06a2a"], skirt=22, pattern="cr-feathers",
                hair_back=wrenna_hair_back, hair_front=wrenna_hair_front, ears="elf", hat=hat,
                scarf=["#ffd0f0", "#d77ad0", "#6b3a8e"])


def wrenna(pic, c, pose):
    turn, act, step = others.pose_of(pose)
    pal = c.pal
    st = people.Stance(arm_l=-38, arm_r=120 if act else 40, step=step, lean=6 if act else 0,
                       mouth="open" if act else "smile", eyes="open")
    L, an = people.person(pic, wrenna_look(pal), st, pal)
    bx, by = an["back_hand"]
    bx -= 8
    # a staff with a lantern moon, held in the back hand
    wood = "url(#pal-wood-light)"
    L.path(along([(bx + 4, by + 120), (bx, by), (bx - 4, by - 200)], [6, 6, 5]), wood)
    L.path(f"M{f(bx - 4)} {f(by - 200)}q-30 -10 -26 -40q10 24 34 20q18 -4 16 -26q12 30 -24 46z", "url(#pal-gold)")
    L.path(ring(bx - 2, by - 222, 13), "url(#pal-lamp)")
    hx, hy = an["hand"]
    fx = [("glow", bx - 2, by - 222, 50, "#ffc552")]
    if act:
        fx.append(("magic", hx + 10, hy - 10, 100, 1))
        L.path(star(hx + 6, hy - 14, 16), "#fff3c0", stroke="#1b1238")
    return L, fx


def wrenna_setup(c):
    c.plan = "nightelf"
    c.motes = 14


# ---------------------------------------------------------------- 177 Pyrequash, the pumpkin

def pumpkin(pic, c, pose):
    turn, act, step = others.pose_of(pose)
    pal = c.pal
    L = Layer(pic, "#3e1226", 3.4)
    skin = pic.radial(["#ffd08a", "#f08a2a", "#8a2a1a"], cx=.32, cy=.25)
    vine = pic.linear(["#9ae08a", "#3a8a5a", "#1a4a3a"], x2=1, y2=1)
    bx, by = 245, G - 196 - (12 if act else 0)
    for s in (-1, 1):
        o = step * s * 18
        L.path(along([(bx + s * 36, by + 90), (bx + s * 44 + o, G - 40), (bx + s * 52 + o, G - 8)], [14, 11, 9]), vine)
        L.path(leaf(bx + s * 52 + o - 14, G - 6, 0, 40, 10), vine)
    # ribbed pumpkin body
    for k, (dx, rx) in enumerate([(-70, 62), (70, 62), (-35, 70), (35, 70), (0, 72)]):
        p = blob(bx + dx + (8 if turn else 0) * (k == 4), by, rx, 118, c.rng(40 + k), .03)
        L.path(p, skin)
    L.overlay(blob(bx, by, 140, 118), "cr-dots", .8)
    # stalk and leaf hat
    L.path(along([(bx + 4, by - 110), (bx + 10, by - 150), (bx + 30, by - 168)], [14, 11, 8]), vine)
    L.path(leaf(bx + 10, by - 128, -160, 80, 26), pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"]))
    L.line(f"M{f(bx + 30)} {f(by - 168)}c20 -6 30 10 18 20c-10 10 -24 0 -14 -10", "#3a8a5a", 4)
    # carved glowing face
    glowf = pic.radial(["#fff7c4", "#ffc43d", "#f0602c"], cx=.5, cy=.6)
    fxo = 24 if turn else 0
    for s, ex in ((-1, bx - 36 + fxo), (1, bx + 38 + fxo)):
        if turn and s < 0:
            ex += 18
        L.path(f"M{f(ex - 22)} {f(by - 44)}l{f(22)} {f(-36)}l{f(22)} {f(36)}z", glowf, stroke="#5a1a1a")
    by -= 30
    if act:
        L.path(f"M{f(bx - 60 + fxo)} {f(by + 22)}q{f(60)} {f(-8)} {f(120)} 0q{f(-10)} {f(70)} {f(-60)} {f(70)}q{f(-50)} 0 {f(-60)} {f(-70)}z", glowf, stroke="#5a1a1a")
    else:
        L.path(f"M{f(bx - 62 + fxo)} {f(by + 26)}l20 14l14 -12l14 14l14 -14l14 12l14 -12l18 10q-10 42 -54 42q-48 0 -68 -54z", glowf, stroke="#5a1a1a")
    # vine arms
    for s in (-1, 1):
        up = -60 if act and s > 0 else 0
        L.path(along([(bx + s * 120, by + 10), (bx + s * 160, by + 10 + up * .5), (bx + s * 176, by - 20 + up)], [12, 9, 6]), vine)
        L.path(leaf(bx + s * 176, by - 20 + up, -90 + s * 30, 34, 12), vine)
    by += 30
    fx = [("glow", bx + fxo, by, 70, "#ffb040")]
    if act:
        fx.append(("magic", bx + 70 + fxo, by + 20, 60, 1))
    return L, fx


def pumpkin_setup(c):
    c.plan = "pumpkin"
    c.motes = 12


# ---------------------------------------------------------------- 178 Bloomveil, the flower

def flower(pic, c, pose):
    turn, act, step = others.pose_of(pose)
    pal = c.pal
    L = Layer(pic, "#2a1040", 3.2)
    stem = pic.linear(["#b8f0a0", "#4aa070", "#1a4a50"], x2=1, y2=.5)
    petal = pic.radial(["#fff0fa", "#ff9ad8", "#b04aa0"], cx=.3, cy=.3)
    petal2 = pic.radial(["#fff8d0", "#ffd06a", "#d07a2a"], cx=.3, cy=.3)
    bx = 245
    # root feet and a petal skirt
    for s in (-1, 1):
        o = step * s * 16
        L.path(along([(bx + s * 18, G - 110), (bx + s * 28 + o, G - 50), (bx + s * 40 + o, G - 8)], [12, 10, 6]), stem)
        L.path(leaf(bx + s * 40 + o, G - 8, 0 if s > 0 else 180, 30, 9), stem)
    for k in range(7):
        a = 200 + k * 23
        L.path(leaf(bx, G - 150, a - 90 + 180, 90, 30), petal if k % 2 else petal2)
    L.path(along([(bx, G - 150), (bx + 6, G - 220), (bx + (14 if turn else 4), G - 280)], [22, 18, 14]), stem)
    # leaf arms
    for s in (-1, 1):
        up = -50 if act else 0
        L.path(along([(bx + s * 10, G - 220), (bx + s * 60, G - 230 + up * .5), (bx + s * 100, G - 250 + up)], [10, 8, 5]), stem)
        L.path(leaf(bx + s * 100, G - 250 + up, -60 if s > 0 else -120, 56, 20), pic.radial(["#c8ffb0", "#4aa070", "#1a4a50"]))
    # flower head: a ring of petals around a sunny face
    hx, hy = bx + (16 if turn else 4), G - 330 - (10 if act else 0)
    n = 10
    for k in range(n):
        a = k * 360 / n + (8 if act else 0)
        L.path(leaf(hx + math.cos(math.radians(a)) * 50, hy + math.sin(math.radians(a)) * 50, a, 70, 30), petal)
    L.overlay(blob(hx, hy, 120, 120), "cr-feathers", .35)
    face_c = pic.radial(["#fff8d0", "#ffd06a", "#d07a2a"], cx=.35, cy=.3)
    L.path(blob(hx, hy, 62, 58), face_c)
    L.overlay(blob(hx, hy, 62, 58), "cr-dots", 1)
    mx, my = others.face(L, pic, pal, c, hx, hy, 56, turn, act)
    fx = [("glow", hx, hy, 80, "#ffb8e8")]
    if act:
        fx.append(("magic", mx + 20, my, 100, 1))
    fx.append(("spores", hx, hy - 40, 110, 1))
    return L, fx


def flower_setup(c):
    c.plan = "flower"
    c.motes = 12


def legend_setup(c):
    """Gives a creature of 170 to 180 its own look, and its scene-facing front poses."""
    if c.id < 170:
        return
    c.mirror_front = True
    c.scale = 1.4
    {170: lion_setup, 171: marisel_setup, 172: solvyr_setup, 173: orchard_setup, 174: chronovex_setup,
     175: captain_setup, 176: wrenna_setup, 177: pumpkin_setup, 178: flower_setup, 179: whisker_setup,
     180: otter_setup}[c.id](c)


PLANS = {"lion": beasts.draw, "seadragon": beasts.draw, "firedragon": beasts.draw, "orchard": beasts.draw,
         "otter": beasts.draw, "clockwork": chronovex, "captain": captain, "nightelf": wrenna,
         "pumpkin": pumpkin, "flower": flower}
