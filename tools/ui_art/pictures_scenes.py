"""Backdrops and stages: full-screen night scenes kept calm where text goes, and empty stages
that wait for a figure."""
import random

from registry import picture
from svgkit import Doc, INK, fmt, smooth, blob, sparkle, lin, rad, rounded_rect, crescent, star
from scenery import sky, star_field, moon, ridge, pine, mist, glow, fireflies, plinth


def vignette(w, h, strength=.6):
    return (f'<radialGradient id="ui-vig" cx=".5" cy=".45" r=".75"><stop offset=".55" stop-color="#05061a" stop-opacity="0"/>'
            f'<stop offset="1" stop-color="#05061a" stop-opacity="{strength}"/></radialGradient>'
            f'<rect width="{w}" height="{h}" fill="url(#ui-vig)"/>')


def grain(w, h, content):
    """The shared grain over a whole backdrop (no contour: the picture runs to its edges)."""
    return f'<g filter="url(#fin-grain)">{content}</g>'


def quiet_night(w, h, seed, tint="#1b2456"):
    """The calm night of most pages: a hazy moon at the upper left, faint stars, far hills
    and mist at the foot, and nothing in the middle."""
    parts = [sky(w, h, "ui-qn-sky", "#080b26", tint, "#27336a", .5),
             star_field(w, h, 70, seed, .6, 2.4, .7),
             moon(w * .16, h * .09, min(w, h) * .055, 4),
             mist(w, h * .3, h * .18, "#6f7fe0", .1, seed + 1, 4)]
    far = ridge(w, h * .86, h * .06, seed + 2, 7, h=h)
    near = ridge(w, h * .93, h * .04, seed + 3, 9, h=h)
    parts += [f'<path d="{far}" fill="#1c2250"/>', f'<path d="{near}" fill="#121639"/>',
              mist(w, h * .9, h * .08, "#9aa8ff", .16, seed + 4, 5)]
    return "".join(parts)


@picture("UI018/research-background")
def research_background():
    w = h = 1400
    doc = Doc(w, h, "Calm night backdrop of almost every page; scaled to cover and cropped.")
    body = quiet_night(w, h, 7)
    # faint arches of a distant library at both edges, far from the centre column
    arches = ""
    for side in (0, 1):
        x0 = 40 if side == 0 else w - 200
        for i in range(3):
            x = x0 + (i * 50 if side == 0 else -i * 50)
            arches += (f'<path d="M{x} {h}V{fmt(h * .52 + i * 40)}q80 -110 160 0V{h}z" fill="#262d66" opacity="{.28 - i * .07:.2f}"/>')
    doc.add(grain(w, h, body + arches), vignette(w, h, .55))
    return doc


@picture("UI018/store-background")
def store_background():
    w = h = 1400
    doc = Doc(w, h, "Night market backdrop of the store; warm lanterns at the edges, calm middle.")
    parts = [sky(w, h, "ui-sb-sky", "#0d0a2a", "#2a1b52", "#3b2352", .45), star_field(w, h, 60, 3, .5, 2.2, .7)]
    # lantern strings across the top
    rnd = random.Random(5)
    for row, (y0, sag) in enumerate(((h * .08, 90), (h * .16, 70))):
        parts.append(f'<path d="M-20 {fmt(y0)}Q{w / 2} {fmt(y0 + sag * 2)} {w + 20} {fmt(y0)}" fill="none" '
                     f'stroke="#2a1a40" stroke-width="4"/>')
        for i in range(11):
            t = (i + .5) / 11
            x = -20 + (w + 40) * t
            y = y0 + sag * 2 * 2 * t * (1 - t) * 2 * .5 * 2
            col = "amber" if (i + row) % 3 else "teal"
            parts.append(glow(x, y + 26, 60, col, .55))
            fill = "url(#pal-lamp)" if col == "amber" else "url(#pal-brew)"
            parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3"><path d="M{fmt(x - 13)} {fmt(y + 12)}'
                         f'q13 -10 26 0l-3 30q-10 6 -20 0z" fill="{fill}"/><rect x="{fmt(x - 9)}" y="{fmt(y + 6)}" width="18" height="7" rx="2" fill="#4e2b2c"/></g>')
    # market stalls at both edges: striped awnings over warm counters
    for side in (0, 1):
        sx = 0 if side == 0 else w
        sgn = 1 if side == 0 else -1
        for i, (depth, col) in enumerate(((h * .58, "url(#pal-velvet)"), (h * .66, "url(#pal-cloth-teal)"))):
            x1 = sx + sgn * (60 + i * 150)
            x2 = x1 + sgn * 300
            top = depth
            aw = (f"M{fmt(x1)} {fmt(top)}L{fmt(x2)} {fmt(top - 30)}L{fmt(x2 + sgn * 30)} {fmt(top + 70)}"
                  f"Q{fmt((x1 + x2) / 2)} {fmt(top + 110)} {fmt(x1 - sgn * 20)} {fmt(top + 90)}Z")
            parts.append(glow((x1 + x2) / 2, top + 200, 220, "amber", .5))
            parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4" stroke-linejoin="round">'
                         f'<path d="M{fmt(x1)} {fmt(top + 60)}V{h}M{fmt(x2)} {fmt(top + 40)}V{h}" stroke="#3a2030" stroke-width="16"/>'
                         f'<path d="{aw}" fill="{col}"/>'
                         f'<path d="M{fmt(x1 + sgn * 60)} {fmt(top - 8)}L{fmt(x1 + sgn * 70)} {fmt(top + 100)}M{fmt(x1 + sgn * 150)} {fmt(top - 18)}L{fmt(x1 + sgn * 165)} {fmt(top + 100)}M{fmt(x1 + sgn * 240)} {fmt(top - 26)}L{fmt(x1 + sgn * 258)} {fmt(top + 90)}" '
                         f'stroke="#f1e2cb" stroke-opacity=".5" stroke-width="18" fill="none"/>'
                         f'<path d="M{fmt(x1 - sgn * 10)} {fmt(top + 300)}h{fmt(sgn * 330)}v60h{fmt(-sgn * 330)}z" fill="url(#pal-wood)"/>'
                         f'<path d="M{fmt(x1 - sgn * 10)} {fmt(top + 300)}h{fmt(sgn * 330)}v60h{fmt(-sgn * 330)}z" fill="url(#pal-planks)"/>'
                         f'</g>')
            # goods on the counter: jars and a crate
            for j in range(3):
                gx = x1 + sgn * (50 + j * 90)
                parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3">'
                             f'<path d="M{fmt(gx - 18)} {fmt(top + 300)}q-6 -40 8 -52h20q14 12 8 52z" fill="{"url(#pal-brew)" if j % 2 else "url(#pal-lamp)"}"/>'
                             f'<rect x="{fmt(gx - 11)}" y="{fmt(top + 240)}" width="22" height="10" rx="3" fill="url(#pal-wood)"/></g>')
    parts.append(f'<path d="{ridge(w, h * .9, 20, 4, 6, h=h)}" fill="#1a1130"/>')
    parts.append(mist(w, h * .93, h * .07, "#ffb98a", .12, 6, 5))
    doc.add(grain(w, h, "".join(parts)), vignette(w, h, .5))
    return doc


@picture("UI017/page")
def page():
    w, h = 720, 1280
    doc = Doc(w, h, "Blue page background under the wave banner.")
    body = (sky(w, h, "ui-pg-sky", "#141f56", "#22357e", "#3550a8", .35)
            + star_field(w, h, 40, 17, .5, 2, .5)
            + mist(w, h * .8, h * .15, "#9bb8ff", .1, 2, 4)
            + f'<path d="{ridge(w, h * .93, h * .03, 9, 7, h=h)}" fill="#1c2a6a" opacity=".8"/>')
    doc.add(grain(w, h, body), vignette(w, h, .35))
    return doc


def stage_backdrop(w, h, seed, ground_y, back="forest"):
    """The night behind a stage: sky, moon, a tree line, and the ground it stands on."""
    parts = [sky(w, h, f"ui-st-sky{seed}", "#0a0e2c", "#1e2a5e", "#34477e", .5),
             star_field(w, h, 40, seed, .45, 2.2, .8),
             moon(w * .18, h * .16, h * .07, 3.5)]
    parts.append(f'<path d="{ridge(w, ground_y - h * .12, h * .08, seed + 1, 7, h=h)}" fill="#1f2a5a"/>')
    rnd = random.Random(seed)
    if back == "forest":
        for i in range(14):
            x = w * (i + rnd.uniform(-.3, .3)) / 13
            if abs(x - w / 2) < w * .2:
                continue
            th = h * rnd.uniform(.32, .5)
            parts.append(pine(x, ground_y - h * .02, th, seed + i, "url(#pal-leaf-dark)"))
    parts.append(mist(w, ground_y - h * .06, h * .1, "#8fa8ff", .14, seed + 2, 5))
    ground = ridge(w, ground_y, h * .02, seed + 3, 6, h=h)
    parts.append(f'<path d="{ground}" fill="url(#pal-earth)"/>')
    parts.append(f'<path d="{ground}" fill="url(#pal-leaf)" opacity=".35"/>')
    return "".join(parts)


@picture("UI018/building-stage")
def building_stage():
    w, h = 1024, 576
    doc = Doc(w, h, "Moonlit clearing with a round plinth: the empty stage of the showcases.")
    body = stage_backdrop(w, h, 21, h * .62)
    body += plinth(w / 2, h * .74, w * .26, h * .075, 4)
    body += fireflies(w, h, 14, 22, .2, .7, "teal")
    doc.add(grain(w, h, body), vignette(w, h, .45))
    return doc
