"""Buttons, panels, rows, tiles and cards: the stretched frames of the interface."""
from registry import picture
from svgkit import Doc, INK, fmt, rounded_rect, sparkle, crescent, lin, rad, star, place, finished
from frames import visible_rect, frame, button, plate


def button_picture(face, part, note):
    w, h = 480, 112
    doc = Doc(w, h, note)
    x, y, vw, vh = visible_rect(w, h, part)
    # The glint is drawn apart (UI018/button-glint), where the button's text leaves room for it.
    doc.add(button(x + 4, y + 3, vw - 8, vh - 6, face, glint=False))
    return doc


@picture("UI018/button-glint")
def button_glint():
    doc = Doc(64, 64, "The glint on a button or band face, drawn where its text leaves room.")
    doc.add(sparkle(32, 32, 31, "#ffffff", .85))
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
    outer, hole = rw / 2 - 3, rw * .415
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


CARD_INTERIORS = [("#1c1f38", "#0c0e1f", "#aeb2c8"), ("#12302e", "#08161c", "#7fd67a"), ("#172653", "#0a0f2a", "#6fa8ff"),
                  ("#2e2230", "#120c1a", "#f2c45c"), ("#2c1850", "#110926", "#c77cf0")]


def card_frame(x, w, h, rim, rank):
    """One creature card: a rim of the rarity's metal round a dark interior that holds a faint
    glow of the same colour; the rarer the card, the more ornament."""
    top, bottom, light = CARD_INTERIORS[rank]
    gid = f"ui-cc-in{rank}"
    out = [f'<linearGradient id="{gid}" x2=".3" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>',
           frame(x + 5, 5, w - 10, h - 10, border=10 + rank * 1.5, radius=16, seed=80 + rank, wobble=1.2,
                 rim=f"url(#{rim})", interior=f"url(#{gid})", alpha=.97,
                 curls=(0 if rank < 1 else 8 + rank * 2), curl_fill=f"url(#{rim})" if rank < 3 else "url(#ui-rim-gold)",
                 stars=rank >= 2, inner_line=light),
           f'<ellipse cx="{fmt(x + w / 2)}" cy="{fmt(h * .6)}" rx="{fmt(w * .36)}" ry="{fmt(h * .3)}" fill="{light}" opacity=".06" filter="url(#fin-soft)"/>']
    if rank == 4:   # a second, golden rim inside the purple one
        out.append(f'<path d="{rounded_rect(x + 24, 24, w - 48, h - 48, 10)}" fill="none" stroke="#f2c45c" stroke-opacity=".7" stroke-width="2.5"/>')
    # a crest at the top centre: a plain stud, a leaf, a gem, a crowned gem, a star
    cx, cy = x + w / 2, 14
    crest = {0: f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="7" fill="url(#{rim})"/>',
             1: f'<path d="M{fmt(cx)} {fmt(cy - 10)}q12 8 0 22q-12-14 0-22z" fill="url(#ui-emerald)"/><circle cx="{fmt(cx)}" cy="{fmt(cy + 2)}" r="3" fill="#e2ffd8"/>',
             2: f'<path d="M{fmt(cx)} {fmt(cy - 11)}l11 11-11 13-11-13z" fill="url(#ui-sapphire)"/>',
             3: f'<path d="M{fmt(cx - 16)} {fmt(cy + 4)}l-3-14 9 6 10-10 10 10 9-6-3 14z" fill="url(#ui-rim-gold)"/><circle cx="{fmt(cx)}" cy="{fmt(cy + 8)}" r="6" fill="url(#ui-ruby)"/>',
             4: f'<path d="{star(cx, cy + 2, 17, 7, 5)}" fill="url(#ui-rim-gold)"/><circle cx="{fmt(cx)}" cy="{fmt(cy + 3)}" r="5" fill="url(#ui-amethyst)"/>'}[rank]
    out.append(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round">{crest}</g>')
    if rank >= 3:
        out.append(sparkle(cx + 9, cy - 4, 6, "#ffffff", .9))
    if rank == 4:
        for sx, sy in ((.2, .16), (.82, .24), (.16, .7), (.86, .62)):
            out.append(sparkle(x + w * sx, h * sy, 5, "#f6dcff", .7))
    # the name band's shadow at the foot
    out.append(f'<rect x="{fmt(x + 20 + rank)}" y="{fmt(h * .8)}" width="{fmt(w - 40 - 2 * rank)}" height="{fmt(h * .11)}" rx="8" '
               f'fill="#060718" opacity=".35"/>')
    return "".join(out)


@picture("UI018/creature-cards")
def creature_cards():
    cw, h = 200, 300
    doc = Doc(cw * 5, h, "Creature card frames, Common to Ultra: grey, green, blue, gold, purple.")
    for _, rim, rank in RARITIES:
        doc.add(card_frame(rank * cw, cw, h, rim, rank))
    return doc


import motifs as m  # noqa: E402


def band(x, y, w, h, rim="url(#ui-rim-gold)", fill="url(#ui-panel-violet)", seed=90):
    """A title band: a plate with pointed ribbon ends."""
    t = h * .5
    d = (f"M{fmt(x)} {fmt(y + t)}L{fmt(x + h * .5)} {fmt(y)}H{fmt(x + w - h * .5)}L{fmt(x + w)} {fmt(y + t)}"
         f"L{fmt(x + w - h * .5)} {fmt(y + h)}H{fmt(x + h * .5)}Z")
    k = 4
    d2 = (f"M{fmt(x + k * 1.6)} {fmt(y + t)}L{fmt(x + h * .5 + k * .6)} {fmt(y + k)}H{fmt(x + w - h * .5 - k * .6)}L{fmt(x + w - k * 1.6)} {fmt(y + t)}"
          f"L{fmt(x + w - h * .5 - k * .6)} {fmt(y + h - k)}H{fmt(x + h * .5 + k * .6)}Z")
    return (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3" stroke-linejoin="round">'
            f'<path d="{d}" fill="{rim}"/><path d="{d2}" fill="{fill}"/>'
            f'<path d="M{fmt(x + h * .6)} {fmt(y + k + 3)}H{fmt(x + w - h * .6)}" stroke="#fff" stroke-opacity=".18" stroke-width="2"/></g>')


def socket(cx, cy, r, rim="url(#ui-rim-gold)", fill="#0b0a26"):
    return (f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3"><circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{rim}"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * .82)}" fill="{fill}"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * .82)}" fill="url(#ui-moonwash)" stroke="none"/></g>')


def painted_button(x, y, w, h, face="ui-btn-gold"):
    return button(x, y, w, h, face)


@picture("UI018/research-node")
def research_node():
    s = 256
    doc = Doc(s, s, "Research node medallion, light for tinting: icon well, name plate, level plate.")
    # icon well x 23-77 %, y 16-66 %
    cx, cy, r = s * .5, s * .41, s * .29
    doc.add('<g filter="url(#fin-finish)" stroke="#1b1238" stroke-width="3" stroke-linejoin="round">'
            + "".join(f'<path d="M{fmt(cx + sx * r * .8)} {fmt(cy + r * .55)}q{fmt(sx * r * .55)} {fmt(-r * .4)} {fmt(sx * r * .4)} {fmt(-r * 1.2)}'
                      f'q{fmt(-sx * r * .3)} {fmt(r * .3)} {fmt(-sx * r * .4)} {fmt(r * .9)}z" fill="url(#ui-ivory)"/>' for sx in (-1, 1))
            + f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#ui-ivory)"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * .84)}" fill="#23264a"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * .84)}" fill="url(#ui-moonwash)" stroke="none"/>'
            f'<path d="{star(cx, cy - r - 2, 9, 4)}" fill="url(#ui-ivory)"/>'
            '</g>')
    # name plate y 70.6-82.6 %, level plate x 30-70 %, y 85-93 %
    doc.add(frame(s * .06, s * .706, s * .88, s * .12, border=3, radius=12, seed=91, rim="url(#ui-ivory)",
                  interior="#23264a", alpha=1, inner_line=None, ink=2))
    doc.add(frame(s * .3, s * .85, s * .4, s * .08, border=2.5, radius=9, seed=92, rim="url(#ui-ivory)",
                  interior="#23264a", alpha=1, inner_line=None, ink=2))
    return doc


@picture("UI018/research-detail")
def research_detail():
    w, h = 600, 858
    doc = Doc(w, h, "Research detail card: title band at 6-12 % of the height, icon socket upper left.")
    doc.add(frame(4, 4, w - 8, h - 8, border=8, radius=24, seed=93, wobble=2, curls=18, stars=True))
    doc.add(band(w * .2, h * .045, w * .72, h * .09, seed=94))
    doc.add(socket(w * .13, h * .09, w * .1, "url(#ui-rim-teal)"))
    doc.add(f'<path d="M40 {fmt(h * .17)}Q{w / 2} {fmt(h * .16)} {w - 40} {fmt(h * .17)}" fill="none" stroke="#f2c45c" stroke-opacity=".35" stroke-width="3"/>')
    return doc


@picture("UI018/market-item-frame")
def market_item_frame():
    w, h = 320, 538
    doc = Doc(w, h, "Night market card: title at the top, picture 22-64 %, price at 67 %, a gold button painted at 80.6-95.1 %.")
    doc.add(frame(4, 4, w - 8, h - 8, border=7, radius=20, seed=95, wobble=1.5, rim="url(#ui-rim-gold)",
                  interior="url(#ui-panel-violet)", curls=12, stars=True))
    doc.add(f'<ellipse cx="{w / 2}" cy="{fmt(h * .43)}" rx="{fmt(w * .34)}" ry="{fmt(h * .17)}" fill="url(#pal-halo-amber)" opacity=".35"/>')
    doc.add(f'<path d="M{fmt(w * .2)} {fmt(h * .6)}h{fmt(w * .6)}l{fmt(w * .06)} {fmt(h * .03)}h{fmt(-w * .72)}z" fill="url(#pal-wood)" stroke="{INK}" stroke-width="2.5" filter="url(#fin-finish)"/>')
    doc.add(painted_button(w * .09, h * .806, w * .82, h * .145))
    return doc


@picture("UI018/guild-item-card")
def guild_item_card():
    w, h = 378, 416
    doc = Doc(w, h, "Guild shop card: name, picture, quantity, and a foot painted as a button.")
    doc.add(frame(4, 4, w - 8, h - 8, border=7, radius=22, seed=96, wobble=1.5, rim="url(#ui-rim-teal)",
                  interior="url(#ui-panel)", curls=0))
    doc.add(f'<ellipse cx="{w / 2}" cy="{fmt(h * .48)}" rx="{fmt(w * .3)}" ry="{fmt(h * .16)}" fill="url(#pal-halo-teal)" opacity=".25"/>')
    doc.add(painted_button(w * .08, h * .775, w * .84, h * .195, "ui-btn-blue"))
    return doc


@picture("UI018/map-profile")
def map_profile():
    w, h = 720, 750
    doc = Doc(w, h, "Settlement profile card of the realm map: photo socket upper left, three rows, two buttons below.")
    doc.add(frame(4, 4, w - 8, h - 8, border=8, radius=26, seed=97, wobble=2, curls=18, stars=True))
    # the photo frame at (18, 32, 101, 110) of 410 x 428
    fx, fy, fw, fh = w * 18 / 410, h * 32 / 428, w * 101 / 410, h * 110 / 428
    doc.add(frame(fx - 8, fy - 8, fw + 16, fh + 16, border=7, radius=14, seed=98, rim="url(#ui-rim-gold)",
                  interior="#0b0a26", alpha=1, inner_line=None))
    for i in range(3):
        y = h * (170 + 43 * i + 36) / 428
        doc.add(f'<path d="M{fmt(w * .06)} {fmt(y)}Q{w / 2} {fmt(y - 3)} {fmt(w * .94)} {fmt(y)}" fill="none" '
                f'stroke="#aebfff" stroke-opacity=".18" stroke-width="2.5"/>')
    return doc


@picture("UI018/dispatch-frame")
def dispatch_frame():
    w, h = 760, 800
    doc = Doc(w, h, "March dispatch card: dark ornate frame, title band near the top, plain interior.")
    doc.add(frame(4, 4, w - 8, h - 8, border=9, radius=28, seed=99, wobble=2, curls=22, stars=True))
    doc.add(band(w * .16, h * .065, w * .68, h * .09, seed=100))
    for y in (.195, .47, .58, .75):
        doc.add(f'<path d="M{fmt(w * .08)} {fmt(h * y)}Q{w / 2} {fmt(h * y - 4)} {fmt(w * .92)} {fmt(h * y)}" fill="none" '
                f'stroke="#f2c45c" stroke-opacity=".22" stroke-width="3"/>')
    return doc


@picture("UI018/hall-frame")
def hall_frame():
    w, h = 760, 1230
    doc = Doc(w, h, "Hall of fame frame: title plaque, two subtitle lines and a dark list well.")
    doc.add(frame(4, 4, w - 8, h - 8, border=10, radius=30, seed=101, wobble=2, rim="url(#ui-rim-gold)",
                  interior="url(#ui-panel-violet)", curls=26, stars=True))
    doc.add(band(w * .1, h * .06, w * .8, h * .07, seed=102))
    # the list well from 29.6 % to 90.6 % of the height, 20 units in from the sides
    doc.add(frame(w * .045, h * .285, w * .91, h * .63, border=4, radius=18, seed=103, rim="url(#ui-rim-silver)",
                  interior="#0c0b28", alpha=.9, inner_line=None))
    # laurel branches beside the title and a star medallion over it
    for sx in (-1, 1):
        leaves = ""
        for i in range(6):
            lx = w / 2 + sx * (w * .43 - i * 7)
            ly = h * .2 - i * 20
            leaves += (f'<ellipse cx="{fmt(lx)}" cy="{fmt(ly)}" rx="8" ry="17" fill="url(#ui-emerald)" '
                       f'transform="rotate({sx * (30 + i * 8)} {fmt(lx)} {fmt(ly)})"/>')
        doc.add(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="2.5">'
                f'<path d="M{fmt(w / 2 + sx * w * .43)} {fmt(h * .215)}Q{fmt(w / 2 + sx * w * .46)} {fmt(h * .15)} {fmt(w / 2 + sx * w * .39)} {fmt(h * .1)}" '
                f'fill="none" stroke="url(#pal-wood)" stroke-width="5"/>{leaves}</g>')
    doc.add(socket(w / 2, h * .035, 30, "url(#ui-rim-gold)", "url(#ui-panel-violet)"))
    doc.add(f'<path d="{star(w / 2, h * .035, 18, 7)}" fill="#fff3bf" stroke="{INK}" stroke-width="2"/>')
    return doc


@picture("UI018/climb-footer")
def climb_footer():
    w, h = 960, 440
    doc = Doc(w, h, "Footer of the climb: a dark stone ledge, soft and transparent at the top.")
    doc.define('<linearGradient id="ui-cf-fade" x2="0" y2="1"><stop offset="0" stop-color="#0a0b26" stop-opacity="0"/>'
               '<stop offset=".35" stop-color="#0a0b26" stop-opacity=".75"/><stop offset="1" stop-color="#070818" stop-opacity=".97"/></linearGradient>')
    doc.add(f'<rect width="{w}" height="{h}" fill="url(#ui-cf-fade)"/>')
    rail = ""
    for i in range(13):
        x = 20 + i * 76
        rail += f'<path d="M{x} 200q-12 30 0 60q-14 24 0 50h36q14-26 0-50q12-30 0-60z" fill="url(#pal-stone)"/>'
    doc.add(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3" opacity=".8">'
            f'<path d="M-10 186q{w / 2} -14 {w + 20} 0v24h-{w + 20}z" fill="url(#pal-stone-warm)"/>{rail}'
            f'<path d="M-10 310h{w + 20}v30h-{w + 20}z" fill="url(#pal-stone)"/></g>')
    doc.add(f'<rect y="330" width="{w}" height="{h - 330}" fill="#070818" opacity=".85"/>')
    return doc


def card_art(k):
    """Illustrations of the supply cards: header chest, moon stones, speed-up, pact charms."""
    if k == 0:
        return m.combo('<ellipse cx="256" cy="250" rx="220" ry="160" fill="url(#pal-halo-amber)" stroke="none"/>', m.chest(True))
    if k == 1:
        return m.combo(m.scaled(m.moonstone(), .7, -90, 40), m.scaled(m.moonstone(), .55, 110, 80), m.scaled(m.moonstone(), .5, 30, -120))
    if k == 2:
        return m.combo(m.scaled(m.hourglass(), .85, -40, 0), m.scaled(m.hammer(-30), .55, 130, 100))
    return m.combo(m.scaled(m.charm(), .75, -60, 0), m.scaled(m.charm(), .55, 130, 90))


@picture("UI018/supply-cards")
def supply_cards():
    cw, ch = 720, 360
    doc = Doc(cw * 2, ch * 2, "Supply cards 2 x 2: header, Moon Stones, speed-ups, pact charms; text on the left.", 5 / 6)
    rims = ["url(#ui-rim-gold)", "url(#ui-rim-blue)", "url(#ui-rim-teal)", "url(#ui-rim-purple)"]
    for k in range(4):
        x, y = (k % 2) * cw, (k // 2) * ch
        doc.add(f'<g transform="translate({x} {y})">'
                + frame(5, 5, cw - 10, ch - 10, border=7, radius=24, seed=110 + k, wobble=1.5, rim=rims[k],
                        interior="url(#ui-panel-violet)" if k % 2 else "url(#ui-panel)", curls=14, stars=True)
                + f'<ellipse cx="{cw * .8}" cy="{ch * .4}" rx="{cw * .18}" ry="{ch * .32}" fill="url(#pal-halo-{"amber" if k % 2 == 0 else "teal"})" opacity=".35"/>'
                + place(finished(card_art(k)), cw * .6, ch * .04, ch * .78)
                + "</g>")
    return doc


def category_art(k):
    if k == 0:
        return m.combo(m.cottage(), m.scaled(m.hammer(-35), .5, 150, 110))
    if k == 1:
        return m.critter_face()
    if k == 2:
        return m.combo(m.shield("url(#ui-ruby)", emblem=False), m.scaled(m.swords_crossed(), .8, 0, 10))
    return m.combo(m.globe(), m.scaled(m.airship(), .45, 140, -140))


@picture("UI018/research-categories")
def research_categories():
    cw, ch = 400, 480
    doc = Doc(cw * 2, ch * 2, "Research categories 2 x 2: Development, Creatures, Squads, World; bar at 74 %, name at 84-96 %.")
    rims = ["url(#ui-rim-gold)", "url(#ui-rim-green)", "url(#ui-rim-blue)", "url(#ui-rim-teal)"]
    glows = ["amber", "teal", "amber", "teal"]
    for k in range(4):
        x, y = (k % 2) * cw, (k // 2) * ch
        doc.add(f'<g transform="translate({x} {y})">'
                + frame(5, 5, cw - 10, ch - 10, border=7, radius=22, seed=120 + k, wobble=1.5, rim=rims[k], curls=12, stars=True)
                + f'<ellipse cx="{cw / 2}" cy="{ch * .36}" rx="{cw * .36}" ry="{ch * .27}" fill="url(#pal-halo-{glows[k]})" opacity=".4"/>'
                + place(finished(category_art(k)), cw * .2, ch * .08, cw * .6)
                + band(cw * .06, ch * .83, cw * .88, ch * .14, rim=rims[k], seed=130 + k)
                + "</g>")
    return doc
