"""Trees, rocks, lamps and the other pieces that dress the land: the environment sheet, the garden
decorations, the expansion decoration sheet and the woodland scenery sheet.

Each piece is drawn in its own frame, standing on y = 0 around x = 0, about 400-500 units tall at the
scale of the house finish, and then placed and scaled into its picture or cell.
"""
import math
import random

from kit import Doc, f, path, material, highlight, finished, glows, motes, crescent, blob, wobble, flowers, use, window_def

AMBER, TEAL = "#ffbb4d", "#4fffd9"


def nature_defs():
    return ('<radialGradient id="w-maple" cx=".3" cy=".2" r=".9"><stop offset="0" stop-color="#ffc36a"/>'
            '<stop offset=".5" stop-color="#e2603a"/><stop offset="1" stop-color="#7a2440"/></radialGradient>\n'
            '<radialGradient id="w-crystal" cx=".3" cy=".2" r=".9"><stop offset="0" stop-color="#f4e8ff"/>'
            '<stop offset=".5" stop-color="#a783f2"/><stop offset="1" stop-color="#4a2a9a"/></radialGradient>\n'
            '<radialGradient id="w-willow" cx=".3" cy=".2" r=".9"><stop offset="0" stop-color="#8ff0e0"/>'
            '<stop offset=".5" stop-color="#3aa0b0"/><stop offset="1" stop-color="#1a4a70"/></radialGradient>\n'
            '<radialGradient id="w-pearl" cx=".35" cy=".3" r=".8"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset=".6" stop-color="#e6dcf5"/><stop offset="1" stop-color="#a99ad0"/></radialGradient>\n'
            '<linearGradient id="w-bark" x2="1"><stop offset="0" stop-color="#8a5a4a"/><stop offset=".5" stop-color="#5a3440"/>'
            '<stop offset="1" stop-color="#2e1a30"/></linearGradient>\n'
            '<linearGradient id="w-pine" x2="1" y2="1"><stop offset="0" stop-color="#4fb8a0"/><stop offset=".55" stop-color="#1f6a72"/>'
            '<stop offset="1" stop-color="#123450"/></linearGradient>\n'
            '<linearGradient id="w-rose" x2="1" y2="1"><stop offset="0" stop-color="#ffb0d8"/><stop offset="1" stop-color="#b03a78"/></linearGradient>\n'
            + window_def())


# ---------------------------------------------------------------- parts

def trunk(h, w=40, lean=10, rnd=None, branches=True):
    """A crooked trunk rising from y = 0 to y = -h with flared roots and two branches."""
    d = (f"M{-w / 2 - 16} 0Q{-w / 2} -10 {-w / 2 + 2} {-h * .3}Q{-w / 2 + lean * .5} {-h * .7} {-w / 4 + lean} {-h}"
         f"h{w / 2}Q{w / 2 + lean * .5} {-h * .7} {w / 2 - 2} {-h * .3}Q{w / 2} -10 {w / 2 + 18} 0Q0 8 {-w / 2 - 16} 0Z")
    out = path(d, "url(#w-bark)")
    if branches:
        out += path(f"M{-w / 4} {-h * .62}q-40-20-60-70l10-4q16 40 54 56z", "url(#w-bark)")
        out += path(f"M{w / 4 + lean * .4} {-h * .72}q36-16 50-60l10 4q-10 46-54 66z", "url(#w-bark)")
    out += highlight(f"M{-w / 2 + 8} {-h * .2}Q{-w / 2 + 10} {-h * .6} {-w / 4 + lean + 4} {-h + 10}", "#e0c0d0", .35, 3)
    return out


def canopy(cx, cy, rx, ry, fill, rnd, n=5, highlight_colour="#a5f0d2", dots=None):
    """A cloud of overlapping leafy blobs with moonlit edges at the upper left."""
    out = []
    spots = [(cx + rx * math.cos(a) * .55, cy + ry * math.sin(a) * .5) for a in
             [2 * math.pi * i / n + rnd.uniform(-.3, .3) for i in range(n)]] + [(cx, cy)]
    for i, (x, y) in enumerate(spots):
        r = (rx * .55 if i < n else rx * .6)
        out.append(path(blob(x, y, r, r * ry / rx, rnd, 11, .1), fill))
    for i in range(n):
        x, y = spots[i]
        out.append(highlight(f"M{f(x - rx * .3)} {f(y - ry * .1)}q{f(rx * .1)} {f(-ry * .25)} {f(rx * .3)} {f(-ry * .25)}",
                             highlight_colour, .6, 3))
    if dots:
        for i in range(14):
            a, r = rnd.uniform(0, 2 * math.pi), rnd.uniform(.2, .85)
            out.append(f'<circle cx="{f(cx + math.cos(a) * rx * r)}" cy="{f(cy + math.sin(a) * ry * r)}" r="{f(rnd.uniform(4, 7))}" '
                       f'fill="{dots}" stroke-width="1.5"/>')
    return "".join(out)


def pine(h=440, w=250, fill="url(#w-pine)", rnd=None, snow="#cfeaff"):
    rnd = rnd or random.Random(1)
    out = [trunk(h * .25, 34, 0, rnd, False)]
    tiers = 4
    for i in range(tiers):
        yb = -h * .18 - i * h * .19
        tw = w * (1 - i * .2) / 2
        th = h * .34
        lean = rnd.uniform(-8, 8)
        d = (f"M{f(-tw)} {f(yb)}Q{f(-tw * .5)} {f(yb - th * .4)} {f(lean)} {f(yb - th)}Q{f(tw * .5)} {f(yb - th * .4)} {f(tw)} {f(yb)}"
             f"q{f(-tw * .25)} 14 {f(-tw * .5)} 2q{f(-tw * .25)} 14 {f(-tw * .5)} 0q{f(-tw * .25)} 14 {f(-tw * .5)} 0q{f(-tw * .25)} 14 {f(-tw * .5)} -2z")
        out.append(path(d, fill))
        out.append(highlight(f"M{f(-tw * .7)} {f(yb - 6)}Q{f(-tw * .4)} {f(yb - th * .4)} {f(lean - 4)} {f(yb - th + 10)}", snow, .5, 4))
    return "".join(out)


def round_tree(h=420, r=170, fill="url(#pal-leaf)", seed=2, dots=None, hl="#a5f0d2"):
    rnd = random.Random(seed)
    return trunk(h * .55, 44, 12, rnd) + canopy(8, -h * .68, r, r * .82, fill, rnd, 6, hl, dots)


def willow(h=440, fill="url(#w-willow)", seed=3):
    rnd = random.Random(seed)
    out = [trunk(h * .6, 46, -14, rnd), canopy(-6, -h * .72, 160, 110, fill, rnd, 5, "#c8fff6")]
    for i in range(9):
        x = -150 + i * 37 + rnd.uniform(-6, 6)
        top = -h * .7 + abs(x) * .3
        ln = rnd.uniform(140, 210)
        sway = rnd.uniform(-14, 14)
        out.append(path(f"M{f(x)} {f(top)}q{f(sway)} {f(ln * .5)} {f(-sway * .4)} {f(ln)}", "none",
                        'stroke="#1a4a70" stroke-width="13"'))
        out.append(path(f"M{f(x)} {f(top)}q{f(sway)} {f(ln * .5)} {f(-sway * .4)} {f(ln)}", "none",
                        'stroke="#5fd0cc" stroke-width="7"'))
        for k in range(1, 5):
            t = k / 5
            lx = x + 2 * t * (1 - t) * sway + t * t * (-sway * .4)
            out.append(f'<ellipse cx="{f(lx + 6)}" cy="{f(top + ln * t)}" rx="9" ry="4" fill="url(#w-willow)" stroke-width="1.2"/>')
        out.append(f'<circle cx="{f(x - sway * .4)}" cy="{f(top + ln)}" r="5" fill="{TEAL}" stroke-width="1.2"/>')
    return "".join(out)


def rock(w=200, h=120, fill="url(#pal-stone)", seed=4, moss=True):
    rnd = random.Random(seed)
    pts_ = [(-w / 2, 0), (-w * .46, -h * .5), (-w * .2, -h), (w * .15, -h * .9), (w * .45, -h * .45), (w / 2, 0)]
    out = path(wobble(pts_, rnd, 4), fill)
    out += path(f"M{f(-w * .2)} {f(-h)}L{f(-w * .05)} {f(-h * .3)}L{f(w * .45)} {f(-h * .45)}", "none", 'opacity=".45"')
    out += path(f"M{f(-w * .05)} {f(-h * .3)}L{f(-w * .1)} -4", "none", 'opacity=".45"')
    out += highlight(f"M{f(-w * .42)} {f(-h * .5)}L{f(-w * .2)} {f(-h * .92)}", "#e6ecff", .6, 4)
    if moss:
        out += path(f"M{f(-w * .35)} {f(-h * .72)}q{f(w * .2)} {f(-h * .3)} {f(w * .45)} {f(-h * .2)}q-10 14-{f(w * .2)} 10q-{f(w * .15)} 4-{f(w * .25)} 10z",
                    "url(#pal-leaf)")
    return out


def crystal(h=200, w=60, fill="url(#w-crystal)", lean=0):
    d = f"M{-w / 2} 0l{-w * .1} {-h * .7}l{w / 2 + lean} {-h * .3}l{w / 2 - lean} {h * .3}l{-w * .1} {h * .7}z"
    out = path(d, fill)
    out += path(f"M{f(lean)} {f(-h)}L{f(w * .05)} 0", "none", 'opacity=".4"')
    out += highlight(f"M{f(-w * .4)} {f(-h * .1)}L{f(-w * .45)} {f(-h * .62)}", "#ffffff", .7, 3)
    return out


def at(x, y, s, content, rot=0):
    r = f" rotate({f(rot)})" if rot else ""
    return f'<g transform="translate({f(x)} {f(y)}) scale({f(s)}){r}">{content}</g>'


def lantern(h=300, glow=AMBER):
    """A garden lantern on a crooked iron post with a moon hook."""
    out = path(f"M-8 0l2 {-h * .8}h12l2 {h * .8}z", "url(#pal-metal)")
    out += path(f"M-40 0q40-16 80 0z", "url(#pal-stone)")
    out += path(f"M0 {-h * .78}q40-20 60 10", "none", 'stroke="#4a5078" stroke-width="8"')
    out += path(f"M54 {-h * .72}h-8", "none", 'stroke-width="3"')
    out += path(f"M34 {-h * .7}h40l-6 56h-28z", "url(#pal-lamp)" if glow == AMBER else "url(#pal-brew)")
    out += path(f"M28 {-h * .7}q26-24 52 0zM32 {-h * .7 + 56}h36v8h-36z", "url(#pal-roof)")
    out += path(f"M54 {-h * .7}v56M34 {-h * .7 + 28}h40", "none", 'stroke="#4e2b2c" stroke-width="3"')
    out += crescent(8, -h * .8 - 20, 14)
    return out, [(54, -h * .7 + 28, 40, glow)]


def deposit_stone():
    """Stone and essence: a heap of grey rocks pierced by glowing violet crystals."""
    rnd = random.Random(7)
    out = [at(-70, 0, 1, rock(200, 130, seed=5)), at(80, 0, .9, rock(190, 120, "url(#pal-stone-warm)", 6))]
    for x, h, l in ((-20, 300, -6), (30, 230, 8), (-70, 170, -10), (100, 150, 10)):
        out.append(at(x, -60 if x in (-20, 30) else -40, 1, crystal(h, 54, lean=l)))
    out.append(at(10, 0, 1.1, rock(160, 90, seed=8, moss=False)))
    return "".join(out), [(0, -220, 70, "#9d7dff"), (100, -120, 40, "#9d7dff")]


def gate_post():
    """A stone gate pillar with a lantern and a wooden signpost beside the road."""
    out = [material("M-60 0l10-300h80l10 300q-50 10-100 0z", "url(#pal-stone)", "pal-masonry"),
           path("M-74 -300h128l-10-30h-108z", "url(#pal-stone-warm)"),
           path("M-40 -330q30-50 60 0z", "url(#pal-roof)"),
           path("M-34 -380h48l-6 50h-36z", "url(#pal-lamp)"),
           path("M-40 -384q28-26 56 0z", "url(#pal-roof)"),
           path("M60 0l4-220h12l4 220z", "url(#pal-wood)"),
           path("M50 -220h110l20 20l-20 20h-110z", "url(#pal-wood-light)"),
           path("M56 -160h96l-16 18l16 18h-96z", "url(#pal-wood-light)"),
           path("M70 -200h60M70 -142h50", "none", 'stroke="#4e2b2c" stroke-width="3" opacity=".7"'),
           use("w-bush", -60, 6, .9)]
    return "".join(out), [(-10, -356, 40, AMBER)]


def food_deposit():
    """Moon pumpkins and a berry bush under a crooked bean pole."""
    rnd = random.Random(9)
    out = [path("M-10 0l6-360h10l4 360z", "url(#pal-wood)"),
           path("M-4 -340q-40 60 10 100q50 40 0 100q-40 50 6 120", "none", 'stroke="#2f8a6a" stroke-width="8"')]
    for y in (-320, -260, -200, -140, -90):
        s = rnd.choice((-1, 1))
        out.append(path(f"M0 {y}q{s * 30} -20 {s * 44} 0q{-s * 20} 20 {-s * 44} 0z", "url(#pal-leaf)"))
    out.append(at(-10, -360, 1, path("M-20 0q20-30 40 0q-20 14-40 0z", "url(#pal-lamp)")))
    out.append(path(blob(90, -50, 80, 56, rnd), "url(#pal-leaf-dark)"))
    for i in range(10):
        out.append(f'<circle cx="{f(90 + rnd.uniform(-60, 60))}" cy="{f(-50 + rnd.uniform(-36, 30))}" r="8" fill="url(#pal-blossom)" stroke-width="1.5"/>')
    for x, s in ((-90, 1.1), (-30, .8)):
        out.append(at(x, 0, s, path("M-50 -40q0-40 50-40q50 0 50 40q0 40-50 40q-50 0-50-40z", "url(#pal-fur)")
                          + path("M-20 -78q20 10 0 76M20 -78q-20 10 0 76", "none", 'opacity=".5"')
                          + path("M-4 -80q0-20 12-24", "none", 'stroke="#2f8a6a" stroke-width="7"')))
    return "".join(out), [(-10, -360, 30, AMBER)]


def fallen_timber():
    """A cut stump, a stack of logs and an axe left in the stump."""
    out = [path("M-30 -150q-4-40 6-60q30 6 60 0q8 24 2 60z", "url(#w-bark)"),
           '<ellipse cx="5" cy="-210" rx="32" ry="10" fill="#d9a06a"/>',
           path("M10 -216l40-120l10 4l-36 118z", "url(#pal-wood)"),
           path("M40 -330q40-20 50 16q-24-2-42 4z", "url(#pal-metal)"),
           path("M-60 -150q60 16 130 0l6 20q-72 18-142 0z", "url(#pal-leaf-dark)")]
    for row, (y, xs) in enumerate(((-40, (-120, -40, 40, 120)), (-110, (-80, 0, 80)))):
        for x in xs:
            out.append(path(f"M{x - 50} {y - 34}h80v68h-80z", "url(#w-bark)"))
            out.append(f'<ellipse cx="{x + 30}" cy="{y}" rx="28" ry="34" fill="#d9a06a"/>'
                       f'<ellipse cx="{x + 30}" cy="{y}" rx="14" ry="17" fill="none" stroke="#8a5232" stroke-width="2.5"/>')
    out.append(path("M-180 0q180 20 360 0l-6-12q-174 16-348 0z", "url(#pal-leaf-dark)"))
    return "".join(out), []


def sheet_cells(cols, rows, cw, ch, pieces, margin=28):
    """A sheet of cells, each piece scaled to fit its cell above a transparent margin."""
    doc = Doc(cols * cw, rows * ch)
    doc.define(nature_defs())
    for i, (content, lights, natural_h, natural_w) in enumerate(pieces):
        c, r = i % cols, i // cols
        s = min((ch - 2 * margin) / natural_h, (cw - 2 * margin) / natural_w)
        x, y = c * cw + cw / 2, r * ch + ch - margin
        doc.add(at(x, y, s, finished(content) + glows(lights, .35)))
    return doc


def environment_sheet():
    rnd = random.Random(11)
    pieces = [(pine(460, 260, rnd=rnd), [], 470, 280),
              (round_tree(440, 170, "url(#pal-leaf)", 12, "#f5a6e0"), [], 450, 360),
              deposit_stone() + (330, 360),
              gate_post() + (400, 270),
              food_deposit() + (380, 320),
              fallen_timber() + (340, 380)]
    return sheet_cells(3, 2, 400, 440, pieces)


# ---------------------------------------------------------------- garden decorations (single cut-outs)

def garden_piece(content, lights, natural_h, natural_w, px, pivot=.07):
    """One cut-out standing on the line pivot above its bottom edge; px is its pixel height."""
    view_h = natural_h / (1 - pivot - .05)
    view_w = max(natural_w * 1.12, view_h * .6)
    doc = Doc(int(px * view_w / view_h), px, (-view_w / 2, -view_h * (1 - pivot), view_w, view_h))
    doc.define(nature_defs())
    doc.add(finished(content), glows(lights, .4))
    return doc


def paving(kind):
    """A single paving stone of one of the road kinds (loadable, the world draws roads as tiles)."""
    fills = ("url(#pal-earth)", "url(#pal-stone)", "url(#pal-stone-warm)", "url(#w-pearl)",
             "", "", "", "",
             "url(#pal-wood-light)", "url(#w-pearl)", "url(#pal-stone)", "url(#pal-gold)")
    rnd = random.Random(kind)
    out = path(blob(0, -40, 160, 40, rnd, 12, .06), fills[kind])
    for i in range(5):
        out += path(blob(-100 + i * 50, -44, 20, 12, rnd), fills[kind], 'opacity=".9"')
    if kind == 10:
        out += path("M-20 -50l20-12l20 12l-20 12z", "none", f'stroke="{TEAL}" stroke-width="3"')
    return out, [], 90, 330


def moonpine():
    content = pine(460, 240, rnd=random.Random(21)) + crescent(0, -470, 16)
    return content, [(0, -470, 26, AMBER)], 490, 260


def blossom_tree():
    return round_tree(430, 170, "url(#pal-blossom)", 22, "#fff0fa", "#ffe0f4"), [], 440, 360


def garden_rock():
    return rock(260, 160, seed=23) + flowers(60, -8, 3, "#f5a6e0", 4), [], 170, 270


def garden_lantern():
    c, l = lantern(300)
    return c, l, 330, 200


GARDEN = {0: lambda: paving(0), 1: lambda: paving(1), 2: lambda: paving(2), 3: lambda: paving(3),
          4: moonpine, 5: blossom_tree, 6: garden_rock, 7: garden_lantern,
          8: lambda: paving(8), 9: lambda: paving(9), 10: lambda: paving(10), 11: lambda: paving(11)}
GARDEN_PX = {4: 512, 5: 512, 6: 224, 7: 320}


def garden(kind):
    content, lights, h, w = GARDEN[kind]()
    return garden_piece(content, lights, h, w, GARDEN_PX.get(kind, 160))


# ---------------------------------------------------------------- expansion decorations (4 x 3 sheet)

def tide_willow():
    return willow(), [], 460, 380


def shadow_oak():
    rnd = random.Random(31)
    c = trunk(250, 56, -10, rnd) + canopy(0, -300, 180, 130, "url(#pal-leaf-dark)", rnd, 6, "#8f9ad8")
    c += path("M-40 -60q10-30 30-30q14 20 0 40z", "#1b0d2e") + motes([(-30, -70, 3), (-16, -72, 3)], AMBER)
    return c, [(-23, -71, 12, AMBER)], 440, 380


def ember_maple():
    return round_tree(430, 170, "url(#w-maple)", 32, "#ffe0a0", "#ffd27a"), [(0, -300, 60, "#ff9a3d")], 440, 360


def crystal_blossom():
    rnd = random.Random(33)
    c = trunk(220, 40, 8, rnd) + canopy(0, -280, 150, 110, "url(#w-crystal)", rnd, 5, "#ffffff", "#fff0fa")
    for x, y in ((-90, -340), (60, -370), (110, -260)):
        c += at(x, y, .5, crystal(80, 40))
    return c, [(0, -300, 70, "#b9a2ff")], 420, 330


def crescent_lamp():
    c = path("M-10 0l4-240h12l4 240z", "url(#pal-metal)") + path("M-50 0q50-18 100 0z", "url(#pal-stone)")
    c += path("M-60 -290a70 70 0 1 0 110 -40a56 56 0 1 1 -110 40z", "url(#pal-moon)")
    c += path("M-20 -300h30l-4 40h-22z", "url(#pal-lamp)") + path("M-24 -300q19-18 38 0z", "url(#pal-roof)")
    return c, [(-5, -280, 40, AMBER)], 380, 200


def ember_brazier():
    c = path("M-50 0l30-120h40l30 120z", "url(#pal-metal)")
    c += path("M-90 -130q90 40 180 0l-20 40q-70 24-140 0z", "url(#pal-metal)")
    c += path("M-70 -136q10-60 40-100q0 40 20 50q6-70 40-110q10 60 30 70q10-20 6-40q40 50 4 130q-70 16-140 0z", "url(#pal-flame)")
    c += path("M-30 -140q0-40 24-60q0 30 20 40q10-20 10-36q20 30 0 56z", "#fff7bd", 'stroke="none" opacity=".8"')
    return c, [(0, -180, 80, "#ff9a3d")], 310, 200


def arcane_orbit():
    c = path("M-60 0q60-20 120 0l-20-60h-80z", "url(#pal-stone)")
    c += path("M-8 -60v-120h16v120z", "url(#pal-metal)")
    c += '<circle cx="0" cy="-220" r="46" fill="url(#w-crystal)"/>'
    c += ('<ellipse cx="0" cy="-220" rx="100" ry="30" fill="none" stroke="#f0b845" stroke-width="6" transform="rotate(-18 0 -220)"/>'
          '<ellipse cx="0" cy="-220" rx="90" ry="26" fill="none" stroke="#e8eefc" stroke-width="4" transform="rotate(30 0 -220)"/>')
    c += '<circle cx="94" cy="-252" r="12" fill="url(#pal-brew)"/><circle cx="-80" cy="-176" r="10" fill="url(#pal-lamp)"/>'
    return c, [(0, -220, 60, "#9d7dff")], 290, 220


def pearl_lamp():
    c = path("M-8 0l3-200h10l3 200z", "url(#pal-gold)") + path("M-46 0q46-18 92 0z", "url(#w-pearl)")
    c += path("M-60 -200q60-30 120 0", "none", 'stroke="#f0b845" stroke-width="8"')
    for x in (-56, 56):
        c += f'<circle cx="{x}" cy="-180" r="26" fill="url(#w-pearl)"/>'
    c += '<circle cx="0" cy="-240" r="34" fill="url(#w-pearl)"/>'
    return c, [(0, -240, 40, "#fff6e0"), (-56, -180, 30, "#fff6e0"), (56, -180, 30, "#fff6e0")], 290, 200


def moon_fountain():
    c = path("M-200 -10q0-60 200-60q200 0 200 60q0 40-200 40q-200 0-200-40z", "url(#pal-stone)")
    c += '<ellipse cx="0" cy="-46" rx="170" ry="30" fill="url(#pal-brew)"/>'
    c += path("M-20 -50l6-120h28l6 120z", "url(#pal-stone-warm)")
    c += path("M-90 -170q90 40 180 0q-20 36-90 36q-70 0-90-36z", "url(#pal-stone)")
    c += path("M-30 -180q0-80 40-100q-20 40 0 100z", "none")
    c += crescent(0, -270, 40, "url(#pal-moon)")
    c += path("M-80 -160q-40 40-50 100M80 -160q40 40 50 100", "none", 'stroke="#bff5ff" stroke-width="6" opacity=".8"')
    return c, [(0, -110, 80, TEAL), (0, -260, 50, "#fff6e0")], 330, 420


def lantern_pergola():
    c = path("M-170 0l8-320h18l4 320zM150 0l4-320h18l8 320z", "url(#pal-wood)")
    c += path("M-200 -320q200-60 400 0l-10 24q-190-50-380 0z", "url(#pal-wood)")
    rnd = random.Random(41)
    c += canopy(0, -330, 200, 40, "url(#pal-leaf)", rnd, 6, "#a5f0d2", "#f5a6e0")
    lights = []
    for x in (-100, 0, 100):
        c += path(f"M{x} -300v30", "none", 'stroke-width="3"') + path(f"M{x - 14} -270h28l-4 34h-20z", "url(#pal-lamp)")
        lights.append((x, -252, 30, AMBER))
    for x in (-157, 163):
        c += path(f"M{x} -300q-22 30 0 60q22 30 0 60q-22 30 0 60q22 30 0 60q-16 24 0 50", "none", 'stroke="#2f8a6a" stroke-width="7"')
        for y in (-270, -190, -110):
            c += path(blob(x + 14, y, 12, 7, rnd), "url(#pal-leaf)")
            c += f'<circle cx="{x - 10}" cy="{y + 30}" r="6" fill="#f5a6e0" stroke-width="1.5"/>'
    return c, lights, 380, 440


def crystal_boulder():
    c = rock(320, 170, seed=42)
    for x, h, l in ((-40, 200, -8), (30, 150, 10), (100, 100, 4)):
        c += at(x, -100, 1, crystal(h, 50, lean=l))
    return c, [(0, -200, 60, "#9d7dff")], 310, 330


def rose_bench():
    c = path("M-160 -70q160 -30 320 0v20q-160-26-320 0z", "url(#pal-wood-light)")
    c += path("M-150 -54l-6 54h16l6-50zM140 -54l6 54h16l-6-50z", "url(#pal-metal)")
    c += path("M-150 -80a150 150 0 0 1 300 0l-20 0a130 130 0 0 0 -260 0z", "url(#pal-metal)")
    rnd = random.Random(43)
    for i in range(7):
        a = math.pi * (1 - i / 6)
        x, y = math.cos(a) * 140, -80 - math.sin(a) * 140
        c += f'<circle cx="{f(x)}" cy="{f(y)}" r="16" fill="url(#w-rose)"/><path d="M{f(x - 6)} {f(y)}q6-8 12 0" fill="none" stroke="#7a1f4a" stroke-width="2"/>'
        c += path(blob(x + 14, y + 10, 12, 7, rnd), "url(#pal-leaf)")
    return c, [], 250, 340


EXPANSION = [tide_willow, shadow_oak, ember_maple, crystal_blossom,
             crescent_lamp, ember_brazier, arcane_orbit, pearl_lamp,
             moon_fountain, lantern_pergola, crystal_boulder, rose_bench]


def decorations_sheet():
    borders = (0, 379, 715, 1086)
    cw = 320
    doc = Doc(cw * 4, 1086)
    doc.define(nature_defs())
    for i, draw in enumerate(EXPANSION):
        content, lights, h, w = draw()
        c, r = i % 4, i // 4
        ch = borders[r + 1] - borders[r]
        s = min((ch - 40) / h, (cw - 36) / w)
        doc.add(at(c * cw + cw / 2, borders[r + 1] - 18, s, finished(content) + glows(lights, .35)))
    return doc


# ---------------------------------------------------------------- woodland scenery (2 x 2, gutter near mid-height)

def scenery_piece(i):
    rnd = random.Random(50 + i)
    if i == 0:
        c = (at(-120, 0, .8, pine(440, 240, rnd=rnd)) + at(90, 0, 1, pine(480, 260, rnd=rnd))
             + at(-10, 0, .6, pine(400, 220, rnd=rnd)) + at(-190, 0, .6, rock(200, 110, seed=51))
             + at(190, 0, .5, rock(200, 120, seed=52)))
        return c, [], 500, 520
    if i == 1:
        c = (round_tree(460, 190, "url(#pal-leaf-dark)", 53, "#8f9ad8")
             + at(-190, 0, .55, round_tree(400, 170, "url(#pal-leaf)", 54, "#a5f0d2", "#f5a6e0"))
             + "".join(at(x, 0, s, path("M-8 0v-30h16v30zM-30 -26q30-40 60 0z", "url(#pal-fur)")) for x, s in ((60, 1), (100, .7), (-90, .8))))
        return c, [(60, -20, 24, AMBER)], 480, 560
    if i == 2:
        c = (at(0, 0, 1.6, rock(300, 170, "url(#pal-stone)", 55)) + at(-150, -180, .5, pine(440, 240, rnd=rnd))
             + at(120, -220, .45, pine(440, 240, rnd=rnd))
             + path("M-20 -250q-10 120 10 250h40q-20-130-10-250z", "url(#pal-glass)")
             + at(-200, 0, .5, rock(200, 110, seed=56)))
        return c, [(0, -60, 50, TEAL)], 500, 520
    c = (at(200, 0, .5, pine(440, 240, rnd=rnd)) + at(-236, 0, .42, pine(440, 240, rnd=rnd))
         + material("M-200 0l10-300q110-110 220 0l10 300h-70l-4-250q-70-70-140 0l-6 250z", "url(#pal-stone)", "pal-masonry")
         + path("M-196 -280q-10-50 40-90q40-30 90-28q-40 20-60 50q-30 30-70 68z", "url(#pal-leaf)")
         + path("M20 -370q50 0 24 80q-10-40-40-60z", "url(#pal-leaf)")
         + path("M-190 -270q-20 100 6 250M40 -300q14 80-2 220", "none", 'stroke="#2f8a6a" stroke-width="8"')
         + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="#f5a6e0" stroke-width="1.5"/>' for x, y in ((-188, -200), (-178, -120), (44, -220), (40, -150)))
         + at(-120, 0, 1, use("w-bush", 0, 0, 1.2)) + at(20, -352, 1, crescent(0, 0, 16)))
    return c, [(20, -352, 30, AMBER)], 440, 540


def scenery_sheet():
    cell = 512
    doc = Doc(cell * 2, cell * 2)
    doc.define(nature_defs())
    for i in range(4):
        content, lights, h, w = scenery_piece(i)
        c, r = i % 2, i // 2
        top = r * cell + (0 if r == 0 else 40)
        bottom = r * cell + cell - (40 if r == 0 else 12)
        s = min((bottom - top - 20) / h, (cell - 40) / w)
        doc.add(at(c * cell + cell / 2, bottom, s, finished(content) + glows(lights, .35)))
    return doc


ALL = ([("Mobile/environment.svg", environment_sheet, "Land dressing, 3 x 2: two trees, stone and essence, gate post, food, timber."),
        ("Expansion015/decorations.svg", decorations_sheet, "Expansion decorations 12-23, 4 x 3."),
        ("UI018/world-scenery.svg", scenery_sheet, "Four moonlit woodland pieces, 2 x 2.")]
       + [(f"Garden/decor-{k}.svg", (lambda k=k: garden(k)), "A garden decoration.") for k in range(12)])
