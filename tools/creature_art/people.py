"""Upright figures with two arms and two legs: the keeper, Wrenna and Captain Blackgill.

A figure is described by a Look (colours and gear) and drawn in a Stance (arm and leg angles,
lean, expression), so one routine serves every frame of the keeper sheets as well as the
legendary people of the roster."""
import math

from kit import GROUND, Layer, along, blob, f, leaf, limb, ring, smooth, spike, star
from parts import blush, eye, mouth

G = GROUND


class Stance:
    def __init__(self, arm_l=20, arm_r=-20, step=0, lean=0, mouth="smile", eyes="open", lift=0, brows=0):
        self.arm_l, self.arm_r, self.step, self.lean = arm_l, arm_r, step, lean
        self.mouth, self.eyes, self.lift, self.brows = mouth, eyes, lift, brows


def arm(L, fill, skin, sx, sy, ang, length, w):
    """An arm hanging from the shoulder at angle ang (0 = straight down, positive = forward)."""
    a = math.radians(90 - ang)
    ex, ey = sx + math.cos(a) * length * .5, sy + math.sin(a) * length * .5
    hx, hy = sx + math.cos(a) * length, sy + math.sin(a) * length
    L.path(along([(sx, sy), (ex + 3, ey), (hx, hy)], [w, w * .85, w * .7]), fill)
    L.path(blob(hx, hy + 3, w * .8, w * .75), skin)
    return hx, hy


def person(pic, look, st, pal):
    """Draws one figure facing right; returns the layer and useful anchor points."""
    L = Layer(pic, look.get("ink", "#1b1238"), 3.2)
    skin = pic.linear(look["skin"], x2=.5, y2=1)
    cloth = pic.radial(look["cloth"], cx=.3, cy=.2)
    cloth2 = pic.radial(look["cloth2"], cx=.3, cy=.2)
    hair = pic.radial(look["hair"], cx=.3, cy=.2)
    boots = pic.linear(look.get("boots", ["#6a4a5a", "#2a1a2a"]), x2=.3, y2=1)
    bx = 250 + st.lean * .3
    lift = st.lift
    hip = G - 150 - lift
    sh = G - 285 - lift
    anchors = {}
    # back arm
    anchors["back_hand"] = arm(L, cloth2, skin, bx - 22 + st.lean * .5, sh + 14, st.arm_l, 125, 17)
    # legs
    for s, far in ((-1, True), (1, False)):
        o = st.step * s * 22
        top = (bx + s * 16, hip)
        knee = (bx + s * 14 + o * .5 + 6, hip + 70)
        foot = (bx + s * 16 + o, G - 14 - lift)
        L.path(along([top, knee, foot], [22, 17, 14]), cloth2 if far else pic.radial(look["cloth2"][1:] + [look["cloth2"][-1]]))
        L.path(f"M{f(foot[0] - 16)} {f(foot[1] - 12)}q{f(20)} -10 {f(30)} 0q{f(14)} 6 {f(14)} {f(20)}h{f(-46)}z", boots)
    if look.get("cape"):
        cape = (f"M{f(bx - 30)} {f(sh + 4)}q{f(-40)} {f(60)} {f(-62 - st.lean * .4)} {f(200)}q{f(40)} {f(16)} {f(70)} {f(4)}"
                f"q{f(10)} {f(-120)} {f(20)} {f(-200)}z")
        L.path(cape, pic.radial(look["cape"], cx=.3, cy=.2))
        L.overlay(cape, "cr-fur", .4)
    # body: coat or dress
    coat = (f"M{f(bx - 48)} {f(sh + 10)}q{f(44 + st.lean * .5)} {f(-26)} {f(92)} {f(-4)}"
            f"q{f(14)} {f(90)} {f(24)} {f(170 + look.get('skirt', 0))}q{f(-70)} {f(22)} {f(-142)} 0q{f(8)} {f(-80)} {f(26)} {f(-166 - look.get('skirt', 0))}z")
    L.path(coat, cloth)
    L.overlay(coat, look.get("pattern", "cr-fur"), .45)
    L.path(f"M{f(bx - 10)} {f(sh + 2)}q{f(6)} {f(80)} {f(-2)} {f(170)}", "none")
    L.path(along([(bx - 46, hip - 12), (bx + 2, hip - 6), (bx + 50, hip - 14)], [8, 9, 8]), pic.linear(look.get("belt", ["#f0c070", "#8a5a2a"])))
    if look.get("scarf"):
        L.path(blob(bx + 4, sh + 4, 50, 20), pic.radial(look["scarf"]))
        L.path(leaf(bx - 20, sh + 10, 120, 70, 14), pic.radial(look["scarf"]))
    anchors["chest"] = (bx + 10, sh + 60)
    # head
    hx, hy = bx + 12 + st.lean * .6, sh - 62
    anchors["head"] = (hx, hy)
    if look.get("hair_back"):
        L.path(look["hair_back"](hx, hy), hair)
    if look.get("ears") == "elf":
        L.path(leaf(hx - 40, hy + 2, 200, 62, 12), skin)
        L.path(leaf(hx + 46, hy - 2, -25, 52, 11), skin)
    if look.get("behind_head"):
        look["behind_head"](L, pic, hx, hy)
    head = blob(hx, hy, 58, 60, squash=.05)
    L.path(head, skin)
    # hair front
    if look.get("hair_front"):
        L.path(look["hair_front"](hx, hy), hair)
        L.overlay(look["hair_front"](hx, hy), "cr-fur", .6)
    ey = hy + 4
    if st.eyes == "closed":
        for ex in (hx + 2, hx + 34):
            L.line(f"M{f(ex - 9)} {f(ey)}q9 8 18 0", width=3.6)
    elif st.eyes == "wide":
        for ex, r in ((hx + 2, 13), (hx + 34, 12)):
            L.path(blob(ex, ey, r, r * 1.15), "#ffffff")
            L.path(ring(ex + 2, ey, r * .4), "#1a0c26", stroke=False)
    else:
        eye(L, pic, look["pal"], hx + 2, ey, 11)
        eye(L, pic, look["pal"], hx + 34, ey, 10)
    if st.brows:
        L.line(f"M{f(hx - 8)} {f(ey - 20 - st.brows)}l18 {f(st.brows * .5)}M{f(hx + 26)} {f(ey - 18)}l16 {f(-st.brows)}", width=3.4)
    blush(L, hx - 14, hy + 26, 10)
    blush(L, hx + 44, hy + 24, 9)
    mx, my = hx + 20, hy + 34
    if st.mouth == "open":
        mouth(L, mx, my, 10, True)
    elif st.mouth == "o":
        L.path(blob(mx, my + 4, 7, 9), "#2a0e24")
    elif st.mouth == "wobbly":
        L.line(f"M{f(mx - 10)} {f(my + 2)}q5 -5 10 0t10 0", width=3)
    else:
        mouth(L, mx, my, 8, False)
    anchors["mouth"] = (mx, my)
    # front arm
    anchors["hand"] = arm(L, cloth, skin, bx + 26 + st.lean * .5, sh + 16, st.arm_r, 125, 18)
    if look.get("hat"):
        look["hat"](L, pic, hx, hy)
    return L, anchors
