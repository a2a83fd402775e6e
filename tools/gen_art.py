#!/usr/bin/env python3
"""Draws every picture of Velkaro as SVG files.

    python3 tools/gen_art.py            # writes assets/sprites/NAME/k.svg and assets/icon.svg
    python3 tools/gen_art.py --png      # also renders assets/icon-192.png and icon-512.png
    python3 tools/gen_art.py --check    # only checks the files on disk against the manifest

Frame k of sprite NAME goes to assets/sprites/NAME/k.svg with a viewBox of exactly the
sprite's size from assets/manifest.toml. The game rasterises these with a small SVG
renderer that knows paths, rects, circles, ellipses, polygons, gradients, opacity and
strokes, but no text, filters, masks, patterns, CSS or clipping. So every word is turned
into outlines here (Cherry Bomb One, the game's title face), and anything "clipped" is cut geometrically.

Needs python3-fonttools (only to run this script; the game does not need it).
"""
import math
import os
import random
import subprocess
import sys
import tomllib

try:
    from fontTools.ttLib import TTFont
except ImportError:  # Debian's package lives beside the system Python
    sys.path.append("/usr/lib/python3/dist-packages")
    from fontTools.ttLib import TTFont
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
SPRITES = os.path.join(ASSETS, "sprites")
FONT_FILE = os.path.join(ASSETS, "fonts", "CherryBomb-Regular.otf")  # the game's title face

# ---------------------------------------------------------------------------------------
# Palette: deep indigo/teal night, cream tiles, warm orange and yellow accents.
NAVY = "#1C2052"
INDIGO = "#2B2F7A"
TEAL = "#0F6A74"
CREAM = "#FFF3D6"
INK = "#33285A"
ORANGE = "#FF8A3D"
YELLOW = "#FFC83D"
CORAL = "#EE5A5F"
GREEN = "#35B86A"
RED = "#E0424A"
BLUE = "#3A86E0"
PURPLE = "#7D4CD6"
GREY = "#9A98AC"
SOCIAL = ("#3B5BA9", "#4A6DC6")
WHITE = "#FFFFFF"

# The ten colours of a group's level tiles (white numbers read on each).
LEVEL_COLOURS = ["#E8505B", "#EF8427", "#D49A12", "#7DAA2A", "#2FA36B",
                 "#17A0A8", "#2E86DE", "#4F5BD5", "#8A49B8", "#C8438C"]


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in t)


def mix(a, b, t):
    A, B = rgb(a), rgb(b)
    return hexc([A[i] + (B[i] - A[i]) * t for i in range(3)])


def dark(c, t=0.3):
    return mix(c, "#000000", t)


def light(c, t=0.3):
    return mix(c, "#FFFFFF", t)


def num(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------------------------------
# Lettering: glyph outlines from the font, placed with a plain affine transform.

class Font:
    def __init__(self, path):
        self.tt = TTFont(path)
        self.gs = self.tt.getGlyphSet()
        self.cmap = self.tt.getBestCmap()
        self.upm = self.tt["head"].unitsPerEm
        self.hmtx = self.tt["hmtx"]
        self.kern = {}
        if "kern" in self.tt:
            for sub in self.tt["kern"].kernTables:
                if hasattr(sub, "kernTable"):
                    self.kern.update(sub.kernTable)
        self.cap = self.tt["OS/2"].sCapHeight  # height of the capitals and figures, in font units

    def names(self, s):
        return [self.cmap.get(ord(ch), ".notdef") for ch in s]

    def advances(self, s, spacing_units=0):
        names = self.names(s)
        out = []
        for i, n in enumerate(names):
            a = self.hmtx[n][0]
            if i + 1 < len(names):
                a += self.kern.get((n, names[i + 1]), 0) + spacing_units
            out.append(a)
        return names, out

    def width(self, s, size, spacing=0):
        """Advance width of s at size, in user units (spacing added between letters)."""
        _, adv = self.advances(s, spacing * self.upm / size if size else 0)
        return sum(adv) * size / self.upm

    def outline(self, s, size, x, baseline, spacing=0, matrix=None):
        """Path data of s, left edge at x, baseline at y; matrix (a,b,c,d,e,f) maps the result."""
        k = size / self.upm
        names, adv = self.advances(s, spacing / k)
        pen = SVGPathPen(self.gs, ntos=num)
        pos = 0
        for n, a in zip(names, adv):
            t = (k, 0, 0, -k, x + pos * k, baseline)
            if matrix:
                t = compose(matrix, t)
            self.gs[n].draw(TransformPen(pen, t))
            pos += a
        return pen.getCommands()


def compose(m, n):
    """m after n, both affine (a, b, c, d, e, f) as in SVG."""
    a1, b1, c1, d1, e1, f1 = m
    a2, b2, c2, d2, e2, f2 = n
    return (a1 * a2 + c1 * b2, b1 * a2 + d1 * b2,
            a1 * c2 + c1 * d2, b1 * c2 + d1 * d2,
            a1 * e2 + c1 * f2 + e1, b1 * e2 + d1 * f2 + f1)


def rotation(deg, cx, cy):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return (c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy)


FONT = Font(FONT_FILE)


# ---------------------------------------------------------------------------------------
# A tiny SVG writer.

def attrs(a):
    out = []
    for k, v in a.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float) or isinstance(v, int):
            v = num(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def pc(v):
    """Gradient geometry relative to the shape's box, written as percentages: the game's
    renderer reads bare numbers there as user units."""
    return num(v * 100) + "%"


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.items = []
        self.ids = 0

    def _id(self, p):
        self.ids += 1
        return "%s%d" % (p, self.ids)

    def _stops(self, stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (num(off), col, num(op)))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self._id("g")
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, pc(x1), pc(y1), pc(x2), pc(y2), self._stops(stops)))
        return "url(#%s)" % gid

    def vgrad(self, top, bottom):
        return self.lin([(0, top), (1, bottom)])

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self._id("r")
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
                         % (gid, pc(cx), pc(cy), pc(r), pc(cx), pc(cy), self._stops(stops)))
        return "url(#%s)" % gid

    def el(self, tag, **a):
        self.items.append("<%s %s/>" % (tag, attrs(a)))

    def rect(self, x, y, w, h, r=0, **a):
        r = min(r, w / 2, h / 2)
        self.el("rect", x=x, y=y, width=w, height=h, rx=r if r else None, ry=r if r else None, **a)

    def circle(self, cx, cy, r, **a):
        self.el("circle", cx=cx, cy=cy, r=r, **a)

    def ellipse(self, cx, cy, rx, ry, **a):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **a)

    def path(self, d, **a):
        self.el("path", d=d, **a)

    def poly(self, pts, **a):
        self.el("polygon", points=" ".join("%s,%s" % (num(x), num(y)) for x, y in pts), **a)

    def line(self, x1, y1, x2, y2, **a):
        self.path("M%s %sL%s %s" % (num(x1), num(y1), num(x2), num(y2)), **a)

    def begin(self, **a):
        self.items.append("<g %s>" % attrs(a))

    def end(self):
        self.items.append("</g>")

    def text(self, s, cx, cy, size, fill, max_w=None, anchor="middle", spacing=0,
             shadow=None, shadow_dy=None, outline=None, outline_w=None, opacity=None, matrix=None):
        """Letters of s with their capitals centred on cy; shrinks to max_w. Returns the width."""
        w = FONT.width(s, size, spacing)
        if max_w and w > max_w:
            size *= max_w / w
            spacing *= max_w / w
            w = max_w
        x0 = cx - w / 2 if anchor == "middle" else (cx if anchor == "start" else cx - w)
        base = cy + FONT.cap * size / FONT.upm / 2
        if shadow:
            dy = shadow_dy if shadow_dy is not None else max(1.0, size * 0.07)
            self.path(FONT.outline(s, size, x0, base + dy, spacing, matrix), fill=shadow,
                      opacity=opacity)
            if outline:
                self.path(FONT.outline(s, size, x0, base + dy, spacing, matrix), fill=shadow,
                          stroke=shadow, stroke_width=outline_w or size * 0.12,
                          stroke_linejoin="round", opacity=opacity)
        if outline:
            self.path(FONT.outline(s, size, x0, base, spacing, matrix), fill=outline, stroke=outline,
                      stroke_width=outline_w or size * 0.12, stroke_linejoin="round", opacity=opacity)
        self.path(FONT.outline(s, size, x0, base, spacing, matrix), fill=fill, opacity=opacity)
        return w

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
                % (num(self.w), num(self.h), num(self.w), num(self.h)))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "".join(self.items) + "</svg>\n"


# ---------------------------------------------------------------------------------------
# Geometry.

def rr_points(x, y, w, h, r, n=10):
    """Outline of a rounded rectangle as points (clockwise from the top-left arc)."""
    r = min(r, w / 2, h / 2)
    pts = []
    corners = [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def clip_right(pts, xmax):
    """Part of a convex polygon left of x = xmax."""
    out = []
    for i in range(len(pts)):
        p, q = pts[i], pts[(i + 1) % len(pts)]
        pin, qin = p[0] <= xmax, q[0] <= xmax
        if pin:
            out.append(p)
        if pin != qin:
            t = (xmax - p[0]) / (q[0] - p[0])
            out.append((xmax, p[1] + t * (q[1] - p[1])))
    return out


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rotate_pts(pts, deg, cx, cy):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def pts_path(pts):
    return "M" + "L".join("%s %s" % (num(x), num(y)) for x, y in pts) + "Z"


# ---------------------------------------------------------------------------------------
# Building blocks of the style: raised rounded shapes with a darker side and soft shadow.

def raised(svg, x, y, w, h, r, color, depth=4, drop=0.22, gloss=0.28, rim=None, face=None):
    """A chunky rounded slab filling (x, y, w, h) including its darker side below."""
    fh = h - depth
    if drop:
        svg.rect(x + 0.5, y + depth * 0.5 + 1, w - 1, fh + depth * 0.5 - 1, r, fill="#000000", opacity=drop)
    if depth:
        svg.rect(x, y + depth, w, fh, r, fill=dark(color, 0.28))
    svg.rect(x, y, w, fh, r, fill=face or svg.vgrad(light(color, 0.18), color))
    if gloss:
        gh = fh * 0.46
        svg.rect(x + 3, y + 2, w - 6, gh, min(r, gh / 2) if r else 0,
                 fill=svg.lin([(0, WHITE, gloss), (1, WHITE, 0.02)]))
    if rim:
        svg.rect(x + 0.75, y + 0.75, w - 1.5, fh - 1.5, max(0, r - 0.75), fill="none", stroke=rim,
                 stroke_width=1.5)
    return (x, y, w, fh)


def raised_circle(svg, cx, cy, r, color, depth=4, drop=0.22, gloss=0.3, face=None):
    if drop:
        svg.circle(cx, cy + depth + 0.6, r, fill="#000000", opacity=drop)
    if depth:
        svg.circle(cx, cy + depth, r, fill=dark(color, 0.28))
    svg.circle(cx, cy, r, fill=face or svg.vgrad(light(color, 0.2), color))
    if gloss:
        svg.ellipse(cx, cy - r * 0.45, r * 0.7, r * 0.38, fill=svg.lin([(0, WHITE, gloss), (1, WHITE, 0.03)]))


def label(svg, s, cx, cy, size, color, max_w=None, fill=WHITE):
    """White button lettering with a soft darker drop."""
    return svg.text(s, cx, cy, size, fill, max_w=max_w, shadow=dark(color, 0.45), shadow_dy=max(1.2, size * 0.08))


def pill_button(w, h, color, text, size, icon=None, icon_w=0, depth=4, text_fill=WHITE, pad=14):
    svg = Svg(w, h)
    x, y, fw, fh = raised(svg, 1, 1, w - 2, h - 2, (h - 2 - depth) / 2, color, depth=depth)
    cy = y + fh / 2
    if icon:
        ix = pad + icon_w / 2
        icon(svg, ix, cy, icon_w)
        left = pad + icon_w + 4
    else:
        left = pad
    avail = w - left - pad
    if text:
        if text_fill == WHITE:
            label(svg, text, left + avail / 2, cy, size, color, max_w=avail)
        else:
            svg.text(text, left + avail / 2, cy, size, text_fill, max_w=avail)
    return svg


# ---------------------------------------------------------------------------------------
# Icons, drawn around (cx, cy) in a box of side s.

def ic_padlock(svg, cx, cy, s, body="#E9E6F2", shackle="#CFCBDD", hole="#6F6A85"):
    bw, bh = s * 0.72, s * 0.52
    by = cy - s * 0.08
    sr = s * 0.22
    svg.path("M%s %sV%sA%s %s 0 0 1 %s %sV%s" % (
        num(cx - sr), num(by + 1), num(cy - s * 0.2), num(sr), num(sr), num(cx + sr), num(cy - s * 0.2), num(by + 1)),
        fill="none", stroke=shackle, stroke_width=s * 0.12, stroke_linecap="round")
    svg.rect(cx - bw / 2, by + s * 0.04, bw, bh, s * 0.1, fill=dark(body, 0.25))
    svg.rect(cx - bw / 2, by, bw, bh, s * 0.1, fill=body)
    svg.circle(cx, by + bh * 0.42, s * 0.08, fill=hole)
    svg.rect(cx - s * 0.035, by + bh * 0.42, s * 0.07, bh * 0.34, s * 0.03, fill=hole)


def ic_bulb(svg, cx, cy, s, lit=True, glass=None):
    gr = s * 0.3
    gy = cy - s * 0.1
    col = glass or ("#FFE066" if lit else "#FFFFFF")
    if lit:
        svg.circle(cx, gy, gr * 1.55, fill=col, opacity=0.28)
    svg.path("M%s %sL%s %sL%s %sL%s %sZ" % (
        num(cx - gr * 0.55), num(gy + gr * 0.6), num(cx + gr * 0.55), num(gy + gr * 0.6),
        num(cx + gr * 0.42), num(gy + gr * 1.2), num(cx - gr * 0.42), num(gy + gr * 1.2)),
        fill=col, opacity=1 if lit else 0.55)
    svg.circle(cx, gy, gr, fill=col, opacity=1 if lit else 0.55)
    if lit:
        svg.circle(cx - gr * 0.35, gy - gr * 0.35, gr * 0.28, fill=WHITE, opacity=0.8)
    base = "#D8D4E6" if lit else "#BEB9D2"
    svg.rect(cx - gr * 0.5, gy + gr * 1.2, gr, gr * 0.36, gr * 0.12, fill=base)
    svg.rect(cx - gr * 0.42, gy + gr * 1.62, gr * 0.84, gr * 0.32, gr * 0.14, fill=dark(base, 0.15))


def ic_speaker(svg, cx, cy, s, col=WHITE, muted=False):
    x0 = cx - s * 0.34
    svg.path("M%s %sH%sL%s %sV%sL%s %sH%sZ" % (
        num(x0), num(cy - s * 0.13), num(x0 + s * 0.16), num(x0 + s * 0.38), num(cy - s * 0.32),
        num(cy + s * 0.32), num(x0 + s * 0.16), num(cy + s * 0.13), num(x0)),
        fill=col, stroke=col, stroke_width=s * 0.06, stroke_linejoin="round")
    if muted:
        xa = cx + s * 0.14
        for dx1, dy1, dx2, dy2 in ((0, -0.14, 0.26, 0.14), (0, 0.14, 0.26, -0.14)):
            svg.line(xa + dx1 * s, cy + dy1 * s, xa + dx2 * s, cy + dy2 * s, stroke=col,
                     stroke_width=s * 0.09, stroke_linecap="round")
    else:
        for r in (0.2, 0.36):
            a = math.radians(42)
            ax = cx + s * 0.06
            svg.path("M%s %sA%s %s 0 0 1 %s %s" % (
                num(ax + r * s * math.cos(a)), num(cy - r * s * math.sin(a)), num(r * s), num(r * s),
                num(ax + r * s * math.cos(a)), num(cy + r * s * math.sin(a))),
                fill="none", stroke=col, stroke_width=s * 0.08, stroke_linecap="round")


def ic_power(svg, cx, cy, s, col=WHITE):
    r = s * 0.3
    a0 = math.radians(-90 + 38)
    a1 = math.radians(-90 - 38)
    svg.path("M%s %sA%s %s 0 1 1 %s %s" % (
        num(cx + r * math.cos(a0)), num(cy + s * 0.03 + r * math.sin(a0)), num(r), num(r),
        num(cx + r * math.cos(a1)), num(cy + s * 0.03 + r * math.sin(a1))),
        fill="none", stroke=col, stroke_width=s * 0.1, stroke_linecap="round")
    svg.line(cx, cy - s * 0.36, cx, cy - s * 0.02, stroke=col, stroke_width=s * 0.1, stroke_linecap="round")


def ic_back(svg, cx, cy, s, col=WHITE):
    w = s * 0.1
    svg.path("M%s %sH%s" % (num(cx - s * 0.28), num(cy), num(cx + s * 0.3)), fill="none", stroke=col,
             stroke_width=w, stroke_linecap="round")
    svg.path("M%s %sL%s %sL%s %s" % (num(cx - s * 0.04), num(cy - s * 0.26), num(cx - s * 0.3), num(cy),
                                       num(cx - s * 0.04), num(cy + s * 0.26)),
             fill="none", stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


def ic_share_nodes(svg, cx, cy, s, col=WHITE):
    a = (cx + s * 0.22, cy - s * 0.24)
    b = (cx - s * 0.22, cy)
    c = (cx + s * 0.22, cy + s * 0.24)
    for p, q in ((a, b), (b, c)):
        svg.line(p[0], p[1], q[0], q[1], stroke=col, stroke_width=s * 0.08, stroke_linecap="round")
    for p in (a, b, c):
        svg.circle(p[0], p[1], s * 0.12, fill=col)


def ic_share_out(svg, cx, cy, s, col=WHITE):
    w = s * 0.09
    svg.path("M%s %sV%sH%sV%s" % (num(cx - s * 0.28), num(cy - s * 0.02), num(cy + s * 0.3), num(cx + s * 0.28),
                                  num(cy - s * 0.02)),
             fill="none", stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")
    svg.line(cx, cy + s * 0.12, cx, cy - s * 0.34, stroke=col, stroke_width=w, stroke_linecap="round")
    svg.path("M%s %sL%s %sL%s %s" % (num(cx - s * 0.16), num(cy - s * 0.2), num(cx), num(cy - s * 0.36),
                                       num(cx + s * 0.16), num(cy - s * 0.2)),
             fill="none", stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


def ic_play(svg, cx, cy, s, col=WHITE, disc=None):
    if disc:
        svg.circle(cx, cy, s * 0.5, fill=disc)
    svg.path("M%s %sL%s %sL%s %sZ" % (num(cx - s * 0.13), num(cy - s * 0.22), num(cx + s * 0.23), num(cy),
                                       num(cx - s * 0.13), num(cy + s * 0.22)),
             fill=col, stroke=col, stroke_width=s * 0.06, stroke_linejoin="round")


def ic_grid(svg, cx, cy, s, col=WHITE):
    c, g = s * 0.4, s * 0.14
    for i in (0, 1):
        for j in (0, 1):
            svg.rect(cx - g / 2 - c + i * (c + g), cy - g / 2 - c + j * (c + g), c, c, c * 0.25, fill=col)


def ic_bubble(svg, cx, cy, s, col=WHITE, ink=PURPLE):
    w, h = s * 0.74, s * 0.54
    x, y = cx - w / 2, cy - h / 2 - s * 0.06
    svg.rect(x, y, w, h, s * 0.14, fill=col)
    svg.poly([(cx - s * 0.16, y + h - 1), (cx - s * 0.2, y + h + s * 0.18), (cx + s * 0.04, y + h - 1)], fill=col)
    for i, lw in enumerate((0.5, 0.36)):
        svg.line(cx - s * 0.25, y + h * (0.36 + 0.3 * i), cx - s * 0.25 + s * lw, y + h * (0.36 + 0.3 * i),
                 stroke=ink, stroke_width=s * 0.07, stroke_linecap="round")


def ic_check(svg, cx, cy, s, col=WHITE, w=None):
    svg.path("M%s %sL%s %sL%s %s" % (num(cx - s * 0.3), num(cy + s * 0.02), num(cx - s * 0.08), num(cy + s * 0.24),
                                       num(cx + s * 0.32), num(cy - s * 0.22)),
             fill="none", stroke=col, stroke_width=w or s * 0.14, stroke_linecap="round", stroke_linejoin="round")


def ic_cross(svg, cx, cy, s, col=WHITE, w=None):
    for sx in (-1, 1):
        svg.line(cx - s * 0.25, cy - s * 0.25 * sx, cx + s * 0.25, cy + s * 0.25 * sx, stroke=col,
                 stroke_width=w or s * 0.14, stroke_linecap="round")


def sparkle(svg, cx, cy, r, col=WHITE, opacity=1):
    """A four-pointed twinkle."""
    k = r * 0.28
    svg.path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        num(cx), num(cy - r), num(cx + k), num(cy - k), num(cx + r), num(cy),
        num(cx + k), num(cy + k), num(cx), num(cy + r),
        num(cx - k), num(cy + k), num(cx - r), num(cy),
        num(cx - k), num(cy - k), num(cx), num(cy - r)), fill=col, opacity=opacity)


def ketupat(svg, cx, cy, s):
    """The woven rice-pouch diamond of Lebaran, with its two palm-leaf tails."""
    h = s * 0.36
    svg.path("M%s %sQ%s %s %s %s" % (num(cx), num(cy - h), num(cx + s * 0.08), num(cy - h - s * 0.18),
                                     num(cx + s * 0.22), num(cy - h - s * 0.2)),
             fill="none", stroke="#F4E27A", stroke_width=s * 0.06, stroke_linecap="round")
    svg.path("M%s %sQ%s %s %s %s" % (num(cx), num(cy - h), num(cx - s * 0.02), num(cy - h - s * 0.2),
                                     num(cx - s * 0.14), num(cy - h - s * 0.26)),
             fill="none", stroke="#C9E86A", stroke_width=s * 0.06, stroke_linecap="round")
    dia = [(cx, cy - h), (cx + h, cy), (cx, cy + h), (cx - h, cy)]
    svg.poly([(x, y + s * 0.05) for x, y in dia], fill="#0F4A1E", opacity=0.6)
    svg.poly(dia, fill=svg.vgrad("#F2E27A", "#B9D24E"))
    # the weave: two sets of strips crossing
    for i in (1, 2, 3):
        t = i / 4
        a = (cx - h + h * t, cy - h * t)
        b = (cx + h * t, cy + h - h * t)
        svg.line(a[0], a[1], b[0], b[1], stroke="#FFF8D8", stroke_width=s * 0.04, opacity=0.9)
        a2 = (cx + h - h * t, cy - h * t)
        b2 = (cx - h * t, cy + h - h * t)
        svg.line(a2[0], a2[1], b2[0], b2[1], stroke="#6E9A2A", stroke_width=s * 0.04, opacity=0.8)
    svg.poly(dia, fill="none", stroke="#5E8A22", stroke_width=s * 0.045, stroke_linejoin="round")


def crescent(svg, cx, cy, R, fill, cut=0.62, off=0.42):
    """A crescent: the moon circle minus a circle shifted up and right (pure arcs)."""
    ox, oy = cx + R * off, cy - R * off * 0.7
    r2 = R * cut + R * 0.2
    d = math.hypot(ox - cx, oy - cy)
    a = (R * R - r2 * r2 + d * d) / (2 * d)
    hh = math.sqrt(max(R * R - a * a, 0))
    ux, uy = (ox - cx) / d, (oy - cy) / d
    px, py = cx + a * ux, cy + a * uy
    p1 = (px + hh * -uy, py + hh * ux)
    p2 = (px - hh * -uy, py - hh * ux)
    svg.path("M%s %sA%s %s 0 1 1 %s %sA%s %s 0 0 0 %s %sZ" % (
        num(p1[0]), num(p1[1]), num(R), num(R), num(p2[0]), num(p2[1]), num(r2), num(r2), num(p1[0]), num(p1[1])),
        fill=fill)


# ---------------------------------------------------------------------------------------
# The developer's other games: names, colours and their little logos.

def m_survey(svg, cx, cy, s):
    w, h = s * 0.6, s * 0.76
    x, y = cx - w / 2, cy - h / 2 + s * 0.04
    svg.rect(x + s * 0.03, y + s * 0.04, w, h, s * 0.08, fill="#000000", opacity=0.2)
    svg.rect(x, y, w, h, s * 0.08, fill="#FFFDF5")
    svg.rect(cx - s * 0.15, y - s * 0.06, s * 0.3, s * 0.13, s * 0.05, fill="#4A4766")
    for i in range(3):
        ry = y + h * (0.3 + 0.24 * i)
        bx = x + w * 0.14
        bs = s * 0.12
        svg.rect(bx, ry - bs / 2, bs, bs, bs * 0.25, fill="none", stroke="#7A7796", stroke_width=s * 0.025)
        if i < 2:
            ic_check(svg, bx + bs / 2 + s * 0.01, ry - s * 0.01, s * 0.18, col="#FF8A3D", w=s * 0.045)
        svg.line(bx + bs * 1.6, ry, x + w * (0.86 - 0.14 * (i % 2)), ry, stroke="#B8B5CC",
                 stroke_width=s * 0.05, stroke_linecap="round")
    # the question bubble in the corner
    svg.circle(cx + s * 0.3, cy - s * 0.28, s * 0.15, fill="#FFC83D")
    svg.text("?", cx + s * 0.3, cy - s * 0.28, s * 0.2, "#5A3A00")


def m_fireworks(svg, cx, cy, s):
    cols = ["#FFE27A", "#FFFFFF", "#FFB23D", "#FFFFFF"]
    for i in range(12):
        a = math.radians(i * 30 + 15)
        r1, r2 = s * 0.1, s * (0.36 if i % 2 == 0 else 0.28)
        col = cols[i % 4]
        svg.line(cx + r1 * math.cos(a), cy + r1 * math.sin(a), cx + r2 * math.cos(a), cy + r2 * math.sin(a),
                 stroke=col, stroke_width=s * 0.05, stroke_linecap="round")
        svg.circle(cx + (r2 + s * 0.07) * math.cos(a), cy + (r2 + s * 0.07) * math.sin(a), s * 0.035, fill=col)
    svg.circle(cx, cy, s * 0.07, fill="#FFF6C8")
    sparkle(svg, cx - s * 0.36, cy - s * 0.34, s * 0.09, "#FFF6C8")
    sparkle(svg, cx + s * 0.38, cy + s * 0.32, s * 0.07, "#FFF6C8")


def m_blocks(svg, cx, cy, s):
    c = s * 0.24
    cells = [(-1, 0, "#FFB23D"), (0, 0, "#FF6F91"), (-1, 1, "#4ED6B8"), (0, 1, "#FFE27A"), (1, 1, "#6FC3FF")]
    ox, oy = cx - c * 0.5, cy - c * 0.25
    for i, j, col in cells:
        x, y = ox + i * c, oy + j * c
        svg.rect(x + 1, y + 1 + s * 0.02, c - 2, c - 2, c * 0.22, fill=dark(col, 0.3))
        svg.rect(x + 1, y + 1, c - 2, c - 2 - s * 0.02, c * 0.22, fill=col)
        svg.rect(x + c * 0.2, y + c * 0.14, c * 0.5, c * 0.16, c * 0.08, fill=WHITE, opacity=0.45)
    # the falling piece, tilted
    pts = rr_points(cx + c * 0.55, cy - c * 1.75, c - 2, c - 2, c * 0.22, 4)
    pts = rotate_pts(pts, 18, cx + c * 1.05, cy - c * 1.25)
    svg.path(pts_path([(x, y + s * 0.02) for x, y in pts]), fill=dark("#C9A2FF", 0.3))
    svg.path(pts_path(pts), fill="#C9A2FF")


def m_moon(svg, cx, cy, s):
    svg.circle(cx - s * 0.04, cy - s * 0.04, s * 0.36, fill="#FFE27A", opacity=0.18)
    crescent(svg, cx - s * 0.06, cy - s * 0.04, s * 0.3, "#FFE27A")
    for dx, dy, r in ((0.25, -0.26, 0.08), (0.34, 0.04, 0.05), (0.12, 0.26, 0.045)):
        svg.poly(star_points(cx + s * dx, cy + s * dy, s * r, s * r * 0.45), fill="#FFF6C8")
    # two hills below the moon
    svg.path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        num(cx - s * 0.46), num(cy + s * 0.44), num(cx - s * 0.2), num(cy + s * 0.16), num(cx), num(cy + s * 0.36),
        num(cx + s * 0.22), num(cy + s * 0.2), num(cx + s * 0.46), num(cy + s * 0.44)), fill="#172F73", opacity=0.9)


def m_lantern(svg, cx, cy, s):
    svg.circle(cx, cy + s * 0.04, s * 0.42, fill="#FFD36B", opacity=0.2)
    svg.line(cx, cy - s * 0.48, cx, cy - s * 0.3, stroke="#3A1F3F", stroke_width=s * 0.035)
    svg.rect(cx - s * 0.12, cy - s * 0.32, s * 0.24, s * 0.08, s * 0.03, fill="#E8B93D")
    svg.ellipse(cx, cy + s * 0.04, s * 0.3, s * 0.28, fill=svg.vgrad("#FF7A45", "#E03A3A"))
    for dx in (-0.18, 0, 0.18):
        svg.ellipse(cx + s * dx * 0.9, cy + s * 0.04, s * (0.12 if dx else 0.05), s * 0.27, fill="none",
                    stroke="#B22A2A", stroke_width=s * 0.025, opacity=0.7)
    svg.ellipse(cx - s * 0.08, cy - s * 0.06, s * 0.1, s * 0.12, fill="#FFE9A8", opacity=0.55)
    svg.rect(cx - s * 0.12, cy + s * 0.3, s * 0.24, s * 0.08, s * 0.03, fill="#E8B93D")
    for dx in (-0.05, 0.05):
        svg.line(cx + s * dx, cy + s * 0.38, cx + s * dx * 1.6, cy + s * 0.5, stroke="#E8B93D",
                 stroke_width=s * 0.03, stroke_linecap="round")
    sparkle(svg, cx + s * 0.36, cy - s * 0.3, s * 0.07, "#FFF6C8")
    sparkle(svg, cx - s * 0.38, cy + s * 0.2, s * 0.05, "#FFF6C8")


LUMBRAVI = dict(name="Lumbravi", color="#6A3A8C", tag="Lampion penerang malam", motif=m_lantern)

PRODUCTS = [
    dict(name="Sundalop", color="#17A589", tag="Tebak jawaban terbanyak!", motif=m_survey),
    dict(name="Pirokesta", color="#EA5033", tag="Pesta kembang api seru!", motif=m_fireworks),
    dict(name="Tokanesh", color="#7A4ED6", tag="Susun balok, asah otak!", motif=m_blocks),
    dict(name="Dravuleno", color="#2C4AA6", tag="Jelajah negeri rembulan", motif=m_moon),
]


def medallion(svg, cx, cy, r, p):
    """A product's logo in a round coloured medallion."""
    svg.circle(cx, cy + r * 0.08, r, fill=dark(p["color"], 0.35))
    svg.circle(cx, cy, r, fill=svg.vgrad(light(p["color"], 0.2), dark(p["color"], 0.1)))
    p["motif"](svg, cx, cy, r * 1.5)


# ---------------------------------------------------------------------------------------
# The sprites. Each maker returns a list of Svg frames.

OUT = {}  # name -> list of Svg


def sprite(name):
    def deco(f):
        OUT[name] = f
        return f
    return deco


def tile(letter, used):
    svg = Svg(48, 48)
    if not used:
        raised(svg, 1, 1, 46, 46, 10, "#F2CF8E", depth=5, gloss=0.5,
               face=svg.vgrad("#FFFCF1", "#FFE7B8"))
        svg.text(letter, 24, 21.5, 28, INK, max_w=36)
    else:
        svg.rect(1, 5, 46, 42, 10, fill="#000000", opacity=0.18)
        svg.rect(1, 5, 46, 41, 10, fill=svg.vgrad("#8E8AA6", "#7A7694"))
        svg.rect(1.6, 5.6, 44.8, 39.8, 9.5, fill="none", stroke="#A6A2BC", stroke_width=1.2)
        svg.text(letter, 24, 25.5, 28, "#4D4868", max_w=36, opacity=0.55)
    return svg


for _ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
    OUT["tile_" + _ch] = (lambda c: (lambda: [tile(c, False), tile(c, True)]))(_ch)


def ic_refresh(svg, cx, cy, s, col=WHITE):
    """A round arrow: what HAPUS does to the tiles."""
    r = s * 0.36
    a0, a1 = math.radians(-60), math.radians(220)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    svg.path("M%s %sA%s %s 0 1 1 %s %s" % (num(x1), num(y1), num(r), num(r), num(x0), num(y0)), fill="none",
             stroke=col, stroke_width=s * 0.14, stroke_linecap="round")
    h = s * 0.22
    svg.poly([(x0 + h * 0.9, y0 - h * 0.6), (x0 - h * 0.4, y0 - h * 0.9), (x0 + h * 0.2, y0 + h * 0.5)], fill=col)


@sprite("tile_S2")
def _tile_s2():
    """The second S: waiting for HAPUS, which frees it (not greyed like a spent tile)."""
    svg = Svg(48, 48)
    svg.rect(1.5, 3.5, 45, 43, 10, fill="#FFF3D6", opacity=0.22)
    svg.rect(2.25, 4.25, 43.5, 41.5, 9.5, fill="none", stroke="#FFE7B8", stroke_width=1.5,
             stroke_dasharray="5 3.5", opacity=0.9)
    svg.text("S", 24, 24.5, 26, "#FFF3D6", max_w=34, opacity=0.7)
    svg.circle(38, 38, 9.5, fill=CORAL, stroke=WHITE, stroke_width=1.5)
    ic_refresh(svg, 38, 38, 13)
    return [tile("S", False), svg]


@sprite("tile_marks")
def _tile_marks():
    """Over a level tile: 0 solved (a tick in the corner), 1 the level to play now (a gold ring)."""
    solved = Svg(72, 72)
    solved.circle(57, 14, 10.5, fill="#000000", opacity=0.22)
    solved.circle(57, 13, 10, fill=GREEN, stroke=WHITE, stroke_width=2)
    ic_check(solved, 57, 13, 11)
    current = Svg(72, 72)
    current.rect(1, 1, 70, 70, 19, fill="#FFE27A", opacity=0.25)
    current.rect(2.5, 2.5, 67, 67, 17, fill="none", stroke="#FFE27A", stroke_width=4)
    current.rect(5.5, 5.5, 61, 61, 14, fill="none", stroke=WHITE, stroke_width=1.5, opacity=0.8)
    for x, y in ((6, 6), (66, 66)):
        sparkle(current, x, y, 5, "#FFE27A")
    return [solved, current]


@sprite("count_pill")
def _count_pill():
    """Under a group button: how many of its ten are solved (1 when all are)."""
    frames = []
    for done in (False, True):
        svg = Svg(44, 18)
        svg.rect(1, 2, 42, 15, 7.5, fill="#000000", opacity=0.25)
        svg.rect(1, 1, 42, 15, 7.5, fill=GREEN if done else "#1C2052", stroke=WHITE, stroke_width=1.2)
        frames.append(svg)
    return frames


@sprite("title_panel")
def _title_panel():
    """Behind white words on a bright background, for contrast: 0 the share page's title, 1 a caption strip."""
    frames = []
    for w, h, r in ((228, 106, 18), (272, 54, 14)):
        svg = Svg(272, 106)
        x = (272 - w) / 2
        svg.rect(x + 2, 4, w - 4, h - 4, r, fill="#000000", opacity=0.18)
        svg.rect(x + 2, 2, w - 4, h - 4, r, fill="#3B0F3A", opacity=0.9)
        svg.rect(x + 2.75, 2.75, w - 5.5, h - 5.5, r - 0.75, fill="none", stroke="#FFE27A", stroke_width=1.5,
                 opacity=0.6)
        frames.append(svg)
    return frames


@sprite("btn_clear")
def _clear():
    return [pill_button(80, 48, CORAL, "HAPUS", 17, pad=9)]


@sprite("btn_enter")
def _enter():
    return [pill_button(80, 48, GREEN, "JAWAB", 17, pad=9)]


@sprite("btn_hint")
def _hint():
    frames = []
    for k in range(4):
        col = PURPLE if k < 3 else "#8F8BA3"
        svg = Svg(172, 48)
        x, y, w, h = raised(svg, 1, 1, 170, 46, 21, col, depth=4)
        cy = y + h / 2
        if k == 0:
            ic_bulb(svg, 26, cy + 1, 30, lit=True)
            label(svg, "PETUNJUK", 100, cy, 17, col, max_w=110)
        else:
            for i in range(3):
                lit = i < k or k == 3
                glass = None if k < 3 else "#E9E6F2"
                ic_bulb(svg, 18 + i * 15, cy + 1, 19, lit=lit, glass=glass if lit else None)
            text = "PETUNJUK %d" % (k + 1) if k < 3 else "HABIS"
            label(svg, text, 114, cy, 16, col, max_w=98)
        frames.append(svg)
    return frames


@sprite("badge")
def _badge():
    # A short pennant: the level number on it, and above the riddle's first line.
    svg = Svg(40, 27)
    shield = "M6 1.5H34Q38 1.5 38 5.5V17Q38 19.6 35.4 20.6L20 25.5L4.6 20.6Q2 19.6 2 17V5.5Q2 1.5 6 1.5Z"
    svg.path("M6 2.7H34Q38 2.7 38 6.7V18Q38 20.6 35.4 21.6L20 26.6L4.6 21.6Q2 20.6 2 18V6.7Q2 2.7 6 2.7Z",
             fill="#000000", opacity=0.25)
    svg.path(shield, fill=svg.vgrad("#F26A4B", "#C43A33"))
    svg.path(shield, fill="none", stroke=YELLOW, stroke_width=1.8, stroke_linejoin="round")
    svg.path("M7 4.4H33", fill="none", stroke=WHITE, stroke_width=1.3, stroke_linecap="round", opacity=0.35)
    svg.poly(star_points(20, 22.2, 2.2, 1.0), fill=YELLOW)
    return [svg]


def verdict(good):
    svg = Svg(220, 120)
    col = "#2FB463" if good else "#E0424A"
    back, fold = dark(col, 0.25), dark(col, 0.5)
    # tails behind the band
    svg.poly([(3, 56), (42, 56), (42, 106), (3, 106), (16, 81)], fill=back)
    svg.poly([(217, 56), (178, 56), (178, 106), (217, 106), (204, 81)], fill=back)
    svg.poly([(24, 96), (42, 96), (42, 106)], fill=fold)
    svg.poly([(196, 96), (178, 96), (178, 106)], fill=fold)
    svg.rect(24, 48, 172, 50, 4, fill="#000000", opacity=0.2)
    svg.rect(24, 44, 172, 52, 4, fill=svg.vgrad(light(col, 0.2), col))
    svg.rect(24, 44, 172, 16, 4, fill=WHITE, opacity=0.16)
    for yy in (49, 91):
        svg.line(30, yy, 190, yy, stroke=WHITE, stroke_width=1.2, stroke_dasharray="4 3", opacity=0.55)
    svg.text("BENAR!" if good else "SALAH", 110, 71, 31, WHITE, max_w=156, shadow=dark(col, 0.5), shadow_dy=2.2)
    # the emblem on top
    svg.circle(110, 26.5, 22, fill="#000000", opacity=0.2)
    svg.circle(110, 24, 22, fill=WHITE)
    svg.circle(110, 24, 18, fill=svg.vgrad(light(col, 0.15), dark(col, 0.1)))
    if good:
        ic_check(svg, 110, 24, 26, w=4.5)
        sparkle(svg, 70, 22, 9, YELLOW)
        sparkle(svg, 152, 16, 7, YELLOW)
        sparkle(svg, 160, 34, 5, WHITE)
        sparkle(svg, 58, 36, 5, WHITE)
    else:
        ic_cross(svg, 110, 24, 24, w=4.5)
    return svg


@sprite("verdict_true")
def _vt():
    return [verdict(True)]


@sprite("verdict_false")
def _vf():
    return [verdict(False)]


@sprite("btn_firstletter")
def _first():
    # A golden key, not a letter tile: it gives the answer's first letter.
    svg = Svg(48, 48)
    raised(svg, 1, 1, 46, 46, 10, "#C9791E", depth=5, gloss=0.45, face=svg.vgrad("#FFE08A", "#FFB23D"),
           rim="#FFF1C4")
    size = 23
    wh, wq = FONT.width("H", size), FONT.width("?", size)
    x0 = 24 - (wh + wq) / 2
    svg.text("H", x0, 21.5, size, INK, anchor="start")
    svg.text("?", x0 + wh, 21.5, size, WHITE, anchor="start", shadow=dark(ORANGE, 0.4), shadow_dy=1.2)
    return [svg]


@sprite("btn_next")
def _next():
    frames = []
    for k in range(5):
        svg = Svg(168, 56)
        x, y, w, h = raised(svg, 1, 1, 166, 54, 24, "#2B4C9A", depth=5, gloss=0)
        # the track and its fill
        tx, ty, tw, th = x + 4, y + 4, w - 8, h - 8
        svg.rect(tx, ty, tw, th, th / 2, fill="#1B2E66")
        # frames 1 and 2 fill a third and two thirds; 3 (the one-tap button) and 4 are whole
        if k:
            part = min(k, 3) / 3
            pts = rr_points(tx, ty, tw, th, th / 2, 12)
            if part < 1:
                pts = clip_right(pts, tx + tw * part)
            svg.path(pts_path(pts), fill=svg.vgrad("#FFB347", "#FF7A2F"))
            gl = rr_points(tx + 3, ty + 2, tw - 6, th * 0.42, th * 0.21, 8)
            if part < 1:
                gl = clip_right(gl, tx + tw * part - 2)
            if len(gl) > 2:
                svg.path(pts_path(gl), fill=WHITE, opacity=0.28)
        if k < 3:  # notches showing the steps still to tap
            for i in range(1, 3):
                xx = tx + tw * i / 3
                svg.line(xx, ty + th - 5, xx, ty + th - 2, stroke=WHITE, stroke_width=1.5, opacity=0.35,
                         stroke_linecap="round")
        cy = y + h / 2
        tw_ = label(svg, "LANJUT", 76, cy, 19, "#1B2E66", max_w=100)
        ax = 76 + tw_ / 2 + 14  # the arrow after the word
        for dy, col, op in ((1.5, "#10204A", 0.5), (0, WHITE, 1)):
            svg.path("M%s %sL%s %sL%s %s" % (num(ax - 5), num(cy - 7 + dy), num(ax + 3), num(cy + dy), num(ax - 5),
                                               num(cy + 7 + dy)),
                     fill="none", stroke=col, stroke_width=4.5, stroke_linecap="round", stroke_linejoin="round",
                     opacity=op)
        frames.append(svg)
    return frames


def round_button(color, icon, pressed=False, **kw):
    svg = Svg(56, 56)
    if pressed:
        raised_circle(svg, 28, 29.5, 25, dark(color, 0.18), depth=0, drop=0.25, gloss=0.12)
        icon(svg, 28, 29.5, 34, col="#E8E8EE", **kw)
    else:
        raised_circle(svg, 28, 26, 25, color, depth=4)
        icon(svg, 28, 27.4, 34, col=dark(color, 0.45), **kw)
        icon(svg, 28, 26, 34, **kw)
    return svg


@sprite("btn_share_card")
def _share_card():
    return [round_button(ORANGE, ic_share_nodes)]


@sprite("btn_share_small")
def _share_small():
    return [round_button(BLUE, ic_share_out)]


@sprite("btn_sound")
def _sound():
    return [round_button("#F2A531", ic_speaker), round_button("#8F8BA3", ic_speaker, muted=True)]


@sprite("btn_exit")
def _exit():
    return [round_button(CORAL, ic_power), round_button(CORAL, ic_power), round_button(CORAL, ic_power, pressed=True)]


@sprite("btn_back")
def _back():
    return [round_button(TEAL, ic_back)]


@sprite("btn_play")
def _play():
    def icon(svg, cx, cy, s):
        svg.circle(cx, cy + 1.5, s / 2, fill=dark(ORANGE, 0.35))
        ic_play(svg, cx, cy, s, col=ORANGE, disc=WHITE)
    return [pill_button(160, 64, ORANGE, "MAIN", 28, icon=icon, icon_w=38, depth=6, pad=12)]


@sprite("btn_map")
def _map():
    return [pill_button(160, 52, "#2A9DB0", "PILIH LEVEL", 17, icon=ic_grid, icon_w=22, depth=5, pad=16)]


@sprite("btn_onward")
def _onward():
    return [pill_button(160, 52, "#D0463E", "COBA PIROKESTA", 16, depth=5, pad=10)]


# --- level groups -------------------------------------------------------------------------

def group_range(g):
    return "%d – %d" % (10 * (g - 1) + 1, 10 * g)


def group_frames():
    """Frame -> (group, open) of the group buttons; 11 is Lebaran, 12 is blank."""
    table = {0: (1, True)}
    for g in range(2, 7):
        table[2 * g - 3] = (g, True)
        table[2 * g - 2] = (g, False)
    for g in range(7, 24):
        table[2 * g - 1] = (g, True)
        table[2 * g] = (g, False)
    return table


def group_colour(g):
    return LEVEL_COLOURS[[5, 1, 4, 0, 6, 3, 7, 2, 8, 9][(g - 1) % 10]]


@sprite("group_button")
def _groups():
    table = group_frames()
    frames = []
    for k in range(47):
        svg = Svg(78, 54)
        if k == 11:
            col = "#1E8F4E"
            x, y, w, h = raised(svg, 1, 1, 76, 52, 16, col, depth=5, rim=YELLOW)
            ketupat(svg, 39, y + 14, 15)
            label(svg, "LEBARAN", 39, y + h - 13, 12, col, max_w=62)
            sparkle(svg, 66, 10, 4, YELLOW)
        elif k == 12:
            raised(svg, 1, 1, 76, 52, 16, "#5C6AA8", depth=5)
        else:
            g, is_open = table[k]
            if is_open:
                col = group_colour(g)
                x, y, w, h = raised(svg, 1, 1, 76, 52, 16, col, depth=5)
                label(svg, group_range(g), 39, y + h / 2, 16, col, max_w=64)
            else:
                col = "#8C8AA3"
                x, y, w, h = raised(svg, 1, 1, 76, 52, 16, col, depth=5, gloss=0.15)
                ic_padlock(svg, 39, y + 15, 18)
                svg.text(group_range(g), 39, y + h - 12, 12, "#ECEAF4", max_w=64)
        frames.append(svg)
    return frames


GROUP_LABELS = {0: 1, 1: 2, 2: 3, 3: 4, 4: 5, 6: 6, 8: 7, 9: 8, 10: 9, 11: 10, 22: 11, 13: 12, 14: 13,
                15: 14, 16: 15, 17: 16, 18: 17, 19: 18, 20: 19, 21: 20, 12: 21, 23: 22, 24: 23}


def ribbon(svg, w, h, col, band_top=2, tail_drop=6):
    """A title ribbon filling w x h: a band with folded, notched tails."""
    back, fold = dark(col, 0.25), dark(col, 0.5)
    bh = h - tail_drop - 2
    tl = 26
    bx0, bx1 = 14, w - 14
    ty0, ty1 = band_top + tail_drop, band_top + tail_drop + bh
    svg.poly([(1, ty0), (bx0 + 12, ty0), (bx0 + 12, ty1), (1, ty1), (9, (ty0 + ty1) / 2)], fill=back)
    svg.poly([(w - 1, ty0), (bx1 - 12, ty0), (bx1 - 12, ty1), (w - 1, ty1), (w - 9, (ty0 + ty1) / 2)], fill=back)
    svg.poly([(bx0, band_top + bh), (bx0 + 12, band_top + bh), (bx0 + 12, ty1)], fill=fold)
    svg.poly([(bx1, band_top + bh), (bx1 - 12, band_top + bh), (bx1 - 12, ty1)], fill=fold)
    svg.rect(bx0, band_top, bx1 - bx0, bh, 3, fill=svg.vgrad(light(col, 0.2), col))
    svg.rect(bx0, band_top, bx1 - bx0, bh * 0.35, 3, fill=WHITE, opacity=0.16)
    del tl
    return band_top + bh / 2


@sprite("group_label")
def _glabels():
    frames = []
    for k in range(25):
        svg = Svg(240, 44)
        if k == 5:
            col = "#1E8F4E"
            cy = ribbon(svg, 240, 44, col)
            svg.line(20, 4.5, 220, 4.5, stroke=YELLOW, stroke_width=1.2, opacity=0.8)
            svg.line(20, 33.5, 220, 33.5, stroke=YELLOW, stroke_width=1.2, opacity=0.8)
            ketupat(svg, 34, cy + 1, 24)
            ketupat(svg, 206, cy + 1, 24)
            svg.text("LEVEL LEBARAN", 120, cy, 18, "#FFE27A", max_w=140, shadow=dark(col, 0.5), shadow_dy=1.5)
        elif k == 7:
            col = "#E9B030"
            cy = ribbon(svg, 240, 44, col)
            svg.poly(star_points(36, cy, 7, 3), fill=WHITE, opacity=0.9)
            svg.poly(star_points(204, cy, 7, 3), fill=WHITE, opacity=0.9)
            svg.text("LEVEL 161 – 170", 120, cy, 18, "#4A2A00", max_w=140)
        elif k == 6:
            col = "#1E8F4E"
            cy = ribbon(svg, 240, 44, col)
            ketupat(svg, 36, cy + 1, 20)
            ketupat(svg, 204, cy + 1, 20)
            svg.text("LEBARAN  " + group_range(6), 120, cy, 17, "#FFE27A", max_w=136, shadow=dark(col, 0.5),
                     shadow_dy=1.5)
        else:
            g = GROUP_LABELS[k]
            col = group_colour(g)
            cy = ribbon(svg, 240, 44, col)
            label(svg, "LEVEL " + group_range(g), 120, cy, 19, col, max_w=176)
        frames.append(svg)
    return frames


@sprite("map_title")
def _map_title():
    svg = Svg(240, 44)
    cy = ribbon(svg, 240, 44, "#2A9DB0")
    label(svg, "PILIH LEVEL", 120, cy, 19, "#2A9DB0", max_w=176)
    return [svg]


@sprite("level_tile")
def _level_tiles():
    frames = []
    for k in range(11):
        svg = Svg(64, 64)
        if k < 10:
            col = LEVEL_COLOURS[k]
            raised(svg, 2, 2, 60, 60, 13, col, depth=5, gloss=0.3)
            svg.rect(5, 4.5, 54, 51, 11, fill="none", stroke=WHITE, stroke_width=1.2, opacity=0.3)
        else:
            col = "#8C8AA3"
            raised(svg, 2, 2, 60, 60, 13, col, depth=5, gloss=0.15)
            ic_padlock(svg, 32, 24, 26)
        frames.append(svg)
    return frames


# --- social, rating, feedback ----------------------------------------------------------------

@sprite("btn_bagi")
def _bagi():
    return [pill_button(150, 56, GREEN, "BAGIKAN", 17, icon=ic_share_nodes, icon_w=26, depth=5, pad=16)]


@sprite("btn_share_fb")
def _share_fb():
    frames = []
    for k in range(2):
        col = SOCIAL[k]

        def icon(svg, cx, cy, s, col=col):
            svg.rect(cx - s / 2, cy - s / 2, s, s, s * 0.24, fill=WHITE)
            ic_share_nodes(svg, cx, cy, s * 0.9, col=col)
        frames.append(pill_button(150, 56, col, "TANTANG", 17, icon=icon, icon_w=26, depth=5, pad=16))
    return frames


@sprite("btn_rate")
def _rate():
    frames = []
    for k in range(2):
        col = "#F29A1F"
        svg = Svg(150, 56)
        x, y, w, h = raised(svg, 1, 1, 148, 54, 22, col, depth=5)
        cy = y + h / 2
        size = 19
        wb, w5 = FONT.width("BERI ", size), FONT.width("5", size)
        sr = 11 if k == 0 else 12.5
        total = wb + 2 * 11 + 4 + w5
        x0 = 75 - total / 2
        label(svg, "BERI", x0 + FONT.width("BERI", size) / 2, cy, size, col)
        sx = x0 + wb + 11
        if k == 1:
            svg.circle(sx, cy, 15, fill="#FFF2B0", opacity=0.35)
        svg.poly(star_points(sx, cy + 1.6, sr, sr * 0.45), fill=dark(col, 0.45))
        svg.poly(star_points(sx, cy, sr, sr * 0.45), fill="#FFE45C" if k == 0 else "#FFF3A0",
                 stroke=WHITE, stroke_width=1.3, stroke_linejoin="round")
        label(svg, "5", x0 + wb + 22 + 4 + w5 / 2, cy, size, col)
        frames.append(svg)
    return frames


@sprite("btn_saya")
def _saya():
    return [pill_button(150, 56, PURPLE, "SARAN", 19, icon=lambda s, cx, cy, w: ic_bubble(s, cx, cy, w, ink=PURPLE),
                        icon_w=28, depth=5, pad=18)]


def ic_gamepad(svg, cx, cy, s, col=WHITE, ink="#2A9DB0"):
    w, h = s * 0.9, s * 0.54
    svg.rect(cx - w / 2, cy - h / 2, w, h, h * 0.45, fill=col)
    a = s * 0.07
    svg.rect(cx - w * 0.32 - a * 1.5, cy - a / 2, a * 3, a, a * 0.3, fill=ink)
    svg.rect(cx - w * 0.32 - a / 2, cy - a * 1.5, a, a * 3, a * 0.3, fill=ink)
    svg.circle(cx + w * 0.22, cy - a * 0.8, a * 0.75, fill=ink)
    svg.circle(cx + w * 0.34, cy + a * 0.7, a * 0.75, fill=ink)


def ic_question(svg, cx, cy, s, col=WHITE, ink="#E0424A"):
    svg.circle(cx, cy, s * 0.46, fill=col)
    svg.text("?", cx, cy, s * 0.6, ink)


@sprite("btn_more")
def _more():
    return [pill_button(150, 56, "#2A9DB0", "GAME LAIN", 17, icon=ic_gamepad, icon_w=30, depth=5, pad=14)]


@sprite("btn_quiz")
def _quiz():
    col = "#E0424A"
    return [pill_button(150, 56, col, "KUIS", 20, icon=lambda s, cx, cy, w: ic_question(s, cx, cy, w, ink=col),
                        icon_w=28, depth=5, pad=18)]


# --- house promotions --------------------------------------------------------------------------

@sprite("promo_tile")
def _promo_tile():
    frames = []
    for p in PRODUCTS:
        svg = Svg(96, 96)
        col = p["color"]
        raised(svg, 3, 3, 90, 90, 20, col, depth=5, gloss=0.2)
        p["motif"](svg, 48, 38, 52)
        svg.text(p["name"], 48, 73, 14, WHITE, max_w=78, shadow=dark(col, 0.45), shadow_dy=1.2)
        frames.append(svg)
    return frames


def install_pill(svg, cx, cy, w, h, text="INSTAL", col="#FFC83D", ink="#4A2A00", size=None):
    raised(svg, cx - w / 2, cy - h / 2, w, h, (h - 3) / 2, col, depth=3, drop=0.18)
    svg.text(text, cx, cy - 1.5, size or h * 0.42, ink, max_w=w - 14)


def m_letter_tiles(svg, cx, cy, s, letters):
    """Two cream letter tiles, leaning on each other: a word game's sign."""
    for i, (ch, ang) in enumerate(zip(letters, (-10, 8))):
        tx, ty = cx + (i - 0.5) * s * 0.42, cy + (0.02 if i else -0.04) * s
        w = s * 0.38
        pts = rotate_pts(rr_points(tx - w / 2, ty - w * 0.55, w, w * 1.1, w * 0.2, 6), ang, tx, ty)
        svg.path(pts_path([(x, y + s * 0.03) for x, y in pts]), fill="#C99A4E")
        svg.path(pts_path(pts), fill="#FFF3D6")
        svg.text(ch, tx, ty, w * 0.62, INK)


def m_paint(svg, cx, cy, s):
    """Drops of paint in a ring: a colour game's sign."""
    cols = ["#FF6F91", "#FFC83D", "#4ED6B8", "#6FC3FF", "#C9A2FF"]
    for i, col in enumerate(cols):
        a = math.radians(-90 + i * 72)
        x, y = cx + s * 0.24 * math.cos(a), cy + s * 0.24 * math.sin(a)
        svg.circle(x, y + s * 0.02, s * 0.13, fill=dark(col, 0.3))
        svg.circle(x, y, s * 0.13, fill=col)
        svg.circle(x - s * 0.04, y - s * 0.04, s * 0.04, fill=WHITE, opacity=0.5)


VELKARO2 = dict(name="Velkaro", color="#2E338C", tag="Tebak-tebakan, edisi kedua!",
                motif=lambda svg, cx, cy, s: m_letter_tiles(svg, cx, cy, s, "VK"))
# the sister games that the game names nowhere: "a new game", each with its own sign
NEW_WORDS = dict(name="Game Baru", color="#0F8A6A", tag="Main kata-kata, gratis!",
                 motif=lambda svg, cx, cy, s: m_letter_tiles(svg, cx, cy, s, "AB"))
NEW_NUMBERS = dict(name="Game Baru", color="#D9822B", tag="Main angka-angka, gratis!",
                   motif=lambda svg, cx, cy, s: m_letter_tiles(svg, cx, cy, s, "12"))
NEW_COLOURS = dict(name="Game Baru", color="#C2417A", tag="Main warna-warni, gratis!", motif=m_paint)


def twinkles(svg, spots, k):
    """Frame k of a promotion: its k-th twinkle bright, the others faint, so a tile
    whose frames turn seems to glitter while it always shows its own game."""
    for i, (x, y, r) in enumerate(spots):
        lit = i == k % len(spots)
        sparkle(svg, x, y, r * (1 if lit else 0.5), "#FFE27A" if lit else WHITE, opacity=1 if lit else 0.55)


SMALL_SPOTS = [(14, 14, 7), (82, 12, 6), (84, 62, 6), (12, 64, 6)]


def small_tile(p, k):
    svg = Svg(96, 96)
    col = p["color"]
    raised(svg, 2, 2, 92, 92, 16, "#E7E2F2", depth=4, gloss=0, face=svg.vgrad("#FFFFFF", "#F4F1FA"))
    medallion(svg, 48, 36, 26, p)
    svg.text(p["name"], 48, 77, 13, dark(col, 0.1), max_w=80)
    twinkles(svg, SMALL_SPOTS, k)
    return svg


def small_tiles(p):
    return lambda: [small_tile(p, k) for k in range(4)]


for _name, _p in (("promo_sundalop", PRODUCTS[0]), ("promo_pirokesta", PRODUCTS[1]),
                  ("promo_tokanesh", PRODUCTS[2]), ("promo_new", NEW_NUMBERS)):
    sprite(_name)(small_tiles(_p))


@sprite("promo_lumbravi")
def _promo_lumbravi():
    """Lumbravi's tile is a little word puzzle: the game writes its teaser word
    ("C _ _ _ T", 69 units wide, 60 to 79 down the tile) into the strip at its foot."""
    p = LUMBRAVI
    col = p["color"]
    frames = []
    for k in range(4):
        svg = Svg(96, 96)
        raised(svg, 2, 2, 92, 92, 16, "#E7E2F2", depth=4, gloss=0, face=svg.vgrad("#FFFFFF", "#F4F1FA"))
        svg.text(p["name"], 48, 12, 11, dark(col, 0.1), max_w=80)
        medallion(svg, 48, 36, 15, p)
        svg.rect(7, 56, 82, 28, 8, fill="#FFF6DC")
        svg.rect(7.6, 56.6, 80.8, 26.8, 7.4, fill="none", stroke=light(col, 0.45), stroke_width=1.2)
        twinkles(svg, [(16, 30, 5), (80, 30, 5), (84, 44, 4), (12, 44, 4)], k)
        frames.append(svg)
    return frames


def banner(p, k):
    svg = Svg(360, 100)
    col = p["color"]
    svg.rect(0, 0, 360, 100, 0, fill=svg.lin([(0, light(col, 0.08)), (1, dark(col, 0.25))], 0, 0, 1, 1))
    for i in range(6):
        svg.circle(300 - i * 70, 100 + (i % 2) * 20, 50 + 12 * (i % 3), fill=WHITE, opacity=0.05)
    svg.rect(0, 0, 360, 3, 0, fill=YELLOW)
    svg.rect(12, 12, 76, 76, 18, fill=dark(col, 0.35))
    svg.rect(12, 10, 76, 76, 18, fill=svg.vgrad(light(col, 0.2), col))
    p["motif"](svg, 50, 48, 54)
    svg.text(p["name"], 102, 38, 24, WHITE, anchor="start", max_w=150, shadow=dark(col, 0.5), shadow_dy=1.6)
    svg.text(p["tag"], 102, 66, 12, "#FFF6E0", anchor="start", max_w=146)
    install_pill(svg, 302, 52, 94, 38)
    twinkles(svg, [(92, 16, 7), (250, 20, 6), (346, 84, 6), (240, 86, 5)], k)
    return svg


for _name, _p in (("banner_sundalop", PRODUCTS[0]), ("banner_tokanesh", PRODUCTS[2]),
                  ("banner_dravuleno", PRODUCTS[3]), ("banner_velkaro", VELKARO2),
                  ("banner_new_words", NEW_WORDS), ("banner_new_colours", NEW_COLOURS)):
    sprite(_name)(lambda p=_p: [banner(p, k) for k in range(4)])


@sprite("promo_exit")
def _promo_exit():
    p = PRODUCTS[1]
    col = p["color"]
    svg = Svg(280, 360)
    svg.rect(3, 6, 274, 352, 22, fill="#000000", opacity=0.28)
    svg.rect(2, 2, 276, 350, 22, fill="#FFFDF7")
    svg.rect(2, 2, 276, 120, 22, fill=svg.vgrad("#FFF1D2", "#FFE3B0"))
    svg.rect(2, 100, 276, 22, 0, fill="#FFFDF7")
    svg.text("Sebelum pergi…", 140, 44, 22, INK, max_w=240)
    svg.text("coba Pirokesta!", 140, 80, 24, col, max_w=244, shadow=dark(col, 0.35), shadow_dy=1.4)
    svg.circle(140, 200, 76, fill=col, opacity=0.12)
    medallion(svg, 140, 196, 60, p)
    svg.text("Pirokesta", 140, 290, 22, dark(col, 0.15), max_w=220)
    svg.text(p["tag"], 140, 318, 13, "#6A6383", max_w=240)
    for x, y, r in ((40, 170, 7), (238, 150, 9), (230, 250, 6), (52, 246, 5)):
        sparkle(svg, x, y, r, "#FFB23D")
    return [svg]


@sprite("answer_bar")
def _answer_bar():
    svg = Svg(300, 40)
    svg.rect(1, 3, 298, 36, 18, fill="#000000", opacity=0.3)
    svg.rect(1, 1, 298, 35, 17.5, fill=svg.vgrad("#3E6FC8", "#24469A"))
    svg.rect(1.75, 1.75, 296.5, 33.5, 16.75, fill="none", stroke="#8FB4FF", stroke_width=1.5)
    svg.rect(10, 4, 280, 12, 6, fill=WHITE, opacity=0.14)
    return [svg]


# --- backgrounds -----------------------------------------------------------------------------

def night(svg, top=NAVY, bottom=TEAL):
    svg.rect(0, 0, 360, 640, 0, fill=svg.vgrad(top, bottom))


def calm_pattern(svg, seed, y0=0, y1=640, col=WHITE, opacity=0.06, letters=True):
    """Scattered ghost tiles, some with a letter, tilted a little: quiet enough to sit behind buttons."""
    rnd = random.Random(seed)
    placed = []
    tries = 0
    while len(placed) < 26 and tries < 2000:
        tries += 1
        s = rnd.uniform(22, 40)
        x, y = rnd.uniform(-10, 350), rnd.uniform(y0 - 10, y1 - 20)
        if any(math.hypot(x - a, y - b) < (s + t) * 0.85 for a, b, t in placed):
            continue
        placed.append((x, y, s))
        ang = rnd.uniform(-22, 22)
        pts = rotate_pts(rr_points(x, y, s, s, s * 0.22, 5), ang, x + s / 2, y + s / 2)
        svg.path(pts_path(pts), fill=col, opacity=opacity)
        if letters and rnd.random() < 0.6:
            ch = rnd.choice("ABCDEGHIKLMNOPRSTUVWY?")
            m = rotation(ang, x + s / 2, y + s / 2)
            svg.text(ch, x + s / 2, y + s / 2, s * 0.55, col, opacity=opacity * 1.1, matrix=m)


def dots(svg, seed, n, y0, y1, col=WHITE):
    rnd = random.Random(seed)
    for _ in range(n):
        svg.circle(rnd.uniform(0, 360), rnd.uniform(y0, y1), rnd.uniform(0.8, 2.2), fill=col,
                   opacity=rnd.uniform(0.15, 0.5))


def logo_tiles(svg, word, cy, tile_w, gap, tilt=True):
    total = len(word) * tile_w + (len(word) - 1) * gap
    x = 180 - total / 2
    th = tile_w * 1.1
    accents = [ORANGE, YELLOW, CORAL, GREEN, BLUE, PURPLE, "#FF6F91"]
    for i, ch in enumerate(word):
        ang = (-5, 4, -3, 5, -4, 3, -5)[i % 7] if tilt else 0
        lift = (0, -3, 1, -2, 2, -3, 0)[i % 7] if tilt else 0
        ccx, ccy = x + tile_w / 2, cy + lift
        x0, y0 = ccx - tile_w / 2, ccy - th / 2
        r = tile_w * 0.2
        d = tile_w * 0.1
        shadow = rotate_pts(rr_points(x0, y0 + d * 1.4, tile_w, th, r, 6), ang, ccx, ccy)
        side = rotate_pts(rr_points(x0, y0 + d, tile_w, th - d * 0.2, r, 6), ang, ccx, ccy)
        face = rotate_pts(rr_points(x0, y0, tile_w, th - d, r, 6), ang, ccx, ccy)
        svg.path(pts_path(shadow), fill="#000000", opacity=0.28)
        svg.path(pts_path(side), fill="#D9A860")
        svg.path(pts_path(face), fill=svg.vgrad("#FFFCF1", "#FFE4AE"))
        strip = rotate_pts(rr_points(x0 + 3, y0 + th - d - tile_w * 0.16, tile_w - 6, tile_w * 0.09, 2, 3), ang,
                           ccx, ccy)
        svg.path(pts_path(strip), fill=accents[i % len(accents)], opacity=0.9)
        svg.text(ch, ccx, ccy - d * 0.6, tile_w * 0.66, INK, max_w=tile_w * 0.8, matrix=rotation(ang, ccx, ccy))
        x += tile_w + gap


@sprite("bg_splash")
def _bg_splash():
    svg = Svg(360, 640)
    svg.rect(0, 0, 360, 640, 0, fill=svg.rad([(0, "#2C3180"), (1, "#12153A")], 0.5, 0.45, 0.75))
    dots(svg, 3, 40, 0, 640)
    # the studio mark: a speech bubble tile holding a V
    cx, cy = 180, 278
    svg.rect(cx - 56, cy - 52, 112, 108, 30, fill="#000000", opacity=0.3)
    svg.rect(cx - 56, cy - 58, 112, 108, 30, fill=svg.vgrad("#FFB347", "#FF7A2F"))
    svg.poly([(cx - 18, cy + 48), (cx - 34, cy + 74), (cx + 8, cy + 48)], fill="#FF7A2F")
    svg.rect(cx - 48, cy - 52, 96, 40, 20, fill=WHITE, opacity=0.18)
    svg.path("M%s %sL%s %sL%s %s" % (num(cx - 26), num(cy - 28), num(cx), num(cy + 22), num(cx + 26), num(cy - 28)),
             fill="none", stroke=WHITE, stroke_width=15, stroke_linecap="round", stroke_linejoin="round")
    sparkle(svg, cx + 74, cy - 62, 11, YELLOW)
    sparkle(svg, cx - 72, cy + 40, 7, "#FFF6C8", 0.8)
    svg.text("Velkaro", 180, 392, 40, WHITE, shadow="#0B0D26", shadow_dy=3)
    svg.rect(140, 424, 80, 4, 2, fill=ORANGE)
    return [svg]


@sprite("bg_logo")
def _bg_logo():
    svg = Svg(360, 640)
    svg.rect(0, 0, 360, 640, 0, fill=svg.rad([(0, "#3A3F9E"), (0.6, NAVY), (1, "#101233")], 0.5, 0.42, 0.8))
    for i in range(12):  # soft rays behind the logo
        a0 = math.radians(i * 30)
        a1 = math.radians(i * 30 + 13)
        R = 420
        svg.poly([(180, 280), (180 + R * math.cos(a0), 280 + R * math.sin(a0)),
                  (180 + R * math.cos(a1), 280 + R * math.sin(a1))], fill=WHITE, opacity=0.035)
    dots(svg, 7, 50, 0, 640)
    svg.circle(180, 280, 150, fill=svg.rad([(0, "#FFC83D", 0.22), (1, "#FFC83D", 0)]))
    logo_tiles(svg, "VELKARO", 262, 44, 4)
    svg.text("Tebak-tebakan", 180, 338, 22, YELLOW, max_w=300, shadow="#0B0D26", shadow_dy=2)
    svg.text("Aku Siapa?", 180, 370, 26, WHITE, max_w=300, shadow="#0B0D26", shadow_dy=2)
    for x, y, r in ((52, 196, 8), (312, 206, 10), (296, 356, 6), (64, 372, 7)):
        sparkle(svg, x, y, r, YELLOW, 0.9)
    return [svg]


@sprite("bg_menu")
def _bg_menu():
    svg = Svg(360, 640)
    night(svg, "#232766", "#0E5A67")
    calm_pattern(svg, 11, 220, 640)
    svg.rect(0, 0, 360, 220, 0, fill=svg.lin([(0, "#1A1D4E", 0.9), (1, "#1A1D4E", 0)]))
    svg.circle(180, 112, 130, fill=svg.rad([(0, "#FFC83D", 0.18), (1, "#FFC83D", 0)]))
    logo_tiles(svg, "VELKARO", 100, 40, 4)
    svg.text("Tebak-tebakan Aku Siapa?", 180, 170, 17, YELLOW, max_w=300, shadow="#0B0D26", shadow_dy=1.5)
    for x, y, r in ((34, 56, 6), (328, 62, 7), (318, 178, 5), (42, 176, 4)):
        sparkle(svg, x, y, r, YELLOW, 0.85)
    return [svg]


@sprite("bg_map")
def _bg_map():
    svg = Svg(360, 640)
    night(svg, "#1E5B8C", "#173A6E")
    calm_pattern(svg, 21, 0, 640, opacity=0.05)
    dots(svg, 22, 30, 0, 640)
    svg.rect(0, 0, 360, 70, 0, fill=svg.lin([(0, "#0F2346", 0.6), (1, "#0F2346", 0)]))
    return [svg]


@sprite("bg_group")
def _bg_group():
    svg = Svg(360, 640)
    night(svg, "#3A2F7E", "#1D2260")
    calm_pattern(svg, 31, 0, 640, opacity=0.05)
    dots(svg, 32, 30, 0, 640)
    svg.rect(0, 0, 360, 70, 0, fill=svg.lin([(0, "#15123F", 0.6), (1, "#15123F", 0)]))
    return [svg]


BUTTON_ROW = 348  # the level screen's row of buttons (src/game/layout.h)


@sprite("bg_level")
def _bg_level():
    svg = Svg(360, 640)
    night(svg, "#232766", "#163F66")
    dots(svg, 41, 24, 0, 640)
    calm_pattern(svg, 42, 60, 380, opacity=0.04)
    # (the riddle and the clue sit on cards the game draws to fit them)
    # the answer strip under the buttons (row at BUTTON_ROW), its bar the brightest thing in it
    y0 = BUTTON_ROW - 4
    svg.rect(0, y0, 360, 106, 0, fill="#000000", opacity=0.22)
    svg.rect(0, y0, 360, 2, 0, fill=WHITE, opacity=0.12)
    bar = BUTTON_ROW + 54
    svg.rect(10, bar + 2, 340, 44, 22, fill="#000000", opacity=0.3)
    svg.rect(10, bar, 340, 44, 22, fill=svg.vgrad("#1A1F5C", "#0E1238"))
    svg.rect(11, bar + 1, 338, 42, 21, fill="none", stroke=YELLOW, stroke_width=2, opacity=0.8)
    # the tile tray
    tray = bar + 52
    svg.rect(0, tray, 360, 640 - tray, 0, fill=svg.lin([(0, "#FFFFFF", 0.07), (1, "#FFFFFF", 0.02)]))
    svg.rect(0, tray, 360, 2, 0, fill=YELLOW, opacity=0.35)
    return [svg]


@sprite("bg_card")
def _bg_card():
    svg = Svg(360, 640)
    night(svg, "#2B2470", "#174F6B")
    calm_pattern(svg, 51, 0, 640, opacity=0.045)
    # (the card slides in: its own picture, card_panel)
    return [svg]


@sprite("card_panel")
def _card_panel():
    # drawn with its top-left at (18, 124); the quote's lines wrap at 280 inside it
    svg = Svg(324, 316)
    ox, oy = 18, 124
    svg.rect(22 - ox, 144 - oy, 316, 296, 26, fill="#000000", opacity=0.3)
    svg.rect(20 - ox, 136 - oy, 320, 302, 26, fill="#E5D6F2")
    svg.rect(20 - ox, 136 - oy, 320, 296, 26, fill=svg.vgrad("#FFFFFF", "#F6F0FF"))
    svg.rect(26 - ox, 141 - oy, 308, 286, 22, fill="none", stroke="#E2D3F7", stroke_width=2,
             stroke_dasharray="6 5")
    # the pin on top
    svg.circle(180 - ox, 138 - oy, 13, fill="#000000", opacity=0.25)
    svg.circle(180 - ox, 135 - oy, 13, fill=svg.vgrad("#FFB347", "#FF7A2F"))
    svg.circle(176 - ox, 131 - oy, 4, fill=WHITE, opacity=0.5)
    return [svg]


def paper_card(svg, x, y, w, h, r=18):
    svg.rect(x, y + 5, w, h - 2, r, fill="#000000", opacity=0.3)
    svg.rect(x, y, w, h, r, fill="#E8D9B8")
    svg.rect(x, y, w, h - 4, r, fill=svg.vgrad("#FFFDF6", "#FFF2D8"))
    svg.rect(x + 4, y + 4, w - 8, h - 12, r - 3, fill="none", stroke="#F2DDB0", stroke_width=1.5)


RIDDLE_SKIP = 22  # the riddle's line skip (Cabin Bold 18), as src/game/layout.h has it


@sprite("riddle_card")
def _riddle_card():
    # frame k holds a riddle of k + 1 lines; drawn with its top-left at (8, 58)
    frames = []
    for k in range(7):
        svg = Svg(344, 190)
        paper_card(svg, 0, 0, 344, 17 + RIDDLE_SKIP * (k + 1) + 14 + 4)
        frames.append(svg)
    return frames


@sprite("clue_card")
def _clue_card():
    # frame 0 holds the hint alone, frame 1 the mask and the hint; top-left at (8, BUTTON_ROW - 112)
    frames = []
    for top in (BUTTON_ROW - 62, BUTTON_ROW - 108):
        svg = Svg(344, 140)
        y = top - 4 - (BUTTON_ROW - 112)
        paper_card(svg, 0, y, 344, BUTTON_ROW + 2 - (top - 4))
        ic_bulb(svg, 24, y + 20, 18, lit=True)
        frames.append(svg)
    return frames


@sprite("hint_hand")
def _hint_hand():
    # a pointing hand, its fingertip at the top-left corner (5, 3)
    svg = Svg(44, 52)
    svg.path("M9 4Q14 1 16 6L19 22Q21 18 26 20Q31 19 32 24Q37 22 39 28L40 38Q40 50 27 50H22Q14 50 11 42"
             "L5 30Q3 25 8 25Q11 25 13 30L8 8Q7 5 9 4Z", fill="#000000", opacity=0.25,
             transform="translate(2 2)")
    svg.path("M9 4Q14 1 16 6L19 22Q21 18 26 20Q31 19 32 24Q37 22 39 28L40 38Q40 50 27 50H22Q14 50 11 42"
             "L5 30Q3 25 8 25Q11 25 13 30L8 8Q7 5 9 4Z", fill=WHITE, stroke=INK, stroke_width=2,
             stroke_linejoin="round")
    return [svg]


@sprite("bg_promo")
def _bg_promo():
    svg = Svg(360, 640)
    svg.rect(0, 0, 360, 640, 0, fill=svg.vgrad("#FF8A3D", "#C2418E"))
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 10)
        R = 760
        svg.poly([(180, 220), (180 + R * math.cos(a0), 220 + R * math.sin(a0)),
                  (180 + R * math.cos(a1), 220 + R * math.sin(a1))], fill=WHITE, opacity=0.06)
    dots(svg, 61, 40, 0, 640, col="#FFF6C8")
    for x, y, r in ((40, 80, 9), (320, 120, 7), (300, 520, 8), (60, 560, 6), (190, 40, 5)):
        sparkle(svg, x, y, r, "#FFF6C8", 0.8)
    return [svg]


@sprite("bg_teaser")
def _bg_teaser():
    svg = Svg(360, 640)
    svg.rect(0, 0, 360, 640, 0, fill=svg.vgrad("#0A1A4A", "#10296A"))
    # spotlights from the top corners
    for cx, sgn in ((30, 1), (330, -1)):
        svg.poly([(cx, 0), (cx + sgn * 70, 0), (cx + sgn * 230, 640), (cx + sgn * 100, 640)], fill=WHITE,
                 opacity=0.035)
    # title and question bars
    svg.rect(0, 0, 360, 46, 0, fill="#1A3A8C")
    svg.rect(0, 44, 360, 3, 0, fill=YELLOW, opacity=0.8)
    # the question's bar: light, for the question's dark grey (and its white copy under it)
    svg.rect(10, 54, 340, 46, 12, fill=svg.vgrad("#F4F7FF", "#C9D6F5"))
    svg.rect(10.75, 54.75, 338.5, 44.5, 11.25, fill="none", stroke="#4A73D9", stroke_width=1.5)
    # the stage lights: bars of a level meter along the bottom
    rnd = random.Random(71)
    for i in range(18):
        x = 6 + i * 19.6
        hgt = 40 + 80 * abs(math.sin(i * 0.7)) + rnd.uniform(0, 30)
        for j in range(int(hgt // 12)):
            y = 630 - j * 12
            t = j / 12
            col = mix("#2FD4FF", "#FF5FA2", min(1, t)) if t < 1 else "#FFC83D"
            svg.rect(x, y - 9, 15, 9, 2, fill=col, opacity=0.3 + 0.02 * j)
    svg.rect(0, 270, 360, 2, 0, fill=WHITE, opacity=0.06)
    return [svg]


# --- interface panels ------------------------------------------------------------------------

@sprite("ui_msgbox")
def _msgbox():
    svg = Svg(300, 180)
    svg.rect(4, 8, 292, 170, 20, fill="#000000", opacity=0.25)
    svg.rect(2, 4, 296, 170, 22, fill="#000000", opacity=0.12)
    svg.rect(2, 2, 296, 168, 20, fill=svg.vgrad("#FFFFFF", "#F6F3FB"))
    svg.rect(2.75, 2.75, 294.5, 166.5, 19.25, fill="none", stroke="#E4DEF0", stroke_width=1.5)
    svg.rect(120, 10, 60, 5, 2.5, fill=ORANGE, opacity=0.8)
    return [svg]


@sprite("ui_ok")
def _ok():
    return [pill_button(120, 48, GREEN, "OK", 19, pad=16)]


@sprite("ui_toast")
def _toast():
    svg = Svg(328, 72)
    svg.rect(2, 4, 324, 66, 24, fill="#000000", opacity=0.2)
    svg.rect(2, 2, 324, 66, 24, fill="#14173A", opacity=0.9)
    svg.rect(2.75, 2.75, 322.5, 64.5, 23.25, fill="none", stroke=WHITE, stroke_width=1.2, opacity=0.18)
    return [svg]


@sprite("ad_interstitial")
def _interstitial():
    frames = []
    for p in PRODUCTS:
        col = p["color"]
        svg = Svg(320, 520)
        svg.rect(3, 8, 314, 510, 24, fill="#000000", opacity=0.3)
        svg.rect(2, 2, 316, 510, 24, fill="#FFFFFF")
        svg.rect(2, 2, 316, 300, 24, fill=svg.lin([(0, light(col, 0.15)), (1, dark(col, 0.2))], 0, 0, 0.6, 1))
        svg.rect(2, 280, 316, 22, 0, fill=dark(col, 0.2))
        for i in range(5):
            svg.circle(40 + i * 70, 300, 30 + 10 * (i % 2), fill=WHITE, opacity=0.06)
        svg.circle(160, 156, 112, fill=WHITE, opacity=0.08)
        p["motif"](svg, 160, 156, 180)
        svg.rect(14, 14, 44, 20, 6, fill="#000000", opacity=0.3)
        svg.text("Iklan", 36, 24, 11, WHITE)
        svg.text(p["name"], 160, 346, 34, dark(col, 0.15), max_w=280)
        svg.text(p["tag"], 160, 384, 15, "#6A6383", max_w=280)
        for i in range(5):
            svg.poly(star_points(124 + i * 18, 412, 7.5, 3.3), fill="#FFC83D")
        install_pill(svg, 160, 464, 200, 56, size=22, col=GREEN, ink=WHITE)
        frames.append(svg)
    return frames


@sprite("ad_banner")
def _ad_banner():
    frames = []
    for p in PRODUCTS:
        col = p["color"]
        svg = Svg(320, 50)
        svg.rect(0, 0, 320, 50, 6, fill=svg.lin([(0, light(col, 0.1)), (1, dark(col, 0.2))], 0, 0, 1, 0))
        svg.rect(5, 5, 40, 40, 10, fill=dark(col, 0.3))
        p["motif"](svg, 25, 25, 34)
        svg.text(p["name"], 54, 17, 15, WHITE, anchor="start", max_w=150)
        svg.text(p["tag"], 54, 35, 10, "#FFF3DC", anchor="start", max_w=170)
        install_pill(svg, 273, 25, 82, 32, size=13)
        svg.text("Iklan", 317, 45, 6, WHITE, anchor="end", opacity=0.7)
        frames.append(svg)
    return frames


@sprite("ad_close")
def _ad_close():
    svg = Svg(48, 48)
    svg.circle(24, 25.5, 22, fill="#000000", opacity=0.3)
    svg.circle(24, 24, 22, fill="#2A2A3E", opacity=0.92)
    svg.circle(24, 24, 20.8, fill="none", stroke=WHITE, stroke_width=2.4)
    ic_cross(svg, 24, 24, 30, w=4)
    return [svg]


def app_icon():
    svg = Svg(512, 512)
    svg.rect(0, 0, 512, 512, 108, fill=svg.lin([(0, "#2E338C"), (1, "#0F6A74")], 0, 0, 1, 1))
    svg.circle(256, 240, 230, fill=svg.rad([(0, "#FFC83D", 0.28), (1, "#FFC83D", 0)]))
    # two small tiles peeking behind
    for cx, cy, ang, col in ((120, 356, -16, ORANGE), (396, 150, 14, CORAL)):
        pts = rotate_pts(rr_points(cx - 52, cy - 56, 104, 112, 22, 8), ang, cx, cy)
        svg.path(pts_path(pts), fill=col, opacity=0.9)
    # the big tile with its question mark
    x, y, w, h = 116, 96, 280, 316
    svg.rect(x + 4, y + 40, w, h - 16, 56, fill="#000000", opacity=0.3)
    svg.rect(x, y + 26, w, h - 26, 56, fill="#D9A860")
    svg.rect(x, y, w, h - 26, 56, fill=svg.vgrad("#FFFCF1", "#FFE2A6"))
    svg.rect(x + 16, y + 12, w - 32, 100, 44, fill=WHITE, opacity=0.35)
    svg.text("?", 256, y + (h - 26) / 2 + 10, 230, ORANGE, shadow=INK, shadow_dy=10)
    for sx, sy, r in ((92, 96, 22), (430, 420, 18), (440, 300, 10)):
        sparkle(svg, sx, sy, r, YELLOW)
    return svg


# ---------------------------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


FORBIDDEN = ("<text", "<filter", "<mask", "<pattern", "<clipPath", "<style", "style=", "<use", "<image")


def check(manifest):
    """Reads back what is on disk: every frame present, of the manifest's size, and only made of
    what the game's renderer draws (gradient geometry in percentages, which it reads right)."""
    import re
    problems = []
    head = re.compile(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)" viewBox="0 0 ([\d.]+) ([\d.]+)"')
    grad = re.compile(r'<(?:linear|radial)Gradient [^>]*>')
    for name, info in manifest.items():
        w, h = info["size"]
        want = info.get("frames", 1)
        folder = os.path.join(SPRITES, name)
        have = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        if have != sorted("%d.svg" % k for k in range(want)):
            problems.append("%s: frames on disk %s, want 0..%d" % (name, have, want - 1))
            continue
        for k in range(want):
            text = open(os.path.join(folder, "%d.svg" % k), encoding="utf-8").read()
            m = head.match(text)
            if not m or [float(v) for v in m.groups()] != [w, h, w, h]:
                problems.append("%s/%d: size or viewBox is not %gx%g" % (name, k, w, h))
            for bad in FORBIDDEN:
                if bad in text:
                    problems.append("%s/%d: uses %s" % (name, k, bad))
            for g in grad.findall(text):
                for attr, val in re.findall(r'\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)"', g):
                    if not val.endswith("%"):
                        problems.append("%s/%d: gradient %s=%s is not a percentage" % (name, k, attr, val))
    for f in ("icon.svg", "icon-192.png", "icon-512.png"):
        if not os.path.exists(os.path.join(ASSETS, f)):
            problems.append("%s: missing" % f)
    for p in problems:
        print("gen_art: " + p, file=sys.stderr)
    return not problems


def main():
    with open(os.path.join(ASSETS, "manifest.toml"), "rb") as f:
        manifest = tomllib.load(f)["sprites"]
    if "--check" in sys.argv:
        ok = check(manifest)
        print("gen_art: %d sprites %s" % (len(manifest), "fine" if ok else "with problems"))
        sys.exit(0 if ok else 1)
    missing = sorted(set(manifest) - set(OUT))
    extra = sorted(set(OUT) - set(manifest))
    if missing or extra:
        sys.exit("gen_art: no drawing for %s; drawing for unknown %s" % (missing, extra))
    for name, info in manifest.items():
        w, h = info["size"]
        want = info.get("frames", 1)
        frames = OUT[name]()
        if len(frames) != want:
            sys.exit("gen_art: %s has %d frames, the manifest says %d" % (name, len(frames), want))
        folder = os.path.join(SPRITES, name)
        if os.path.isdir(folder):
            for old in os.listdir(folder):
                if old.endswith(".svg"):
                    os.remove(os.path.join(folder, old))
        for k, svg in enumerate(frames):
            if (svg.w, svg.h) != (w, h):
                sys.exit("gen_art: %s frame %d is %gx%g, the manifest says %gx%g" % (name, k, svg.w, svg.h, w, h))
            write(os.path.join(folder, "%d.svg" % k), svg.render())
    icon = app_icon().render()
    write(os.path.join(ASSETS, "icon.svg"), icon)
    if "--png" in sys.argv:
        for size in (192, 512):
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                            os.path.join(ASSETS, "icon-%d.png" % size), os.path.join(ASSETS, "icon.svg")], check=True)
    print("gen_art: %d sprites written" % len(manifest))


if __name__ == "__main__":
    main()
