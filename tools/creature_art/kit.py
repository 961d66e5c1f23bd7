"""Drawing kit of the creature art: smooth crooked shapes, element palettes, gradients and the
picture frame every sheet is written into.

Every figure is drawn in cells of 500 x 500 units (the size the shared finishing filter is tuned
for), facing right, with its feet on the line y = 450. Shapes are built from a few points and
closed with Catmull-Rom curves, so each outline is round and a little uneven, never a bare
primitive."""
import colorsys
import math
import random

CELL = 500
GROUND = 450


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def smooth(points, closed=True):
    """Path through the points, rounded with Catmull-Rom curves."""
    n = len(points)
    if n < 2:
        return ""
    d = [f"M{f(points[0][0])} {f(points[0][1])}"]
    last = n if closed else n - 1
    for i in range(last):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}")
    if closed:
        d.append("Z")
    return "".join(d)


def oval(cx, cy, rx, ry, rng=None, wobble=0.05, rot=0.0, n=9, squash=None):
    """Points of a slightly crooked oval; squash (0..1) flattens its lower side."""
    pts = []
    phase = rng.uniform(0, 6.28) if rng else 0.0
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        k = 1 + (wobble * math.sin(3 * a + phase) if rng else 0)
        x, y = rx * math.cos(a) * k, ry * math.sin(a) * k
        if squash and y > 0:
            y *= 1 - squash
        c, s = math.cos(rot), math.sin(rot)
        pts.append((cx + x * c - y * s, cy + x * s + y * c))
    return pts


def blob(cx, cy, rx, ry, rng=None, wobble=0.05, rot=0.0, n=9, squash=None):
    return smooth(oval(cx, cy, rx, ry, rng, wobble, rot, n, squash))


def along(spine, widths):
    """Outline of a stroke that follows the spine points with the given half widths."""
    left, right = [], []
    n = len(spine)
    for i, (x, y) in enumerate(spine):
        ax, ay = spine[max(i - 1, 0)]
        bx, by = spine[min(i + 1, n - 1)]
        dx, dy = bx - ax, by - ay
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = widths[i]
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return smooth(left + right[::-1])


def curve(p0, p1, bend=0.0, n=5):
    """Points from p0 to p1 bowed sideways by bend (a fraction of the length)."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    nx, ny = -dy, dx
    pts = []
    for i in range(n):
        t = i / (n - 1)
        b = 4 * t * (1 - t) * bend
        pts.append((x0 + dx * t + nx * b, y0 + dy * t + ny * b))
    return pts


def limb(p0, p1, w0, w1, bend=0.0):
    pts = curve(p0, p1, bend, 5)
    ws = [w0 + (w1 - w0) * i / 4 for i in range(5)]
    return along(pts, ws)


def leaf(x, y, ang, length, width):
    """Pointed leaf or petal from (x, y) along the angle (degrees)."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    tip = (x + ux * length, y + uy * length)
    m1 = (x + ux * length * .45 + nx * width, y + uy * length * .45 + ny * width)
    m2 = (x + ux * length * .45 - nx * width, y + uy * length * .45 - ny * width)
    return (f"M{f(x)} {f(y)}Q{f(m1[0] + ux * length * .1)} {f(m1[1] + uy * length * .1)} {f(tip[0])} {f(tip[1])}"
            f"Q{f(m2[0] + ux * length * .1)} {f(m2[1] + uy * length * .1)} {f(x)} {f(y)}Z")


def spike(x, y, ang, length, width, curl=0.0):
    """Horn, claw or flame tongue: a curved cone from a base at (x, y)."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    pts = []
    for i in range(6):
        t = i / 5
        c = curl * t * t * length
        pts.append((x + ux * length * t + nx * c, y + uy * length * t + ny * c))
    return along(pts, [width * (1 - t / 5) ** 0.9 + 0.6 for t in range(6)])


def ring(cx, cy, r):
    return f"M{f(cx - r)} {f(cy)}a{f(r)} {f(r)} 0 1 0 {f(2 * r)} 0a{f(r)} {f(r)} 0 1 0 {f(-2 * r)} 0Z"


def star(cx, cy, r, points=4, inner=.38, rot=0.0):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points + rot - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + "L".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"


# ---------------------------------------------------------------- colour

def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rgbhex(c):
    return "#" + "".join(f"{max(0, min(255, round(v * 255))):02x}" for v in c)


def shift(h, dh=0.0, ds=0.0, dl=0.0):
    r, g, b = hexrgb(h)
    hh, ll, ss = colorsys.rgb_to_hls(r, g, b)
    return rgbhex(colorsys.hls_to_rgb((hh + dh) % 1, max(0, min(1, ll + dl)), max(0, min(1, ss + ds))))


def mix(a, b, t):
    ca, cb = hexrgb(a), hexrgb(b)
    return rgbhex(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


# Element families: body colours (light, mid, dark), a belly cream, an accent, the glow of its magic,
# the ink of its contour and the eye colour. Each creature shifts its family a little by its id.
ELEMENTS = {
    "Shadow": dict(bodies=[("#9b8fd6", "#5b4a9e", "#241a4f"), ("#8a7fb8", "#463c7a", "#1c1638"),
                           ("#b4a2e0", "#6d4fa8", "#2e1c5c"), ("#7f8fc4", "#3e4784", "#171c45")],
                   belly=("#e6dcff", "#9d8fcf"), accent="#c28cff", glow="#b98aff", glow2="#6c4bd8",
                   ink="#140c30", eye=("#2a1248", "#c49bff")),
    "Fire": dict(bodies=[("#ffb469", "#ec6a35", "#962f3c"), ("#ffcf7a", "#e88a2e", "#8e3a2a"),
                         ("#ff9c7a", "#d9483a", "#7a1f3a"), ("#f5b884", "#c2603e", "#6b2a36")],
                 belly=("#fffaf0", "#edc3a3"), accent="#ffd86b", glow="#ffb040", glow2="#ff6a2a",
                 ink="#3e1226", eye=("#3a1408", "#ffb02e")),
    "Arcane": dict(bodies=[("#e0a8f0", "#a45cc8", "#4f2577"), ("#a7c8ff", "#6a72d8", "#2e2a7a"),
                           ("#f3b6d8", "#c0609e", "#5a2366"), ("#b7a6ff", "#7b5ce0", "#35237e")],
                   belly=("#fff4fc", "#d9bde6"), accent="#7dffe0", glow="#8affea", glow2="#d07aff",
                   ink="#1e0f3a", eye=("#123a3a", "#5ff0d0")),
    "Water": dict(bodies=[("#8fe0e8", "#3a9cc2", "#1a4472"), ("#9fd0ff", "#4a7fd0", "#1f3270"),
                          ("#8ff0d0", "#2fa89a", "#164a5e"), ("#b0e4f0", "#5a9ab8", "#25406a")],
                  belly=("#f2fffd", "#a9dcd8"), accent="#d9fff6", glow="#7dfff0", glow2="#3ab8ff",
                  ink="#0c1d38", eye=("#0a2440", "#4fd8ff")),
}


class Palette:
    """The colours of one creature: its element family shifted by a seed."""

    def __init__(self, element, seed, variant=None):
        fam = ELEMENTS[element]
        rng = random.Random(seed * 7919 + 17)
        bodies = fam["bodies"]
        base = bodies[variant % len(bodies) if variant is not None else rng.randrange(len(bodies))]
        dh = rng.uniform(-0.035, 0.035)
        dl = rng.uniform(-0.05, 0.04)
        self.element = element
        self.light, self.mid, self.dark = (shift(c, dh, 0, dl) for c in base)
        self.belly = tuple(shift(c, dh * .5) for c in fam["belly"])
        self.accent = shift(fam["accent"], dh)
        self.glow, self.glow2 = fam["glow"], fam["glow2"]
        self.ink = fam["ink"]
        self.eye = fam["eye"]
        # Second coat: markings, manes, wings and shells take the neighbouring body colours.
        other = bodies[(bodies.index(base) + 1 + rng.randrange(len(bodies) - 1)) % len(bodies)]
        self.light2, self.mid2, self.dark2 = (shift(c, -dh, 0, dl) for c in other)


class Picture:
    """An SVG document under construction: local gradients plus groups of shapes."""

    def __init__(self, width, height, px_w, px_h, prefix="c"):
        self.w, self.h, self.pw, self.ph = width, height, px_w, px_h
        self.defs = []
        self.parts = []
        self.prefix = prefix
        self.count = 0
        self.cache = {}

    def _id(self):
        self.count += 1
        return f"{self.prefix}{self.count}"

    def radial(self, stops, cx=.32, cy=.22, r=.9, fx=None, fy=None):
        key = ("r", tuple(stops), cx, cy, r)
        if key in self.cache:
            return self.cache[key]
        gid = self._id()
        extra = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a != 1 else "") + "/>"
                    for o, c, a in _stops(stops))
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{extra}>{s}</radialGradient>')
        self.cache[key] = f"url(#{gid})"
        return self.cache[key]

    def linear(self, stops, x2=1, y2=1, x1=0, y1=0):
        key = ("l", tuple(stops), x1, y1, x2, y2)
        if key in self.cache:
            return self.cache[key]
        gid = self._id()
        s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a != 1 else "") + "/>"
                    for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        self.cache[key] = f"url(#{gid})"
        return self.cache[key]

    def add(self, s):
        self.parts.append(s)

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.pw}" height="{self.ph}" viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.parts)}</svg>')


def _stops(stops):
    out = []
    n = len(stops)
    for i, s in enumerate(stops):
        if isinstance(s, tuple):
            if len(s) == 3:
                out.append(s)
            else:
                out.append((s[0], s[1], 1))
        else:
            out.append((round(i / max(n - 1, 1), 3), s, 1))
    return out


class Layer:
    """Shapes of one figure, written as SVG elements with fills and an ink outline."""

    def __init__(self, pic, ink, width=3.2):
        self.pic = pic
        self.ink = ink
        self.width = width
        self.items = []

    def path(self, d, fill, stroke=True, opacity=None, extra=""):
        st = f' stroke="{self.ink}" stroke-width="{self.width}"' if stroke is True else (
            f' stroke="{stroke}" stroke-width="{self.width}"' if stroke else ' stroke="none"')
        op = f' opacity="{opacity}"' if opacity is not None else ""
        self.items.append(f'<path d="{d}" fill="{fill}"{st}{op}{extra}/>')

    def line(self, d, color=None, width=None, opacity=None):
        op = f' opacity="{opacity}"' if opacity is not None else ""
        self.items.append(f'<path d="{d}" fill="none" stroke="{color or self.ink}" '
                          f'stroke-width="{width or self.width}"{op}/>')

    def raw(self, s):
        self.items.append(s)

    def overlay(self, d, pattern, opacity=1):
        """A material pattern laid over a shape already drawn."""
        self.items.append(f'<path d="{d}" fill="url(#{pattern})" stroke="none" opacity="{opacity}"/>')

    def group(self, transform=None, finish=True):
        t = f' transform="{transform}"' if transform else ""
        fl = ' filter="url(#fin-finish)"' if finish else ""
        return (f'<g{t}{fl} stroke-linejoin="round" stroke-linecap="round">' + "".join(self.items) + "</g>")


def glow(pic, x, y, r, color, opacity=.5):
    """Soft light (a blurred disc) behind or around a figure."""
    return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{color}" opacity="{opacity}" filter="url(#fin-soft)"/>'


def shadow(x, y, rx, ry=None):
    return (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry or rx * .16)}" fill="#070a20" '
            f'opacity=".35" filter="url(#fin-soft-sm)"/>')
