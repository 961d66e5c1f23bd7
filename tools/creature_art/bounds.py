"""Approximate bounds of SVG path data (control points included), used to fit figures into cells."""
import re

TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?")
ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def points(d):
    toks = TOKEN.findall(d)
    x = y = sx = sy = 0.0
    cmd = None
    i = 0
    out = []
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        n = ARGS[cmd.upper()]
        try:
            vals = [float(v) for v in toks[i:i + n]]
        except ValueError:
            break
        if len(vals) < n:
            break
        i += n
        rel = cmd.islower()
        u = cmd.upper()
        if u == "H":
            x = vals[0] + (x if rel else 0)
        elif u == "V":
            y = vals[0] + (y if rel else 0)
        elif u == "A":
            nx, ny = vals[5] + (x if rel else 0), vals[6] + (y if rel else 0)
            r = max(vals[0], vals[1])
            out += [(min(x, nx) - r, min(y, ny) - r), (max(x, nx) + r, max(y, ny) + r)]
            x, y = nx, ny
        else:
            for k in range(0, n, 2):
                px, py = vals[k] + (x if rel else 0), vals[k + 1] + (y if rel else 0)
                out.append((px, py))
            x, y = out[-1]
        if u == "M":
            sx, sy = x, y
            cmd = "l" if rel else "L"
        out.append((x, y))
    return out


PATH_D = re.compile(r'<path d="([^"]+)"')


def box(svg_items):
    pts = []
    for s in svg_items:
        for d in PATH_D.findall(s):
            pts += points(d)
    if not pts:
        return None
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)
