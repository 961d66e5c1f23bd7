"""The settlement's people: residents, keeper, guide and the Raven Warden, and the five sentinel forms.

A figure is drawn in its own frame with its feet on y = 0 and its middle on x = 0, about 390 units
tall, with the head in the upper 48 %. Every part of a figure overlaps its neighbour, so the whole
figure is one joined silhouette (the residents' loader keeps only the largest island of a cell).
"""
from kit import Doc, f, path, finished, glows, motes, crescent, highlight

AMBER, TEAL = "#ffbb4d", "#4fffd9"


def eye_defs():
    return ('<g id="w-eye"><ellipse rx="19" ry="24" fill="url(#pal-iris)"/><ellipse cy="-2" rx="10" ry="14" '
            'fill="#1b0d2e" stroke="none"/><g fill="#fff" stroke="none"><circle cx="-6" cy="-10" r="7"/>'
            '<circle cx="7" cy="9" r="3"/></g></g>\n'
            '<linearGradient id="w-iris-red" x2="0" y2="1"><stop offset=".25" stop-color="#2a0a1a"/>'
            '<stop offset="1" stop-color="#e0344a"/></linearGradient>\n'
            '<g id="w-eye-red"><ellipse rx="17" ry="21" fill="url(#w-iris-red)"/><ellipse cy="-2" rx="8" ry="12" '
            'fill="#1b0d2e" stroke="none"/><circle cx="-5" cy="-9" r="6" fill="#fff" stroke="none"/></g>\n'
            '<linearGradient id="w-iris-teal" x2="0" y2="1"><stop offset=".25" stop-color="#0b2a3a"/>'
            '<stop offset="1" stop-color="#3fe0c0"/></linearGradient>\n'
            '<g id="w-eye-teal"><ellipse rx="19" ry="24" fill="url(#w-iris-teal)"/><ellipse cy="-2" rx="10" ry="14" '
            'fill="#0b1a2e" stroke="none"/><g fill="#fff" stroke="none"><circle cx="-6" cy="-10" r="7"/>'
            '<circle cx="7" cy="9" r="3"/></g></g>\n'
            '<linearGradient id="w-fur-grey" x2=".6" y2="1"><stop offset="0" stop-color="#c7b9c9"/>'
            '<stop offset=".55" stop-color="#86718f"/><stop offset="1" stop-color="#47385a"/></linearGradient>\n'
            '<linearGradient id="w-raven" x2=".7" y2="1"><stop offset="0" stop-color="#5a5f9a"/>'
            '<stop offset=".5" stop-color="#2c2a5a"/><stop offset="1" stop-color="#141230"/></linearGradient>\n'
            '<linearGradient id="w-ghost" x2=".4" y2="1"><stop offset="0" stop-color="#f2fffd"/>'
            '<stop offset=".6" stop-color="#a8ebe6"/><stop offset="1" stop-color="#5fb0c8"/></linearGradient>\n'
            '<linearGradient id="w-porcelain" x2=".5" y2="1"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#d8cde6"/></linearGradient>\n'
            '<linearGradient id="w-hair-auburn" x2=".7" y2="1"><stop offset="0" stop-color="#f08a4a"/>'
            '<stop offset="1" stop-color="#8e2f3a"/></linearGradient>\n'
            '<linearGradient id="w-hair-dark" x2=".7" y2="1"><stop offset="0" stop-color="#4a4f8a"/>'
            '<stop offset="1" stop-color="#151334"/></linearGradient>\n'
            '<linearGradient id="w-hair-silver" x2=".7" y2="1"><stop offset="0" stop-color="#f4f2ff"/>'
            '<stop offset="1" stop-color="#8f8fc0"/></linearGradient>\n'
            '<linearGradient id="w-hair-brown" x2=".7" y2="1"><stop offset="0" stop-color="#b7784a"/>'
            '<stop offset="1" stop-color="#4e2b2c"/></linearGradient>')


def face(cx, cy, eye="w-eye", gap=46, s=0.8, mouth="smile", blush=True, turn=0, brows=None, arch=0):
    """Eyes, brows, blush and mouth of a big-headed storybook face centred on (cx, cy); brows is their
    colour (none without), arch tilts them (positive frowns)."""
    x = cx + turn
    out = []
    if brows:
        by = cy - 30 * s / .8
        for side in (-1, 1):
            ex = x + side * gap / 2 + (turn * .2 if side > 0 else 0)
            out.append(f'<path d="M{f(ex - side * 12)} {f(by + side * 0 + arch * (1 if side < 0 else 1) * -0)}'
                       f'q{f(side * 12)} {f(-7 + arch)} {f(side * 24)} {f(arch * 1.5)}" fill="none" stroke="{brows}" '
                       f'stroke-width="4.5"/>')
    out += [f'<use href="#{eye}" transform="translate({f(x - gap / 2)} {f(cy)}) scale({s})"/>',
           f'<use href="#{eye}" transform="translate({f(x + gap / 2 + turn * .2)} {f(cy)}) scale({s})"/>']
    if blush:
        out.append(f'<g fill="#ff7d7d" opacity=".45" stroke="none"><ellipse cx="{f(x - gap / 2 - 18)}" cy="{f(cy + 26)}" '
                   f'rx="12" ry="6"/><ellipse cx="{f(x + gap / 2 + 18)}" cy="{f(cy + 26)}" rx="12" ry="6"/></g>')
    my = cy + 36
    if mouth == "smile":
        out.append(f'<path d="M{f(x - 9)} {f(my)}q9 9 18 0" fill="none"/>')
    elif mouth == "fangs":
        out.append(f'<path d="M{f(x - 11)} {f(my)}q11 8 22 0" fill="none"/>'
                   f'<path d="M{f(x - 7)} {f(my + 3)}l2 7l3-6zM{f(x + 7)} {f(my + 3)}l-2 7l-3-6z" fill="#fff" stroke-width="1.2"/>')
    elif mouth == "open":
        out.append(f'<path d="M{f(x - 9)} {f(my - 2)}q9 16 18 0z" fill="#6a2440"/>')
    elif mouth == "line":
        out.append(f'<path d="M{f(x - 8)} {f(my)}h16" fill="none"/>')
    return "".join(out)


def boots(fill="url(#pal-wood)", spread=26, w=34):
    return (path(f"M{-spread - w / 2} -48l4 40q-8 8 0 8h{w}q6-2 2-10l-4-38z", fill)
            + path(f"M{spread - w / 2} -48l4 40q-4 8 2 8h{w}q6-2 0-10l-4-38z", fill))


def robe(top=-214, hem=-36, wt=58, wb=96, fill="url(#pal-roof)", flare=10):
    """A bell-shaped garment from the shoulders (top) to the hem."""
    return path(f"M{-wt} {top}Q{-wb + 10} {top + 60} {-wb} {hem}q{wb / 2} {flare + 10} {wb} 0q{wb / 2} {flare + 10} {wb} 0"
                f"Q{wb - 10} {top + 60} {wt} {top}Q0 {top - 16} {-wt} {top}Z", fill)


def arm(side, top=-200, length=110, fill="url(#pal-roof)", hand="url(#pal-skin)", raise_=0):
    """A sleeve hanging from the shoulder with a hand at its end; side -1 left, 1 right."""
    sx = side * 52
    ex, ey = side * 84, top + length - raise_
    sleeve = path(f"M{sx} {top}Q{side * 96} {top + 20} {ex + side * 6} {ey - 10}l{-side * 30} 10Q{side * 50} {top + 50} {sx - side * 20} {top + 24}z", fill)
    return sleeve + f'<circle cx="{f(ex - side * 8)}" cy="{f(ey)}" r="16" fill="{hand}"/>'


def head(cy=-290, r=86, fill="url(#pal-skin)", ears=None):
    out = ""
    if ears == "round":
        out += f'<ellipse cx="{-r + 4}" cy="{cy + 8}" rx="16" ry="20" fill="{fill}"/><ellipse cx="{r - 4}" cy="{cy + 8}" rx="16" ry="20" fill="{fill}"/>'
    elif ears == "pointed":
        out += path(f"M{-r + 10} {cy - 4}l-36 -30l20 50zM{r - 10} {cy - 4}l36 -30l-20 50z", fill)
    out += path(f"M{-r} {cy}Q{-r} {cy - r * 1.05} 0 {cy - r}Q{r} {cy - r * 1.05} {r} {cy}Q{r * .92} {cy + r * .95} 0 {cy + r * .92}"
                f"Q{-r * .92} {cy + r * .95} {-r} {cy}Z", fill)
    return out


def fringe(fill, cy=-290, r=86, parts=4, depth=34, side=0):
    """Bangs over the forehead: scallops of hair from temple to temple (side sweeps them)."""
    top = cy - r * .98
    d = f"M{-r * .98} {cy - 8}Q{-r * .9} {top} 0 {top - 4}Q{r * .9} {top} {r * .98} {cy - 8}"
    w = 2 * r * .98 / parts
    for i in range(parts):
        x1 = r * .98 - w * (i + 1)
        d += f"Q{x1 + w * .5 + side} {cy - r * .5 + depth * (.6 if i % 2 else 1)} {x1} {cy - r * .62}"
    return path(d + "Z", fill)


def curls(x, cy, fill, n=3, r=16):
    return "".join(f'<circle cx="{f(x + (i % 2) * 6)}" cy="{f(cy + i * r * 1.5)}" r="{f(r)}" fill="{fill}"/>'
                   for i in range(n))


def neck(fill="url(#pal-skin)"):
    return path("M-20 -226h40v26h-40z", fill)


# ---------------------------------------------------------------- the nine people of the residents sheet

def rowan():
    p = [boots("url(#pal-wood)"),
         robe(fill="url(#pal-cloth-teal)"),
         path("M-96 -40q48 24 96 0q48 24 96 0l-4 -16q-44 20 -92 0q-48 20 -92 0z", "url(#pal-roof)"),
         path("M-44 -200h88l-6 30h-76z", "url(#pal-wood)"),
         arm(-1, fill="url(#pal-cloth-teal)"), arm(1, fill="url(#pal-cloth-teal)", raise_=40),
         # potion held up in the right hand
         path("M76 -160h16v16a22 22 0 1 1 -16 0z", "url(#pal-brew)"),
         path("M74 -166h20v-8h-20z", "url(#pal-wood)"),
         neck(),
         path("M-96 -300q-10 80 20 120q10-40 10-90zM96 -300q10 80-20 120q-10-40-10-90z", "url(#w-hair-auburn)"),
         head(),
         fringe("url(#w-hair-auburn)", parts=5, depth=30, side=6),
         face(0, -272, brows="#8e2f3a"),
         # a crooked witch hat with a band and a crescent buckle
         path("M-130 -336q130 -40 260 0q-40 26-130 26q-90 0-130-26z", "url(#pal-roof)"),
         path("M-70 -340q10-50 40-76q30-26 80-30q-38 16-42 50q-4 26 40 56q-60 20-118 0z", "url(#pal-roof)"),
         path("M-72 -344q66 14 124 0l4 14q-66 16-130 0z", "url(#pal-gold)"),
         crescent(-6, -350, 8, "#fffbe8")]
    return finished("".join(p)), [(86, -130, 26, TEAL)]


def lucien():
    p = [boots("#1c1830"),
         # cape behind
         path("M-60 -220Q-130 -120 -120 -26q60 18 120 6q60 12 120-6Q130 -120 60 -220z", "#2a1838"),
         path("M-60 -220Q-118 -120 -106 -34q30 8 50 4L-40 -200z", "#8e1f3a"),
         path("M-40 -48h30l4-40h-38zM10 -48h30l-4-40h-30z", "#2c2a5a"),
         robe(top=-214, hem=-80, wt=48, wb=60, fill="url(#w-hair-dark)", flare=0),
         path("M-14 -210h28l-14 70z", "url(#pal-cream)"),
         path("M-10 -180l10 8l10-8l-10 -8z", "#e0344a"),
         arm(-1, fill="url(#w-hair-dark)", hand="url(#pal-skin-pale)"),
         arm(1, fill="url(#w-hair-dark)", hand="url(#pal-skin-pale)", raise_=20),
         # rapier held low in the right hand
         path("M80 -112l70 90l-6 4l-70-88z", "url(#pal-metal)"),
         path("M66 -118q14-14 28 0q-14 14-28 0z", "url(#pal-gold)"),
         # high collar
         path("M-70 -214q-30-40-20-86l50 60zM70 -214q30-40 20-86l-50 60z", "#8e1f3a"),
         neck("url(#pal-skin-pale)"),
         head(fill="url(#pal-skin-pale)", ears="pointed"),
         path("M-90 -300q0-80 90-80q90 0 90 80q-30-40-60-36l-30 34l-30-34q-30-4-60 36z", "url(#w-hair-dark)"),
         face(0, -282, eye="w-eye-red", mouth="fangs", brows="#151334", arch=4),
         highlight("M-60 -350q30-22 60-20", "#c8ccff", .45, 4)]
    return finished("".join(p)), [(110, -60, 16, "#e8eefc")]


def bram():
    fur = "url(#w-fur-grey)"
    p = [boots("url(#pal-wood)", spread=30, w=40),
         robe(top=-210, hem=-40, wt=66, wb=100, fill=fur, flare=6),
         # overalls with a pocket
         path("M-66 -150h132l20 110q-86 20-172 0z", "url(#pal-roof-blue)"),
         path("M-50 -150l10 -60M50 -150l-10 -60", "none", 'stroke="#222d70" stroke-width="10"'),
         path("M-22 -120h44v36h-44z", "url(#pal-roof-blue)"),
         arm(-1, fill=fur, hand=fur), arm(1, fill=fur, hand=fur, raise_=30),
         # big wrench
         path("M70 -150l40 -80l10 4l-38 82z", "url(#pal-metal)"),
         path("M104 -236q-8-22 10-30l4 14l12 4l6-12q16 12 4 30z", "url(#pal-metal)"),
         neck(fur),
         # wolf head: ears, ruff, muzzle
         path("M-80 -330l-14-70l52 40zM80 -330l14-70l-52 40z", fur),
         path("M-72 -348l-6-34l26 22zM72 -348l6-34l-26 22z", "#542441"),
         path("M-96 -270q-12 60 40 70l56 10l56-10q52-10 40-70z", fur),
         head(fill=fur, r=84),
         path("M-90 -300l-30 20l26 4l-22 22l30-4M90 -300l30 20l-26 4l22 22l-30-4", fur),
         path("M-46 -262q-4-30 20-40h52q24 10 20 40q-6 44-46 50q-40-6-46-50z", "url(#pal-cream)"),
         path("M-16 -300q16-10 32 0q-2 16-16 18q-14-2-16-18z", "#2c1230"),
         path("M-8 -296q6-3 10 0", "none", 'stroke="#fff" stroke-width="2"'),
         face(0, -320, gap=70, s=.62, mouth="none", blush=False),
         path("M-22 -252q22 16 44 0M0 -282v26", "none"),
         path("M-14 -250l4 10l4-8zM14 -250l-4 10l-4-8z", "#fff", 'stroke-width="1.2"'),
         path("M-20 -368l10-26l10 20l10-24l10 28", fur),
         path("M-64 -348q20-12 36-2M28 -350q20-10 36 2", "none", 'stroke="#3a2040" stroke-width="5"')]
    return finished("".join(p)), []


def grit():
    stone = "url(#pal-stone)"
    p = [  # bat wings behind
         path("M-40 -220q-80-80-150-60q30 30 10 60q30 0 30 40q30-20 60 10z", "url(#pal-stone-warm)"),
         path("M40 -220q80-80 150-60q-30 30-10 60q-30 0-30 40q-30-20-60 10z", "url(#pal-stone-warm)"),
         path("M-170 -270q40 40 80 50M170 -270q-40 40-80 50", "none", 'opacity=".6"'),
         boots(stone, spread=30, w=42),
         robe(top=-200, hem=-40, wt=70, wb=96, fill=stone, flare=0),
         path("M-40 -150q40 20 80 0v70q-40 14-80 0z", "url(#pal-stone-warm)"),
         path("M-30 -128q30 10 60 0M-30 -104q30 10 60 0", "none", 'opacity=".5"'),
         arm(-1, fill=stone, hand=stone), arm(1, fill=stone, hand=stone, raise_=24),
         # rune stone held in the right hand
         path("M62 -150l30-16l24 20l-6 34l-34 8l-18-24z", "url(#pal-stone-warm)"),
         path("M84 -142l6 20l8-18", "none", f'stroke="{TEAL}" stroke-width="3"'),
         neck(stone),
         head(fill=stone, ears="pointed", r=84),
         path("M-50 -362q-20-30-10-56q20 20 30 46zM50 -362q20-30 10-56q-20 20-30 46z", "url(#pal-stone-warm)"),
         path("M-70 -250q-8 30 14 40M70 -250q8 30-14 40M-30 -350q30 10 60 0", "none", 'opacity=".45"'),
         face(0, -286, eye="w-eye-teal", gap=54, s=.72, mouth="smile", blush=False),
         path("M-44 -318l30 8M44 -318l-30 8", "none", 'stroke-width="6"')]
    return finished("".join(p)), [(96, -136, 18, TEAL)]


def wisp():
    p = [  # floating ghost body with a wavy tail; a book held in front
         path("M-96 -230Q-110 -110 -80 -60q16 20 30 0q20 26 40 4q22 30 44 4q20 20 36-6q20 -10 20-60Q120 -160 96 -230z", "url(#w-ghost)"),
         path("M-96 -240q-40 40-30 100q10-10 28-8zM96 -240q40 40 30 100q-10-10-28-8z", "url(#w-ghost)"),
         path("M-60 -170h120l-6 66h-108z", "url(#pal-velvet)"),
         path("M0 -170v66", "none", 'stroke="#2a1838" stroke-width="4"'),
         path("M-50 -160h44M-50 -146h40M10 -160h44M14 -146h40", "none", 'stroke="#f0c8ff" stroke-width="2"'),
         '<circle cx="-66" cy="-136" r="16" fill="url(#w-ghost)"/><circle cx="66" cy="-136" r="16" fill="url(#w-ghost)"/>',
         head(fill="url(#w-ghost)", r=90, cy=-296),
         path("M-30 -376q30-40 70-20q-30 4-40 30z", "url(#w-ghost)"),
         face(0, -288, eye="w-eye-teal"),
         # round spectacles
         '<circle cx="-23" cy="-288" r="24" fill="none" stroke="#c8a36a" stroke-width="3.5"/>'
         '<circle cx="23" cy="-288" r="24" fill="none" stroke="#c8a36a" stroke-width="3.5"/>'
         '<path d="M-1 -290h2" fill="none" stroke="#c8a36a" stroke-width="3"/>']
    return finished("".join(p), ink="#1d3a55"), [(0, -150, 40, TEAL)]


def odette():
    p = [boots("url(#pal-velvet)", spread=22, w=30),
         path("M-18 -60h12v20h-12zM6 -60h12v20h-12z", "url(#w-porcelain)"),
         robe(top=-210, hem=-54, wt=50, wb=106, fill="url(#pal-velvet)", flare=14),
         path("M-106 -54q53 24 106 0q53 24 106 0l-4 -14q-50 22 -102 0q-50 22 -102 0z", "url(#pal-cream)"),
         path("M-30 -210h60l-8 70h-44z", "url(#pal-cream)"),
         path("M-20 -190h40M-16 -170h32M-12 -150h24", "none", 'stroke="#c065c8" stroke-width="3"'),
         # wind-up key at the back
         path("M70 -190h40v10h-40z", "url(#pal-gold)"),
         path("M110 -206q20 0 20 16t-20 16zM110 -200v20", "url(#pal-gold)"),
         arm(-1, fill="url(#pal-velvet)", hand="url(#w-porcelain)"), arm(1, fill="url(#pal-velvet)", hand="url(#w-porcelain)"),
         neck("url(#w-porcelain)"),
         path("M-94 -290q-30 60-6 120q24 10 30-20q-20-50 0-90zM94 -290q30 60 6 120q-24 10-30-20q20-50 0-90z", "url(#w-hair-silver)"),
         head(fill="url(#w-porcelain)"),
         fringe("url(#w-hair-silver)", parts=6, depth=22),
         curls(-96, -250, "url(#w-hair-silver)"), curls(90, -250, "url(#w-hair-silver)"),
         path("M-84 -250q-4 10 6 16M84 -250q4 10-6 16M-24 -232l-10 24M24 -232l10 24", "none", 'opacity=".35"'),
         face(0, -282, mouth="smile", brows="#8f8fc0"),
         # a bonnet bow
         path("M52 -350q-30-40-56-20q10 30 56 20zM52 -350q20-44 50-30q-6 32-50 30z", "url(#pal-velvet)"),
         path("M52 -350l-20 40l14-4l8 12zM52 -350l16 40l-14-2z", "url(#pal-velvet)"),
         '<circle cx="52" cy="-350" r="10" fill="url(#pal-gold)"/>']
    return finished("".join(p)), []


def keeper():
    """The player's keeper, turned towards the right: cloak, satchel and a lantern held forward."""
    t = 14
    p = [boots("url(#pal-wood)"),
         path("M-70 -214Q-124 -110 -110 -36q50 16 90 4L-30 -200z", "url(#pal-roof-teal)"),
         robe(top=-214, hem=-44, wt=54, wb=78, fill="url(#pal-wood-light)", flare=4),
         path("M-54 -200l100 120l12-8l-96-118z", "url(#pal-wood)"),
         path("M20 -120h46v40h-46z", "url(#pal-wood)"),
         path("M-60 -110h120v14h-120z", "url(#pal-wood)"),
         path("M-10 -110h20v14h-20z", "url(#pal-gold)"),
         arm(-1, fill="url(#pal-roof-teal)"),
         arm(1, fill="url(#pal-wood-light)", raise_=36),
         # lantern held forward
         path("M84 -148v-12", "none", 'stroke-width="3"'),
         path("M70 -146h28l-4 36h-20z", "url(#pal-lamp)"),
         path("M66 -148q18-16 36 0zM68 -110h32v6h-32z", "url(#pal-metal)"),
         neck(),
         head(),
         fringe("url(#w-hair-brown)", parts=4, depth=26, side=14),
         path("M-90 -300q-20 50 0 70q10-30 8-60z", "url(#w-hair-brown)"),
         path("M40 -372q30-30 60-10q-30 0-40 20z", "url(#w-hair-brown)"),
         face(0, -272, turn=t, brows="#4e2b2c"),
         # a traveller's hood folded on the shoulders
         path("M-70 -214q70 30 140 0q10 16-4 24q-66 20-132 0q-14-8-4-24z", "url(#pal-roof-teal)")]
    return finished("".join(p)), [(84, -128, 30, AMBER)]


def vesper():
    p = [  # long night gown with stars; a moon staff
         path("M-60 -214Q-110 -110 -120 -6q120 16 240 0Q110 -110 60 -214Q0 -230 -60 -214Z", "url(#pal-roof-blue)"),
         path("M-80 -100l6 4l-6 4l-6-4zM40 -60l6 4l-6 4l-6-4zM70 -140l5 3l-5 3l-5-3zM-30 -40l5 3l-5 3l-5-3z", "#fff0a8", 'stroke="none"'),
         path("M-40 -214h80l-10 60h-60z", "url(#pal-velvet)"),
         path("M-120 -6q120 16 240 0l-4-16q-116 14-232 0z", "url(#pal-gold)"),
         arm(-1, fill="url(#pal-roof-blue)"), arm(1, fill="url(#pal-roof-blue)", raise_=50),
         neck(),
         path("M-96 -300q-30 120 0 160q30-30 20-90zM96 -300q30 120 0 160q-30-30-20-90z", "url(#w-hair-dark)"),
         head(),
         fringe("url(#w-hair-dark)", parts=2, depth=20),
         face(0, -272, mouth="smile", brows="#151334"),
         highlight("M-50 -356q40-20 80-6", "#c8ccff", .45, 4),
         '<circle cx="-84" cy="-250" r="6" fill="url(#pal-gold)"/><circle cx="84" cy="-250" r="6" fill="url(#pal-gold)"/>',
         path("M100 -190l8-4l4 194h-10z", "url(#pal-wood)"),
         path("M82 -150q24-10 40 0l-6 12q-14-6-28 0z", "url(#pal-gold)"),
         crescent(108, -226, 24, "url(#pal-moon)"),
         # star tiara
         path("M-50 -364q50-20 100 0l-4 10q-46-16-92 0z", "url(#pal-gold)"),
         path("M0 -396l7 17 18 1-14 11 5 18-16-10-16 10 5-18-14-11 18-1z", "url(#pal-gold)")]
    return finished("".join(p)), [(110, -220, 30, "#fff0a8"), (0, -378, 20, AMBER)]


def raven_warden(s=1.0):
    p = [  # feather cloak
         path("M-70 -220Q-150 -120 -130 -10l26-14l14 20l20-16l20 18l20-16l30 16l30-16l20 16l20-18l20 16l14-20l26 14Q150 -120 70 -220z", "url(#w-raven)"),
         boots("#1c1830", spread=28, w=38),
         robe(top=-214, hem=-50, wt=60, wb=76, fill="url(#pal-metal)", flare=0),
         path("M-60 -200q60 30 120 0l-6 60q-54 20-108 0z", "url(#w-raven)"),
         path("M-30 -130h60l-6 60h-48z", "url(#pal-metal)"),
         path("M-12 -112l12-16l12 16l-12 16z", "url(#pal-gold)"),
         arm(-1, fill="url(#w-raven)", hand="url(#pal-metal)"),
         arm(1, fill="url(#w-raven)", hand="url(#pal-metal)", raise_=30),
         # halberd
         path("M78 -140l8-210h8l2 350h-10z", "url(#pal-wood)"),
         path("M92 -350q50 10 46 60q-20-20-46-22z", "url(#pal-metal)"),
         path("M88 -370l6-30l6 30z", "url(#pal-metal)"),
         neck("url(#w-raven)"),
         # raven helm with a beak
         head(fill="url(#w-raven)", r=86),
         # a crest of swept-back feathers
         path("M-40 -364q-20-50 20-80q-4 34 16 50zM-6 -372q10-54 56-66q-18 28-10 60zM26 -360q36-34 74-24q-30 10-40 36z", "url(#w-raven)"),
         highlight("M-30 -380q0-30 14-46M4 -384q10-30 36-44", "#8f9ad8", .6, 3),
         # the raven's long, hooked beak
         path("M-34 -272q34-18 68 0q-6 30-28 70q-6 10-12 0q-22-40-28-70z", "url(#pal-metal)"),
         path("M-34 -272q34-18 68 0q-34 8-68 0z", "url(#pal-gold)"),
         highlight("M-22 -262q10 24 18 48", "#ffffff", .6, 3),
         path("M-60 -300q20-14 40 0q-20 10-40 0zM20 -300q20-14 40 0q-20 10-40 0z", "url(#pal-lamp)"),
         path("M-70 -316l44 10M70 -316l-44 10", "none", 'stroke-width="5"')]
    return finished("".join(p)), [(-40, -300, 16, AMBER), (40, -300, 16, AMBER), (112, -320, 20, "#e8eefc")]


RESIDENTS = [rowan, lucien, bram, grit, wisp, odette, keeper, vesper, raven_warden]
CELL_W, CELL_H = 400, 440


def residents_sheet():
    """3 x 3 cells, row-major from the top; transparent rows between the rows of figures."""
    doc = Doc(CELL_W * 3, CELL_H * 3)
    doc.define(eye_defs())
    for i, draw in enumerate(RESIDENTS):
        col, row = i % 3, i // 3
        body, lights = draw()
        x, y = col * CELL_W + CELL_W / 2, row * CELL_H + CELL_H - 14
        if draw is wisp:
            y -= 16
        doc.add(f'<g transform="translate({f(x)} {f(y)}) scale(.92)">{body}'
                f'{glows([(a, b, r, c) for a, b, r, c in lights], .32)}</g>')
    return doc


def raven_sprite():
    doc = Doc(440, 470, (-220, -460, 440, 470))
    doc.define(eye_defs())
    body, lights = raven_warden()
    doc.add(body, glows(lights, .4), motes([(-150, -380, 3), (160, -120, 2.5)], "#ffe08a"))
    return doc


# ---------------------------------------------------------------- sentinels

def sentinel(tier, marching):
    """A sentinel of one of the five forms, standing or marching (legs apart, spear forward)."""
    metal = ("url(#pal-wood-light)", "url(#pal-metal)", "url(#pal-metal)", "url(#pal-roof-blue)", "url(#pal-gold)")[tier]
    cloth = ("url(#pal-cloth-teal)", "url(#pal-roof-blue)", "url(#pal-roof)", "url(#pal-velvet)", "url(#pal-roof-plum)")[tier]
    p = []
    if tier >= 2:
        p.append(path("M-56 -210Q-120 -110 -100 -30q50 14 100 6q50 8 100-6Q120 -110 56 -210z", cloth))
    if marching:
        p.append(path("M-40 -60l-30 52q-6 10 6 10h32l4-12l16-40zM20 -70l44 44q4 12-6 14h-34l-2-10l-26-30z", "url(#pal-wood)"))
    else:
        p.append(boots("url(#pal-wood)"))
    p.append(robe(top=-214, hem=-50, wt=56, wb=70, fill=cloth, flare=0))
    p.append(path("M-56 -206q56 26 112 0l-6 80q-50 18-100 0z", metal))
    p.append(path("M-40 -180q40 14 80 0", "none", 'opacity=".5"'))
    # shield on the left arm
    shield = "M-120 -190q36-16 70 0q4 70-35 100q-39-30-35-100z"
    p.append(path(shield, metal))
    emblem_x, emblem_y = -85, -150
    if tier == 0:
        p.append(path(f"M{emblem_x - 8} {emblem_y - 12}h16l-3 22h-10z", "url(#pal-lamp)"))
    elif tier == 1:
        p.append(crescent(emblem_x, emblem_y - 12, 12, "url(#pal-moon)"))
    elif tier == 2:
        p.append(path(f"M{emblem_x} {emblem_y - 20}l14 20l-14 20l-14-20z", "url(#pal-metal)"))
    elif tier == 3:
        p.append(path(f"M{emblem_x} {emblem_y - 22}l6 14 15 1-11 9 4 15-14-8-14 8 4-15-11-9 15-1z", "url(#pal-gold)"))
    else:
        p.append(path(f"M{emblem_x - 18} {emblem_y + 6}l-4-24 11 10 11-18 11 18 11-10-4 24z", "url(#pal-gold)"))
    # spear arm: held upright standing, forward when marching
    p.append(arm(1, fill=cloth, raise_=20))
    if marching:
        p.append(path("M20 -40l140 -200l8 6l-140 200z", "url(#pal-wood)"))
        p.append(path("M160 -244l24 -30l-4 40z", "url(#pal-metal)"))
    else:
        p.append(path("M82 -10l6-330h8l4 330z", "url(#pal-wood)"))
        p.append(path("M84 -340l8-40l8 40z", "url(#pal-metal)"))
    p.append(neck())
    p.append(head(r=80))
    p.append(face(6 if marching else 0, -282, s=.72, gap=42, mouth="line" if tier >= 2 else "smile", turn=10 if marching else 0))
    # helmets grow grander with the form
    helm = ("M-84 -300q4-80 84-84q80 4 84 84q-84-30-168 0z",) * 5
    p.append(path(helm[tier], metal))
    p.append(path("M-86 -300q86-24 172 0l-2 12q-84-22-168 0z", cloth))
    if tier >= 1:
        p.append(path("M-6 -384l6-30l6 30z", metal))
    if 2 <= tier < 4:
        p.append(path("M0 -410q40-30 60 10q-30-14-56 4z", "url(#pal-velvet)"))
    if tier >= 3:
        p.append(path("M-84 -310q-30-20-30-60q20 20 34 30zM84 -310q30-20 30-60q-20 20-34 30z", "url(#pal-gold)"))
    if tier == 0:
        # the recruit's own lantern, hanging at the belt
        p.append(path("M34 -120v14", "none", 'stroke-width="3"'))
        p.append(path("M22 -106h24l-4 30h-16z", "url(#pal-lamp)"))
        p.append(path("M18 -108q16-14 32 0zM22 -76h24v6h-24z", "url(#pal-metal)"))
    if tier == 4:
        p.append(path("M-40 -372l-6-40 20 16 26-30 26 30 20-16-6 40q-40-10-80 0z", "url(#pal-gold)"))
        for x in (-22, 0, 22):
            p.append(f'<circle cx="{x}" cy="{-384 if x else -390}" r="5" fill="{TEAL if x else "#f5a6e0"}"/>')
    lights = [(-85, -150, 20, AMBER if tier != 1 else TEAL)] + ([(34, -90, 24, AMBER)] if tier == 0 else [])
    return finished("".join(p)), lights


def sentinel_sheet(tier):
    doc = Doc(640, 440, (0, 0, 880, 605))
    doc.define(eye_defs())
    ground = 605 * .92
    for i, marching in enumerate((False, True)):
        body, lights = sentinel(tier, marching)
        doc.add(f'<g transform="translate({220 + 440 * i} {f(ground)}) scale(1.08)">{body}{glows(lights, .35)}</g>')
    return doc


ALL = [("Mobile/residents.svg", residents_sheet, "The nine people of the settlement, 3 x 3."),
       ("Sprites/Characters/raven_warden_boss.svg", raven_sprite, "The Raven Warden.")] + [
    (f"Durerovu0155/sentinel-{t + 1}.svg", (lambda t=t: sentinel_sheet(t)), "A sentinel form: standing, marching.")
    for t in range(5)]
