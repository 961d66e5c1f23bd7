"""Seamless grounds and roads.

A tile is made periodic by construction: every stone, tuft or plank is drawn again one tile to each
side (so whatever leaves one edge comes back at the opposite one), the ink and light of the house
finish are computed over a margin wider than their reach, and the brush grain is a cross-fade of four
copies of the same noise shifted by one tile, whose weights meet at the edges.
"""
import math
import random

from kit import Doc, f, path, blob, wobble

AMBER, TEAL = "#ffbb4d", "#4fffd9"


def tile_defs(w, h, grain=.5):
    m = 80
    return (f'<filter id="w-edge" filterUnits="userSpaceOnUse" x="{-m}" y="{-m}" width="{w + 2 * m}" height="{h + 2 * m}" '
            'color-interpolation-filters="sRGB">'
            '<feOffset in="SourceAlpha" dx="3" dy="4"/><feGaussianBlur stdDeviation="1.2" result="down"/>'
            '<feComposite in="SourceAlpha" in2="down" operator="out" result="litEdge"/>'
            '<feFlood flood-color="#cfeaff" flood-opacity=".45"/><feComposite in2="litEdge" operator="in" result="rim"/>'
            '<feOffset in="SourceAlpha" dx="-6" dy="-5"/><feGaussianBlur stdDeviation="4" result="up"/>'
            '<feComposite in="SourceAlpha" in2="up" operator="out" result="darkEdge"/>'
            '<feFlood flood-color="#190f45" flood-opacity=".5"/><feComposite in2="darkEdge" operator="in" result="shade"/>'
            '<feMorphology in="SourceAlpha" operator="dilate" radius="1.5" result="grown"/>'
            '<feFlood flood-color="#1b1238" flood-opacity=".85"/><feComposite in2="grown" operator="in" result="ink"/>'
            '<feMerge><feMergeNode in="ink"/><feMergeNode in="SourceGraphic"/><feMergeNode in="shade"/><feMergeNode in="rim"/></feMerge>'
            '</filter>\n'
            f'<filter id="w-blur" filterUnits="userSpaceOnUse" x="{-m}" y="{-m}" width="{w + 2 * m}" height="{h + 2 * m}">'
            '<feGaussianBlur stdDeviation="9"/></filter>\n'
            + "".join(
                f'<filter id="w-noise{i}{j}" filterUnits="userSpaceOnUse" x="{-w * i}" y="{-h * j}" width="{w}" height="{h}" '
                'color-interpolation-filters="sRGB">'
                '<feTurbulence type="fractalNoise" baseFrequency=".035 .09" numOctaves="3" seed="4"/>'
                f'<feColorMatrix values="0 0 0 0 .1  0 0 0 0 .05  0 0 0 0 .25  {grain * 1.4} 0 0 0 {-grain * .5}"/></filter>'
                f'<g id="w-grain{i}{j}"><rect x="{-w * i}" y="{-h * j}" width="{w}" height="{h}" fill="#fff" '
                f'filter="url(#w-noise{i}{j})"/></g>\n' for i in (0, 1) for j in (0, 1)) +
            '<linearGradient id="w-fade-x" gradientUnits="objectBoundingBox" x2="1"><stop offset="0" stop-color="#fff"/>'
            '<stop offset="1" stop-color="#000"/></linearGradient>\n'
            '<linearGradient id="w-fade-y" gradientUnits="objectBoundingBox" x2="0" y2="1"><stop offset="0" stop-color="#fff"/>'
            '<stop offset="1" stop-color="#000"/></linearGradient>\n'
            f'<mask id="w-mx" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="url(#w-fade-x)"/></mask>\n'
            f'<mask id="w-my" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="url(#w-fade-y)"/></mask>\n'
            f'<mask id="w-mx1" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="url(#w-fade-x)" transform="matrix(-1 0 0 1 {w} 0)"/></mask>\n'
            f'<mask id="w-my1" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="url(#w-fade-y)" transform="matrix(1 0 0 -1 0 {h})"/></mask>\n')


def grain_layer(w, h):
    """Brush grain that wraps: G = (1-v) A(y) + v A(y - h) with A = (1-u) N(x) + u N(x - w), each copy
    faded out by its own mask so that the copies meet exactly at the opposite edges."""
    def band(j):
        oy = h * j
        return (f'<g mask="url(#w-mx)"><use href="#w-grain0{j}" transform="translate(0 {oy})"/></g>'
                f'<g mask="url(#w-mx1)"><use href="#w-grain1{j}" transform="translate({w} {oy})"/></g>')
    return f'<g mask="url(#w-my)">{band(0)}</g><g mask="url(#w-my1)">{band(1)}</g>'


class Tile:
    """A seamless tile being drawn: items are wrapped around its edges as they are added."""

    MARGIN = 40  # pixels drawn round the tile so that the finish sees across its edges, then cut away

    def __init__(self, w, h, px_w, px_h, base, seed, grain=.5):
        self.w, self.h = w, h
        mp = self.MARGIN
        k = px_w / w
        assert abs(px_h / h - k) < 1e-6, "a tile keeps its aspect"
        m = self.m = mp / k
        self.doc = Doc(px_w + 2 * mp, px_h + 2 * mp, (-m, -m, w + 2 * m, h + 2 * m), crop=(mp, mp, px_w, px_h))
        self.doc.define(tile_defs(w, h, grain))
        self.rnd = random.Random(seed)
        self.base = base
        self.layers = {}

    def put(self, layer, svg, x, y, reach=120):
        """Adds one item drawn around (0, 0) at (x, y), with copies where it crosses an edge."""
        items = self.layers.setdefault(layer, [])
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                cx, cy = x + i * self.w, y + j * self.h
                if -reach < cx < self.w + reach and -reach < cy < self.h + reach:
                    items.append(f'<g transform="translate({f(cx)} {f(cy)})">{svg}</g>')

    def done(self, note, inked=("items",), plain=("flat",), glow=()):
        b = self.base
        m = self.m
        body = [f'<rect x="{f(-m)}" y="{f(-m)}" width="{f(self.w + 2 * m)}" height="{f(self.h + 2 * m)}" fill="{b}"/>']
        if "soft" in self.layers:
            body.append(f'<g stroke="none" filter="url(#w-blur)">{"".join(self.layers["soft"])}</g>')
        for name in plain:
            if name in self.layers:
                body.append(f'<g stroke="none">{"".join(self.layers[name])}</g>')
        for name in inked:
            if name in self.layers:
                body.append(f'<g filter="url(#w-edge)" stroke="#251642" stroke-width="1.6" stroke-linejoin="round">'
                            f'{"".join(self.layers[name])}</g>')
        for name in glow:
            if name in self.layers:
                body.append(f'<g stroke="none">{"".join(self.layers[name])}</g>')
        body.append(grain_layer(self.w, self.h))
        self.doc.add(*body)
        return self.doc


def scatter(tile, n, min_gap):
    """Roughly even random points (a dart throw that respects distances across the wrap)."""
    points = []
    tries = 0
    while len(points) < n and tries < n * 40:
        tries += 1
        x, y = tile.rnd.uniform(0, tile.w), tile.rnd.uniform(0, tile.h)
        ok = True
        for px, py in points:
            dx = min(abs(x - px), tile.w - abs(x - px))
            dy = min(abs(y - py), tile.h - abs(y - py))
            if dx * dx + dy * dy < min_gap * min_gap:
                ok = False
                break
        if ok:
            points.append((x, y))
    return points


def gradient(id_, stops, kind="radial"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    if kind == "radial":
        return f'<radialGradient id="{id_}" cx=".35" cy=".3" r=".8">{s}</radialGradient>'
    return f'<linearGradient id="{id_}" x2="1" y2="1">{s}</linearGradient>'


# ---------------------------------------------------------------- ground kinds

def tufts(tile, n, colours, size=14, layer="flat", gap=18):
    for x, y in scatter(tile, n, gap):
        c = tile.rnd.choice(colours)
        s = size * tile.rnd.uniform(.7, 1.3)
        d = (f"M{f(-s)} 0q{f(s * .3)} {f(-s * .6)} {f(-s * .2)} {f(-s * 1.3)}q{f(s * .6)} {f(s * .5)} {f(s * .5)} {f(s * .9)}"
             f"q{f(s * .1)} {f(-s * .9)} {f(s * .5)} {f(-s * 1.4)}q{f(s * .1)} {f(s * .9)} {f(s * .3)} {f(s * 1.3)}"
             f"q{f(s * .3)} {f(-s * .5)} {f(s * .7)} {f(-s * .8)}q{f(-s * .1)} {f(s * .6)} {f(-s * .2)} {f(s * .9)}z")
        tile.put(layer, f'<path d="{d}" fill="{c}"/>', x, y, 40)


def patches(tile, n, colours, r, layer="flat", opacity=.5):
    for x, y in scatter(tile, n, r * 1.2):
        c = tile.rnd.choice(colours)
        tile.put(layer, f'<path d="{blob(0, 0, r * tile.rnd.uniform(.7, 1.2), r * tile.rnd.uniform(.45, .7), tile.rnd, 9, .18)}" '
                        f'fill="{c}" opacity="{opacity}"/>', x, y, r * 1.5)


def pebbles(tile, n, fill, r=7, gap=30, layer="items"):
    for x, y in scatter(tile, n, gap):
        rr = r * tile.rnd.uniform(.6, 1.3)
        tile.put(layer, f'<path d="{blob(0, 0, rr * 1.3, rr * .85, tile.rnd, 7, .15)}" fill="{fill}"/>', x, y, 30)


def flowers_layer(tile, n, colours, layer="items", gap=40, s=1.0):
    for x, y in scatter(tile, n, gap):
        c = tile.rnd.choice(colours)
        petals = "".join(f'<circle cx="{f(4.5 * s * math.cos(a))}" cy="{f(4.5 * s * math.sin(a) * .7)}" r="{f(3.6 * s)}" fill="{c}"/>'
                         for a in [k * 2 * math.pi / 5 for k in range(5)])
        tile.put(layer, petals + f'<circle r="{f(2.2 * s)}" fill="#ffe08a" stroke="none"/>', x, y, 20)


def meadow(px_w, px_h, seed, base, tuft_colours, patch_colours, flower_colours, extra=None, grain=.45, size_u=(17.5, 15)):
    """A grassy ground; its features are sized in world units (size_u is the tile's size in units)."""
    w, h = px_w * 600 / px_h, 600
    u = w / size_u[0]
    area = size_u[0] * size_u[1]
    t = Tile(w, h, px_w, px_h, base, seed, grain)
    t.doc.define(*(extra or []))
    patches(t, int(area / 10), patch_colours, 1.7 * u, "soft", .5)
    tufts(t, int(area * 2.6), tuft_colours, .11 * u, "flat", .42 * u)
    tufts(t, int(area * .22), tuft_colours, .16 * u, "flat", 1.3 * u)
    if flower_colours:
        # flowers stay soft (no ink) so that the ground stays quiet under the buildings
        flowers_layer(t, int(area * .14), flower_colours, "flat", 1.5 * u, u / 45)
    return t


def meadow_ground():
    # Night grass: deep blue-green that the moonlight lifts, so that the warm windows and teal lights stand out.
    t = meadow(896, 768, 61, "#22485a", ["#2c6466", "#24535e", "#3a7672", "#1d4052"], ["#1f4656", "#336468", "#183246"],
               ["#d99ad0", "#f0dc98", "#a8dcec"])
    pebbles(t, 10, "url(#pal-stone)", 4, 120)
    return t.done("Home meadow ground, seamless.")


def grass():
    # Night forest grass, a shade bluer than the home meadow: the world's light tint (green, or blue-grey in the
    # stone template) leaves it as deep as the home grounds, so the lamps and the shades' glow stand out.
    t = meadow(544, 512, 62, "#27485e", ["#2f5f68", "#27505f", "#3c6f70", "#1f4256"], ["#244a5c", "#2b5562"],
               ["#86bccc", "#cdb88c"], None, .35, (6.8, 6.4))
    return t.done("Grass of the content areas, seamless.")


def terrain(kind):
    if kind == 0:   # Shadow Lands
        t = meadow(896, 768, 70, "#2f2758", ["#4a3f7a", "#362c62", "#5f4f92", "#2a2250"], ["#231c44", "#3a2f66"],
                   ["#9d7dff", "#c8a6ff"])
        pebbles(t, 16, "url(#pal-stone)", 5, 110)
        for x, y in scatter(t, 8, 200):
            t.put("items", '<path d="M-6 0l-2-26l8-10l8 10l-2 26z" fill="url(#pal-roof)"/>', x, y, 40)
    elif kind == 1:  # Arcane Gardens
        t = meadow(896, 768, 71, "#44678a", ["#5a9f9a", "#6f6fc0", "#43888a", "#8a7ad8"], ["#3f6f8a", "#5a4f9a"],
                   ["#f5a6e0", "#b9a2ff", "#bff5ff"])
        for x, y in scatter(t, 12, 160):
            t.put("items", '<path d="M-8 0l-3-30l11-14l11 14l-3 30z" fill="url(#pal-roof)"/>'
                           '<path d="M4 -4l8-20l6 6l-4 14z" fill="url(#pal-brew)"/>', x, y, 50)
    elif kind == 2:  # Ember Reach
        t = Tile(700, 600, 896, 768, "#623245", 72)
        patches(t, 30, ["#8a4a40", "#5a2a3f", "#9a5a3a"], 70, "flat", .5)
        for x, y in scatter(t, 16, 140):
            d = "M0 0" + "".join(f"l{f(t.rnd.uniform(10, 26))} {f(t.rnd.uniform(-14, 14))}" for _ in range(5))
            t.put("glow", f'<path d="{d}" fill="none" stroke="#ff9a3d" stroke-width="5" opacity=".75"/>'
                          f'<path d="{d}" fill="none" stroke="#fff0a8" stroke-width="1.6"/>', x, y, 140)
        tufts(t, 120, ["#a0503a", "#c0703a", "#6a2f3a"], 10, "flat", 30)
        pebbles(t, 40, "url(#pal-stone-warm)", 9, 60)
        return t.done("Ember Reach ground, seamless.", glow=("glow",))
    else:  # Tidewater
        t = Tile(700, 600, 896, 768, "#4a728a", 73)
        t.doc.define('<radialGradient id="w-pool" cx=".4" cy=".35" r=".8"><stop offset="0" stop-color="#9ff0f0"/>'
                     '<stop offset="1" stop-color="#2a6f9a"/></radialGradient>')
        patches(t, 30, ["#6a9aa0", "#4a7088", "#7ab0a8"], 70, "flat", .5)
        for x, y in scatter(t, 9, 190):
            t.put("items", f'<path d="{blob(0, 0, 60, 26, t.rnd, 10, .2)}" fill="url(#w-pool)"/>'
                           '<path d="M-30 -6q20-8 40 0" fill="none" stroke="#e8ffff" stroke-width="2.5" opacity=".7"/>', x, y, 90)
        tufts(t, 90, ["#3f9f8f", "#2d7c82"], 12, "flat", 40)
        for x, y in scatter(t, 14, 120):
            t.put("items", '<path d="M-8 0a8 8 0 0 1 16 0z" fill="url(#pal-cream)"/><path d="M0 0v-7M-4 -1l2-5M4 -1l-2-5" '
                           'fill="none" stroke="#c07a6a" stroke-width="1"/>', x, y, 20)
        return t.done("Tidewater ground, seamless.")
    return t.done("Land ground, seamless.")


# ---------------------------------------------------------------- roads (one repeat = 2 units)

def cobbles(t, rows, cols, fill, jitter=.12, round_=.14, gap=6):
    cw, ch = t.w / cols, t.h / rows
    for r in range(rows):
        for c in range(cols):
            # the grid is shifted off the tile's edges so that no joint runs along a seam
            x = (c + (.5 if r % 2 else 0)) * cw + cw * .79
            y = r * ch + ch * .87
            rx, ry = cw / 2 - gap / 2, ch / 2 - gap / 2
            pts_ = [(-rx, -ry * .7), (-rx * .7, -ry), (rx * .7, -ry), (rx, -ry * .7), (rx, ry * .7), (rx * .7, ry),
                    (-rx * .7, ry), (-rx, ry * .7)]
            d = wobble(pts_, t.rnd, min(rx, ry) * jitter)
            hl = f'<path d="M{f(-rx * .6)} {f(-ry * .5)}q{f(rx * .5)} {f(-ry * .4)} {f(rx * 1.1)} {f(-ry * .2)}" fill="none" stroke="#e8eeff" stroke-width="2.5" opacity=".35"/>'
            t.put("items", f'<path d="{d}" fill="{fill}"/>' + hl, x, y, max(cw, ch))


def road(kind):
    w = h = 256
    if kind == 0:  # Dirt trail
        t = Tile(w, h, 256, 256, "#674952", 80)
        patches(t, 14, ["#8a6a5a", "#5a3a4a", "#6a4a50"], 40, "flat", .55)
        for x, y in scatter(t, 10, 60):
            t.put("flat", f'<path d="M-30 0q30-6 60 0" fill="none" stroke="#3a2438" stroke-width="3" opacity=".5"/>', x, y, 40)
        pebbles(t, 26, "url(#pal-stone-warm)", 5, 30)
        return t.done("Dirt trail, seamless.")
    if kind == 1:  # Cobblestone
        t = Tile(w, h, 256, 256, "#2a2446", 81)
        cobbles(t, 5, 4, "url(#pal-stone)")
        return t.done("Cobblestone road, seamless.")
    if kind == 2:  # Slate walk
        t = Tile(w, h, 256, 256, "#232a44", 82)
        t.doc.define(gradient("w-slate", [(0, "#7a88b0"), (1, "#3f4a72")], "linear"))
        cobbles(t, 2, 2, "url(#w-slate)", .05, 0, 8)
        for x, y in scatter(t, 8, 50):
            t.put("flat", '<path d="M-14 0l10 6l14-4" fill="none" stroke="#1a1f38" stroke-width="2" opacity=".5"/>', x, y, 30)
        return t.done("Slate walk, seamless.", inked=("items",), plain=(), glow=("flat",))
    if kind == 3:  # Moon marble
        t = Tile(w, h, 256, 256, "#b8b0d8", 83)
        t.doc.define(gradient("w-marble", [(0, "#ffffff"), (.6, "#e4def5"), (1, "#b4aad8")], "linear"))
        cobbles(t, 2, 2, "url(#w-marble)", .02, 0, 5)
        for x, y in scatter(t, 7, 60):
            d = "M0 0" + "".join(f"q{f(t.rnd.uniform(6, 14))} {f(t.rnd.uniform(-10, 10))} {f(t.rnd.uniform(14, 26))} {f(t.rnd.uniform(-8, 8))}" for _ in range(3))
            t.put("veins", f'<path d="{d}" fill="none" stroke="#9a8ac8" stroke-width="1.6" opacity=".7"/>', x, y, 90)
        t.put("veins", crescent_inlay(), 128, 128, 40)
        return t.done("Moon marble walk, seamless.", inked=("items",), plain=(), glow=("veins",))
    raise ValueError(kind)


def crescent_inlay():
    return ('<path d="M0 -18a18 18 0 1 0 16 26a14 14 0 1 1 -16 -26z" fill="url(#pal-gold)" stroke="#7a4a22" '
            'stroke-width="1.5" opacity=".85"/>')


def expansion_road(kind):
    w = h = 256
    if kind == 0:  # Wood boardwalk
        t = Tile(w, h, 256, 256, "#2a1828", 90)
        for r in range(4):
            y = r * 64 + 32
            off = (r % 2) * 90
            for k in range(2):
                x = off + k * 128 + 64
                t.put("items", f'<path d="M-62 -28h124v56h-124z" fill="url(#pal-wood-light)"/>'
                               f'<path d="M-56 -10h50M10 8h40" fill="none" stroke="#6a3a2a" stroke-width="2" opacity=".6"/>'
                               f'<circle cx="-52" cy="0" r="3" fill="#9aa6c8"/><circle cx="52" cy="0" r="3" fill="#9aa6c8"/>', x, y, 140)
        return t.done("Wood boardwalk, seamless.")
    if kind == 1:  # Pearl mosaic
        t = Tile(w, h, 256, 256, "#3a3468", 91)
        t.doc.define('<radialGradient id="w-pearl-t" cx=".35" cy=".3" r=".8"><stop offset="0" stop-color="#ffffff"/>'
                     '<stop offset=".6" stop-color="#e6dcf5"/><stop offset="1" stop-color="#a99ad0"/></radialGradient>'
                     '<radialGradient id="w-nacre" cx=".35" cy=".3" r=".8"><stop offset="0" stop-color="#e8fffb"/>'
                     '<stop offset="1" stop-color="#7fc8c8"/></radialGradient>')
        n = 8
        for r in range(n):
            for c in range(n):
                x, y = c * 32 + 16 + (16 if r % 2 else 0), r * 32 + 16
                fill = "url(#w-nacre)" if (r * 3 + c) % 5 == 0 else "url(#w-pearl-t)"
                t.put("items", f'<circle r="13" fill="{fill}"/>', x, y, 20)
        return t.done("Pearl mosaic, seamless.")
    if kind == 2:  # Rune stone
        t = Tile(w, h, 256, 256, "#1f2440", 92)
        cobbles(t, 2, 2, "url(#pal-stone)", .06, 0, 8)
        glyphs = ["M-10 10l10-20l10 20M-6 2h12", "M-8 -10v20M-8 0l14-10M-8 0l14 10", "M0 -12v24M-10 -4l10 8l10-8",
                  "M-10 -10h20l-20 20h20"]
        for i, (x, y) in enumerate(((64, 64), (192, 64), (64 + 128, 192), (64, 192))):
            g = glyphs[i]
            t.put("glow", f'<path d="{g}" fill="none" stroke="{TEAL}" stroke-width="7" opacity=".35"/>'
                          f'<path d="{g}" fill="none" stroke="#d9fff3" stroke-width="2.6"/>', x, y, 30)
        return t.done("Rune stone road, seamless.", glow=("glow",))
    t = Tile(w, h, 256, 256, "#4a2a22", 93)  # Golden cobble
    cobbles(t, 5, 4, "url(#pal-gold)")
    return t.done("Golden cobble road, seamless.")


def stone_path():
    """The mossy stone avenue: big worn flags with moss in the joints (tinted pale green by the world)."""
    # Moonlit slate: the flags catch the moon's blue-grey light and stay below the lamps and windows.
    t = Tile(300, 300, 320, 320, "#2e3a44", 95)
    t.doc.define(gradient("w-flag", [(0, "#a4afbd"), (.6, "#77849a"), (1, "#535e72")], "linear"))
    cobbles(t, 3, 3, "url(#w-flag)", .08, 0, 10)
    tufts(t, 40, ["#5a9a6a", "#3f7f5a"], 8, "moss", 24)
    return t.done("Mossy stone avenue, seamless.", inked=("items",), plain=(), glow=("moss",))


ALL = ([("UI018/meadow-ground.svg", meadow_ground, ""), ("Mobile/grass.svg", grass, ""),
        ("World/stone-path.svg", stone_path, "")]
       + [(f"Expansion015/terrain-{k}.svg", (lambda k=k: terrain(k)), "") for k in range(4)]
       + [(f"Garden/road-{k}.svg", (lambda k=k: road(k)), "") for k in range(4)]
       + [(f"Expansion015/roads-{k}.svg", (lambda k=k: expansion_road(k)), "") for k in range(4)])
