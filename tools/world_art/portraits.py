"""Profile photos of the keepers who hold the practice tallorys: head and shoulders under a night sky, one keeper
each, drawn with the figure kit so that they read as people of the same realm as the residents.

The server carries the baked photos and gives one to each practice tallory, so that their cards and march rows show
their own keeper rather than the default portrait. The sources are written to assets/portraits/ (not assets/art/,
since the game itself never loads them).
"""
import os

from kit import Doc, f, path, finished, highlight, crescent, motes, ROOT
from figures import eye_defs, face, head, fringe, neck, curls

OUT = os.path.join(ROOT, "assets", "portraits")
SIZE = 256
VIEW = (-150, -430, 300, 300)


def sky(tint):
    """The photo's backdrop: the night sky with a low moon glow behind the head."""
    x, y, w, h = VIEW
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#pal-night)"/>'
            f'<circle cx="0" cy="-300" r="130" fill="{tint}" opacity=".32"/>'
            f'<circle cx="0" cy="-300" r="92" fill="{tint}" opacity=".28"/>'
            + crescent(104, -392, 16, "url(#pal-moon)")
            + motes([(-118, -396, 2.5), (-92, -350, 1.8), (120, -330, 2), (-126, -300, 1.6)], "#ffe08a"))


def shoulders(fill, trim):
    """A cloak over the shoulders, cut by the photo's lower edge, with a clasp."""
    return (path("M-150 -110Q-150 -190 -74 -214Q0 -236 74 -214Q150 -190 150 -110z", fill)
            + path("M-74 -214Q0 -180 74 -214l8 14Q0 -164 -82 -200z", trim)
            + '<circle cx="0" cy="-186" r="11" fill="url(#pal-gold)"/>')


def hollow():
    """A ranger in a teal hood, auburn hair at her cheeks."""
    return [shoulders("url(#pal-cloth-teal)", "url(#pal-wood)"), neck(),
            path("M-118 -240Q-130 -360 0 -392Q130 -360 118 -240q-20 10-30 0q8-100-88-110q-96 10-88 110q-10 10-30 0z",
                 "url(#pal-roof-teal)"),
            path("M-92 -300q-12 70 16 104q12-40 12-90zM92 -300q12 70-16 104q-12-40-12-90z", "url(#w-hair-auburn)"),
            head(), fringe("url(#w-hair-auburn)", parts=5, depth=30, side=6),
            face(0, -272, brows="#8e2f3a"),
            highlight("M-70 -350q50-30 110-12", "#bff6ee", .4, 4)]


def mire():
    """A marsh warden with pointed ears, dark hair and a plum mantle."""
    return [shoulders("url(#pal-roof-plum)", "url(#pal-gold)"), neck("url(#pal-skin-pale)"),
            path("M-96 -300q-26 110 6 150q24-40 18-100zM96 -300q26 110-6 150q-24-40-18-100z", "url(#w-hair-dark)"),
            head(fill="url(#pal-skin-pale)", ears="pointed"),
            fringe("url(#w-hair-dark)", parts=3, depth=24, side=-10),
            face(0, -276, eye="w-eye-teal", mouth="line", brows="#151334", arch=2),
            highlight("M-54 -356q36-20 76-10", "#c8ccff", .45, 4)]


def fen():
    """A herb gatherer with silver braids and a crown of leaves."""
    return [shoulders("url(#pal-leaf-dark)", "url(#pal-cream)"), neck(),
            curls(-98, -262, "url(#w-hair-silver)", n=4, r=15), curls(92, -262, "url(#w-hair-silver)", n=4, r=15),
            head(), fringe("url(#w-hair-silver)", parts=6, depth=22),
            face(0, -278, mouth="smile", brows="#8f8fc0"),
            path("M-86 -342q86-40 172 0l-6 14q-80-34-160 0z", "url(#pal-leaf)"),
            '<g stroke-width="1.5">'
            + "".join(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="13" ry="7" fill="url(#pal-leaf)" '
                      f'transform="rotate({r} {f(x)} {f(y)})"/>'
                      for x, y, r in [(-64, -346, -30), (-30, -362, -12), (8, -368, 6), (44, -358, 20), (72, -340, 34)])
            + '</g><circle cx="-12" cy="-366" r="7" fill="url(#pal-blossom)"/>']


def crag():
    """A quarry captain in a round iron helm, brown hair below it."""
    return [shoulders("url(#pal-metal)", "url(#pal-stone-warm)"),
            path("M-100 -196q100 36 200 0l12 26q-112 40-224 0z", "url(#pal-metal)"), neck(),
            path("M-94 -290q-10 50 8 80q10-30 8-70zM94 -290q10 50-8 80q-10-30-8-70z", "url(#w-hair-brown)"),
            head(),
            face(0, -266, mouth="smile", brows="#4e2b2c", arch=3),
            path("M-100 -306Q-100 -400 0 -404Q100 -400 100 -306q-100-22-200 0z", "url(#pal-metal)"),
            path("M-104 -312q104-24 208 0l4 18q-108-26-216 0z", "url(#pal-gold)"),
            path("M-6 -404h12v-22h-12z", "url(#pal-gold)"),
            highlight("M-60 -370q40-24 90-14", "#ffffff", .5, 4)]


def vale():
    """A hill lord with brown curls and a gold circlet."""
    return [shoulders("url(#pal-velvet)", "url(#pal-gold)"), neck(),
            curls(-94, -300, "url(#w-hair-brown)", n=3, r=18), curls(88, -300, "url(#w-hair-brown)", n=3, r=18),
            head(), fringe("url(#w-hair-brown)", parts=4, depth=28, side=10),
            face(0, -274, mouth="smile", brows="#4e2b2c"),
            path("M-80 -344q80-26 160 0l-4 12q-76-22-152 0z", "url(#pal-gold)"),
            path("M0 -368l8 16l-8 8l-8-8z", "url(#pal-glass)")]


def tor():
    """A mountain hermit in a grey fur hood, silver-bearded."""
    return [shoulders("url(#w-fur-grey)", "url(#pal-wood)"), neck(),
            path("M-124 -230Q-140 -380 0 -406Q140 -380 124 -230q-22 12-34 0q6-96-90-106q-96 10-90 106q-12 12-34 0z",
                 "url(#w-fur-grey)"),
            head(),
            path("M-66 -254q-6 70 66 84q72-14 66-84q-30 20-66 18q-36 2-66-18z", "url(#w-hair-silver)"),
            face(0, -286, mouth="line", brows="#e8e6f4", blush=False),
            path("M-30 -262q30 8 60 0", "none", 'stroke="#8f8fc0" stroke-width="5"')]


# In the order of the practice tallorys the server seeds.
KEEPERS = [("hollow", hollow, "#7fe0d2"), ("mire", mire, "#b48cff"), ("fen", fen, "#9be07f"),
           ("crag", crag, "#ffbb4d"), ("vale", vale, "#ff9a8c"), ("tor", tor, "#c8d8ff")]


def portrait(draw, tint):
    doc = Doc(SIZE, SIZE, VIEW)
    doc.define(eye_defs())
    doc.add(sky(tint), finished("".join(draw())))
    return doc


def write(only=""):
    written = []
    for name, draw, tint in KEEPERS:
        rel = f"practice-{name}.svg"
        if only not in rel:
            continue
        path_ = os.path.join(OUT, rel)
        os.makedirs(OUT, exist_ok=True)
        with open(path_, "w", encoding="utf-8") as out:
            out.write(portrait(draw, tint).text(f"The keeper of the practice tallory {name.title()}."))
        written.append(path_)
    return written
