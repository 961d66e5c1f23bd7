"""Figures of the interface: Wrenna the guide and the night market's keeper."""
from registry import picture
from svgkit import Doc, INK, fmt, sparkle, crescent, star
import motifs as m


def eye(cx, cy, rx=15, ry=19, iris="url(#ui-iris-teal)"):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{iris}"/>'
            f'<ellipse cx="{cx}" cy="{cy + 1}" rx="{rx * .5}" ry="{ry * .6}" fill="#10082a" stroke="none"/>'
            f'<circle cx="{cx - rx * .35}" cy="{cy - ry * .4}" r="{rx * .38}" fill="#fff" stroke="none"/>'
            f'<circle cx="{cx + rx * .35}" cy="{cy + ry * .4}" r="{rx * .16}" fill="#fff" stroke="none"/>')


def wrenna():
    """Wrenna, a night elf in a starry cloak, raising a star lantern on a staff. Box 500 x 800."""
    return m.combo(
        # cloak behind
        m.P("M170 250q-60 200-90 490q170 30 340 0q-30-290-90-490z", "url(#pal-velvet)"),
        m.P("M170 250q-60 200-90 490q170 30 340 0q-30-290-90-490z", "url(#ui-stars)", ' opacity=".9" stroke="none"'),
        # hair falling behind the shoulders
        m.P("M168 150q-40 140-10 290q40 20 60-10q-20-120 10-250zM332 150q40 140 10 290q-40 20-60-10q20-120-10-250z", "url(#ui-elf-hair)"),
        # boots
        m.P("M196 690h44l4 80q-30 14-60 4q-6-40 12-84zM262 690h44q18 44 12 84q-30 10-60-4z", "url(#pal-wood)"),
        # tunic with a gold belt and hem
        m.P("M196 262q54-20 108 0l20 160q30 150 30 290q-104 24-208 0q0-140 30-290z", "url(#pal-cloth-teal)"),
        m.P("M176 690q74 20 148 0l4 22q-78 22-156 0z", "url(#pal-gold)"),
        m.P("M184 410q66 18 132 0l4 30q-70 20-140 0z", "url(#pal-gold)"),
        f'<circle cx="250" cy="428" r="14" fill="url(#ui-amethyst)"/>',
        m.hl("M210 300q-20 150-30 380", 8, .35),
        # left arm resting on the cloak's edge
        m.P("M196 270q-46 40-56 150q-4 30 20 34q20-4 20-30q6-90 40-120z", "url(#pal-cloth-teal)"),
        m.P("M140 440q-6 26 16 30q22-2 20-26z", "url(#ui-elf-skin)"),
        # staff and its star lantern
        m.P("M440 780l-6-560", "none", ' stroke="url(#pal-wood)" stroke-width="14"'),
        f'<circle cx="432" cy="176" r="64" fill="url(#pal-halo-teal)" stroke="none"/>',
        crescent(430, 178, 40, "url(#pal-gold)", .5, -40),
        f'<path d="{star(438, 170, 25, 11, 5)}" fill="#eafffa" stroke-width="5"/>',
        # right arm raised to the staff
        m.P("M300 270q100 0 126 70q0 30-10 40q-20 6-24-14q-14-40-92-56z", "url(#pal-cloth-teal)"),
        m.P("M420 326q18-10 30 0q6 22-6 34q-20 8-30-6z", "url(#ui-elf-skin)"),
        # collar and clasp
        m.P("M200 258q50 30 100 0l10 20q-60 40-120 0z", "url(#pal-gold)"),
        f'<circle cx="250" cy="282" r="12" fill="url(#pal-brew)"/>',
        # neck, ears, face
        m.P("M232 220h36v44h-36z", "url(#ui-elf-skin)"),
        m.P("M182 160q-60-36-92-66q26 66 90 112zM318 160q60-36 92-66q-26 66-90 112z", "url(#ui-elf-skin)"),
        m.P("M178 168q0-92 72-96q72 4 72 96q-2 70-72 84q-70-14-72-84z", "url(#ui-elf-skin)"),
        # hair cap and bangs, a teal streak
        m.P("M170 170q-10-120 80-124q90 4 80 124q-14-40-34-54q-10 30-40 34q10-20 4-40q-30 40-70 46q14-20 14-40q-20 20-34 54z", "url(#ui-elf-hair)"),
        m.P("M286 60q30 30 30 90", "none", ' stroke="#4fe0c6" stroke-width="10" stroke-opacity=".8"'),
        # circlet with a moon gem
        m.P("M186 120q64-30 128 0", "none", ' stroke="url(#pal-gold)" stroke-width="8"'),
        crescent(250, 104, 12, "url(#pal-moon)"),
        eye(224, 176), eye(278, 176),
        '<path d="M206 148q16-8 32-2M264 146q16-6 32 2" fill="none" stroke="#5a4aa0" stroke-width="5"/>',
        '<path d="M238 222q12 10 26 0" fill="none" stroke="#5a2a5a" stroke-width="5"/>',
        '<g fill="#ff8ab0" opacity=".45" stroke="none"><ellipse cx="204" cy="206" rx="14" ry="7"/><ellipse cx="298" cy="206" rx="14" ry="7"/></g>',
        sparkle(474, 120, 14, "#eafffa", .9), sparkle(470, 230, 9, "#eafffa", .8))


@picture("UI018/wrenna-guide")
def wrenna_guide():
    w, h = 320, 512
    doc = Doc(w, h, "Wrenna the guide, a night elf with a star lantern.")
    doc.add(f'<g transform="scale({w / 500:.4f} {h / 800:.4f})"><g filter="url(#fin-finish)" stroke="{INK}" stroke-width="5" '
            f'stroke-linejoin="round" stroke-linecap="round">{wrenna()}</g></g>')
    return doc


def keeper():
    """The market keeper: a round merchant under a wide moon hat, behind the counter. Box 600 x 525."""
    return m.combo(
        # lantern hanging at the left
        '<path d="M90 40v70" fill="none" stroke-width="6"/>',
        f'<circle cx="90" cy="170" r="80" fill="url(#pal-halo-amber)" stroke="none"/>',
        m.scaled(m.lantern(), .3, -166, -90),
        # robe and arms
        m.P("M170 520q-20-200 40-270q90-60 180 0q60 70 40 270z", "url(#pal-velvet)"),
        m.P("M260 260q40 20 80 0l-10 260h-60z", "url(#pal-gold)", ' opacity=".9"'),
        m.P("M200 300q-60 40-70 140q40 20 70 0q0-60 30-100zM400 300q60 40 70 140q-40 20-70 0q0-60-30-100z", "url(#pal-velvet)"),
        m.P("M132 430q20-16 46 0q6 26-20 34q-26-6-26-34zM422 430q26-16 46 0q0 28-26 34q-26-8-20-34z", "url(#pal-skin)"),
        # round face with a grey beard
        m.P("M216 190q0-76 84-80q84 4 84 80q-4 70-84 80q-80-10-84-80z", "url(#pal-skin)"),
        m.P("M220 210q10 110 80 120q70-10 80-120q-30 40-80 40q-50 0-80-40z", "url(#ui-ivory)"),
        '<path d="M262 236q38 20 76 0" fill="none" stroke="#8a8ca8" stroke-width="6"/>',
        m.P("M280 200q20-14 40 0q-6 22-20 22t-20-22z", "#e89a8a"),
        '<g fill="#2c1230" stroke="none"><ellipse cx="262" cy="176" rx="10" ry="12"/><ellipse cx="338" cy="176" rx="10" ry="12"/></g>',
        '<g fill="#fff" stroke="none"><circle cx="258" cy="171" r="4"/><circle cx="334" cy="171" r="4"/></g>',
        '<path d="M244 152q18-10 34 0M322 152q18-10 34 0" fill="none" stroke="#e4e6f2" stroke-width="8"/>',
        # wide hat with a crescent pin
        m.P("M130 130q170-60 340 0q-20 24-60 20q-110-16-220 0q-40 4-60-20z", "url(#pal-roof)"),
        m.P("M210 124q10-90 90-110q90 20 90 110q-90-16-180 0z", "url(#pal-roof)"),
        m.P("M210 124q10-90 90-110q90 20 90 110q-90-16-180 0z", "url(#pal-shingles)", ' opacity=".4" stroke="none"'),
        m.P("M216 110q84-14 168 0l-2 18q-82-12-164 0z", "url(#pal-gold)"),
        crescent(300, 70, 20, "url(#pal-flame)"),
        # counter with goods
        m.P("M30 400h540v125h-540z", "url(#pal-wood)"), m.P("M30 400h540v125h-540z", "url(#pal-planks)", ' opacity=".7"'),
        m.P("M20 386h560v26h-560z", "url(#pal-wood-light)"),
        m.P("M60 386q-6-60 20-70h30q24 10 18 70z", "url(#pal-brew)"),
        m.P("M470 386q-10-40 40-44q50 4 40 44z", "url(#ui-amethyst)"),
        '<circle cx="160" cy="376" r="14" fill="url(#pal-gold)"/><circle cx="184" cy="380" r="12" fill="url(#pal-gold)"/>',
        m.hl("M150 150q60-40 130-44", 8, .5))


@picture("UI017/market-keeper")
def market_keeper():
    w, h = 480, 420
    doc = Doc(w, h, "The night market's keeper behind the counter, lantern lit.")
    doc.add(f'<g transform="scale({w / 600:.4f} {h / 525:.4f})"><g filter="url(#fin-finish)" stroke="{INK}" stroke-width="5" '
            f'stroke-linejoin="round" stroke-linecap="round">{keeper()}</g></g>')
    return doc
