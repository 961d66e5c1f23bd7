"""Single pictures: shop items, shields, chests, crests, trophies, banners and the app icon."""
from registry import picture
from svgkit import Doc, INK, fmt, place, finished, sparkle, crescent, star, blob, smooth, rounded_rect
import motifs as m


def single(w, h, drawing, note, margin=.04, box=512):
    doc = Doc(w, h, note)
    size = min(w, h) * (1 - 2 * margin)
    doc.add(place(finished(drawing), (w - size) / 2, (h - size) / 2, size, box))
    return doc


def wings(cx=256, cy=300, span=1.0):
    """Two small feathered wings: the mark of a speed-up."""
    def wing(sx):
        x = cx + sx * 105
        d = (f"M{x} {cy}q{sx * 120 * span}-{110 * span} {sx * 190 * span}-{70 * span}"
             f"q-{sx * 20 * span} {30 * span}-{sx * 50 * span} {40 * span}q{sx * 20 * span} {10 * span} {sx * 30 * span} {36 * span}"
             f"q-{sx * 40 * span} {10 * span}-{sx * 70 * span} 0q{sx * 10 * span} {30 * span} 0 {50 * span}q-{sx * 60 * span}-{10 * span}-{sx * 100 * span}-{56 * span}z")
        return m.P(d, "url(#ui-ivory)") + m.hl(f"M{x + sx * 40 * span} {cy - 24 * span}q{sx * 60 * span}-{50 * span} {sx * 120 * span}-{50 * span}", 7, .7)
    return wing(-1) + wing(1)


@picture("Shop016/moon")
def shop_moon():
    drawing = m.combo(

        crescent(250, 256, 210, "url(#ui-sapphire)", .58, -30),
        crescent(240, 262, 170, "url(#ui-amethyst)", .6, -30).replace("<circle", '<circle opacity=".55"', 1),
        '<path d="M96 250l90 10M120 150l80 56M126 360l84-54" fill="none" stroke="#e6f3ff" stroke-opacity=".55" stroke-width="8"/>',
        m.hl("M90 200q30-110 120-150", 16, .85), sparkle(150, 380, 30, "#ffffff", .95), sparkle(110, 120, 22, "#ffffff", .9))
    return single(192, 192, drawing, "Moon Stone: a crescent gem of moonlight.", margin=.03)


@picture("Shop016/supplies")
def shop_supplies():
    drawing = m.supply_crate()
    doc = Doc(384, 304, "Chest of supplies, the shared gift chest.")
    doc.add(place(finished(drawing), 32, -22, 320))
    return doc


def speedup(emblem, note, ribbon):
    drawing = m.combo(wings(256, 250, .74),
                      f'<circle cx="256" cy="270" r="150" fill="{ribbon}"/>',
                      f'<circle cx="256" cy="270" r="118" fill="url(#ui-panel)"/>',
                      f'<g transform="translate(256 270) scale(.42) translate(-256 -256)">{emblem}</g>',
                      '<path d="M256 130v26M256 384v26M116 270h26M370 270h26" stroke="#fff3bf" stroke-width="10"/>',
                      m.hl("M150 200q30-50 80-64", 12, .6))
    return single(160, 160, drawing, note, margin=.02)


@picture("Shop016/building")
def shop_building():
    return speedup(m.combo(m.plank(), m.hammer(-30, 280, 230)), "Construction speed-up: a winged hammer medal.",
                   "url(#ui-rim-gold)")


@picture("Shop016/training")
def shop_training():
    return speedup(m.swords_crossed(), "Training speed-up: winged crossed blades.", "url(#ui-rim-silver)")


@picture("Shop016/healing")
def shop_healing():
    return speedup(m.combo(m.potion("url(#ui-ruby)"), m.P("M236 270h40v40h40v40h-40v40h-40v-40h-40v-40h40z", "#fff5f5", ' stroke-width="5"')),
                   "Healing speed-up: a winged healing draught.", "url(#ui-rim-teal)")


def shield_picture(kind):
    if kind == 0:     # eight hours: a round wooden buckler with a silver moon
        drawing = m.combo('<circle cx="256" cy="262" r="200" fill="url(#pal-wood)"/>',
                          '<circle cx="256" cy="262" r="200" fill="url(#pal-planks)" opacity=".6"/>',
                          '<circle cx="256" cy="262" r="200" fill="none" stroke="url(#ui-iron)" stroke-width="26"/>',
                          '<circle cx="256" cy="262" r="80" fill="url(#pal-metal)"/>',
                          crescent(256, 262, 52, "url(#pal-moon)"),
                          "".join(f'<circle cx="{fmt(256 + 170 * c)}" cy="{fmt(262 + 170 * s)}" r="12" fill="url(#pal-metal)"/>'
                                  for c, s in ((1, 0), (-1, 0), (0, 1), (0, -1))),
                          m.hl("M110 180q40-90 130-110", 14, .5))
        note = "Shield, eight hours: a wooden buckler."
    elif kind == 1:   # a day: a silver kite shield with a teal ward
        drawing = m.combo(m.shield("url(#pal-cloth-teal)", "url(#pal-metal)", emblem=False),
                          '<ellipse cx="256" cy="240" rx="100" ry="120" fill="url(#pal-halo-teal)" stroke="none"/>',
                          f'<path d="{star(256, 230, 70, 28, 4)}" fill="#eafcff" stroke-width="6"/>',
                          m.hl("M150 130q0 120 40 200", 12, .45))
        note = "Shield, one day: a silver kite shield with a ward."
    else:             # three days: a grand gold shield with wings and stars
        drawing = m.combo(wings(256, 210, .74), m.shield("url(#ui-amethyst)", "url(#pal-gold)", emblem=True),
                          f'<path d="{star(190, 330, 22, 9)}" fill="#fff6d0" stroke="none"/>',
                          f'<path d="{star(322, 330, 22, 9)}" fill="#fff6d0" stroke="none"/>')
        note = "Shield, three days: a winged gold shield."
    return single(160, 160, drawing, note, margin=.03)


for _kind, _id in enumerate(("shield_8h", "shield_24h", "shield_72h")):
    picture(f"Shield020/{_id}")(lambda k=_kind: shield_picture(k))


@picture("UI018/quest-chest")
def quest_chest():
    return single(200, 200, m.combo(f'<ellipse cx="256" cy="200" rx="200" ry="140" fill="url(#pal-halo-amber)" stroke="none" opacity=".7"/>',
                                    m.chest(open_lid=True), sparkle(150, 120, 26, "#fff6d0", .9), sparkle(370, 140, 20, "#fff6d0", .9)),
                  "Open reward chest, glowing with crowns.")


@picture("UI018/reward-button")
def reward_button():
    return single(140, 128, m.combo(m.chest(open_lid=False, body="url(#ui-amethyst)"),
                                    '<path d="M256 96q-70-80-110-30q-10 30 110 30zM256 96q70-80 110-30q10 30-110 30z" fill="url(#pal-gold)"/>'),
                  "Climb rewards: a ribboned chest.", margin=.02)


@picture("UI018/rank-button")
def rank_button():
    podium = m.combo(m.P("M190 250h132v210h-132z", "url(#pal-gold)"), m.P("M60 330h130v130h-130z", "url(#pal-metal)"),
                     m.P("M322 370h130v90h-130z", "url(#pal-wood-light)"),
                     f'<path d="{star(256, 150, 90, 38)}" fill="url(#pal-gold)"/>',
                     '<path d="M240 300h32M110 380h30M370 410h30" stroke="#ffffff" stroke-opacity=".7" stroke-width="12"/>',
                     m.hl("M200 270v170", 8, .5))
    return single(140, 128, podium, "Climb rankings: a podium under a star.", margin=.02)


def crest(field_color="url(#ui-panel)", crown=True):
    """The game's crest: a shield bearing a crescent and a crossed quill."""
    d = "M256 70q90 40 170 24q10 190-50 280q-50 70-120 100q-70-30-120-100q-60-90-50-280q80 16 170-24z"
    out = (m.P(d, "url(#pal-gold)")
           + m.P("M256 110q66 30 130 20q0 150-44 220q-36 54-86 78q-50-24-86-78q-44-70-44-220q64 10 130-20z", field_color)
           + m.hl("M120 140q0 130 50 220", 12, .5))
    if crown:
        out += m.P("M170 80l-10-60 50 30 46-44 46 44 50-30-10 60q-86-26-172 0z", "url(#pal-gold)")
        out += '<circle cx="256" cy="26" r="14" fill="url(#ui-ruby)"/>'
    return out


@picture("UI018/qt-badge")
def qt_badge():
    drawing = m.combo(crest("url(#ui-amethyst)"), crescent(236, 250, 78, "url(#pal-moon)"),
                      m.P("M330 140q-60 110-130 220l-10 30 26-20q80-100 130-226z", "url(#ui-ivory)"),
                      sparkle(320, 320, 20, "#fff6d0", .9))
    return single(192, 192, drawing, "The game's crest: a moon and a quill on a crowned shield.", margin=.03)


@picture("UI018/vip-crest")
def vip_crest():
    w, h = 384, 396
    doc = Doc(w, h, "VIP crest with a blank field in the middle for the level number.")
    drawing = m.combo(wings(256, 250, .74), crest("url(#ui-panel-violet)"),
                      # the blank field: x 28-72 %, y 39-62 % of the picture
                      '<ellipse cx="256" cy="262" rx="100" ry="60" fill="#0d0b2a" stroke="url(#pal-gold)" stroke-width="10"/>',
                      f'<path d="{star(256, 164, 30, 12)}" fill="#fff6d0" stroke-width="5"/>',
                      f'<path d="{star(256, 380, 22, 9)}" fill="#fff6d0" stroke-width="5"/>')
    doc.add(place(finished(drawing), (w - 384) / 2, (h - 384) / 2 - 4, 384))
    return doc


def trophy(gold=True):
    metal = "url(#pal-gold)" if gold else "url(#ui-iron)"
    out = (m.P("M140 80h232q10 160-60 210q-20 14-56 20q-36-6-56-20q-70-50-60-210z", metal)
           + m.P("M140 110q-90-10-90 60q10 70 110 80l0-30q-70-10-76-50q0-30 56-26zM372 110q90-10 90 60q-10 70-110 80l0-30q70-10 76-50q0-30-56-26z", metal)
           + m.P("M226 300h60v50h-60z", metal)
           + m.P("M150 430q0-60 106-70q106 10 106 70z", "url(#pal-wood)")
           # the blank ribbon at 69-82 % of the cell for the heading
           + m.P("M40 350q216-30 432 0l-20 70q-196-26-392 0z", "url(#ui-ruby)" if gold else "url(#ui-rim-grey)")
           + m.hl("M170 110q0 100 50 160", 12, .55))
    if gold:
        out += f'<path d="{star(256, 180, 56, 24)}" fill="#fff6d0" stroke-width="6"/>' + sparkle(340, 120, 26, "#ffffff", .95)
    else:
        out += '<path d="M250 84l-20 60 30 30-24 60" fill="none" stroke="#120a36" stroke-width="10"/>'
        out += m.P("M330 80l42 0q4 40-8 70z", "#3a3f5c")
    return out


@picture("UI018/battle-trophies")
def battle_trophies():
    doc = Doc(640, 320, "Battle results: gold trophy for victory, a dull cracked one otherwise.")
    doc.add(place(finished(trophy(True)), 8, 8, 304), place(finished(trophy(False)), 328, 8, 304))
    return doc


def banner_cloth(w, h, fill, seed=1):
    """A hanging cloth on a rod, its foot cut into a swallowtail."""
    d = (f"M{w * .12} {h * .09}h{w * .76}l-{w * .02} {h * .74}l-{w * .36} {h * .12}l-{w * .36}-{h * .12}z")
    return m.P(d, fill)


@picture("UI018/guild-banner")
def guild_banner():
    w, h = 300, 386
    doc = Doc(w, h, "Hanging guild banner; its field (x 25-75 %, y 32-64 %) is left plain for the emblem.")
    body = (f'<path d="M{w * .06} {h * .07}h{w * .88}" stroke="#6b3f30" stroke-width="14"/>'
            f'<circle cx="{w * .06}" cy="{h * .07}" r="11" fill="url(#pal-gold)"/><circle cx="{w * .94}" cy="{h * .07}" r="11" fill="url(#pal-gold)"/>'
            + banner_cloth(w, h, "url(#pal-velvet)")
            + f'<path d="M{w * .18} {h * .12}h{w * .64}l-{w * .015} {h * .66}l-{w * .31} {h * .1}l-{w * .31}-{h * .1}z" fill="none" stroke="url(#pal-gold)" stroke-width="6"/>'
            + f'<rect x="{w * .25}" y="{h * .32}" width="{w * .5}" height="{h * .32}" rx="12" fill="url(#ui-rim-purple)" stroke="url(#pal-gold)" stroke-width="5"/>'
            + f'<rect x="{w * .25 + 9}" y="{h * .32 + 9}" width="{w * .5 - 18}" height="{h * .32 - 18}" rx="8" fill="none" stroke="#fff3bf" stroke-opacity=".6" stroke-width="2.5" stroke-dasharray="7 5"/>'
            + crescent(w / 2, h * .48, 30, "#3c1766").replace("<circle", '<circle opacity=".55"', 1)
            + f'<path d="{star(w / 2, h * .22, 16, 7)}" fill="#fff6d0" stroke-width="3"/>'
            + f'<circle cx="{w / 2}" cy="{h * .93}" r="9" fill="url(#pal-gold)"/>'
            + m.hl(f"M{w * .2} {h * .15}v{h * .5}", 6, .35))
    doc.add(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round">{body}</g>')
    return doc


@picture("UI018/leader-banner")
def leader_banner():
    w, h = 400, 500
    doc = Doc(w, h, "Champion's banner: light title plate, portrait window, name band and a small stage.")
    body = (f'<path d="M{w * .08} {h * .02}h{w * .84}" stroke="#6b3f30" stroke-width="14"/>'
            f'<path d="M{w * .1} {h * .05}h{w * .8}l-{w * .02} {h * .8}l-{w * .38} {h * .12}l-{w * .38}-{h * .12}z" fill="url(#ui-rim-blue)"/>'
            f'<path d="M{w * .14} {h * .08}h{w * .72}l-{w * .02} {h * .74}l-{w * .34} {h * .1}l-{w * .34}-{h * .1}z" fill="url(#ui-panel)"/>'
            # light title plate at y 2.5-11.5 %
            f'<path d="M{w * .12} {h * .025}h{w * .76}q{w * .04} {h * .045} 0 {h * .09}h-{w * .76}q-{w * .04}-{h * .045} 0-{h * .09}z" fill="url(#ui-parchment)"/>'
            # portrait window x 36-64 %, y 22-43.5 %
            f'<path d="M{w * .34} {h * .44}v-{h * .15}a{w * .16} {h * .08} 0 0 1 {w * .32} 0v{h * .15}z" fill="url(#pal-gold)"/>'
            f'<path d="M{w * .36} {h * .435}v-{h * .13}a{w * .14} {h * .085} 0 0 1 {w * .28} 0v{h * .13}z" fill="#0b0a26"/>'
            # name band y 47-58.5 %
            f'<rect x="{w * .18}" y="{h * .47}" width="{w * .64}" height="{h * .115}" rx="14" fill="#120e36" stroke="url(#pal-gold)" stroke-width="4"/>'
            # stage y 59-66 %
            f'<path d="M{w * .26} {h * .6}h{w * .48}l{w * .04} {h * .06}h-{w * .56}z" fill="url(#pal-stone)"/>'
            + crescent(w / 2, h * .74, 22, "url(#pal-moon)")
            + f'<path d="{star(w * .3, h * .76, 12, 5)}" fill="#fff6d0" stroke="none"/><path d="{star(w * .7, h * .76, 12, 5)}" fill="#fff6d0" stroke="none"/>'
            + m.hl(f"M{w * .16} {h * .12}v{h * .6}", 6, .35))
    doc.add(f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round">{body}</g>')
    return doc


@picture("Brand011/app-icon")
def app_icon():
    w = h = 512
    doc = Doc(w, h, "The app icon: a crescent moon cradling a lit cottage under the night sky.")
    doc.define('<clipPath id="ui-ai-clip"><path d="' + rounded_rect(8, 8, 496, 496, 110) + '"/></clipPath>')
    scene = ('<rect width="512" height="512" fill="url(#pal-night)"/>'
             '<rect width="512" height="512" fill="url(#ui-stars)" opacity=".8"/>'
             '<circle cx="300" cy="230" r="220" fill="url(#pal-halo-amber)" opacity=".35"/>'
             + f'<g filter="url(#fin-finish)" stroke="{INK}" stroke-width="7">'
             + crescent(286, 236, 196, "url(#pal-moon)", .55, -35)
             + '</g>'
             + f'<path d="M-10 430q140-60 260-20t280 0v120h-540z" fill="url(#pal-leaf-dark)" stroke="{INK}" stroke-width="6"/>'
             + place(finished(m.cottage()), 130, 200, 260)
             + '<circle cx="250" cy="390" r="90" fill="url(#pal-halo-amber)" opacity=".5"/>'
             + sparkle(110, 110, 22, "#fff6d0", .95) + sparkle(420, 420, 14, "#c8fff1", .9) + sparkle(70, 300, 12, "#fff6d0", .8))
    doc.add(f'<g clip-path="url(#ui-ai-clip)">{scene}</g>',
            f'<path d="{rounded_rect(8, 8, 496, 496, 110)}" fill="none" stroke="url(#ui-rim-gold)" stroke-width="10"/>')
    return doc
