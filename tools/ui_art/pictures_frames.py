"""Buttons, panels, rows, tiles and cards: the stretched frames of the interface."""
from registry import picture
from svgkit import Doc, INK, fmt, rounded_rect, sparkle, crescent, lin, rad, star, place, finished
from frames import visible_rect, frame, button, plate


def button_picture(face, part, note):
    w, h = 480, 112
    doc = Doc(w, h, note)
    x, y, vw, vh = visible_rect(w, h, part)
    doc.add(button(x + 4, y + 3, vw - 8, vh - 6, face))
    return doc


@picture("UI018/button-blue")
def button_blue():
    return button_picture("ui-btn-blue", (0, .17, 1, .69), "Blue button and heading band.")


@picture("UI018/button-teal")
def button_teal():
    return button_picture("ui-btn-teal", (0, .14, 1, .77), "Teal button: the selected tab.")


@picture("UI018/button-gold")
def button_gold():
    return button_picture("ui-btn-gold", (0, .16, 1, .7), "Gold primary button under dark text.")


@picture("UI018/service-frame")
def service_frame():
    w, h = 540, 640
    doc = Doc(w, h, "Framed panel of nearly every screen: thin silver rim, dark interior.")
    x, y, vw, vh = visible_rect(w, h, (.018, .037, .964, .925))
    doc.add(frame(x + 3, y + 3, vw - 6, vh - 6, border=7, radius=18, seed=11, wobble=1.5, curls=15, stars=True))
    return doc


@picture("UI018/settings-row")
def settings_row():
    w, h = 900, 340
    doc = Doc(w, h, "Dark list row plate of the settings and list pages.")
    x, y, vw, vh = visible_rect(w, h, (.01, .24, .98, .54))
    doc.add(frame(x + 3, y + 3, vw - 6, vh - 6, border=6, radius=26, seed=21, wobble=2,
                  interior="url(#ui-panel-violet)", curls=0))
    # a faint moon-lit streak along the top of the plate
    doc.add(f'<path d="M{fmt(x + 40)} {fmt(y + 14)}Q{fmt(x + vw * .4)} {fmt(y + 9)} {fmt(x + vw * .75)} {fmt(y + 15)}" '
            f'fill="none" stroke="#bfd2ff" stroke-opacity=".25" stroke-width="3" stroke-linecap="round"/>')
    return doc


@picture("UI018/guild-tile")
def guild_tile():
    w, h = 600, 300
    doc = Doc(w, h, "Plain framed blue plate: guild feature tiles and the selection mark.")
    x, y, vw, vh = visible_rect(w, h, (.008, .14, .984, .75))
    doc.define(lin("ui-gt-fill", [(0, "#3a55b8"), (.5, "#263b8c"), (1, "#172563")], x2=.4, y2=1))
    doc.add(frame(x + 3, y + 3, vw - 6, vh - 6, border=6, radius=20, seed=31, wobble=1.5,
                  rim="url(#ui-rim-teal)", interior="url(#ui-gt-fill)", alpha=.93, curls=0))
    return doc


@picture("UI018/store-card")
def store_card():
    w, h = 640, 400
    doc = Doc(w, h, "Offer card of the store, stretched from 61 to 346 high: a thin gold rim.")
    doc.add(frame(4, 4, w - 8, h - 8, border=6, radius=22, seed=41, wobble=2, rim="url(#ui-rim-gold)",
                  interior="url(#ui-panel-violet)", stars=True))
    return doc


@picture("UI018/store-row")
def store_row():
    w, h = 960, 330
    doc = Doc(w, h, "Daily deal strip: only the band from 17 % to 84 % of the height shows.")
    x, y, vw, vh = visible_rect(w, h, (0, .17, 1, .67))
    doc.define(lin("ui-sr-fill", [(0, "#2a2f6e"), (.6, "#1a1c4c"), (1, "#100f33")], x2=.3, y2=1))
    doc.add(frame(x + 4, y + 3, vw - 8, vh - 6, border=6, radius=28, seed=51, wobble=2, rim="url(#ui-rim-gold)",
                  interior="url(#ui-sr-fill)", curls=16))
    # a lantern glow at the left where the deal's picture sits
    doc.add(f'<ellipse cx="{fmt(x + 110)}" cy="{fmt(y + vh * .5)}" rx="90" ry="{fmt(vh * .36)}" '
            f'fill="url(#pal-halo-amber)" opacity=".35"/>')
    return doc


@picture("UI018/inventory-tray")
def inventory_tray():
    w, h = 960, 420
    doc = Doc(w, h, "Ornate dark tray of the inventory, stretched to 270 and to 90 high.")
    doc.add(frame(4, 4, w - 8, h - 8, border=8, radius=26, seed=61, wobble=2, curls=22, stars=True,
                  interior="url(#ui-panel)"))
    # a carved lip along the top edge, where the tray's tabs sit
    doc.add(f'<path d="M40 14Q{w / 2} 4 {w - 40} 14" fill="none" stroke="#f2c45c" stroke-opacity=".55" '
            f'stroke-width="3" stroke-linecap="round"/>')
    return doc


@picture("UI018/hud-components")
def hud_components():
    W = H = 512
    doc = Doc(W, H, "HUD parts: 0 header plate (its plain middle is the round buttons' face), "
                    "1 round ring with a clear hole, 2 name plate, 3 small plate.")
    # part 0, region x 0-256, rows 0-230: a dark plate whose middle stays plain
    doc.add(frame(8, 40, 240, 150, border=9, radius=40, seed=71, wobble=1.5, rim="url(#ui-rim-silver)",
                  interior="url(#ui-panel)", alpha=1.0, curls=0, inner_line=None))
    # part 1, region x 256-512, rows 0-292: the ring, 230 x 253, hole centred at 53.5 % of its height
    rx0, ry0, rw, rh = 269, 20, 230, 253
    cx, cy = rx0 + rw / 2, ry0 + rh * .535
    outer, hole = rw / 2 - 3, rw * .43
    ring = (f'M{fmt(cx - outer)} {fmt(cy)}a{fmt(outer)} {fmt(outer)} 0 1 0 {fmt(2 * outer)} 0a{fmt(outer)} {fmt(outer)} 0 1 0 {fmt(-2 * outer)} 0z'
            f'M{fmt(cx - hole)} {fmt(cy)}a{fmt(hole)} {fmt(hole)} 0 1 1 {fmt(2 * hole)} 0a{fmt(hole)} {fmt(hole)} 0 1 1 {fmt(-2 * hole)} 0z')
    crest_top = ry0 + 4
    crest = (f'M{fmt(cx - 46)} {fmt(cy - outer + 14)}Q{fmt(cx - 30)} {fmt(crest_top + 30)} {fmt(cx)} {fmt(crest_top)}'
             f'Q{fmt(cx + 30)} {fmt(crest_top + 30)} {fmt(cx + 46)} {fmt(cy - outer + 14)}z')
    doc.add('<g filter="url(#fin-finish)" stroke="#1b1238" stroke-width="3" stroke-linejoin="round">'
            f'<path d="{crest}" fill="url(#ui-rim-gold)"/>'
            f'<path d="{ring}" fill="url(#ui-rim-gold)" fill-rule="evenodd"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt((outer + hole) / 2)}" fill="none" stroke="#fff3bf" stroke-opacity=".5" stroke-width="3"/>'
            + crescent(cx, crest_top + 26, 13, "url(#pal-moon)")
            + "".join(f'<circle cx="{fmt(cx + (outer + hole) / 2 * c)}" cy="{fmt(cy + (outer + hole) / 2 * s)}" r="5" fill="url(#ui-rim-teal)"/>'
                      for c, s in ((-.866, .5), (.866, .5), (0, 1), (-.866, -.5), (.866, -.5)))
            + '</g>')
    # part 2, region x 0-256, rows 287-512: a name plate with curled ends
    doc.add(frame(10, 340, 236, 110, border=7, radius=52, seed=73, wobble=1.5, rim="url(#ui-rim-gold)",
                  interior="url(#ui-panel-violet)", alpha=1.0, curls=0))
    # part 3, region x 256-512, rows 292-512: a small plate
    doc.add(frame(268, 370, 232, 72, border=6, radius=32, seed=75, wobble=1, rim="url(#ui-rim-silver)",
                  interior="url(#ui-panel)", alpha=1.0, curls=0, inner_line=None))
    return doc


RARITIES = [("grey", "ui-rim-grey", 0), ("green", "ui-rim-green", 1), ("blue", "ui-rim-blue", 2),
            ("gold", "ui-rim-gold", 3), ("purple", "ui-rim-purple", 4)]


def card_frame(x, w, h, rim, rank):
    """One creature card: a rim of the rarity's metal, a dark interior, richer with rarity."""
    out = [frame(x + 6, 6, w - 12, h - 12, border=8 + rank, radius=18, seed=80 + rank, wobble=1.2,
                 rim=f"url(#{rim})", interior="url(#ui-panel)" if rank < 4 else "url(#ui-panel-violet)",
                 alpha=.97, curls=(0 if rank < 2 else 9 + rank), curl_fill=f"url(#{rim})" if rank < 3 else "url(#ui-rim-gold)",
                 stars=rank >= 3)]
    # a gem at the top centre, bigger and brighter for the rarer cards
    gem = ["url(#ui-iron)", "url(#ui-emerald)", "url(#ui-sapphire)", "url(#ui-ruby)", "url(#ui-amethyst)"][rank]
    r = 8 + rank * 1.6
    out.append(f'<g filter="url(#fin-finish)" stroke="#1b1238" stroke-width="2.5">'
               f'<path d="M{fmt(x + w / 2)} {fmt(8 - r * .2)}l{fmt(r * 1.2)} {fmt(r * 1.1)}l{fmt(-r * 1.2)} {fmt(r * 1.3)}l{fmt(-r * 1.2)} {fmt(-r * 1.3)}z" fill="url(#{rim})"/>'
               f'<circle cx="{fmt(x + w / 2)}" cy="{fmt(8 + r * .95)}" r="{fmt(r * .6)}" fill="{gem}"/></g>')
    if rank >= 3:
        out.append(sparkle(x + w / 2 + r * .3, 8 + r * .7, r * .5, "#ffffff", .9))
    # the name band's shadow at the foot
    out.append(f'<rect x="{fmt(x + 18 + rank)}" y="{fmt(h * .8)}" width="{fmt(w - 36 - 2 * rank)}" height="{fmt(h * .12)}" rx="8" '
               f'fill="#060718" opacity=".35"/>')
    return "".join(out)


@picture("UI018/creature-cards")
def creature_cards():
    cw, h = 200, 300
    doc = Doc(cw * 5, h, "Creature card frames, Common to Ultra: grey, green, blue, gold, purple.")
    for _, rim, rank in RARITIES:
        doc.add(card_frame(rank * cw, cw, h, rim, rank))
    return doc
