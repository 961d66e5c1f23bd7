"""Icon atlases: navigation, resources, settings, elements, journal, guild and research.

Each cell holds one drawing from motifs.py (or a small composition of them) under the house
finish, centred with a clear margin so that the loaders' alpha trims find one whole shape.
"""
from registry import picture
from svgkit import Doc, fmt, place, finished, sparkle, crescent, star
import motifs as m


def atlas(cols, rows, cell, drawings, note, margin=.07, cell_h=None):
    ch = cell_h or cell
    doc = Doc(cols * cell, rows * ch, note)
    for k, drawing in enumerate(drawings):
        if drawing is None:
            continue
        x, y = (k % cols) * cell, (k // cols) * ch
        size = min(cell, ch) * (1 - 2 * margin)
        doc.add(place(finished(drawing), x + (cell - size) / 2, y + (ch - size) / 2, size))
    return doc


def combo(*parts):
    return "".join(parts)


def scaled(content, s, dx=0, dy=0):
    """A motif shrunk about the box's centre and moved, to share a cell with another."""
    return f'<g transform="translate({256 + dx} {256 + dy}) scale({s}) translate(-256 -256)">{content}</g>'


@picture("UI010/navigation")
def navigation():
    cells = [
        m.cottage(),                                                       # 0 home
        m.magnifier(),                                                     # 1 explore
        m.critter_face(),                                                  # 2 creatures
        m.scroll(),                                                        # 3 quests
        m.satchel(),                                                       # 4 bag
        m.stall(),                                                         # 5 store
        combo('<path d="M50 70h412" fill="none" stroke="#6b3f30" stroke-width="30"/>',
              '<circle cx="50" cy="70" r="26" fill="url(#pal-gold)"/><circle cx="462" cy="70" r="26" fill="url(#pal-gold)"/>',
              m.P("M100 84h312l-10 330-146 70-146-70z", "url(#pal-velvet)"),
              m.P("M130 110h252l-8 290-118 56-118-56z", "none", ' stroke="url(#pal-gold)" stroke-width="12"'),
              crescent(250, 250, 80, "url(#pal-gold)"),
              m.hl("M130 120v260", 10, .4)),                                  # 6 guild
        m.tower(),                                                         # 7 climb
        combo(m.plank(), m.hammer(-30, 280, 230)),                         # 8 build
        m.compass(),                                                       # 9
        m.swords_crossed(),                                                # 10 raids
        m.gear(),                                                          # 11 settings
        combo(m.bubble(60, 80, 392, 300), '<g fill="#8a6a5a" stroke="none"><circle cx="180" cy="230" r="22"/><circle cx="256" cy="230" r="22"/><circle cx="332" cy="230" r="22"/></g>'),  # 12 updates
        m.lantern(),                                                       # 13
        m.hourglass(),                                                     # 14
        m.airship(),                                                       # 15 airship
    ]
    return atlas(4, 4, 128, cells, "Navigation icons, 4 x 4, row-major from the top.", margin=.06)


@picture("World/icons")
def world_icons():
    cells = [
        m.coin_crown(),                 # 0 crowns
        m.logs(),                       # 1 timber
        m.stones(),                     # 2 stone
        m.food_basket(),                # 3 food
        m.crystal(),                    # 4 essence
        m.moonstone(),                  # 5 moon stones
        m.charm(),                      # 6 pact charms
        m.potion(),                     # 7 potions
        m.hourglass(),                  # 8
        m.scroll(quill=False),          # 9
        m.barrel(),                     # 10 storage
        combo(m.shield(emblem=False), m.sword(0, 256, 236, 330)),   # 11 power
    ]
    return atlas(4, 3, 192, cells, "Resource icons, 4 x 3, one joined shape a cell.", margin=.08)


@picture("UI018/settings-icons")
def settings_icons():
    cells = [m.lyre(), m.globe(), m.bell(),
             combo(m.tome("url(#ui-sapphire)"), '<path d="M330 350a90 90 0 1 0 -40 80" fill="none" stroke="url(#pal-brew)" stroke-width="30"/><path d="M280 400l20 40 40-24z" fill="url(#pal-brew)"/>'),
             m.lantern("url(#pal-brew)"), m.bust()]
    # six cells side by side; only the band from 20 % to 80 % of the height is drawn
    w, h = 120, 200
    doc = Doc(6 * w, h, "Settings icons, six cells in a row; drawn from the middle band only.")
    for k, drawing in enumerate(cells):
        size = 108
        doc.add(place(finished(drawing), k * w + (w - size) / 2, (h - size) / 2, size))
    return doc


@picture("UI018/element-icons")
def element_icons():
    cells = [m.shadow_moon(), m.flame(), m.arcane_star(), m.droplet()]
    return atlas(4, 1, 128, cells, "Element icons: Shadow, Fire, Arcane, Water.", margin=.06)


@picture("UI018/journal-icons")
def journal_icons():
    # light and nearly grey, so that the tint the screens give them shows true
    watch = combo('<circle cx="256" cy="60" r="34" fill="none" stroke="url(#ui-ivory)" stroke-width="22"/>',
                  m.P("M226 80h60v40h-60z", "url(#ui-ivory)"),
                  '<circle cx="256" cy="290" r="190" fill="url(#ui-ivory)"/><circle cx="256" cy="290" r="150" fill="#f6f7ff"/>',
                  '<path d="M256 170v120l80 50" fill="none" stroke="#6d7196" stroke-width="22"/>',
                  '<g fill="#9ea2bf" stroke="none"><circle cx="256" cy="160" r="12"/><circle cx="386" cy="290" r="12"/><circle cx="256" cy="420" r="12"/><circle cx="126" cy="290" r="12"/></g>',
                  m.hl("M130 230q30-80 110-100", 14, .8))
    xp = combo(f'<path d="{star(256, 260, 230, 100, 5)}" fill="url(#ui-ivory)"/>',
               f'<path d="{star(256, 260, 130, 58, 5)}" fill="#f6f7ff" stroke-width="6"/>',
               sparkle(400, 110, 40, "#ffffff", 1), m.hl("M180 160l40-60", 12, .8))
    return atlas(2, 1, 128, [watch, xp], "Journal icons: step marker and experience; light, for tinting.", margin=.06)


@picture("UI018/guild-icons")
def guild_icons():
    cells = [
        combo(m.shield("url(#ui-ruby)", emblem=False), scaled(m.swords_crossed(), .8, 0, 10)),     # 0 battles
        combo(m.heart(), m.P("M150 250l200 80-20 50-200-80z", "url(#ui-parchment)"),
              '<path d="M200 280l4 10M240 296l4 10M280 312l4 10" stroke="#b08f78" stroke-width="8"/>'),  # 1 aid
        m.gift_box(),                                                                              # 2 gift
        combo(m.tome("url(#ui-emerald)"), scaled(m.potion("url(#pal-brew)"), .5, 110, -90)),       # 3 research
        m.coin_pouch(),                                                                            # 4 shop
        combo(m.raven(), '<circle cx="390" cy="120" r="60" fill="none" stroke="url(#ui-ruby)" stroke-width="16"/>'
              '<path d="M390 40v50M390 150v50M310 120h50M420 120h50" stroke="url(#ui-ruby)" stroke-width="12"/>'),  # 5 raven hunt
        m.waystone(),                                                                              # 6 gathering
        combo(scaled(m.bubble(60, 70, 392, 300, "url(#ui-sapphire)"), .72, -60, -60),
              scaled(m.bubble(60, 70, 392, 300), .72, 60, 70)),                                   # 7 chat
    ]
    return atlas(4, 2, 160, cells, "Guild icons, 4 x 2, square cells.", margin=.06)


@picture("UI017/research-icons")
def research_icons():
    cells = [
        combo(m.P("M80 440V300h350v140z", "url(#pal-stone-warm)"), m.P("M80 440V300h350v140z", "url(#pal-masonry)"),
              scaled(m.hammer(-40), .8, 30, -80)),                                   # 0 construction
        combo(scaled(m.stones(), .8, 70, 40), scaled(m.logs(), .75, -60, -40)),       # 1 materials
        combo(m.gear(200, 300, 150), m.gear(360, 170, 100, 8, "url(#pal-metal)")),     # 2 production
        combo(m.heart("url(#ui-ruby)"), m.P("M256 120q40-90 140-80q-20 90-140 80z", "url(#ui-emerald)")),  # 3 vitality
        m.mace(),                                                                     # 4 strength
        combo('<circle cx="236" cy="276" r="190" fill="url(#pal-plaster)"/><circle cx="236" cy="276" r="130" fill="url(#ui-ruby)"/>'
              '<circle cx="236" cy="276" r="70" fill="url(#pal-plaster)"/><circle cx="236" cy="276" r="26" fill="url(#ui-ruby)"/>',
              m.P("M236 276l200-200", "none", ' stroke="url(#pal-wood-light)" stroke-width="16"'),
              m.P("M420 60l40-10-10 40-30 30-20-20z", "url(#pal-velvet)")),           # 5 training
        combo(m.P("M240 470V240h32v230z", "url(#pal-wood)"), m.P("M120 200h272v40h-272z", "url(#pal-wood)"),
              m.P("M176 230q0-60 80-60t80 60v120q-80 30-160 0z", "url(#pal-thatch)"),
              m.P("M176 230q0-60 80-60t80 60v120q-80 30-160 0z", "url(#ui-parchment)", ' opacity=".7"'),
              '<circle cx="256" cy="110" r="62" fill="url(#ui-parchment)"/>',
              '<path d="M226 110l16 0M270 110l16 0M236 140q20 10 40 0" stroke="#8a6a5a" stroke-width="8"/>'),  # 6 drills
        combo(m.P("M100 260h312q0 200-156 200t-156-200z", "url(#pal-stone)"),
              m.P("M80 240h352v40h-352z", "url(#pal-stone-warm)"),
              m.P("M300 250l120-200 40 20-110 200z", "url(#pal-wood-light)"),
              m.P("M140 250q30-60 80-40q20 40-20 40z", "url(#ui-emerald)")),           # 7 medicine
        m.cottage("url(#pal-roof-teal)"),                                             # 8 housing
        m.pickaxe_ore(),                                                              # 9 gathering
        combo(m.paw(150, 360, 1.1), m.paw(260, 170, .9), scaled(m.magnifier(), .6, 100, 80)),  # 10 tracking
        combo(m.P("M80 300h352q-30 140-176 150q-146-10-176-150z", "url(#pal-wood)"),
              m.P("M80 300h352q-30 140-176 150q-146-10-176-150z", "url(#pal-planks)", ' opacity=".6"'),
              '<path d="M256 300V60" fill="none" stroke="#6b3f30" stroke-width="20"/>',
              m.P("M270 80q120 60 110 200h-110z", "url(#pal-plaster)"), m.P("M240 100q-110 60-110 180h110z", "url(#pal-plaster)"),
              crescent(330, 200, 30, "url(#pal-flame)")),                               # 11 voyages
        m.war_horn(),                                                                 # 12 rally
        combo(m.potion("url(#ui-ruby)"), m.P("M230 260h52v60h60v52h-60v60h-52v-60h-60v-52h60z", "#fff5f5", ' stroke-width="6"')),  # 13 health
        m.shield("url(#ui-sapphire)"),                                                # 14 defense
        combo(scaled(m.sword(30, 256, 256, 380), 1), m.P("M80 420q100-40 200 0v40q-100-30-200 0z", "url(#pal-stone)")),  # 15 training
        combo(m.P("M120 180q0-60 136-60t136 60v200q0 60-136 60t-136-60z", "url(#ui-ivory)"),
              '<ellipse cx="256" cy="180" rx="136" ry="56" fill="#f6f7ff"/><ellipse cx="256" cy="180" rx="40" ry="16" fill="#c8cbe0"/>',
              m.P("M180 270h152v40h-152zM236 230h40v120h-40z", "url(#ui-ruby)", ' stroke="none"'),
              m.P("M360 120q60-80 120-60q-20 80-120 60z", "url(#ui-emerald)")),         # 16 healing
        combo(m.P("M130 460q-20-220 40-330q40-60 90-60t90 60q60 110 40 330q-130 20-260 0z", "url(#pal-stone)"),
              f'<path d="{star(260, 250, 80, 32, 6)}" fill="url(#pal-brew)" stroke-width="6"/>',
              m.hl("M160 420q-10-180 40-280", 10, .45)),                               # 17 other
    ]
    return atlas(6, 3, 128, cells, "Research icons, 6 x 3, square cells.", margin=.06)
