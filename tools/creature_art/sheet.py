"""Lays the four poses of a figure into a 2 x 2 sheet: each cell clipped to itself, a soft
contact shadow, the figure under the house finish, then its magic and lights on top."""
from kit import CELL, GROUND, Picture, f, glow, shadow
from bounds import box
from parts import bubbles, magic, motes


# How the walking poses move a body that has no legs to stride with: slimes hop (squash, then
# stretch), floaters sway, waddlers rock from foot to foot.
GAIT = {"slime": "hop", "jelly": "sway", "ghost": "sway", "fish": "sway", "moth": "sway",
        "mushroom": "rock", "treant": "rock", "golem": "rock", "snail": "hop", "octopus": "sway"}


def gait(c, pose):
    kind = GAIT.get(c.plan)
    if pose not in (1, 3) or not kind:
        return ""
    k = 1 if pose == 1 else -1
    if kind == "hop":
        sx, sy = (1.08, .92) if k > 0 else (.94, 1.07)
        return f" translate(250 {GROUND}) scale({sx} {sy}) translate(-250 -{GROUND})"
    if kind == "sway":
        return f" rotate({6 * k} 250 260)"
    return f" rotate({4 * k} 250 {GROUND})"


def cell_content(pic, c, figure, fx, pose, scale, mirror=False, dx=0.0):
    out = []
    out.append(shadow(250, GROUND + 4, 130 * scale))
    if c.rarity >= 2:
        out.append(glow(pic, 250, GROUND - 150 * scale, 110 * scale, c.pal.glow2, .28))
    t = f"translate(250 {GROUND}) scale({scale:.3f}) translate({-250 + dx:.1f} -{GROUND}){gait(c, pose)}"
    inner = figure.group() 
    extras = []
    for kind, x, y, size, d in fx:
        if kind == "magic" and getattr(c, "bubbles", False):
            extras.append(bubbles(x, y, size, d))
        elif kind == "magic":
            extras.append(magic(pic, c.pal, x, y, size, d, strong=c.rarity >= 1))
        elif kind == "glow":
            extras.append(glow(pic, x, y, size, d, .55))
        elif kind == "spores":
            extras.append(motes(pic, c.pal, x, y, size, 10, c.id + pose))
    body = f'<g transform="{t}">{inner}{"".join(extras)}</g>'
    if c.motes:
        body += motes(pic, c.pal, 250, 250, 190, c.motes, c.id * 10 + pose)
    if mirror:
        body = f'<g transform="translate(500 0) scale(-1 1)">{body}</g>'
    out.append(body)
    return "".join(out)


def extent(figure, fx):
    b = box(figure.items)
    if not b:
        return None
    x0, y0, x1, y1 = b
    for kind, x, y, size, d in fx:
        if kind == "magic":
            x1 = max(x1, x + size * 1.45)
            y0 = min(y0, y - size * .6)
        elif kind == "spores":
            y0 = min(y0, y - size * .8)
    return x0, y0, x1, y1


def fit(c, drawn, margin=20):
    """Placement of the poses: one sideways shift for each view and one scale for each pair of
    poses (so walking frames keep their size), keeping every pose with its magic inside its cell.
    The front view may stand a little larger than the walk, as it is also the portrait."""
    shifts, scales = {}, {}
    for pair in ((0, 2), (1, 3)):
        boxes = [extent(*drawn[p]) for p in pair]
        boxes = [b for b in boxes if b]
        scale = c.scale
        if boxes:
            x0 = min(b[0] for b in boxes)
            x1 = max(b[2] for b in boxes)
            y0 = min(b[1] for b in boxes)
            y1 = max(b[3] for b in boxes)
            dx = 250 - (x0 + x1) / 2
            for p in pair:
                shifts[p] = dx
            half = (x1 - x0) / 2
            scale = min(scale, (250 - margin) / max(half, 1), (GROUND - margin) / max(GROUND - y0, 1))
            if y1 > GROUND:
                scale = min(scale, (CELL - margin - GROUND) / max(y1 - GROUND, 1))
        for p in pair:
            scales[p] = scale
    walk = scales[1]
    for p in (0, 2):
        scales[p] = min(scales[p], walk * 1.3)
    return scales, shifts


def sheet(c, draw, px):
    pic = Picture(2 * CELL, 2 * CELL, px, px, prefix=f"k{c.id}_")
    drawn = [draw(pic, c, pose) for pose in range(4)]
    scales, shifts = fit(c, drawn)
    for pose, (figure, fx) in enumerate(drawn):
        x, y = CELL * (pose % 2), CELL * (pose // 2)
        mirror = c.mirror_front and pose in (0, 2)
        pic.add(f'<svg x="{x}" y="{y}" width="{CELL}" height="{CELL}" viewBox="0 0 {CELL} {CELL}" overflow="hidden">'
                + cell_content(pic, c, figure, fx, pose, scales[pose], mirror, shifts.get(pose, 0)) + "</svg>")
    return pic.svg()
