"""Backdrops and stages: full-screen night scenes kept calm where text goes, and empty stages
that wait for a figure."""
import random

from registry import picture
from svgkit import Doc, INK, fmt, smooth, blob, sparkle, lin, rad, rounded_rect, crescent, star, place, finished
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
    and mist at the foot, and nothing in the middle. The pages crop the square to their shape,
    and their headings and columns run across its upper middle, so the moon keeps to the left
    edge: beside the column on a wide screen, cropped away on a tall one."""
    parts = [sky(w, h, "ui-qn-sky", "#080b26", tint, "#27336a", .5),
             star_field(w, h, 70, seed, .6, 2.4, .7),
             moon(w * .05, h * .3, min(w, h) * .032, 5),
             mist(w, h * .3, h * .18, "#6f7fe0", .1, seed + 1, 4)]
    far = ridge(w, h * .86, h * .06, seed + 2, 7, h=h)
    near = ridge(w, h * .93, h * .04, seed + 3, 9, h=h)
    castle = (f'<path d="M{w * .56} {h * .87}v-{h * .07}h{w * .02}v-{h * .03}l{w * .012}-{h * .03}l{w * .012} {h * .03}v{h * .03}'
              f'h{w * .03}v-{h * .05}l{w * .015}-{h * .035}l{w * .015} {h * .035}v{h * .05}h{w * .02}v{h * .07}z" fill="#161a42" opacity=".75"/>'
              f'<rect x="{w * .594}" y="{h * .835}" width="{w * .006}" height="{h * .01}" fill="#ffc552" opacity=".7"/>'
              f'<rect x="{w * .63}" y="{h * .82}" width="{w * .006}" height="{h * .01}" fill="#ffc552" opacity=".6"/>')
    parts += [f'<path d="{far}" fill="#1c2250"/>', castle, f'<path d="{near}" fill="#121639"/>',
              mist(w, h * .9, h * .08, "#9aa8ff", .16, seed + 4, 5)]
    return "".join(parts)


@picture("UI018/research-background")
def research_background():
    w = h = 1400
    doc = Doc(w, h, "Calm night backdrop of almost every page; scaled to cover and cropped.", 6 / 7)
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
    doc = Doc(w, h, "Night market backdrop of the store; warm lanterns at the edges, calm middle.", 6 / 7)
    parts = [sky(w, h, "ui-sb-sky", "#0d0a2a", "#2a1b52", "#3b2352", .45), star_field(w, h, 60, 3, .5, 2.2, .7)]
    # lantern strings across the top
    lamps = []
    for row, (y0, sag) in enumerate(((h * .08, 90), (h * .16, 70))):
        parts.append(f'<path d="M-20 {fmt(y0)}Q{w / 2} {fmt(y0 + sag * 2)} {w + 20} {fmt(y0)}" fill="none" '
                     f'stroke="#2a1a40" stroke-width="4"/>')
        for i in range(11):
            t = (i + .5) / 11
            x = -20 + (w + 40) * t
            y = y0 + 4 * sag * t * (1 - t)
            col = "amber" if (i + row) % 3 else "teal"
            parts.append(glow(x, y + 26, 60, col, .55))
            fill = "url(#pal-lamp)" if col == "amber" else "url(#pal-brew)"
            lamps.append(f'<path d="M{fmt(x - 13)} {fmt(y + 12)}'
                         f'q13 -10 26 0l-3 30q-10 6 -20 0z" fill="{fill}"/><rect x="{fmt(x - 9)}" y="{fmt(y + 6)}" width="18" height="7" rx="2" fill="#4e2b2c"/>')
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3">{"".join(lamps)}</g>')
    # market stalls at both edges: striped awnings over warm counters
    goods = []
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
                goods.append(f'<path d="M{fmt(gx - 18)} {fmt(top + 300)}q-6 -40 8 -52h20q14 12 8 52z" fill="{"url(#pal-brew)" if j % 2 else "url(#pal-lamp)"}"/>'
                             f'<rect x="{fmt(gx - 11)}" y="{fmt(top + 240)}" width="22" height="10" rx="3" fill="url(#pal-wood)"/>')
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3">{"".join(goods)}</g>')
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


def arch_window(cx, top, w, h, glass="#2a3f8a"):
    d = f"M{fmt(cx - w / 2)} {fmt(top + h)}V{fmt(top + w / 2)}A{fmt(w / 2)} {fmt(w / 2)} 0 0 1 {fmt(cx + w / 2)} {fmt(top + w / 2)}V{fmt(top + h)}Z"
    inner = f"M{fmt(cx - w * .4)} {fmt(top + h - 8)}V{fmt(top + w / 2 + 6)}A{fmt(w * .4)} {fmt(w * .4)} 0 0 1 {fmt(cx + w * .4)} {fmt(top + w / 2 + 6)}V{fmt(top + h - 8)}Z"
    return (f'<path d="{d}" fill="url(#pal-stone)"/><path d="{inner}" fill="{glass}"/>'
            f'<path d="{inner}" fill="url(#ui-stars)" opacity=".8"/>'
            f'<path d="M{fmt(cx)} {fmt(top + 14)}V{fmt(top + h - 8)}M{fmt(cx - w * .4)} {fmt(top + h * .55)}H{fmt(cx + w * .4)}" stroke="#1b1238" stroke-width="6"/>')


@picture("UI018/rankings-background")
def rankings_background():
    w = h = 1400
    doc = Doc(w, h, "Hall of the climb rankings: arched moonlit windows above, a calm dark wall where the list goes.", 6 / 7)
    parts = [f'<rect width="{w}" height="{h}" fill="url(#ui-panel-violet)"/>',
             f'<rect width="{w}" height="{h}" fill="url(#pal-masonry)" opacity=".35"/>']
    win = ""
    for cx, top, ww, hh in ((w * .5, h * .12, 220, 380), (w * .3, h * .18, 160, 300), (w * .7, h * .18, 160, 300)):
        win += arch_window(cx, top, ww, hh)
        parts.append(f'<path d="M{fmt(cx - ww * .4)} {fmt(top + hh)}L{fmt(cx - ww * 1.2)} {h}H{fmt(cx + ww * .9)}L{fmt(cx + ww * .4)} {fmt(top + hh)}Z" '
                     f'fill="#a9c4ff" opacity=".05"/>')
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4">{win}</g>')
    for sx in (w * .1, w * .9):
        parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4">'
                     f'<path d="M{fmt(sx - 70)} {fmt(h * .1)}h140v{fmt(h * .42)}l-70 60l-70-60z" fill="url(#pal-velvet)"/>'
                     f'<path d="M{fmt(sx - 90)} {fmt(h * .1)}h180" stroke="#e0a640" stroke-width="14"/>'
                     + crescent(sx, h * .25, 34, "url(#pal-gold)") + '</g>')
        parts.append(glow(sx, h * .62, 70, "amber", .7))
        parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3"><path d="M{fmt(sx - 14)} {fmt(h * .62)}h28v90h-28z" fill="url(#pal-metal)"/>'
                     f'<path d="M{fmt(sx)} {fmt(h * .58)}q-16 24 0 40q16-16 0-40z" fill="url(#pal-flame)"/></g>')
    parts.append(f'<path d="M0 {fmt(h * .86)}H{w}V{h}H0z" fill="url(#pal-stone)" opacity=".35"/>')
    parts.append(f'<rect y="{fmt(h * .36)}" width="{w}" height="{fmt(h * .64)}" fill="#090822" opacity=".45"/>')
    doc.add(grain(w, h, "".join(parts)), vignette(w, h, .5))
    return doc


@picture("UI018/climb-environment")
def climb_environment():
    w, h = 1200, 1600
    doc = Doc(w, h, "Moonlit tower terraces of the climb: foes on the upper terrace, the squad on the lower one.", .85)
    parts = [sky(w, h, "ui-ce-sky", "#090c2c", "#1d2860", "#2d3b74", .6), star_field(w, h, 60, 41, .3, 2.4, .8),
             moon(w * .24, h * .08, 70, 3.5)]
    # the tower behind, on the right
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="5" opacity=".9">'
                 f'<path d="M{w * .6} {h * .36}l20-{h * .26}h170l20 {h * .26}z" fill="url(#pal-stone)"/>'
                 f'<path d="M{w * .6} {h * .36}l20-{h * .26}h170l20 {h * .26}z" fill="url(#pal-masonry)"/>'
                 f'<path d="M{w * .58} {h * .115}q70-60 90-150q15-30 40-40q-10 60 20 110q30 50 70 80q-110 30-220 0z" fill="url(#pal-roof)"/>'
                 f'<path d="M{w * .58} {h * .115}q70-60 90-150q15-30 40-40q-10 60 20 110q30 50 70 80q-110 30-220 0z" fill="url(#pal-shingles)"/>'
                 f'<path d="M{w * .69} {h * .2}a22 26 0 0 1 44 0v50h-44z" fill="url(#pal-lamp)"/></g>')
    parts.append(glow(w * .71, h * .21, 90, "amber", .6))
    parts.append(mist(w, h * .3, h * .06, "#8fa8ff", .14, 42, 4))

    def floor(top, bottom, rail=True):
        """A flagstone terrace seen from above and in front: courses widen towards the viewer."""
        d = f"M-20 {fmt(top)}Q{w / 2} {fmt(top - 24)} {w + 20} {fmt(top)}V{fmt(bottom)}H-20z"
        lines = ""
        for i in range(1, 7):
            y = top + (bottom - top) * (i / 7) ** 1.5
            lines += f'<path d="M-20 {fmt(y)}Q{w / 2} {fmt(y - 20)} {w + 20} {fmt(y)}" fill="none"/>'
        vy = top - (bottom - top) * 1.2
        for i in range(-6, 7):
            x_top = w / 2 + i * w * .09
            x_bot = w / 2 + (x_top - w / 2) * (bottom - vy) / (top - vy)
            lines += f'<path d="M{fmt(x_top)} {fmt(top - 10)}L{fmt(x_bot)} {fmt(bottom)}" fill="none"/>'
        out = (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4">'
               f'<linearGradient id="ui-ce-floor{int(top)}" x2="0" y2="1"><stop offset="0" stop-color="#7a72a6"/>'
               f'<stop offset=".5" stop-color="#4f487a"/><stop offset="1" stop-color="#2e2852"/></linearGradient>'
               f'<path d="{d}" fill="url(#ui-ce-floor{int(top)})"/>'
               f'<g stroke="#251d4a" stroke-opacity=".55" stroke-width="3">{lines}</g>'
               f'<path d="M-20 {fmt(top + 8)}Q{w / 2} {fmt(top - 16)} {w + 20} {fmt(top + 8)}" fill="none" stroke="#e6e2ff" stroke-opacity=".35" stroke-width="4"/>')
        if rail:
            out += f'<path d="M-20 {fmt(top - 84)}h{w + 40}v16h-{w + 40}z" fill="url(#pal-stone-warm)"/>'
            out += "".join(f'<path d="M{x} {fmt(top - 70)}q-10 24 0 46q-12 18 0 26h30q12-8 0-26q10-22 0-46z" fill="url(#pal-stone)"/>'
                           for x in range(10, w, 90))
        return out + '</g>'

    parts.append(floor(h * .32, h * .47))
    # the upper terrace's front wall, and the stair down its middle
    wall = f"M-20 {fmt(h * .47)}H{w + 20}V{fmt(h * .6)}H-20z"
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4"><path d="{wall}" fill="url(#pal-stone)"/>'
                 f'<path d="{wall}" fill="url(#pal-masonry)"/><path d="{wall}" fill="#0c0a2a" opacity=".35"/></g>')
    steps = ""
    for i in range(6):
        y = h * .47 + i * h * .022
        half = w * .16 + i * w * .012
        steps += f'<path d="M{fmt(w / 2 - half)} {fmt(y)}h{fmt(2 * half)}v{fmt(h * .022)}h-{fmt(2 * half)}z" fill="url(#pal-stone-warm)"/>'
    parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3">{steps}</g>')
    parts.append(floor(h * .6, h * 1.02, rail=False))
    for x, y in ((w * .08, h * .3), (w * .92, h * .3), (w * .06, h * .6), (w * .94, h * .6)):
        parts.append(glow(x, y, 80, "teal", .6))
        parts.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3"><path d="M{fmt(x - 12)} {fmt(y)}h24v{fmt(h * .08)}h-24z" fill="url(#pal-metal)"/>'
                     f'<ellipse cx="{fmt(x)}" cy="{fmt(y - 8)}" rx="22" ry="16" fill="url(#pal-brew)"/></g>')
    parts.append(fireflies(w, h, 18, 45, .2, .9, "amber"))
    doc.add(grain(w, h, "".join(parts)), vignette(w, h, .45))
    return doc


def logo(cx, cy, scale=1.0):
    """The game's title: its crest with a moon and quill over the name on a ribbon."""
    s = scale
    crest = place(finished(m.combo(
        m.P("M256 70q90 40 170 24q10 190-50 280q-50 70-120 100q-70-30-120-100q-60-90-50-280q80 16 170-24z", "url(#pal-gold)"),
        m.P("M256 110q66 30 130 20q0 150-44 220q-36 54-86 78q-50-24-86-78q-44-70-44-220q64 10 130-20z", "url(#ui-amethyst)"),
        crescent(236, 250, 78, "url(#pal-moon)"),
        m.P("M330 140q-60 110-130 220l-10 30 26-20q80-100 130-226z", "url(#ui-ivory)"))), cx - 110 * s, cy - 250 * s, 220 * s)
    ribbon = (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="{fmt(5 * s)}" stroke-linejoin="round">'
              f'<path d="M{fmt(cx - 420 * s)} {fmt(cy - 20 * s)}l-60 70 60 60h70zM{fmt(cx + 420 * s)} {fmt(cy - 20 * s)}l60 70-60 60h-70z" fill="url(#ui-rim-purple)"/>'
              f'<path d="M{fmt(cx - 400 * s)} {fmt(cy - 40 * s)}Q{fmt(cx)} {fmt(cy - 90 * s)} {fmt(cx + 400 * s)} {fmt(cy - 40 * s)}'
              f'V{fmt(cy + 110 * s)}Q{fmt(cx)} {fmt(cy + 60 * s)} {fmt(cx - 400 * s)} {fmt(cy + 110 * s)}Z" fill="url(#pal-velvet)"/>'
              f'<path d="M{fmt(cx - 380 * s)} {fmt(cy - 24 * s)}Q{fmt(cx)} {fmt(cy - 72 * s)} {fmt(cx + 380 * s)} {fmt(cy - 24 * s)}" fill="none" stroke="#f2c45c" stroke-width="{fmt(4 * s)}"/>'
              '</g>')
    title = (f'<g font-family="EB Garamond, serif" font-weight="bold" text-anchor="middle" stroke="{INK}" stroke-linejoin="round">'
             f'<text x="{fmt(cx)}" y="{fmt(cy + 52 * s)}" font-size="{fmt(112 * s)}" fill="url(#ui-rim-gold)" stroke-width="{fmt(7 * s)}" paint-order="stroke">Quillmoor</text>'
             f'<text x="{fmt(cx)}" y="{fmt(cy + 180 * s)}" font-size="{fmt(74 * s)}" letter-spacing="{fmt(22 * s)}" fill="#eef0ff" stroke-width="{fmt(6 * s)}" paint-order="stroke">TALLORY</text>'
             '</g>')
    return glow(cx, cy - 80 * s, 360 * s, "amber", .35) + ribbon + crest + title


import motifs as m  # noqa: E402


@picture("UI018/account-background")
def account_background():
    w, h = 1080, 1920
    doc = Doc(w, h, "Title scene: the logo in the top quarter over a moonlit valley with the settlement.")
    parts = [sky(w, h, "ui-ab-sky", "#070a26", "#1c2560", "#3a4a86", .7), star_field(w, h, 120, 51, .6, 2.6, .9),
             moon(w * .8, h * .3, 60, 4)]
    parts.append(f'<path d="{ridge(w, h * .62, 120, 52, 6, h=h)}" fill="#23306a"/>')
    parts.append(mist(w, h * .6, h * .05, "#9fb2ff", .16, 53, 4))
    parts.append(f'<path d="{ridge(w, h * .72, 90, 54, 7, h=h)}" fill="#1a2352"/>')
    rnd = random.Random(55)
    for i in range(9):
        x = w * (i + rnd.uniform(0, .6)) / 9
        parts.append(pine(x, h * .74 + rnd.uniform(-20, 30), rnd.uniform(200, 330), 56 + i))
    # the settlement on the near hill: cottages with warm windows
    for i, (x, y, s, roof) in enumerate(((w * .2, h * .78, 230, "url(#pal-roof)"), (w * .5, h * .8, 300, "url(#pal-roof-plum)"),
                                         (w * .8, h * .78, 240, "url(#pal-roof-teal)"))):
        parts.append(glow(x, y + s * .2, s * .8, "amber", .45))
        parts.append(place(finished(m.cottage(roof)), x - s / 2, y - s * .6, s))
    parts.append(f'<path d="{ridge(w, h * .86, 40, 57, 8, h=h)}" fill="url(#pal-leaf-dark)" stroke="{INK}" stroke-width="4"/>')
    parts.append(fireflies(w, h, 30, 58, .6, .98, "teal"))
    parts.append(fireflies(w, h, 14, 59, .3, .6, "amber"))
    doc.add(grain(w, h, "".join(parts)), vignette(w, h, .35), logo(w / 2, h * .12, .95))
    return doc


@picture("UI018/account-title")
def account_title():
    w, h = 1080, 470
    doc = Doc(w, h, "The title scene's logo alone, on nothing, for a wide screen that sets it beside the sign-in panel.")
    doc.add(logo(w / 2, 270, .95))
    return doc


@picture("UI018/training-stage")
def training_stage():
    w, h = 1024, 468
    doc = Doc(w, h, "Training yard: a sand ring in the middle, dummies and racks at the sides under the stat tiles.")
    body = stage_backdrop(w, h, 61, h * .56)
    body += (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="4">'
             f'<ellipse cx="{w / 2}" cy="{h * .76}" rx="{w * .3}" ry="{h * .12}" fill="url(#pal-cream)" opacity=".6"/>'
             f'<ellipse cx="{w / 2}" cy="{h * .76}" rx="{w * .3}" ry="{h * .12}" fill="none" stroke="url(#pal-wood)" stroke-width="10"/></g>')
    for x in (w * .1, w * .9):
        body += place(finished(m.combo(
            m.P("M240 470V240h32v230z", "url(#pal-wood)"), m.P("M120 200h272v40h-272z", "url(#pal-wood)"),
            m.P("M176 230q0-60 80-60t80 60v120q-80 30-160 0z", "url(#ui-parchment)"),
            '<circle cx="256" cy="110" r="62" fill="url(#ui-parchment)"/>')), x - 90, h * .36, 180)
    body += place(finished(m.combo(m.P("M100 470V180h312v290", "none", ' stroke="url(#pal-wood)" stroke-width="24"'),
                                   m.P("M100 200h312", "none", ' stroke="#6b3f30" stroke-width="24"'),
                                   m.scaled(m.sword(0), .6, -90, 60), m.scaled(m.sword(0), .6, 0, 60), m.scaled(m.sword(0), .6, 90, 60))),
                  w * .2 - 70, h * .42, 140)
    body += glow(w * .8, h * .5, 90, "amber", .5)
    body += fireflies(w, h, 10, 62, .2, .6, "amber")
    doc.add(grain(w, h, body), vignette(w, h, .45))
    return doc


@picture("UI018/creature-detail-stage")
def creature_detail_stage():
    w, h = 1024, 570
    doc = Doc(w, h, "Empty lit pedestal for a creature: a moonbeam falls on a round plinth.")
    body = stage_backdrop(w, h, 71, h * .6)
    body += (f'<path d="M{w * .42} 0L{w * .3} {h * .8}H{w * .7}L{w * .58} 0z" fill="#cfe0ff" opacity=".08" filter="url(#fin-soft)"/>')
    body += plinth(w / 2, h * .74, w * .22, h * .06, 7, "url(#pal-stone-warm)", "amber")
    body += fireflies(w, h, 12, 72, .2, .7, "teal")
    doc.add(grain(w, h, body), vignette(w, h, .5))
    return doc


@picture("UI018/formation-stage")
def formation_stage():
    w, h = 1000, 840
    doc = Doc(w, h, "Formation ground: two front platforms (upper row) and three back platforms.")
    parts = [f'<linearGradient id="ui-fs-ground" x2="0" y2="1"><stop offset="0" stop-color="#1d2a55"/><stop offset=".3" stop-color="#2b4a5e"/>'
             f'<stop offset="1" stop-color="#1a2c44"/></linearGradient><rect width="{w}" height="{h}" fill="url(#ui-fs-ground)"/>',
             f'<rect width="{w}" height="{h}" fill="url(#pal-leaf)" opacity=".25"/>',
             sky(w, h * .16, "ui-fs-sky", "#0a0e2c", "#1e2a5e", "#2e3f72", .6),
             f'<path d="{ridge(w, h * .16, 30, 81, 8, h=h * .2)}" fill="#1c2a52"/>',
             mist(w, h * .18, h * .05, "#9fb2ff", .16, 82, 4)]
    rnd = random.Random(83)
    for i in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(h * .22, h)
        parts.append(f'<path d="M{fmt(x)} {fmt(y)}q4-14 2-22M{fmt(x + 6)} {fmt(y)}q6-10 8-18" fill="none" stroke="#7fd6b0" stroke-opacity=".35" stroke-width="3"/>')
    for fx, fy in ((.355, .415), (.655, .415), (.23, .74), (.51, .74), (.79, .74)):
        parts.append(plinth(w * fx, h * fy, w * .11, h * .045, int(fx * 100), "url(#pal-stone)", "teal"))
    parts.append(fireflies(w, h, 14, 84, .2, .9, "teal"))
    doc.add(grain(w, h, "".join(parts)), vignette(w, h, .4))
    return doc
