"""The settlement's buildings: one cut-out each, standing on the ground line near the bottom edge."""
import random

from kit import (Doc, INK, f, path, material, shade_band, highlight, wall, plinth, beams, gable_roof, cone_roof,
                 crescent, window_def, use, door, chimney, bush, lamp_post, banner, flowers, ground_patch, finished,
                 glows, motes, wobble, blob)

S = 512          # drawing units and pixels of a building picture
AMBER, TEAL = "#ffbb4d", "#4fffd9"


def sheet(width=S, height=S):
    doc = Doc(width, height)
    doc.define(window_def())
    return doc


def tower(cx, yb, w, h, roof_h, fill="url(#pal-stone)", roof="url(#pal-roof)", curl=1, windows=1):
    out = material(f"M{f(cx - w / 2)} {f(yb - h)}l-4 {f(h)}q{f(w / 2 + 4)} 16 {f(w + 8)} 0l-4 {f(-h)}z", fill, "pal-masonry")
    out += shade_band(f"M{f(cx - w / 2)} {f(yb - h)}h{f(w)}l1 30q{f(-w / 2)} 12 {f(-w - 2)} 0z", .4)
    for i in range(windows):
        out += use("w-window", cx, yb - h * (.3 + .35 * i) - 10, .75)
    out += cone_roof(cx, yb - h + 6, w * 1.45, roof_h, roof, curl)
    return out


def manor():
    d = sheet(592, S)
    g = 471
    p = []
    p.append(tower(470, g - 60, 96, 220, 150, curl=1, windows=2))
    p.append(chimney(120, 212, 40, 80))
    # wings
    p.append(wall(60, 206, g - 40, 290, pattern=None))
    p.append(beams(60, 206, g - 40, 290, 2))
    p.append(wall(386, 520, g - 40, 300))
    p.append(beams(386, 520, g - 40, 300, 2))
    p.append(plinth(50, 540, g, 46))
    p.append(gable_roof(60, 206, 300, 96, over=18))
    p.append(gable_roof(386, 520, 308, 84, over=18))
    # central hall
    p.append(wall(196, 396, g - 40, 230, fill="url(#pal-stone-warm)", pattern="pal-masonry"))
    p.append(gable_roof(196, 396, 240, 150, over=26))
    p.append(path("M262 230q34-50 34-98q0 48 34 98z", "url(#pal-plaster)"))
    p.append(use("w-roundwin", 296, 196, 1.1))
    p.append(door(296, g - 6, 96, 130))
    for x in (112, 164, 430, 478):
        p.append(use("w-window", x, 365, .85))
    for x in (232, 360):
        p.append(use("w-window", x, 330, .95))
        p.append(use("w-window", x, 262, .7))
    p.append(banner(212, 372, 30, 62))
    p.append(banner(352, 372, 30, 62))
    p.append(bush(70, g + 6, .9))
    p.append(bush(528, g + 4, .85, True))
    p.append(lamp_post(160, g + 10, 90))
    p.append(lamp_post(436, g + 10, 90))
    d.add(finished("\n".join(p)))
    d.add(glows([(296, 196, 24, AMBER), (112, 367, 22, AMBER), (164, 367, 22, AMBER), (430, 367, 22, AMBER),
                 (478, 367, 22, AMBER), (232, 332, 24, AMBER), (360, 332, 24, AMBER), (470, 285, 20, AMBER),
                 (160, 376, 20, AMBER), (436, 376, 20, AMBER), (296, 410, 30, AMBER)]))
    d.add(motes([(150, 110, 4), (136, 92, 2.5), (510, 60, 3)], "#ffe08a"))
    return d


def apothecary():
    d = sheet()
    g = 471
    p = [tower(392, g - 10, 92, 220, 190, curl=1, windows=1), chimney(96, 200, 40, 86)]
    p.append(wall(90, 330, g - 34, 300))
    p.append(beams(90, 330, g - 34, 300, 2))
    p.append(plinth(84, 338, g, 40))
    p.append(gable_roof(90, 330, 306, 150, over=30))
    p.append(path("M168 320q34-42 48-96q16 54 48 96l-6 110H174z", "url(#pal-plaster)"))
    p.append(path("M150 322q46-48 66-120q22 72 66 120l-16 8q-32-42-50-90q-16 48-50 90z", "url(#pal-wood)"))
    p.append(use("w-roundwin", 216, 296, .9))
    p.append(door(216, g - 4, 70, 104))
    p.append(use("w-window", 136, 378, .85))
    p.append(use("w-window", 296, 378, .85))
    # hanging potion sign
    p.append('<path d="M90 340H34M76 340l14 16M52 340v14" fill="none" stroke-width="5"/>')
    p.append(path("M45 354h14v14a19 19 0 1 1-14 0z", "url(#pal-brew)"))
    # cauldron
    p.append(path("M330 452q-14 40 32 42q46-2 32-42z", "#353358"))
    p.append('<ellipse cx="362" cy="452" rx="36" ry="12" fill="#565584"/><ellipse cx="362" cy="451" rx="28" ry="7" fill="url(#pal-brew)"/>')
    p.append(bush(70, g + 4, .8))
    p.append(bush(466, g, .7, True))
    d.add(finished("\n".join(p)))
    d.add(glows([(136, 380, 22, AMBER), (296, 380, 22, AMBER), (216, 296, 20, AMBER), (392, 280, 20, AMBER),
                 (362, 442, 28, TEAL), (52, 376, 20, TEAL)]))
    d.add(motes([(356, 424, 4.5), (372, 408, 3), (108, 90, 4), (96, 72, 2.5)]))
    return d


def lumber_workshop():
    d = sheet()
    g = 471
    r = random.Random(2)
    p = []
    # back shed with plank walls
    p.append(wall(110, 400, g - 20, 270, fill="url(#pal-wood-light)", pattern="pal-planks"))
    p.append(plinth(104, 406, g, 26))
    p.append(gable_roof(110, 400, 276, 120, fill="url(#pal-roof-teal)", over=30, trim="#8fe8d8"))
    # big open doorway with a saw inside
    p.append(path("M200 g0v-98q50-36 100 0v98z".replace("g0", str(g - 22)), "#2a1838"))
    import math
    teeth = "M" + "L".join(f"{f(250 + (38 if k % 2 else 31) * math.cos(k * math.pi / 16))} "
                           f"{f(g - 70 + (38 if k % 2 else 31) * math.sin(k * math.pi / 16))}" for k in range(32)) + "Z"
    p.append(path(teeth, "url(#pal-metal)"))
    p.append(f'<circle cx="250" cy="{g - 70}" r="8" fill="#4a5078"/>')
    p.append(path(f"M214 {g - 70}h72", "none", 'stroke-width="2" opacity=".6"'))
    p.append(use("w-window", 150, 360, .8))
    p.append(use("w-window", 350, 360, .8))
    p.append(use("w-roundwin", 255, 230, .85))
    # sign: crossed axe on a board
    p.append(path("M210 290h90l-4 30h-82z", "url(#pal-wood)"))
    p.append(path("M236 312l38-16M246 296l6 4", "none", 'stroke="#e8eefc" stroke-width="4"'))
    # log pile on the left, sawhorse on the right
    for row, (y, xs) in enumerate(((g - 12, (36, 72, 108)), (g - 44, (54, 90)), (g - 76, (72,)))):
        for x in xs:
            p.append(f'<path d="M{x - 30} {y - 16}h40v32h-40z" fill="url(#pal-wood)"/>')
            p.append(f'<ellipse cx="{x + 10}" cy="{y}" rx="14" ry="16" fill="#d9a06a"/>'
                     f'<ellipse cx="{x + 10}" cy="{y}" rx="7" ry="8" fill="none" stroke="#8a5232" stroke-width="2"/>')
    p.append(path(f"M400 {g}l20-60h60l20 60M410 {g - 40}h80", "none", 'stroke="#4e2b2c" stroke-width="8"'))
    p.append(path(f"M396 {g - 80}h108v18h-108z", "url(#pal-wood-light)"))
    p.append(path(f"M454 {g - 82}l-8-42l20 4z", "url(#pal-metal)"))
    p.append(path(f"M462 {g - 120}l26 -40l6 4l-24 40z", "url(#pal-wood)"))
    p.append(path(f"M480 {g - 170}q16 6 14 24l-18-8z", "url(#pal-metal)"))
    p.append(lamp_post(180, g + 6, 70))
    d.add(finished("\n".join(p)))
    d.add(glows([(150, 362, 22, AMBER), (350, 362, 22, AMBER), (255, 230, 18, AMBER), (180, 400, 20, AMBER),
                 (250, g - 60, 40, "#ff9a3d")], .45))
    d.add(motes([(250, g - 110, 3), (268, g - 124, 2), (232, g - 130, 2.5)], "#ffe08a"))
    return d


def stoneworks():
    d = sheet()
    g = 471
    p = []
    p.append(chimney(340, 236, 50, 90))
    p.append(wall(100, 380, g - 24, 280, fill="url(#pal-stone)", pattern="pal-masonry"))
    p.append(plinth(94, 386, g, 30, fill="url(#pal-stone-warm)"))
    p.append(gable_roof(100, 380, 286, 110, fill="url(#pal-roof-blue)", over=26, trim="#a8b8ff"))
    p.append(door(240, g - 8, 90, 120, fill="url(#pal-wood)"))
    p.append(use("w-window", 150, 370, .85))
    p.append(use("w-window", 330, 370, .85))
    p.append(use("w-roundwin", 240, 236, .8))
    # hoist crane on the right with a hanging block
    p.append(path(f"M410 {g}l6-250h14l6 250z", "url(#pal-wood)"))
    p.append(path(f"M376 226h114v14h-114z", "url(#pal-wood)"))
    p.append(path("M470 240v70", "none", 'stroke="#d8d2c0" stroke-width="3"'))
    p.append(material("M450 310h40l4 40h-48z", "url(#pal-stone)", "pal-masonry"))
    # cut blocks and a pick
    for x, y, w, h in ((30, g - 42, 60, 44), (52, g - 82, 44, 40), (400, g - 36, 54, 38)):
        p.append(path(f"M{x} {y}l{w} -4l2 {h}l{-w - 2} 4z", "url(#pal-stone)"))
        p.append(highlight(f"M{x + 4} {y + 4}l{w - 10} -3", "#e0e6ff", .5, 2))
    p.append(path(f"M106 {g - 90}l40 -60l6 4l-40 60z", "url(#pal-wood)"))
    p.append(path(f"M124 {g - 160}q30 -6 44 20q-22 -8 -44 -10z", "url(#pal-metal)"))
    p.append(path(f"M164 {g - 10}l16-30l16 30z", "url(#pal-stone)"))
    d.add(finished("\n".join(p)))
    d.add(glows([(150, 372, 22, AMBER), (330, 372, 22, AMBER), (240, 236, 18, AMBER), (240, 400, 28, AMBER)]))
    d.add(motes([(352, 120, 4), (366, 98, 2.5)], "#ffe08a"))
    return d


def greenhouse():
    d = sheet()
    g = 471
    p = []
    p.append(plinth(70, 442, g, 40))
    # glass hall: a tall arch with iron ribs
    arch = "M86 431V300Q86 140 256 120Q426 140 426 300V431z"
    p.append(path(arch, "url(#pal-glass)"))
    # plants inside
    r = random.Random(4)
    for i in range(7):
        x = 120 + i * 45
        h = 60 + r.uniform(0, 90)
        p.append(path(f"M{x} 431q-8 {-h * .5} 0 {-h}q10 {h * .5} 4 {h}z", "url(#pal-leaf)"))
        p.append(path(blob(x, 431 - h, 22, 18, r), "url(#pal-leaf)"))
        p.append(f'<circle cx="{f(x + 6)}" cy="{f(431 - h + 4)}" r="5" fill="#f5a6e0"/>')
    p.append(path("M250 431q-10-140 6-240q20 100 6 240z", "url(#pal-leaf-dark)"))
    p.append(f'<circle cx="256" cy="200" r="20" fill="url(#pal-brew)"/>')
    # ribs
    ribs = "M170 431V250Q170 150 256 122M342 431V250Q342 150 256 122M256 122V431M86 340H426M96 240Q256 200 416 240"
    p.append(path(ribs, "none", 'stroke="#cfd8f6" stroke-width="7"'))
    p.append(path(ribs, "none", 'stroke="#4a5078" stroke-width="2.5"'))
    p.append(path(arch, "none", 'stroke="#e8eefc" stroke-width="9"'))
    p.append(highlight("M110 300Q112 170 240 140", "#ffffff", .6, 6))
    # lantern roof cap with a moon
    p.append(path("M226 132q30-40 60 0z", "url(#pal-roof-teal)"))
    p.append(crescent(258, 74, 14))
    p.append(door(256, g - 6, 72, 96, fill="url(#pal-glass)"))
    p.append(bush(60, g + 4, .9))
    p.append(bush(456, g + 4, .9, True))
    p.append(flowers(150, g - 2, 4, "#ffd0f0", 3))
    p.append(flowers(360, g - 2, 4, "#ffe08a", 5))
    d.add(finished("\n".join(p)))
    d.add(glows([(256, 200, 40, TEAL), (160, 330, 30, TEAL), (350, 320, 30, TEAL), (256, 420, 26, AMBER)], .45))
    d.add(motes([(200, 180, 3.5), (310, 230, 3), (256, 60, 3)]))
    return d


def velvet_atelier():
    d = sheet()
    g = 471
    p = []
    p.append(wall(130, 382, g - 30, 200, fill="url(#pal-plaster)"))
    p.append(beams(130, 382, g - 30, 200, 2))
    p.append(plinth(124, 388, g, 34, fill="url(#pal-stone-warm)"))
    p.append(gable_roof(130, 382, 206, 150, fill="url(#pal-roof-plum)", over=24, trim="#f0b0f0"))
    p.append(chimney(330, 120, 36, 60))
    # display window with a dress form
    p.append(path("M150 436v-96q44-30 88 0v96z", "url(#pal-lamp)"))
    p.append(path("M180 436l8-60q-14-10-2-24h20q12 14-2 24l8 60z", "url(#pal-velvet)"))
    p.append(path("M194 352v-14", "none", 'stroke-width="3"'))
    p.append(path("M150 436v-96q44-30 88 0v96z", "none", 'stroke="#4e2b2c" stroke-width="7"'))
    p.append(door(316, g - 6, 70, 108, fill="url(#pal-velvet)"))
    # striped velvet awning
    aw = "M136 330l10-36h200l10 36q-22 16-44 0q-22 16-44 0q-22 16-44 0q-22 16-44 0q-22 16-44 0z"
    p.append(path(aw, "url(#pal-velvet)"))
    p.append(path("M190 294l-8 38M246 294v38M302 294l8 38", "none", 'stroke="#f0c8ff" stroke-width="10" opacity=".55"'))
    p.append(use("w-window", 190, 250, .8))
    p.append(use("w-window", 322, 250, .8))
    p.append(use("w-roundwin", 256, 150, .8))
    # hanging sign: a thread spool with a needle
    p.append('<path d="M382 232h50M420 232v14" fill="none" stroke-width="5"/>')
    p.append(path("M402 246h36v8h-6v24h6v8h-36v-8h6v-24h-6z", "url(#pal-gold)"))
    p.append(path("M408 256h24v20h-24z", "url(#pal-velvet)"))
    p.append(path("M400 296l44-46", "none", 'stroke="#e8eefc" stroke-width="3"'))
    p.append(bush(104, g + 4, .8))
    p.append(flowers(410, g - 4, 5, "#f5a6e0", 7))
    d.add(finished("\n".join(p)))
    d.add(glows([(194, 390, 40, AMBER), (190, 252, 22, AMBER), (322, 252, 22, AMBER), (256, 150, 18, AMBER)]))
    d.add(motes([(440, 210, 3), (70, 300, 2.5), (460, 160, 2)], "#ffd0f0"))
    return d


def watchtower():
    d = sheet()
    g = 471
    p = []
    p.append(plinth(150, 362, g, 40))
    p.append(material(f"M182 {g - 36}l14-250h120l14 250z", "url(#pal-stone)", "pal-masonry"))
    p.append(shade_band("M196 190h120l2 40q-62 14-124 0z", .45))
    p.append(door(256, g - 36, 64, 90))
    p.append(use("w-window", 256, 300, .7))
    # wooden lookout
    p.append(path("M160 200h192l-10 30h-172z", "url(#pal-wood)"))
    p.append(path("M172 200v-64M212 200v-64M300 200v-64M340 200v-64", "none", 'stroke="#4e2b2c" stroke-width="9"'))
    p.append(path("M166 168h180", "none", 'stroke="#9a6040" stroke-width="8"'))
    p.append(path("M196 196v-52h120v52z", "#2a2156"))
    p.append(path("M236 196v-36h40v36z", "url(#pal-lamp)"))
    p.append(cone_roof(256, 142, 230, 110, "url(#pal-roof)", -1, False))
    # flag
    p.append(path("M240 40v-24", "none", 'stroke="#4e2b2c" stroke-width="4"'))
    p.append(path("M242 18q24-8 44 4q-22 8-44 16z", "url(#pal-cloth-teal)"))
    p.append(lamp_post(132, g + 4, 80))
    p.append(bush(380, g + 2, .8, True))
    d.add(finished("\n".join(p)))
    d.add(glows([(256, 180, 34, AMBER), (256, 302, 18, AMBER), (132, 390, 20, AMBER)]))
    d.add(motes([(380, 110, 3), (120, 130, 2.5)], "#ffe08a"))
    return d


def moonwell():
    d = sheet()
    g = 471
    p = []
    p.append(ground_patch(256, g, 400))
    # posts and little roof
    p.append(path(f"M142 {g - 70}l8-230h16l2 230zM346 {g - 70}l2-230h16l8 230z", "url(#pal-wood)"))
    p.append(gable_roof(150, 362, 176, 86, fill="url(#pal-roof)", over=30))
    p.append(path("M156 236h200", "none", 'stroke="#4e2b2c" stroke-width="10"'))
    p.append(path("M256 240v80", "none", 'stroke="#d8d2c0" stroke-width="3"'))
    p.append(path("M238 320h36l-4 30h-28z", "url(#pal-wood)"))
    p.append(path("M356 236h26v-14h10v32h-10v-10h-26z", "url(#pal-metal)"))
    # round well of stone with glowing water
    p.append(material(f"M120 {g - 96}v66q136 50 272 0v-66z", "url(#pal-stone)", "pal-masonry"))
    p.append(f'<ellipse cx="256" cy="{g - 96}" rx="136" ry="34" fill="url(#pal-stone-warm)"/>')
    p.append(f'<ellipse cx="256" cy="{g - 94}" rx="112" ry="24" fill="url(#pal-brew)"/>')
    p.append(crescent(256, g - 108, 12, "#fffbe8"))
    p.append(highlight(f"M150 {g - 98}q100 -30 200 -6", "#ffffff", .5, 3))
    p.append(bush(96, g, .8))
    p.append(bush(420, g - 2, .75, True))
    p.append(flowers(200, g - 6, 3, "#bff5ff", 9))
    d.add(finished("\n".join(p)))
    d.add(glows([(256, g - 110, 70, TEAL), (256, g - 160, 40, TEAL)], .55))
    d.add(motes([(220, g - 150, 4), (290, g - 170, 3), (256, g - 200, 2.5), (312, g - 130, 3)]))
    return d


def night_market():
    d = sheet()
    g = 471
    r = random.Random(8)
    p = []
    p.append(ground_patch(256, g, 460, "url(#pal-earth)"))
    stalls = ((70, 230, "url(#pal-velvet)", "#f3c0ff"), (262, 440, "url(#pal-cloth-teal)", "#b8fff0"))
    for x0, x1, cloth, stripe in stalls:
        w = x1 - x0
        p.append(path(f"M{x0 + 6} {g - 8}v-150M{x1 - 6} {g - 8}v-150", "none", 'stroke="#4e2b2c" stroke-width="9"'))
        p.append(path(f"M{x0} {g - 60}h{w}v46h{-w}z", "url(#pal-wood)"))
        p.append(path(f"M{x0} {g - 60}h{w}", "none", 'stroke="#d39a62" stroke-width="6"'))
        # goods on the counter
        for i in range(4):
            gx = x0 + 24 + i * (w - 40) / 3
            fill = ("url(#pal-lamp)", "url(#pal-brew)", "url(#pal-fur)", "url(#pal-blossom)")[(i + x0) % 4]
            p.append(f'<circle cx="{f(gx)}" cy="{g - 72}" r="{f(r.uniform(9, 13))}" fill="{fill}"/>')
        aw = (f"M{x0 - 14} {g - 150}L{x0 + 16} {g - 200}H{x1 - 16}L{x1 + 14} {g - 150}"
              + "".join(f"q{f(-(w + 28) / 10)} 20 {f(-(w + 28) / 5)} 0" for _ in range(5)) + "z")
        p.append(path(aw, cloth))
        for i in range(1, 5):
            p.append(path(f"M{f(x0 + 16 + (w - 32) * i / 5)} {g - 198}l{f((i - 2.5) * 6)} 46", "none",
                          f'stroke="{stripe}" stroke-width="9" opacity=".5"'))
    # central lantern pole with strings of lights
    p.append(path(f"M250 {g}l4-330h8l4 330z", "url(#pal-wood)"))
    p.append(crescent(262, 120, 16))
    p.append(path(f"M60 {g - 210}Q160 150 258 150Q360 150 452 {g - 210}", "none", 'stroke="#2a1838" stroke-width="3"'))
    lights = []
    for i in range(9):
        t = (i % 5) / 4 if i < 5 else (i - 4) / 4
        a, c, b = ((60, g - 210), (160, 150), (258, 150)) if i < 5 else ((258, 150), (360, 150), (452, g - 210))
        x = a[0] * (1 - t) ** 2 + 2 * t * (1 - t) * c[0] + b[0] * t * t
        y = a[1] * (1 - t) ** 2 + 2 * t * (1 - t) * c[1] + b[1] * t * t
        if i == 4:
            continue
        p.append(f'<path d="M{f(x - 7)} {f(y + 4)}h14l-3 16h-8z" fill="url(#pal-lamp)"/>')
        lights.append((x, y + 12, 16, AMBER))
    # crates and barrels
    p.append(path(f"M20 {g - 4}v-40h48v40z", "url(#pal-wood-light)"))
    p.append(path(f"M20 {g - 44}l48 40M68 {g - 44}l-48 40", "none", 'opacity=".6"'))
    p.append(path(f"M450 {g - 2}q-6-26 0-52h36q6 26 0 52z", "url(#pal-wood)"))
    p.append(path(f"M446 {g - 16}h44M446 {g - 40}h44", "none", 'stroke="#9aa6c8" stroke-width="4"'))
    d.add(finished("\n".join(p)))
    d.add(glows(lights + [(150, g - 70, 30, AMBER), (352, g - 70, 30, TEAL)], .5))
    d.add(motes([(300, 100, 3), (220, 90, 2.5), (420, 140, 2)], "#ffe08a"))
    return d


def summoner():
    d = sheet()
    g = 481
    p = []
    p.append(ground_patch(256, g, 440, "url(#pal-earth)"))
    # stepped dais
    p.append(f'<ellipse cx="256" cy="{g - 26}" rx="200" ry="40" fill="url(#pal-stone)"/>')
    p.append(f'<ellipse cx="256" cy="{g - 46}" rx="160" ry="30" fill="url(#pal-stone-warm)"/>')
    p.append(f'<ellipse cx="256" cy="{g - 48}" rx="120" ry="20" fill="#3a2a78"/>')
    for i in range(8):
        import math
        a = math.pi * (i / 7)
        p.append(f'<path d="M{f(256 - 110 * math.cos(a))} {f(g - 48 + 14 * math.sin(a))}l6 -6l6 6l-6 6z" fill="{TEAL}" stroke-width="1.5"/>')
    # moon gate: two crooked standing stones and an arch with a crescent keystone
    p.append(material(f"M120 {g - 50}l10-250q20-16 40 0l8 250z", "url(#pal-stone)", "pal-masonry"))
    p.append(material(f"M334 {g - 50}l8-250q20-16 40 0l10 250z", "url(#pal-stone)", "pal-masonry"))
    p.append(material("M112 238Q256 40 400 238l-34 14Q256 96 146 252z", "url(#pal-stone)", "pal-masonry"))
    p.append(path("M232 120q24-30 48 0l-8 30h-32z", "url(#pal-stone-warm)"))
    p.append(crescent(258, 118, 12))
    # the portal's moonlit disc
    p.append(f'<ellipse cx="256" cy="{g - 170}" rx="82" ry="108" fill="url(#pal-brew)" opacity=".85"/>')
    p.append(f'<ellipse cx="256" cy="{g - 170}" rx="56" ry="80" fill="#b9a2ff" opacity=".6" stroke="none"/>')
    p.append(path(f"M256 {g - 250}q-40 80 0 160q40-80 0-160z", "#fffbe8", 'opacity=".7" stroke="none"'))
    # runes on the stones
    for x in (148, 362):
        p.append(path(f"M{x - 6} 300l6-14l6 14M{x - 6} 350h12M{x} 340v20M{x - 6} 400l12 10", "none",
                      f'stroke="{TEAL}" stroke-width="3"'))
    # floating charm stones
    for x, y in ((90, 200), (422, 180), (256, 52)):
        p.append(f'<path d="M{x} {y - 16}l12 16l-12 16l-12-16z" fill="url(#pal-roof)"/>')
    d.add(finished("\n".join(p)))
    d.add(glows([(256, g - 170, 90, "#8f7dff"), (256, g - 170, 50, TEAL), (148, 340, 20, TEAL), (362, 340, 20, TEAL),
                 (90, 200, 18, "#b9a2ff"), (422, 180, 18, "#b9a2ff")], .55))
    d.add(motes([(200, 200, 3.5), (320, 240, 3), (260, 300, 2.5), (300, 160, 2)]))
    return d


def formation_lodge():
    d = sheet()
    g = 471
    p = []
    p.append(wall(80, 400, g - 28, 290, fill="url(#pal-wood-light)", pattern="pal-planks"))
    p.append(plinth(74, 406, g, 32))
    p.append(gable_roof(80, 400, 296, 130, fill="url(#pal-roof-blue)", over=28, trim="#a8b8ff"))
    # crossed beams gable end with a shield crest
    p.append(path("M196 300l44-100h40l44 100z", "url(#pal-wood)"))
    p.append(path("M224 280q36 40 72 0v-50h-72z", "url(#pal-metal)"))
    p.append(path("M260 236v60M232 256h56", "none", 'stroke="#4e2b2c" stroke-width="6"'))
    p.append(crescent(262, 260, 8))
    p.append(door(260, g - 6, 100, 120))
    p.append(use("w-window", 140, 380, .85))
    p.append(use("w-window", 376, 380, .85))
    p.append(banner(100, 312, 30, 70, "url(#pal-cloth-teal)"))
    p.append(banner(390, 312, 30, 70, "url(#pal-velvet)"))
    # training dummy on the right
    p.append(path(f"M452 {g}v-120", "none", 'stroke="#4e2b2c" stroke-width="8"'))
    p.append(path(f"M420 {g - 110}h64", "none", 'stroke="#4e2b2c" stroke-width="7"'))
    p.append(path(f"M436 {g - 34}q-8-50 16-80q24 30 16 80z", "#d6b98a"))
    p.append(f'<circle cx="452" cy="{g - 130}" r="16" fill="#d6b98a"/>')
    p.append(path(f"M438 {g - 84}l28 16M466 {g - 84}l-28 16", "none", 'stroke="#8a5232" stroke-width="3"'))
    # weapon rack on the left
    p.append(path(f"M20 {g}v-100M64 {g}v-100M14 {g - 80}h56", "none", 'stroke="#4e2b2c" stroke-width="6"'))
    p.append(path(f"M30 {g - 4}l4-130l4 130zM50 {g - 4}l4-120l4 120z", "url(#pal-metal)"))
    d.add(finished("\n".join(p)))
    d.add(glows([(140, 382, 22, AMBER), (376, 382, 22, AMBER), (260, 420, 30, AMBER)]))
    d.add(motes([(300, 150, 3), (200, 120, 2.5)], "#ffe08a"))
    return d


def hut(kind):
    """Sentinel huts 13-16: the same round hut grows richer with its emblem (lantern, moon, star, crown)."""
    d = sheet()
    g = 460
    p = []
    rich = kind  # 0..3
    roofs = ("url(#pal-wood-light)", "url(#pal-roof-blue)", "url(#pal-roof)", "url(#pal-roof-plum)")
    if rich >= 2:
        p.append(tower(400, g - 4, 70, 170 + 20 * rich, 120, curl=1, windows=1))
    p.append(plinth(110, 402, g, 30 + 6 * rich, fill="url(#pal-stone)" if rich else "url(#pal-stone-warm)"))
    body = "url(#pal-stone)" if rich >= 2 else "url(#pal-plaster)"
    p.append(wall(126, 386, g - 30 - 6 * rich, 270, fill=body, pattern="pal-masonry" if rich >= 2 else None))
    if rich < 2:
        p.append(beams(126, 386, g - 30, 270, 2))
    # a round thatched or shingled cone over the hut
    roof = (f"M90 286Q150 250 200 150Q236 84 262 70Q290 84 320 150Q368 250 424 286Q256 330 90 286Z")
    p.append(material(roof, roofs[rich], "pal-thatch" if rich == 0 else "pal-shingles"))
    p.append(path("M90 286Q256 330 424 286l-2 14Q256 346 92 300z", "#b39cf7" if rich else "#d39a62"))
    p.append(door(256, g - 30 - 6 * rich, 78, 110))
    p.append(use("w-window", 170, 360, .8))
    p.append(use("w-window", 342, 360, .8))
    # the emblem over the door and on the roof's tip
    ex, ey = 262, 60
    if kind == 0:
        p.append(path(f"M{ex} {ey - 40}v12", "none", 'stroke-width="4"'))
        p.append(path(f"M{ex - 14} {ey - 28}h28l-4 34h-20z", "url(#pal-lamp)"))
        p.append(path(f"M{ex - 18} {ey - 30}q18-16 36 0zM{ex - 16} {ey + 6}h32v6h-32z", "url(#pal-metal)"))
    elif kind == 1:
        p.append(crescent(ex, ey - 18, 22, "url(#pal-moon)"))
    elif kind == 2:
        star = f"M{ex} {ey - 44}l9 22 24 2-18 15 6 24-21-13-21 13 6-24-18-15 24-2z"
        p.append(path(star, "url(#pal-gold)"))
    else:
        crown = f"M{ex - 30} {ey + 4}l-6-40 18 16 18-30 18 30 18-16-6 40z"
        p.append(path(crown, "url(#pal-gold)"))
        for i, x in enumerate((ex - 18, ex, ex + 18)):
            p.append(f'<circle cx="{x}" cy="{ey - 6}" r="4" fill="{("#f5a6e0", TEAL, "#f5a6e0")[i]}"/>')
    # banner colour per rank
    cloths = ("url(#pal-wood)", "url(#pal-cloth-teal)", "url(#pal-velvet)", "url(#pal-roof-plum)")
    p.append(banner(132, 300, 26, 58, cloths[kind]))
    p.append(banner(356, 300, 26, 58, cloths[kind]))
    if rich >= 1:
        p.append(lamp_post(92, g + 8, 80))
    if rich >= 3:
        p.append(path(f"M208 {g - 140}h96v20h-96z", "url(#pal-gold)"))
    p.append(bush(70 if rich < 1 else 466, g + 4, .8, rich >= 1))
    d.add(finished("\n".join(p)))
    spots = [(170, 362, 22, AMBER), (342, 362, 22, AMBER), (256, 400, 26, AMBER), (ex, ey - 16, 30, AMBER if kind != 1 else TEAL)]
    if rich >= 1:
        spots.append((92, 372, 18, AMBER))
    d.add(glows(spots))
    d.add(motes([(300, 40, 3), (220, 30, 2)], "#ffe08a"))
    return d


def infirmary():
    d = sheet()
    g = 460
    p = []
    p.append(wall(90, 420, g - 30, 260, fill="url(#pal-plaster)"))
    p.append(beams(90, 420, g - 30, 260, 3))
    p.append(plinth(84, 426, g, 34))
    p.append(gable_roof(90, 420, 266, 120, fill="url(#pal-roof-teal)", over=26, trim="#9ff5e4"))
    p.append(chimney(130, 170, 36, 60))
    # a white banner with a teal moon-and-leaf mark
    p.append(path("M222 140h80v86l-40-18l-40 18z", "url(#pal-cream)"))
    p.append(path("M262 150q-22 20 0 46q22-26 0-46z", "url(#pal-brew)"))
    p.append(path("M246 176h32M262 160v32", "none", 'stroke="#1b5a66" stroke-width="5"'))
    p.append(door(262, g - 30, 80, 112, fill="url(#pal-wood-light)"))
    for x in (140, 200, 328, 388):
        p.append(use("w-window", x, 350, .75))
    # herb planters and a bench of bandages
    p.append(path(f"M40 {g + 4}v-30h70v30z", "url(#pal-wood)"))
    p.append(path(blob(75, g - 34, 36, 18, random.Random(3)), "url(#pal-leaf)"))
    p.append(flowers(75, g - 48, 4, "#ffffff", 11))
    p.append(path(f"M430 {g + 2}v-30h60v30z", "url(#pal-wood-light)"))
    p.append(f'<ellipse cx="446" cy="{g - 34}" rx="14" ry="9" fill="url(#pal-cream)"/><ellipse cx="474" cy="{g - 34}" rx="14" ry="9" fill="url(#pal-cream)"/>')
    p.append(path(f"M452 {g - 48}h16v-10h-16z", "url(#pal-brew)"))
    d.add(finished("\n".join(p)))
    d.add(glows([(140, 352, 20, AMBER), (200, 352, 20, AMBER), (328, 352, 20, AMBER), (388, 352, 20, AMBER),
                 (262, 172, 30, TEAL), (460, g - 50, 16, TEAL)]))
    d.add(motes([(262, 110, 3), (140, 90, 2.5)]))
    return d


def observatory():
    doc = Doc(640, 540)
    doc.define(window_def())
    g = 514
    p = []
    p.append(ground_patch(320, g, 600))
    p.append(plinth(70, 570, g - 10, 60))
    # main stone drum
    p.append(wall(130, 510, g - 66, 300, fill="url(#pal-stone)", pattern="pal-masonry"))
    # dome with a slot and the telescope
    dome = "M110 306Q116 120 320 110Q524 120 530 306Q320 340 110 306Z"
    p.append(material(dome, "url(#pal-roof-blue)", "pal-shingles"))
    p.append(path("M290 116Q292 200 296 320h48q4-120 6-204z", "#1c1a48"))
    p.append(path("M282 252l150-170l26 22l-150 170z", "url(#pal-metal)"))
    p.append(path("M426 86l18-22l34 28l-18 22z", "url(#pal-gold)"))
    p.append(f'<ellipse cx="462" cy="80" rx="10" ry="16" transform="rotate(40 462 80)" fill="url(#pal-brew)"/>')
    p.append(path("M120 300Q320 344 520 300l4 18Q320 364 116 318z", "url(#pal-gold)"))
    # side annexes with lit windows
    for x0 in (30, 506):
        p.append(wall(x0, x0 + 104, g - 20, 380, fill="url(#pal-plaster)"))
        p.append(gable_roof(x0, x0 + 104, 384, 70, fill="url(#pal-roof)", over=14))
        p.append(use("w-window", x0 + 52, 440, .75))
    p.append(door(320, g - 62, 90, 120, fill="url(#pal-wood)"))
    for x in (196, 444):
        p.append(use("w-window", x, 400, .9))
    # star chart banner and orrery
    p.append(path("M170 300h60v70l-30-12l-30 12z", "url(#pal-velvet)"))
    p.append(path("M200 314l5 12 12 1-9 8 3 12-11-7-11 7 3-12-9-8 12-1z", "url(#pal-gold)"))
    p.append(f'<circle cx="560" cy="290" r="22" fill="url(#pal-gold)"/><ellipse cx="560" cy="290" rx="44" ry="14" fill="none" stroke="#e8eefc" stroke-width="3"/>')
    p.append(path("M560 312v56", "none", 'stroke="#4e2b2c" stroke-width="6"'))
    p.append(bush(50, g - 6, .8))
    p.append(bush(600, g - 6, .8, True))
    doc.add(finished("\n".join(p)))
    doc.add(glows([(196, 402, 24, AMBER), (444, 402, 24, AMBER), (82, 442, 20, AMBER), (558, 442, 20, AMBER),
                   (462, 80, 26, TEAL), (560, 290, 24, AMBER), (320, 460, 30, AMBER)]))
    doc.add(motes([(520, 40, 3), (580, 80, 2), (120, 70, 2.5), (380, 40, 2)], "#ffe08a"))
    return doc


ALL = [
    ("Buildings06/0.svg", manor, "Tallory Manor."),
    ("Buildings06/1.svg", apothecary, "Apothecary."),
    ("Buildings06/2.svg", lumber_workshop, "Lumber Workshop."),
    ("Buildings06/3.svg", stoneworks, "Stoneworks."),
    ("Buildings06/4.svg", greenhouse, "Moon Greenhouse."),
    ("Buildings06/5.svg", velvet_atelier, "Velvet Atelier."),
    ("Buildings06/6.svg", watchtower, "Watchtower."),
    ("Buildings06/7.svg", moonwell, "Moonwell."),
    ("Buildings06/8.svg", night_market, "Night Market."),
    ("Buildings06/9.svg", summoner, "Moon Summoner."),
    ("Mobile/summoner.svg", summoner, "Moon Summoner."),
    ("Buildings06/10.svg", formation_lodge, "Formation Lodge."),
    ("Durerovu0155/building-13.svg", lambda: hut(0), "Lantern Hut."),
    ("Durerovu0155/building-14.svg", lambda: hut(1), "Moon Hut."),
    ("Durerovu0155/building-15.svg", lambda: hut(2), "Star Hut."),
    ("Durerovu0155/building-16.svg", lambda: hut(3), "Crown Hut."),
    ("Durerovu0155/building-17.svg", infirmary, "Infirmary."),
    ("Shop016/observatory.svg", observatory, "Moonlit Observatory."),
]
