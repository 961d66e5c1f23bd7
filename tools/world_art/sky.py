"""The moon ferry, the battle garden backdrop, the realm seen from above and the settlement shield."""
import math
import random

from kit import Doc, f, path, material, highlight, finished, glows, motes, crescent, blob, use, window_def
from nature import nature_defs, pine, round_tree, rock, at, lantern

AMBER, TEAL = "#ffbb4d", "#4fffd9"


def airship():
    doc = Doc(640, 400, (-320, -200, 640, 400))
    doc.define(window_def())
    p = [  # balloon envelope with seams and a crescent crest
         path("M-230 -60Q-240 -190 0 -190Q240 -190 230 -60Q200 0 0 4Q-200 0 -230 -60Z", "url(#pal-roof)"),
         path("M-160 -170Q-130 -60 -150 -6M-60 -188Q-60 -80 -70 2M60 -188Q60 -80 70 2M160 -170Q130 -60 150 -6",
              "none", 'stroke="#cdbbff" stroke-width="3" opacity=".5"'),
         path("M-236 -70q236 40 472 0l-4 18q-232 40-464 0z", "url(#pal-gold)"),
         crescent(0, -150, 28, "url(#pal-moon)"),
         # rigging
         path("M-170 -20L-150 60M-60 0L-70 60M60 0L70 60M170 -20L150 60", "none", 'stroke="#d8d2c0" stroke-width="3"'),
         # hull
         path("M-250 60Q-230 150 -40 156Q170 158 240 90L270 56Q0 76 -250 60Z", "url(#pal-wood)"),
         path("M-244 64Q0 84 266 60", "none", 'stroke="#d39a62" stroke-width="6"'),
         path("M-230 104Q0 126 250 96", "none", 'stroke="#2e1620" stroke-width="2.5" opacity=".6"'),
         # cabin with lit windows
         path("M-110 60v-44h190v44z", "url(#pal-plaster)"),
         path("M-122 18q107-34 214 0l-6-16q-101-26-202 0z", "url(#pal-roof-blue)"),
         use("w-window", -70, 40, .5), use("w-window", -10, 40, .5), use("w-window", 50, 40, .5),
         # figurehead, rudder, propeller
         path("M266 58q34-10 40-40q-24 10-34 4z", "url(#pal-gold)"),
         path("M-250 62l-40 10l6 40l40 4z", "url(#pal-wood-light)"),
         path("M-300 60q-6-30 0-60l10 0q6 30 0 60z", "url(#pal-metal)"),
         path("M-300 90q-6 30 0 60l10 0q6-30 0-60z", "url(#pal-metal)"),
         '<circle cx="-292" cy="75" r="9" fill="url(#pal-gold)"/>',
         # hanging lanterns
         path("M-200 110v20M200 100v20", "none", 'stroke-width="3"'),
         path("M-210 130h20l-3 24h-14zM190 120h20l-3 24h-14z", "url(#pal-lamp)")]
    doc.add(finished("".join(p)))
    doc.add(glows([(-70, 40, 18, AMBER), (-10, 40, 18, AMBER), (50, 40, 18, AMBER), (-200, 142, 20, AMBER),
                   (200, 132, 20, AMBER), (0, -150, 30, "#fff6e0")]))
    doc.add(motes([(-260, -120, 3), (270, -140, 2.5), (120, -196, 2)], "#ffe08a"))
    return doc


def battle_garden():
    """A square moonlit garden clearing: open ground in the middle, trees and lights round the edges."""
    s = 1024
    doc = Doc(s, s)
    doc.define(nature_defs(),
               '<radialGradient id="w-clearing" cx=".5" cy=".5" r=".55"><stop offset="0" stop-color="#4f8f80"/>'
               '<stop offset=".6" stop-color="#2f6466"/><stop offset="1" stop-color="#1c3a50"/></radialGradient>',
               '<linearGradient id="w-bsky" x2="0" y2="1"><stop offset="0" stop-color="#0d1230"/>'
               '<stop offset=".7" stop-color="#26386a"/><stop offset="1" stop-color="#3f5588"/></linearGradient>')
    rnd = random.Random(5)
    body = ['<rect width="1024" height="1024" fill="url(#w-bsky)"/>',
            f'<circle cx="250" cy="150" r="60" fill="url(#pal-moon)"/>',
            '<g filter="url(#fin-soft)" opacity=".5"><circle cx="250" cy="150" r="110" fill="#cfe0ff"/></g>']
    for i in range(40):
        body.append(f'<circle cx="{f(rnd.uniform(0, 1024))}" cy="{f(rnd.uniform(0, 300))}" r="{f(rnd.uniform(1, 2.6))}" fill="#fff6d0" opacity="{f(rnd.uniform(.4, .9))}"/>')
    # far hills and tree line
    body.append(path("M0 330Q160 250 330 300Q520 230 700 290Q880 240 1024 300V420H0Z", "#1f2f58"))
    trees = "".join(at(x, 380 + rnd.uniform(-10, 10), .28 + rnd.uniform(0, .08), pine(440, 240, "url(#pal-leaf-dark)", rnd))
                    for x in range(20, 1024, 55))
    body.append(finished(trees))
    # the ground: open clearing with a worn ring of stones
    body.append(path("M0 380Q512 330 1024 380V1024H0Z", "url(#w-clearing)"))
    body.append('<ellipse cx="512" cy="640" rx="380" ry="200" fill="#5a9a86" opacity=".35"/>')
    ring = []
    for i in range(22):
        a = 2 * math.pi * i / 22
        ring.append(f'<ellipse cx="{f(512 + 430 * math.cos(a))}" cy="{f(640 + 230 * math.sin(a))}" rx="{f(20 + rnd.uniform(0, 8))}" ry="10" fill="url(#pal-stone)"/>')
    body.append(finished("".join(ring), width=2))
    tufts = []
    for i in range(140):
        x, y = rnd.uniform(0, 1024), rnd.uniform(420, 1024)
        tufts.append(f'<path d="M{f(x - 8)} {f(y)}l4-14l4 10l4-16l4 20z" fill="#6fc0a0" opacity=".55"/>')
    body.append("".join(tufts))
    # flower beds along the clearing's rim and mushrooms under the trees
    beds = []
    for cx, cy in ((170, 610), (860, 600), (250, 860), (780, 860), (512, 900)):
        for k in range(9):
            x, y = cx + rnd.uniform(-50, 50), cy + rnd.uniform(-16, 16)
            col = rnd.choice(("#f5a6e0", "#fff0a8", "#bff5ff", "#d9b8ff"))
            r = rnd.uniform(3.5, 5)
            petals = "".join(f'<circle cx="{f(x + r * math.cos(a))}" cy="{f(y + r * .8 * math.sin(a))}" r="{f(r * .8)}" fill="{col}"/>'
                             for a in [i * 2 * math.pi / 5 - .3 for i in range(5)])
            beds.append(f'<path d="M{f(x)} {f(y + 16)}q-2-8 0-14" fill="none" stroke="#1b5a66" stroke-width="2.5"/>'
                        + petals + f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r * .5)}" fill="#ffe08a" stroke="none"/>')
    for x, y, k in ((120, 700, 1), (150, 712, .7), (930, 690, .9), (900, 705, .6)):
        beds.append(at(x, y, k, path("M-7 0v-24h14v24zM-26 -20q26-36 52 0q-26 8-52 0z", "url(#pal-fur)")
                       + '<circle cx="-8" cy="-26" r="3" fill="#fff6d0" stroke="none"/><circle cx="8" cy="-28" r="2.5" fill="#fff6d0" stroke="none"/>'))
    # small and bright: inked, without the grain that would grey them at this size
    body.append(f'<g stroke="#251642" stroke-width="2" stroke-linejoin="round">{"".join(beds)}</g>')
    # framing trees, bushes and lanterns on the sides
    side = (at(60, 720, .9, round_tree(430, 170, "url(#pal-leaf)", 7, "#a5f0d2", "#f5a6e0"))
            + at(980, 700, .95, round_tree(430, 170, "url(#pal-blossom)", 8, "#fff0fa"))
            + at(150, 1000, 1.0, pine(460, 260, rnd=rnd)) + at(900, 1010, .9, pine(460, 260, rnd=rnd))
            + at(250, 520, .5, rock(220, 130, seed=9)) + at(800, 500, .45, rock(220, 130, seed=10))
            + at(300, 960, 1.2, use("w-bush", 0, 0, 1.6)) + at(740, 980, 1.2, use("w-bush", 0, 0, 1.6, True)))
    lamp1, l1 = lantern(300)
    lamp2, _ = lantern(300)
    side += at(360, 470, .55, lamp1) + at(690, 470, .55, f'<g transform="scale(-1 1)">{lamp2}</g>')
    body.append(finished(side))
    body.append(glows([(360 + 54 * .55, 470 - 182 * .55, 40, AMBER), (690 - 54 * .55, 470 - 182 * .55, 40, AMBER)], .6))
    body.append(motes([(rnd.uniform(100, 900), rnd.uniform(450, 900), rnd.uniform(2, 4)) for _ in range(24)]))
    # a soft vignette keeps the middle bright
    doc.define('<radialGradient id="w-vig" cx=".5" cy=".58" r=".7"><stop offset=".6" stop-color="#0d1230" stop-opacity="0"/>'
               '<stop offset="1" stop-color="#0d1230" stop-opacity=".55"/></radialGradient>')
    body.append('<rect width="1024" height="1024" fill="url(#w-vig)"/>')
    doc.add(*body)
    return doc


def river_x(y):
    """Roughly where the western river runs at height y (keeps trees off its bed)."""
    knots = ((0, 230), (380, 130), (700, 90), (1050, 110), (1536, 60))
    for (y0, x0), (y1, x1) in zip(knots, knots[1:]):
        if y <= y1:
            return x0 + (x1 - x0) * (y - y0) / (y1 - y0)
    return 60


def realm_terrain():
    """The realm from above: buildable meadow between 12.5 % and 86 % of each side, wild land round it."""
    s = 1536
    doc = Doc(1280, 1280, (0, 0, s, s))
    doc.define(nature_defs(),
               '<radialGradient id="w-land" cx=".5" cy=".5" r=".7"><stop offset="0" stop-color="#4f8f78"/>'
               '<stop offset=".8" stop-color="#3f7a6c"/><stop offset="1" stop-color="#2f5f5e"/></radialGradient>',
               '<linearGradient id="w-sea" x2="1" y2="1"><stop offset="0" stop-color="#2a5f8a"/><stop offset="1" stop-color="#15305a"/></linearGradient>')
    rnd = random.Random(77)
    lo, hi = s * .125, s * .86
    body = ['<rect width="1536" height="1536" fill="#2f5a4e"/>',
            # sea along the bottom-right corner
            path("M1536 1100Q1400 1300 1180 1536H1536Z", "url(#w-sea)"),
            path("M0 1380Q120 1440 160 1536H0Z", "url(#w-sea)")]
    # the buildable land: a soft rounded square of meadow
    d = f"M{lo - 20} {lo + 40}Q{lo - 20} {lo - 20} {lo + 40} {lo - 20}H{hi - 40}Q{hi + 20} {lo - 20} {hi + 20} {lo + 40}V{hi - 40}Q{hi + 20} {hi + 20} {hi - 40} {hi + 20}H{lo + 40}Q{lo - 20} {hi + 20} {lo - 20} {hi - 40}Z"
    body.append(path(d, "url(#w-land)"))
    for i in range(60):
        x, y = rnd.uniform(lo, hi), rnd.uniform(lo, hi)
        body.append(f'<path d="{blob(x, y, rnd.uniform(30, 80), rnd.uniform(20, 50), rnd)}" fill="{rnd.choice(("#5a9f84", "#3f7a6a", "#6aa88a"))}" opacity=".35"/>')
    # grass strokes and flowers over the land, and a darker rim where it meets the wilds
    strokes = []
    for i in range(900):
        x, y = rnd.uniform(lo, hi), rnd.uniform(lo, hi)
        strokes.append(f"M{f(x)} {f(y)}l3-9l3 9")
    body.append(f'<path d="{"".join(strokes)}" fill="none" stroke="#8fd0b0" stroke-width="2" opacity=".45"/>')
    body.append("".join(f'<circle cx="{f(rnd.uniform(lo, hi))}" cy="{f(rnd.uniform(lo, hi))}" r="3" '
                        f'fill="{rnd.choice(("#f5a6e0", "#fff0a8", "#bff5ff"))}" opacity=".8"/>' for _ in range(160)))
    body.append(path(d, "none", 'stroke="#1f4046" stroke-width="26" opacity=".55"'))
    body.append(path(d, "none", 'stroke="#8fd0b0" stroke-width="4" opacity=".5" transform="translate(-6 -6)"'))
    # lakes in the wild border
    for x, y, rx, ry in ((90, 700, 60, 120), (1400, 400, 70, 110), (700, 80, 130, 50)):
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx + 10}" ry="{ry + 10}" fill="#2b4a4a"/>'
                    f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="url(#w-sea)"/>'
                    f'<path d="M{x - rx * .5} {y - ry * .4}q{rx * .4} -{ry * .2} {rx * .8} 0" fill="none" stroke="#bff5ff" stroke-width="4" opacity=".6"/>')
    # a river down the western wilds, through the lake into the sea
    body.append(path("M230 0Q190 200 130 380Q80 560 90 700Q100 900 110 1050Q120 1250 60 1536", "none",
                     'stroke="#1f4f7a" stroke-width="34" opacity=".8"'))
    body.append(path("M230 0Q190 200 130 380Q80 560 90 700Q100 900 110 1050Q120 1250 60 1536", "none",
                     'stroke="#5fb0d0" stroke-width="16" opacity=".8"'))
    # the wild border: forest and mountains outside the land
    wild = []
    for i in range(380):
        while True:
            x, y = rnd.uniform(0, s), rnd.uniform(0, s)
            if not (lo - 30 < x < hi + 30 and lo - 30 < y < hi + 30):
                break
        if x + y > 2300 and x > 1100:
            continue
        if any((x - lx) ** 2 / (rx + 40) ** 2 + (y - ly) ** 2 / (ry + 40) ** 2 < 1
               for lx, ly, rx, ry in ((90, 700, 60, 120), (1400, 400, 70, 110), (700, 80, 130, 50))):
            continue
        if x < 260 and abs(x - river_x(y)) < 40:
            continue
        if rnd.random() < .18:
            wild.append((y, at(x, y, rnd.uniform(.35, .5), path("M-120 0L-20 -150L20 -110L60 -160L140 0Z", "url(#pal-stone)")
                               + path("M-20 -150L0 -120L20 -110L-4 -100Z", "#f4f2ff"))))
        else:
            wild.append((y, at(x, y, rnd.uniform(.12, .18), pine(440, 240, "url(#pal-leaf-dark)", rnd))))
    wild.sort(key=lambda item: item[0])  # farther (higher) pieces first, so nearer ones overlap them
    body.append(finished("".join(svg for _, svg in wild), width=3))
    body.append(motes([(rnd.uniform(0, s), rnd.uniform(0, s), 2) for _ in range(30)], "#c8fff1"))
    doc.add(*body)
    return doc


def dome():
    """A see-through bubble of moonlight with a glowing rune ring at its foot."""
    doc = Doc(512, 512)
    doc.define('<radialGradient id="w-bubble" cx=".5" cy=".62" r=".55"><stop offset="0" stop-color="#8ff0ff" stop-opacity=".08"/>'
               '<stop offset=".75" stop-color="#6fd6ff" stop-opacity=".22"/><stop offset=".95" stop-color="#b9a2ff" stop-opacity=".7"/>'
               '<stop offset="1" stop-color="#e8f4ff" stop-opacity=".9"/></radialGradient>',
               '<pattern id="w-hex" width="36" height="62" patternUnits="userSpaceOnUse"><path d="M18 0l18 10v21l-18 10l-18-10V10zM18 41v21" '
               'fill="none" stroke="#cfeaff" stroke-width="1.5" opacity=".35"/></pattern>')
    body = [path("M40 440Q30 60 256 40Q482 60 472 440Z", "url(#w-bubble)"),
            path("M40 440Q30 60 256 40Q482 60 472 440Z", "url(#w-hex)"),
            path("M40 440Q30 60 256 40Q482 60 472 440", "none", 'stroke="#e8f4ff" stroke-width="5" opacity=".85"'),
            highlight("M90 300Q80 110 230 78", "#ffffff", .8, 10),
            highlight("M110 330Q108 250 130 200", "#ffffff", .5, 6),
            '<ellipse cx="256" cy="442" rx="220" ry="40" fill="none" stroke="#4fffd9" stroke-width="10" opacity=".8"/>',
            '<ellipse cx="256" cy="442" rx="220" ry="40" fill="none" stroke="#e8fffb" stroke-width="3"/>']
    for i in range(12):
        a = 2 * math.pi * i / 12
        x, y = 256 + 220 * math.cos(a), 442 + 40 * math.sin(a)
        body.append(f'<path d="M{f(x)} {f(y - 9)}l7 9l-7 9l-7-9z" fill="#fff6c4" stroke="#251642" stroke-width="1.5"/>')
    body.append(glows([(256, 442, 60, TEAL), (120, 440, 40, TEAL), (392, 440, 40, TEAL)], .45))
    body.append(motes([(180, 160, 3), (330, 120, 2.5), (300, 260, 2)], "#e8fffb"))
    doc.add(*body)
    return doc


ALL = [("Mobile/airship.svg", airship, "The moon ferry."),
       ("Mobile/battle-garden.svg", battle_garden, "Battle backdrop: a moonlit garden clearing."),
       ("Realm/terrain.svg", realm_terrain, "The realm from above."),
       ("Shield020/dome.svg", dome, "The shield over a settlement.")]
