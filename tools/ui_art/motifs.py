"""Drawn objects for icons and items, each in a 512 x 512 unit box, lit from the upper left.

The callers wrap a motif in the house finish (svgkit.finished) and scale it into its cell; a
motif only chooses shapes and materials. Shapes overlap so that every icon is one joined form.
"""
import math

from svgkit import fmt, smooth, blob, star, sparkle, crescent, rounded_rect


def hl(d, w=9, o=.55, color="#ffffff"):
    """A moonlit highlight stroke on the upper-left side of a form."""
    return f'<path d="{d}" fill="none" stroke="{color}" stroke-opacity="{o}" stroke-width="{w}" stroke-linecap="round"/>'


def shade(d, o=.28):
    return f'<path d="{d}" fill="#120a36" opacity="{o}" stroke="none"/>'


def P(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}"{extra}/>'


# ---- buildings and places ----------------------------------------------------------------

def cottage(roof="url(#pal-roof)"):
    return (P("M118 250l-6 200q144 22 290 0l-8-200z", "url(#pal-plaster)")
            + P("M118 250l-6 200q144 22 290 0l-8-200z", "url(#pal-masonry)", ' opacity=".35"')
            + P("M330 150v-70l46-4v110z", "url(#pal-stone)")
            + P("M66 276q70-70 96-176q6-22 30-24q70-2 130-4q22 0 30 22q30 100 94 182q-190 40-380 0z", roof)
            + P("M66 276q70-70 96-176q6-22 30-24q70-2 130-4q22 0 30 22q30 100 94 182q-190 40-380 0z", "url(#pal-shingles)")
            + hl("M104 250q50-60 72-150", 8, .45)
            + P("M214 452v-92a42 46 0 0 1 84 0v92z", "url(#pal-wood)")
            + f'<circle cx="284" cy="410" r="7" fill="#ffd77a" stroke="none"/>'
            + P("M140 340h46v56h-46z", "url(#pal-lamp)") + P("M330 340h46v56h-46z", "url(#pal-lamp)")
            + '<path d="M163 340v56M140 368h46M353 340v56M330 368h46" fill="none" stroke-width="6"/>')


def tower():
    return (P("M176 470l18-300h124l18 300q-80 20-160 0z", "url(#pal-stone)")
            + P("M176 470l18-300h124l18 300q-80 20-160 0z", "url(#pal-masonry)")
            + shade("M276 172h42l18 298q-30 8-56 8z", .25)
            + P("M150 188q60-40 84-136q10-30 22-40q12 10 22 40q24 96 84 136q-106 26-212 0z", "url(#pal-roof)")
            + P("M150 188q60-40 84-136q10-30 22-40q12 10 22 40q24 96 84 136q-106 26-212 0z", "url(#pal-shingles)")
            + crescent(266, 34, 22, "url(#pal-flame)")
            + P("M234 290a22 26 0 0 1 44 0v44h-44z", "url(#pal-lamp)")
            + P("M224 470v-56a32 36 0 0 1 64 0v56z", "url(#pal-wood)")
            + '<path d="M200 236q56 20 112 0M196 380q60 22 120 0" fill="none" stroke="#cdd6ff" stroke-opacity=".5" stroke-width="8"/>'
            + hl("M200 180l-14 280", 8, .4))


def stall():
    return (P("M120 250v210M392 250v210", "none", ' stroke="#4e2b2c" stroke-width="26"')
            + P("M96 372h320v80q-160 20-320 0z", "url(#pal-wood)") + P("M96 372h320v80q-160 20-320 0z", "url(#pal-planks)")
            + P("M150 372q-4-40 20-50h40q22 10 18 50z", "url(#pal-brew)")
            + P("M256 372q-10-52 32-60q40 8 30 60z", "url(#pal-lamp)")
            + P("M336 372v-40h50v40z", "url(#pal-wood-light)")
            + P("M70 150q186-70 372 0l22 100q-44 36-84 0q-40 36-84 0q-40 36-84 0q-40 36-84 0q-40 36-84 0z", "url(#pal-velvet)")
            + '<path d="M152 118l-2 132M232 100v150M312 104l4 146M388 124l12 126" fill="none" stroke="#f6e6ff" stroke-opacity=".6" stroke-width="22"/>'
            + P("M70 150q186-70 372 0", "none", ' stroke-width="10"')
            + hl("M96 150q80-34 150-38", 8, .5))


def waystone():
    return (P("M150 470q-20-200 30-330q40-70 92-70q52 4 84 74q40 130 14 326q-110 24-220 0z", "url(#pal-stone)")
            + P("M150 470q-20-200 30-330q40-70 92-70q52 4 84 74q40 130 14 326q-110 24-220 0z", "url(#pal-masonry)", ' opacity=".5"')
            + f'<ellipse cx="262" cy="270" rx="70" ry="96" fill="url(#pal-brew)"/>'
            + '<path d="M262 200q48 30 26 82q-20 44-54 16q-20-26 10-40q24-8 20 16" fill="none" stroke="#ffffff" stroke-opacity=".8" stroke-width="12"/>'
            + hl("M178 420q-10-160 36-270", 9, .4))


# ---- tools and objects -------------------------------------------------------------------

def magnifier():
    return (P("M300 318l120 124q18 22-4 42q-22 18-42 0l-122-126z", "url(#pal-wood)")
            + f'<circle cx="214" cy="214" r="150" fill="url(#pal-gold)"/>'
            + f'<circle cx="214" cy="214" r="112" fill="url(#pal-glass)"/>'
            + hl("M140 190q20-66 84-76", 16, .75) + sparkle(300, 270, 22, "#ffffff", .8))


def hammer(angle=-35, cx=256, cy=256):
    return (f'<g transform="rotate({angle} {cx} {cy})">'
            + P(f"M{cx - 20} {cy - 110}h40l8 320q-28 14-56 0z", "url(#pal-wood-light)")
            + P(f"M{cx - 120} {cy - 200}h200q30 30 46 70l-46 50h-200q-22-60 0-120z", "url(#pal-metal)")
            + hl(f"M{cx - 104} {cy - 180}h170", 10, .6) + "</g>")


def plank():
    return (P("M70 380l330-110q30 6 40 40l-330 112q-36 0-40-42z", "url(#pal-wood-light)")
            + P("M70 380l330-110q30 6 40 40l-330 112q-36 0-40-42z", "url(#pal-planks)", ' opacity=".6"')
            + '<circle cx="128" cy="396" r="9" fill="#4a5078"/><circle cx="380" cy="310" r="9" fill="#4a5078"/>')


def sword(angle=0, cx=256, cy=256, length=340, blade="url(#pal-metal)", hilt="url(#pal-gold)"):
    L = length
    return (f'<g transform="rotate({angle} {cx} {cy})">'
            + P(f"M{cx - 22} {cy + L * .2}L{cx - 20} {cy - L * .55}L{cx} {cy - L * .72}L{cx + 20} {cy - L * .55}L{cx + 22} {cy + L * .2}z", blade)
            + hl(f"M{cx - 8} {cy + L * .12}L{cx - 8} {cy - L * .5}", 7, .7)
            + P(f"M{cx - 80} {cy + L * .18}q80-24 160 0v30q-80-18-160 0z", hilt)
            + P(f"M{cx - 14} {cy + L * .26}h28v{L * .2}h-28z", "url(#ui-leather)")
            + f'<circle cx="{cx}" cy="{cy + L * .5}" r="22" fill="{hilt}"/>' + "</g>")


def shield(fill="url(#ui-sapphire)", rim="url(#pal-gold)", emblem=True):
    d = "M256 52q90 40 176 30q8 190-60 290q-50 70-116 96q-66-26-116-96q-68-100-60-290q86 10 176-30z"
    d2 = "M256 96q66 30 134 24q0 150-52 230q-38 56-82 78q-44-22-82-78q-52-80-52-230q68 6 134-24z"
    out = P(d, rim) + P(d2, fill) + hl("M150 130q0 120 40 200", 12, .45)
    if emblem:
        out += crescent(250, 250, 62, "url(#pal-moon)") + sparkle(300, 200, 22, "#fff6d0", .9)
    return out


def gear(cx=256, cy=256, r=170, teeth=9, fill="url(#pal-gold)"):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) + .1
        rr = r if (i % 4) in (0, 1) else r * .8
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + "Z"
    return (P(d, fill, ' stroke-linejoin="round"')
            + f'<circle cx="{cx}" cy="{cy}" r="{r * .55}" fill="url(#pal-metal)"/>'
            + f'<circle cx="{cx}" cy="{cy}" r="{r * .22}" fill="#2a2350"/>'
            + hl(f"M{cx - r * .45} {cy - r * .15}q10-30 40-40", 10, .6))


def lantern(glass="url(#pal-lamp)"):
    return (P("M226 60q30-36 60 0l-8 30h-44z", "url(#pal-metal)", ' fill-opacity="1"')
            + '<path d="M256 20v30" fill="none" stroke-width="14"/>'
            + P("M170 120q86-40 172 0l-14 40h-144z", "url(#ui-iron)")
            + P("M186 160h140l-8 230h-124z", glass)
            + '<path d="M256 160v230M190 274h132" fill="none" stroke="#4e2b2c" stroke-width="12"/>'
            + P("M160 390h192l-12 50q-84 20-168 0z", "url(#ui-iron)")
            + hl("M204 180l-4 190", 10, .6))


def hourglass():
    return (P("M140 70h232q12 20 0 40h-232q-12-20 0-40z", "url(#pal-wood)")
            + P("M140 402h232q12 20 0 40h-232q-12-20 0-40z", "url(#pal-wood)")
            + P("M166 110q0 100 76 146q-76 46-76 146h180q0-100-76-146q76-46 76-146z", "url(#pal-glass)")
            + P("M206 170q40 16 100 0q-10 40-50 70q-40-30-50-70z", "url(#pal-flame)", ' stroke="none"')
            + P("M190 390q66-60 132 0z", "url(#pal-flame)", ' stroke="none"')
            + hl("M186 130q6 60 44 100", 9, .6))


def compass():
    return (f'<circle cx="256" cy="256" r="190" fill="url(#pal-gold)"/><circle cx="256" cy="256" r="150" fill="url(#ui-parchment)"/>'
            + P("M256 110l30 146-30 146-30-146z", "url(#ui-ruby)") + P("M110 256l146-30 146 30-146 30z", "url(#ui-iron)")
            + '<circle cx="256" cy="256" r="18" fill="url(#pal-gold)"/>' + hl("M120 200q30-70 100-90", 12, .5))


def scroll(quill=True):
    out = (P("M120 120q-40 0-40 40t40 40h30v-80z", "url(#ui-parchment)")
           + P("M140 110h250q30 0 30 30v260q0 30-30 30h-250z", "url(#ui-parchment)")
           + P("M380 400q40 0 40 36t-40 36h-250q40 0 40-36t-40-36z", "url(#ui-parchment)")
           + '<path d="M186 180h170M186 230h150M186 280h170M186 330h110" fill="none" stroke="#8a6a5a" stroke-opacity=".7" stroke-width="10"/>'
           + hl("M160 130v250", 8, .5))
    if quill:
        out += (P("M300 340q90-150 170-260q10 70-40 150q-40 60-110 120z", "url(#ui-ivory)")
                + '<path d="M300 340l-30 60M330 300q60-80 120-190" fill="none" stroke-width="8"/>')
    return out


def bubble(x=60, y=70, w=392, h=300, fill="url(#ui-parchment)", tail=True):
    d = (f"M{x + 60} {y}h{w - 120}q60 0 60 60v{h - 120}q0 60-60 60h-{w * .55}"
         + (f"l-70 70l10-70" if tail else "") + f"h-{w * .45 - 120 - (0 if tail else 60)}q-60 0-60-60v-{h - 120}q0-60 60-60z")
    return P(d, fill) + hl(f"M{x + 30} {y + h - 80}v-{h - 160}q0-30 30-30", 9, .55)


def bell():
    return (P("M256 50q20 0 20 20v20h-40v-20q0-20 20-20z", "url(#pal-gold)")
            + P("M256 86q-110 0-120 150q-6 100-60 140q180 40 360 0q-54-40-60-140q-10-150-120-150z", "url(#pal-gold)")
            + P("M76 376q180 40 360 0v30q-180 40-360 0z", "url(#pal-wood)")
            + f'<circle cx="256" cy="440" r="38" fill="url(#pal-gold)"/>'
            + hl("M176 160q-20 90-30 170", 14, .55) + sparkle(330, 170, 24, "#fffbe0", .8))


def globe():
    return (P("M150 460h212l-20-40h-172z", "url(#pal-wood)")
            + '<path d="M256 420v-40" fill="none" stroke-width="22"/>'
            + P("M118 256a138 138 0 1 0 276 0", "none", ' stroke="url(#pal-gold)" stroke-width="22"')
            + '<circle cx="256" cy="230" r="140" fill="url(#ui-sapphire)"/>'
            + P("M190 130q40 30 20 70q-30 20-10 60q30 30 0 70q-60-20-80-90q0-70 70-110z", "url(#ui-emerald)")
            + P("M300 120q60 20 80 80q-30 10-40 50q-40 0-50-40q-20-50 10-90z", "url(#ui-emerald)")
            + '<ellipse cx="256" cy="230" rx="140" ry="50" fill="none" stroke="#ffffff" stroke-opacity=".4" stroke-width="6"/>'
            + hl("M160 170q30-60 90-70", 12, .6))


def tome(color="url(#pal-velvet)"):
    return (P("M96 120q0-40 40-40h260v330h-260q-40 0-40 40z", color)
            + P("M116 420q0-28 28-28h252v60h-252q-28 0-28-32z", "url(#ui-parchment)")
            + '<path d="M150 404h230M150 424h230" fill="none" stroke="#b08f78" stroke-width="5"/>'
            + P("M146 80h48v150l-24-20-24 20z", "url(#pal-gold)")
            + f'<circle cx="290" cy="230" r="66" fill="url(#pal-gold)"/>'
            + crescent(290, 230, 40, "url(#pal-moon)")
            + hl("M118 140v250", 10, .45))


def bust():
    return (P("M96 470q0-150 160-160q160 10 160 160q-160 24-320 0z", "url(#pal-velvet)")
            + P("M150 230q-10-150 106-156q116 6 106 156q-40 80-106 86q-66-6-106-86z", "url(#pal-skin)")
            + P("M120 240q-20-190 136-196q156 6 136 196q-20-120-136-130q-116 10-136 130z", "url(#pal-cloth-teal)")
            + P("M160 330q96 70 192 0l40 60q-136 70-272 0z", "url(#pal-cloth-teal)")
            + '<circle cx="214" cy="214" r="12" fill="#2c1230" stroke="none"/><circle cx="298" cy="214" r="12" fill="#2c1230" stroke="none"/>'
            + '<path d="M230 262q26 18 52 0" fill="none" stroke-width="8"/>'
            + '<g fill="#ff7d7d" opacity=".45" stroke="none"><ellipse cx="190" cy="250" rx="18" ry="10"/><ellipse cx="322" cy="250" rx="18" ry="10"/></g>'
            + hl("M150 190q10-90 80-110", 10, .5))


def lyre():
    return (P("M150 100q-70 80 0 220q40 70 106 90q66-20 106-90q70-140 0-220q-30 40-20 100q10 80-86 130q-96-50-86-130q10-60-20-100z", "url(#pal-gold)")
            + P("M170 330h172v40h-172z", "url(#pal-wood)")
            + '<path d="M216 160v170M256 150v180M296 160v170" fill="none" stroke="#fff6d0" stroke-width="6"/>'
            + P("M160 120h192v36h-192z", "url(#pal-wood)")
            + hl("M140 130q-40 70 10 170", 10, .5))


def critter_face():
    """A round-eared little creature's face: the creatures icon."""
    return (P("M120 210q-40-110-10-180q80 20 120 110zM392 210q40-110 10-180q-80 20-120 110z", "url(#pal-fur)")
            + P("M134 160q-14-60 0-100q40 20 60 70zM378 160q14-60 0-100q-40 20-60 70z", "#542441")
            + P("M80 300q0-150 176-160q176 10 176 160q0 140-176 150q-176-10-176-150z", "url(#pal-fur)")
            + P("M150 360q40-60 106-30q66-30 106 30q-40 70-106 74q-66-4-106-74z", "url(#pal-cream)", ' stroke="none"')
            + '<ellipse cx="190" cy="290" rx="30" ry="38" fill="url(#pal-iris)"/><ellipse cx="322" cy="290" rx="30" ry="38" fill="url(#pal-iris)"/>'
            + '<circle cx="180" cy="276" r="11" fill="#fff" stroke="none"/><circle cx="312" cy="276" r="11" fill="#fff" stroke="none"/>'
            + P("M240 340q16-8 32 0q-4 16-16 16t-16-16z", "#2c1230")
            + '<path d="M226 372q14 14 30-4q16 18 30 4" fill="none" stroke-width="7"/>'
            + hl("M120 250q20-80 100-96", 10, .5))


def satchel():
    return (P("M150 170q0-120 106-120t106 120", "none", ' stroke="url(#ui-leather)" stroke-width="30"')
            + P("M90 210q0-40 40-40h252q40 0 40 40l-14 210q-4 40-44 40h-216q-40 0-44-40z", "url(#ui-leather)")
            + P("M90 210q0-40 40-40h252q40 0 40 40q-166 90-332 0z", "#7a4330")
            + P("M230 240h52v60h-52z", "url(#pal-gold)")
            + '<path d="M120 300q136 40 272 0" fill="none" stroke="#f0c090" stroke-opacity=".45" stroke-width="6" stroke-dasharray="14 12"/>'
            + hl("M112 240l10 160", 10, .45))


def airship():
    return (P("M96 200q0-120 160-130q160 10 160 130q0 80-160 90q-160-10-160-90z", "url(#pal-roof)")
            + '<path d="M140 140q116-50 232 0M110 220q146 50 292 0" fill="none" stroke="#d7c8ff" stroke-opacity=".6" stroke-width="8"/>'
            + '<path d="M180 280l20 90M332 280l-20 90M256 292v78" fill="none" stroke-width="7"/>'
            + P("M150 360h212q10 50-30 80h-152q-40-30-30-80z", "url(#pal-wood)")
            + P("M150 360h212q10 50-30 80h-152q-40-30-30-80z", "url(#pal-planks)", ' opacity=".5"')
            + P("M200 380h30v26h-30zM282 380h30v26h-30z", "url(#pal-lamp)")
            + P("M416 180l60-40v120z", "url(#pal-velvet)")
            + crescent(256, 176, 40, "url(#pal-flame)")
            + hl("M130 170q30-70 110-86", 12, .55))


def swords_crossed():
    return sword(-40, 256, 250, 380) + sword(40, 256, 250, 380, "url(#pal-metal)", "url(#pal-gold)")


# ---- resources and goods -----------------------------------------------------------------

def coin_crown():
    return (f'<ellipse cx="262" cy="266" rx="190" ry="196" fill="#8a4e1c"/>'
            + f'<circle cx="250" cy="256" r="190" fill="url(#pal-gold)"/>'
            + f'<circle cx="250" cy="256" r="146" fill="none" stroke="#9a5a22" stroke-width="10"/>'
            + P("M160 320l-16-120 64 50 42-84 42 84 64-50-16 120z", "url(#pal-gold)", ' stroke="#7a4018" stroke-width="10"')
            + '<circle cx="250" cy="160" r="14" fill="url(#ui-ruby)" stroke="#7a4018" stroke-width="6"/>'
            + hl("M110 210q30-100 120-130", 16, .7))


def logs():
    def log(x, y, r):
        return (P(f"M{x} {y - r}h230q{r} {r} 0 {2 * r}h-230z", "url(#pal-wood)")
                + '<path d="M{0} {1}h180" fill="none" stroke="#2e1620" stroke-opacity=".5" stroke-width="6"/>'.format(x + 20, y - r * .3)
                + f'<ellipse cx="{x}" cy="{y}" rx="{r * .8}" ry="{r}" fill="url(#pal-wood-light)"/>'
                + f'<ellipse cx="{x}" cy="{y}" rx="{r * .45}" ry="{r * .55}" fill="none" stroke="#7a4a36" stroke-width="6"/>')
    return (log(150, 380, 64) + log(250, 390, 60) + log(196, 270, 62)
            + P("M110 310q140 50 290 0", "none", ' stroke="url(#ui-leather)" stroke-width="18"'))


def stones():
    return (P("M70 430l30-130 110-20 40 150z", "url(#pal-stone)")
            + P("M210 440l40-170 130-10 60 180z", "url(#pal-stone-warm)")
            + P("M130 300l50-140 120-20 40 130-110 50z", "url(#pal-stone)")
            + P("M130 300l50-140 120-20 40 130-110 50z", "url(#pal-masonry)", ' opacity=".3"')
            + hl("M150 290l40-120", 10, .5) + hl("M236 420l30-140", 9, .4))


def food_basket():
    return (f'<circle cx="180" cy="230" r="70" fill="url(#ui-ruby)"/><circle cx="330" cy="226" r="66" fill="url(#ui-emerald)"/>'
            + P("M210 190q50-80 120-80q-10 70-100 90z", "url(#pal-flame)")
            + '<path d="M180 160q0-30 16-46M330 160q6-26 20-40" fill="none" stroke-width="9"/>'
            + P("M70 260h372l-40 180q-146 30-292 0z", "url(#pal-wood-light)")
            + '<path d="M90 310h332M100 360h312M112 410h288M150 260l16 180M256 260v190M362 260l-16 180" fill="none" stroke="#5a3020" stroke-opacity=".55" stroke-width="8"/>'
            + hl("M150 200q10-30 40-40", 10, .7) + hl("M96 290h120", 8, .45))


def crystal(fill="url(#pal-brew)", fill2="url(#ui-amethyst)"):
    return (P("M256 40l80 140-30 280h-100l-30-280z", fill)
            + P("M160 200l50 60-20 200h-50l-30-170z", fill2)
            + P("M352 200l-50 60 20 200h50l30-170z", fill2)
            + '<path d="M256 40v420M176 180l80 0 80 0" fill="none" stroke="#ffffff" stroke-opacity=".45" stroke-width="6"/>'
            + P("M120 450q136-40 272 0q-136 30-272 0z", "url(#pal-stone)")
            + hl("M226 100l-20 200", 10, .7) + sparkle(286, 150, 24, "#ffffff", .9))


def moonstone():
    return (P("M256 40q120 60 170 200q-40 150-170 230q-130-80-170-230q50-140 170-200z", "url(#ui-sapphire)")
            + P("M256 90q80 50 120 150q-30 110-120 170q-90-60-120-170q40-100 120-150z", "url(#ui-amethyst)", ' stroke-width="6"')
            + crescent(250, 244, 70, "url(#pal-moon)", tilt=-40)
            + hl("M140 200q30-90 100-130", 12, .7) + sparkle(330, 150, 26, "#ffffff", .9))


def charm():
    return ('<path d="M150 60q106 80 212 0" fill="none" stroke="url(#pal-gold)" stroke-width="18"/>'
            + P("M236 70h40v60h-40z", "url(#pal-gold)")
            + P("M256 120q140 0 160 140q0 120-160 210q-160-90-160-210q20-140 160-140z", "url(#pal-gold)")
            + P("M256 168q100 4 114 98q-4 88-114 150q-110-62-114-150q14-94 114-98z", "url(#ui-ruby)")
            + f'<path d="{star(256, 280, 70, 30, 5)}" fill="url(#pal-moon)" stroke-width="7"/>'
            + hl("M130 240q10-70 80-96", 12, .6))


def potion(liquid="url(#ui-ruby)"):
    return (P("M216 60h80v90q130 40 130 170q0 130-170 140q-170-10-170-140q0-130 130-170z", "url(#pal-glass)")
            + P("M100 320q156-60 312 0q-6 120-156 130q-150-10-156-130z", liquid, ' stroke="none"')
            + P("M206 30h100v50h-100z", "url(#pal-wood-light)")
            + '<path d="M216 150q-130 40-130 170q0 130 170 140q170-10 170-140q0-130-130-170" fill="none" stroke-width="10"/>'
            + hl("M150 260q10-50 60-80", 14, .75) + '<circle cx="300" cy="360" r="14" fill="#fff" opacity=".6" stroke="none"/>'
            + '<circle cx="220" cy="390" r="9" fill="#fff" opacity=".5" stroke="none"/>')


def barrel():
    return (P("M130 80q126-30 252 0q40 176 0 352q-126 30-252 0q-40-176 0-352z", "url(#pal-wood)")
            + P("M130 80q126-30 252 0q40 176 0 352q-126 30-252 0q-40-176 0-352z", "url(#pal-planks)")
            + '<path d="M108 150q148 36 296 0M96 256q160 36 320 0M108 362q148 36 296 0" fill="none" stroke="url(#ui-iron)" stroke-width="22"/>'
            + hl("M140 110q-24 146 0 300", 12, .45))


def chest(open_lid=False, body="url(#pal-wood)", band="url(#pal-gold)", glow=True):
    out = ""
    if open_lid:
        # the lid thrown back: its dome outside, its dark inside facing us
        out += (P("M80 244q0-190 176-200q176 10 176 200z", body)
                + P("M80 244q0-190 176-200q176 10 176 200z", "url(#pal-planks)", ' opacity=".6"')
                + P("M112 240q0-150 144-160q144 10 144 160z", "#3a1f2c")
                + '<path d="M150 240q0-120 106-150q106 30 106 150" fill="none" stroke="' + band + '" stroke-width="22"/>')
        if glow:
            out += '<ellipse cx="256" cy="236" rx="170" ry="70" fill="#fff3b0" opacity=".75" stroke="none"/>'
            out += ('<g stroke-width="6"><circle cx="176" cy="234" r="30" fill="url(#pal-gold)"/><circle cx="236" cy="218" r="32" fill="url(#pal-gold)"/>'
                    '<circle cx="300" cy="226" r="30" fill="url(#pal-gold)"/><circle cx="350" cy="238" r="24" fill="url(#pal-gold)"/>'
                    '<circle cx="268" cy="196" r="24" fill="url(#ui-ruby)"/></g>')
    else:
        out += (P("M80 250q0-150 176-160q176 10 176 160z", body)
                + P("M80 250q0-150 176-160q176 10 176 160z", "url(#pal-planks)", ' opacity=".6"')
                + '<path d="M150 250q0-120 106-150q106 30 106 150" fill="none" stroke="' + band + '" stroke-width="26"/>')
    out += (P("M80 240h352v190q-176 30-352 0z", body) + P("M80 240h352v190q-176 30-352 0z", "url(#pal-planks)", ' opacity=".6"')
            + P("M80 240h352v36h-352z", band)
            + '<path d="M150 276v170M362 276v170" fill="none" stroke="' + band + '" stroke-width="26"/>'
            + P("M226 256h60v70q-30 20-60 0z", band)
            + '<circle cx="256" cy="290" r="10" fill="#2a1a30" stroke="none"/>'
            + hl("M104 300v110", 10, .4))
    return out


def gift_box():
    return (P("M90 210h332v230q-166 30-332 0z", "url(#ui-amethyst)")
            + P("M70 150h372v70h-372z", "url(#ui-amethyst)")
            + P("M226 150h60v300q-30 8-60 0z", "url(#pal-gold)")
            + P("M256 150q-110-130-150-40q-10 40 150 40zM256 150q110-130 150-40q10 40-150 40z", "url(#pal-gold)")
            + hl("M110 240v170", 10, .45) + sparkle(380, 100, 26, "#fffbe0", .9))


def heart(fill="url(#ui-ruby)", cx=256, cy=270, s=1.0):
    d = (f"M{cx} {cy + 170 * s}q-{200 * s}-{110 * s}-{200 * s}-{240 * s}q0-{100 * s} {96 * s}-{110 * s}"
         f"q{70 * s} 0 {104 * s} {70 * s}q{34 * s}-{70 * s} {104 * s}-{70 * s}q{96 * s} {10 * s} {96 * s} {110 * s}"
         f"q0 {130 * s}-{200 * s} {240 * s}z")
    return P(d, fill) + hl(f"M{cx - 150 * s} {cy - 90 * s}q10-{50 * s} {60 * s}-{60 * s}", 14 * s, .7)


def coin_pouch():
    return (P("M170 160q-120 100-90 220q30 80 176 80t176-80q30-120-90-220z", "url(#ui-leather)")
            + P("M170 160q-30-50 10-80q76 30 152 0q40 30 10 80q-86 30-172 0z", "#b06a44")
            + '<path d="M160 160q96 36 192 0" fill="none" stroke="url(#pal-gold)" stroke-width="16"/>'
            + '<circle cx="350" cy="410" r="52" fill="url(#pal-gold)"/><circle cx="420" cy="380" r="40" fill="url(#pal-gold)"/>'
            + hl("M130 290q0-60 40-100", 12, .45))


def raven():
    """A raven's head and shoulder in profile, looking left, with a moon-white eye."""
    return (P("M420 470q-40-170-120-240q30-90-30-150q-70-40-130 10q-40 34-60 90l-60 30 70 20q30 60 90 80q-10 90 40 160z", "#2c2a5a")
            + P("M420 470q-40-170-120-240q30-90-30-150q-70-40-130 10q-40 34-60 90l-60 30 70 20q30 60 90 80q-10 90 40 160z", "url(#pal-roof)", ' opacity=".5"')
            + P("M80 150l-60 30 70 20z", "url(#pal-gold)")
            + '<circle cx="176" cy="150" r="20" fill="#eafcff"/><circle cx="172" cy="150" r="9" fill="#1b1238" stroke="none"/>'
            + '<path d="M240 250q60 20 110 90M260 300q50 30 80 100" fill="none" stroke="#8f88d8" stroke-opacity=".6" stroke-width="10"/>'
            + hl("M130 110q40-50 100-50", 10, .55))


def flame(fill="url(#pal-flame)"):
    return (P("M256 470q-170-20-160-170q6-80 70-130q0 60 40 80q-30-110 70-230q0 90 60 140q20-40 10-80q110 80 100 220q-10 150-190 170z", fill)
            + P("M256 440q-80-10-76-90q4-50 50-80q0 50 30 60q-10-50 30-100q50 60 40 120q-8 80-74 90z", "#fff7bd", ' stroke="none" opacity=".85"'))


def droplet(fill="url(#ui-sapphire)"):
    return (P("M256 40q150 190 150 290q0 130-150 140q-150-10-150-140q0-100 150-290z", fill)
            + '<path d="M160 360q50-30 96 0t96 0" fill="none" stroke="#dff4ff" stroke-opacity=".8" stroke-width="12"/>'
            + hl("M180 250q10-70 60-130", 16, .75))


def arcane_star():
    return (f'<path d="{star(256, 256, 220, 90, 4, -90)}" fill="url(#ui-amethyst)"/>'
            + f'<path d="{star(256, 256, 120, 50, 4, -45)}" fill="url(#pal-blossom)" stroke-width="7"/>'
            + '<circle cx="256" cy="256" r="40" fill="#fdf2ff" stroke-width="6"/>'
            + hl("M206 120l36 100", 10, .6))


def shadow_moon():
    """Shadow: a violet crescent trailing dusk wisps, a small star held in its horn."""
    return (crescent(232, 226, 180, "url(#pal-roof)", .5, -30)
            + P("M120 400q80 50 170 16q60-24 100 6q-30 50-120 60q-90 4-150-82z", "url(#pal-velvet)")
            + '<path d="M170 440q60 20 120 0" fill="none" stroke="#e6d8ff" stroke-opacity=".5" stroke-width="9"/>'
            + '<path d="M90 170q-10 70 30 130" fill="none" stroke="#ffffff" stroke-opacity=".5" stroke-width="14"/>'
            + f'<path d="{star(372, 112, 46, 18, 4)}" fill="#efe6ff" stroke-width="6"/>')


def combo(*parts):
    """Several motifs drawn into one box, later ones in front."""
    return "".join(parts)


def scaled(content, s, dx=0, dy=0):
    """A motif shrunk about the box's centre and moved, to share a box with another."""
    return f'<g transform="translate({256 + dx} {256 + dy}) scale({s}) translate(-256 -256)">{content}</g>'


def mace():
    return (P("M120 450l190-230 40 34-190 230z", "url(#pal-wood)")
            + P("M214 330l40 34-22 26-40-34z", "url(#pal-gold)")
            + f'<path d="{star(350, 180, 150, 95, 8, -10)}" fill="url(#ui-iron)" stroke-linejoin="round"/>'
            + '<circle cx="350" cy="180" r="96" fill="url(#pal-metal)"/>'
            + hl("M290 140q20-40 60-50", 12, .7))


def paw(cx, cy, s, fill="url(#pal-wood-light)"):
    return (f'<ellipse cx="{cx}" cy="{cy + 30 * s}" rx="{54 * s}" ry="{44 * s}" fill="{fill}"/>'
            + "".join(f'<ellipse cx="{cx + dx * s}" cy="{cy + dy * s}" rx="{19 * s}" ry="{25 * s}" fill="{fill}"/>'
                      for dx, dy in ((-54, -30), (-20, -56), (20, -56), (54, -30))))


def war_horn():
    return (P("M80 380q40-220 330-300q40 10 40 50q-30 20-60 30q-190 70-230 240z", "url(#ui-ivory)")
            + P("M390 70q60-10 70 40q0 30-40 40q-20-40-30-80z", "url(#pal-gold)")
            + '<path d="M170 270l50 40M240 200l40 50M310 150l30 50" fill="none" stroke="url(#pal-gold)" stroke-width="22"/>'
            + P("M80 380q-10 60 40 80q40 0 40-40z", "url(#pal-gold)")
            + P("M150 420q20 40 70 40l-10 40q40-10 70-50", "none", ' stroke="url(#pal-velvet)" stroke-width="18"')
            + hl("M120 330q60-160 240-230", 10, .7))


def pickaxe_ore():
    return (P("M70 460q-10-110 90-150l140-20q90 20 110 170q-170 30-340 0z", "url(#pal-stone)")
            + P("M150 380l40-70 50 40-30 60z", "url(#pal-brew)") + P("M280 400l30-60 40 30-20 50z", "url(#ui-amethyst)")
            + P("M200 300l170-220 30 24-170 220z", "url(#pal-wood)")
            + P("M240 70q110-20 220 60q-100-20-150 10l-40-20q-20-40-30-50z", "url(#pal-metal)")
            + hl("M100 420q20-70 80-100", 10, .5))


def supply_crate():
    """An open crate of supplies in straw: a sack, a bottle, a scroll and a loaf."""
    return (P("M120 250q-20-80 50-96q30-56 90-30q-10 70-40 126z", "url(#ui-parchment)")
            + '<path d="M150 190l60 30" fill="none" stroke="#b08f78" stroke-width="6"/>'
            + P("M300 260q-30-130 30-170h40q50 40 20 170z", "url(#pal-brew)")
            + P("M318 66h44v34h-44z", "url(#pal-wood-light)")
            + P("M190 262q-50-100 40-130q90 10 60 130z", "url(#ui-leather)")
            + '<path d="M212 150q28 16 56 0" fill="none" stroke="url(#pal-gold)" stroke-width="10"/>'
            + P("M380 262q-10-50 40-56q40 10 30 56z", "url(#pal-wood-light)")
            + '<path d="M100 250q40-24 70 0q40-30 80 0q40-26 80 0q40-30 80 0q30-20 60 0" fill="none" stroke="#e8c66a" stroke-width="14"/>'
            + P("M70 244h372l-18 210q-168 24-336 0z", "url(#pal-wood-light)")
            + P("M70 244h372l-18 210q-168 24-336 0z", "url(#pal-planks)")
            + '<path d="M80 320h352M86 400h340" fill="none" stroke="url(#ui-iron)" stroke-width="20"/>'
            + '<path d="M40 300q-30 40 10 70M472 300q30 40-10 70" fill="none" stroke="url(#ui-leather)" stroke-width="16"/>'
            + hl("M96 270l12 170", 10, .4))
