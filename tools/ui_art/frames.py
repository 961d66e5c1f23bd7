"""Stretched frames, plates and buttons: thin moonlit rims round dark, quiet interiors.

None of these is nine-sliced, so every border is drawn thin and the corner ornaments small:
stretching a picture to many times its height thickens only what was thin to begin with.
"""
from svgkit import INK, fmt, rounded_rect, sparkle, crescent, smooth


def visible_rect(width, height, part):
    """The (x, y, w, h) in picture coordinates (y down) of a texture part given as
    (x, y from the bottom, w, h) fractions."""
    px, py, pw, ph = part
    return px * width, (1 - py - ph) * height, pw * width, ph * height


def unit_for(w, h):
    """How much to enlarge a drawing so that the house finish, tuned for figures about 500
    units tall, keeps its grain and rim in proportion."""
    return max(1.0, min(5.0, 420.0 / min(w, h)))


def corner_ornament(x, y, sx, sy, size, fill):
    """A gold corner: an arc along the rounded corner ending in two beads, and a small star."""
    s = size
    arc = (f'<path d="M{fmt(x + sx * s * 1.6)} {fmt(y)}Q{fmt(x)} {fmt(y)} {fmt(x)} {fmt(y + sy * s * 1.6)}" '
           f'fill="none" stroke="{fill}" stroke-width="{fmt(s * .22)}"/>')
    beads = (f'<circle cx="{fmt(x + sx * s * 1.75)}" cy="{fmt(y)}" r="{fmt(s * .2)}" fill="{fill}"/>'
             f'<circle cx="{fmt(x)}" cy="{fmt(y + sy * s * 1.75)}" r="{fmt(s * .2)}" fill="{fill}"/>')
    from svgkit import star
    gem = f'<path d="{star(x + sx * s * .38, y + sy * s * .38, s * .42, s * .17, 4, -90)}" fill="{fill}" stroke-width="{fmt(s * .06)}"/>'
    return arc + beads + gem


def corner_curl(x, y, sx, sy, size, fill="url(#ui-rim-gold)"):
    """A small filigree curl with a bead, pointing into the frame from a corner."""
    s = size
    d = (f"M{fmt(x)} {fmt(y + sy * s * .9)}Q{fmt(x)} {fmt(y)} {fmt(x + sx * s * .9)} {fmt(y)}"
         f"Q{fmt(x + sx * s * .45)} {fmt(y + sy * s * .18)} {fmt(x + sx * s * .3)} {fmt(y + sy * s * .3)}"
         f"Q{fmt(x + sx * s * .18)} {fmt(y + sy * s * .45)} {fmt(x)} {fmt(y + sy * s * .9)}Z")
    bead = f'<circle cx="{fmt(x + sx * s * .34)}" cy="{fmt(y + sy * s * .34)}" r="{fmt(s * .16)}" fill="{fill}"/>'
    return f'<path d="{d}" fill="{fill}"/>' + bead


def frame(x, y, w, h, *, border, radius, rim="url(#ui-rim-silver)", interior="url(#ui-panel)", seed=1,
          wobble=0.0, alpha=0.96, curls=0.0, curl_fill="url(#ui-rim-gold)", inner_line="#d8e4ff", stars=False,
          ink=3.0):
    """A framed panel: rim material, a faint moonlit line just inside it, a dark interior."""
    k = unit_for(w, h)
    x, y, w, h, border, radius, wobble, curls, ink = (v * k for v in (x, y, w, h, border, radius, wobble, curls, ink))
    outer = rounded_rect(x, y, w, h, radius, seed=seed, wobble=wobble)
    b = border
    inner = rounded_rect(x + b, y + b, w - 2 * b, h - 2 * b, max(radius - b * .7, 2), seed=seed + 7, wobble=wobble * .6)
    parts = [f'<path d="{outer}" fill="{rim}" stroke="{INK}" stroke-width="{fmt(ink)}"/>',
             f'<path d="{inner}" fill="{interior}" fill-opacity="{alpha}" stroke="{INK}" stroke-width="{fmt(ink * .8)}"/>',
             f'<path d="{inner}" fill="url(#ui-moonwash)" stroke="none"/>']
    if stars:
        parts.append(f'<path d="{inner}" fill="url(#ui-stars)" opacity=".22" stroke="none"/>')
    if inner_line:
        i2 = b + ink * 1.6
        line = rounded_rect(x + i2, y + i2, w - 2 * i2, h - 2 * i2, max(radius - i2 * .7, 2), seed=seed + 9,
                            wobble=wobble * .5)
        parts.append(f'<path d="{line}" fill="none" stroke="{inner_line}" stroke-opacity=".22" '
                     f'stroke-width="{fmt(max(1.2, ink * .55))}"/>')
    if curls:
        c = curls
        o = b * .5 + c * .25
        parts.append(f'<g stroke="{INK}" stroke-width="{fmt(ink * .7)}">')
        parts += [corner_ornament(x + o, y + o, 1, 1, c, curl_fill),
                  corner_ornament(x + w - o, y + o, -1, 1, c, curl_fill),
                  corner_ornament(x + o, y + h - o, 1, -1, c, curl_fill),
                  corner_ornament(x + w - o, y + h - o, -1, -1, c, curl_fill)]
        parts.append('</g>')
    return (f'<g transform="scale({1 / k:.5f})"><g filter="url(#fin-finish)" stroke-linejoin="round">'
            + "".join(parts) + "</g></g>")


def button(x, y, w, h, face, seed=3, gem=None, glint=True):
    """A button face filling (x, y, w, h): gradient body, gloss on the upper half, a darker lip
    below and, with `glint`, a glint where the moon catches it."""
    k = unit_for(w, h)
    x, y, w, h = x * k, y * k, w * k, h * k
    r = h * .42
    body = rounded_rect(x, y, w, h, r, seed=seed, wobble=h * .012)
    gloss = rounded_rect(x + h * .16, y + h * .08, w - h * .32, h * .4, h * .2, seed=seed + 1, wobble=h * .01)
    lip = rounded_rect(x + h * .08, y + h * .7, w - h * .16, h * .22, h * .11, seed=seed + 2)
    out = [f'<path d="{body}" fill="url(#{face})" stroke="{INK}" stroke-width="{fmt(h * .045)}"/>',
           f'<path d="{lip}" fill="#0b0a2a" opacity=".22"/>',
           f'<path d="{gloss}" fill="url(#ui-gloss)" opacity=".8"/>',
           f'<path d="{body}" fill="none" stroke="#fff" stroke-opacity=".28" stroke-width="{fmt(h * .03)}" '
           f'transform="translate({fmt(h * .02)} {fmt(h * .03)})"/>']
    if glint:
        out.append(sparkle(x + h * .42, y + h * .26, h * .13, "#ffffff", .85))
    return (f'<g transform="scale({1 / k:.5f})"><g filter="url(#fin-finish)" stroke-linejoin="round">'
            + "".join(out) + "</g></g>")


def plate(x, y, w, h, *, fill, rim, radius, seed=5, ink=3.0, border=None):
    """A small solid plate with a rim: for name plates, price plates and labels."""
    b = border if border is not None else max(2.0, h * .09)
    return frame(x, y, w, h, border=b, radius=radius, rim=rim, interior=fill, seed=seed, alpha=1.0,
                 inner_line="#ffffff", ink=ink)
