"""Draws the plug-in's ten pictures as SVG files.

Usage: draw_art.py <output dir>

The mascot is built from one set of body parts; each stage only swaps face, ears, arms and
effects, so the character stays the same across the six pictures. All coordinates are pixels
of the 1920 x 1080 frame the pictures share (the logo has its own 600 x 600 frame). Every
irregularity comes from a seeded hash, so a rerun gives byte-identical files.
"""
import math
import os
import sys

INK = "#1a1a1a"
WHITE = "#ffffff"
PAPER = "#f7f2e7"
YELLOW = "#f2b705"
RED = "#d7263d"

FRAME_W, FRAME_H = 1920, 1080
LINE = 12          # main outline width
DETAIL = 8         # inner detail lines
SHADOW = (22, 17)  # heavy drop shadow offset

# Mascot anchor: head centre and radii. Kept equal for all stages so the pictures line up.
HX, HY = 1020, 606
RX, RY = 198, 160


# ---------------------------------------------------------------- geometry helpers

def h01(n):
    v = math.sin(n * 12.9898 + 78.233) * 43758.5453
    return v - math.floor(v)


def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def wobble(pts, amp, seed, closed=True, waves=3):
    """Moves every point along its normal by a smooth seeded wave: the hand-drawn unevenness."""
    n = len(pts)
    p1, p2 = h01(seed) * 6.283, h01(seed + 1.7) * 6.283
    out = []
    for i, p in enumerate(pts):
        a = pts[(i - 1) % n] if (closed or i > 0) else p
        b = pts[(i + 1) % n] if (closed or i < n - 1) else p
        tx, ty = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(tx, ty) or 1.0
        nx, ny = -ty / ln, tx / ln
        t = (i / n if closed else i / max(n - 1, 1) * 0.5) * 2 * math.pi
        d = amp * (0.65 * math.sin(waves * t + p1) + 0.35 * math.sin((2 * waves + 1) * t + p2))
        q = (p[0] + nx * d, p[1] + ny * d) + tuple(p[2:])
        out.append(q)
    return out


def smooth(pts, closed=True, tension=1 / 6):
    """Catmull-Rom through the points as cubic Beziers; a point (x, y, True) stays a sharp corner."""
    n = len(pts)
    sharp = [len(p) > 2 and p[2] for p in pts]
    d = "M%s,%s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n if closed else n - 1):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = p1 if sharp[i] else (p1[0] + (p2[0] - p0[0]) * tension, p1[1] + (p2[1] - p0[1]) * tension)
        c2 = p2 if sharp[(i + 1) % n] else (p2[0] - (p3[0] - p1[0]) * tension, p2[1] - (p3[1] - p1[1]) * tension)
        d += " C%s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d + ("Z" if closed else "")


def ellipse_pts(cx, cy, rx, ry, n=36, rot=0.0, start=0.0):
    c, s = math.cos(rot), math.sin(rot)
    out = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def superellipse_pts(cx, cy, rx, ry, e, n=72):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        ca, sa = math.cos(a), math.sin(a)
        out.append((cx + rx * math.copysign(abs(ca) ** (2 / e), ca),
                    cy + ry * math.copysign(abs(sa) ** (2 / e), sa)))
    return out


def rotate(pts, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (p[0] - cx) * c - (p[1] - cy) * s, cy + (p[0] - cx) * s + (p[1] - cy) * c) + tuple(p[2:])
            for p in pts]


def mirror(pts, axis=HX):
    return [(2 * axis - p[0], p[1]) + tuple(p[2:]) for p in pts]


def star_pts(cx, cy, r_out, r_in, n, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a), True))
    return out


# ---------------------------------------------------------------- SVG writers

def path(d, fill="none", stroke=INK, width=LINE, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke != "none" and width > 0:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(width))
    return s + extra + "/>"


def shape(pts, fill, width=LINE, seed=0, amp=3.0, closed=True, stroke=INK, extra=""):
    if amp > 0:
        pts = wobble(pts, amp, seed, closed)
    return path(smooth(pts, closed), fill if closed else "none", stroke, width, extra)


def stroke_line(pts, width=DETAIL, seed=0, amp=1.5, colour=INK, extra=""):
    return shape(pts, "none", width, seed, amp, closed=False, stroke=colour, extra=extra)


def taper(p0, p1, w0, w1, bend=0.0):
    """A brush stroke from p0 to p1, w0 wide at the start and w1 at the end, bowed sideways by bend."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    ln = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / ln, dx / ln
    mx, my = (p0[0] + p1[0]) / 2 + nx * bend, (p0[1] + p1[1]) / 2 + ny * bend
    wm = (w0 + w1) / 2
    left = [(p0[0] + nx * w0 / 2, p0[1] + ny * w0 / 2), (mx + nx * wm / 2, my + ny * wm / 2),
            (p1[0] + nx * w1 / 2, p1[1] + ny * w1 / 2)]
    right = [(p1[0] - nx * w1 / 2, p1[1] - ny * w1 / 2), (mx - nx * wm / 2, my - ny * wm / 2),
             (p0[0] - nx * w0 / 2, p0[1] - ny * w0 / 2)]
    return path(smooth(left + right), INK, "none", 0)


def svg_document(width, height, defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>\n%s\n</defs>\n%s\n</svg>\n'
            % (width, height, width, height, "\n".join(defs), "\n".join(body)))


def shadow_filter(fid="shadow", dx=SHADOW[0], dy=SHADOW[1], w=FRAME_W, h=FRAME_H):
    return ('<filter id="%s" filterUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d" '
            'color-interpolation-filters="sRGB">'
            '<feFlood flood-color="%s"/><feComposite in2="SourceAlpha" operator="in"/>'
            '<feOffset dx="%s" dy="%s"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, w, h, INK, f(dx), f(dy)))


HALFTONE = ('<pattern id="dots" width="15" height="15" patternUnits="userSpaceOnUse" '
            'patternTransform="rotate(30)"><circle cx="7.5" cy="7.5" r="3.4" fill="%s" fill-opacity="0.32"/>'
            '</pattern>' % INK)


def group(items, extra=""):
    return "<g%s>\n%s\n</g>" % (extra, "\n".join(items))


# ---------------------------------------------------------------- mascot parts

def head_pts():
    """Wide cat head with two fur tufts on each cheek."""
    pts = []
    n = 120
    for i in range(n):
        t = 2 * math.pi * i / n          # 0 = top, clockwise
        st, ct = math.sin(t), math.cos(t)
        e = 2.3
        x = RX * math.copysign(abs(st) ** (2 / e), st)
        y = -RY * math.copysign(abs(ct) ** (2 / e), ct)
        deg = math.degrees(t)
        tuft = 0.0
        for lo, hi in ((98, 148), (212, 262)):
            if lo <= deg <= hi:
                u = (deg - lo) / (hi - lo) * 3.0
                tuft = 26 * (1 - abs((u % 1.0) * 2 - 1))   # three teeth
        r = math.hypot(x, y) or 1
        x += x / r * tuft
        y += y / r * tuft * 0.6
        pts.append((HX + x, HY + y + (10 if 120 < deg < 240 else 0) * math.sin(math.radians(deg - 120) * 1.5)))
    return pts


def ear(kind, side):
    """One ear (side -1 left, +1 right) drawn before the head so the head covers its base."""
    s = side
    if kind == "up":
        base_a, base_b, tip = (HX + s * 60, HY - RY + 20), (HX + s * 178, HY - 70), (HX + s * 170, HY - RY - 135)
    elif kind == "perk":
        base_a, base_b, tip = (HX + s * 60, HY - RY + 20), (HX + s * 178, HY - 70), (HX + s * 150, HY - RY - 158)
    elif kind == "droop":
        base_a, base_b, tip = (HX + s * 80, HY - RY + 15), (HX + s * 190, HY - 40), (HX + s * 246, HY - 98)
    else:  # "back": flattened, pointing outward and a little up
        base_a, base_b, tip = (HX + s * 70, HY - RY + 15), (HX + s * 185, HY - 50), (HX + s * 250, HY - RY - 20)
    mid1 = ((base_a[0] + tip[0]) / 2 - s * 8, (base_a[1] + tip[1]) / 2 - 10)
    mid2 = ((base_b[0] + tip[0]) / 2 + s * 12, (base_b[1] + tip[1]) / 2 + 4)
    outer = [base_a, mid1, (tip[0], tip[1], True), mid2, base_b, (HX + s * 120, HY - 60)]
    k = 0.55
    inner = [(base_a[0] + (tip[0] - base_a[0]) * 0.15 + s * 20, base_a[1] + (tip[1] - base_a[1]) * 0.15 + 14),
             (tip[0] + (base_a[0] + base_b[0] - 2 * tip[0]) / 2 * (1 - k) * 0.35,
              tip[1] + (base_a[1] + base_b[1] - 2 * tip[1]) / 2 * (1 - k) * 0.35, True),
             (base_b[0] + (tip[0] - base_b[0]) * 0.15 - s * 16, base_b[1] + (tip[1] - base_b[1]) * 0.15)]
    seed = 10 + s
    return [shape(outer, WHITE, LINE, seed, 2.0),
            shape(inner, RED, 0, seed + 3, 1.5, extra=' fill-opacity="0.45"')]


def body_pts():
    return [(HX - 118, HY + 120), (HX - 190, HY + 200), (HX - 222, HY + 330), (HX - 236, HY + 520, True),
            (HX + 236, HY + 520, True), (HX + 222, HY + 330), (HX + 190, HY + 200), (HX + 118, HY + 120)]


def body(stage):
    items = [shape(body_pts(), WHITE, LINE, 21, 2.5)]
    # halftone shade on the right flank
    items.append('<clipPath id="bodyclip%d"><path d="%s"/></clipPath>' % (stage, smooth(body_pts())))
    items.append(path(smooth(ellipse_pts(HX + 300, HY + 420, 170, 330, 24)), "url(#dots)", "none", 0,
                      ' clip-path="url(#bodyclip%d)"' % stage))
    if stage not in (3, 5):   # arms resting along the body
        for s in (-1, 1):
            items.append(stroke_line([(HX + s * 196, HY + 215), (HX + s * 176, HY + 330),
                                      (HX + s * 150, HY + 474)], DETAIL, 30 + s, 2))
    # neckerchief: yellow band and knot
    band = [(HX - 150, HY + 128), (HX, HY + 168), (HX + 150, HY + 128), (HX + 158, HY + 170),
            (HX, HY + 214), (HX - 158, HY + 170)]
    knot = [(HX - 40, HY + 196), (HX + 44, HY + 196), (HX + 12, HY + 300, True)]
    items.append(shape(knot, YELLOW, DETAIL + 2, 23, 2))
    items.append(shape(band, YELLOW, DETAIL + 2, 22, 2))
    items.append(stroke_line([(HX - 110, HY + 164), (HX, HY + 196), (HX + 110, HY + 164)], 5, 24, 1.5))
    return items


def head(stage):
    pts = head_pts()
    items = [shape(pts, WHITE, LINE + 1, 40, 2.5)]
    items.append('<clipPath id="headclip%d"><path d="%s"/></clipPath>' % (stage, smooth(pts)))
    items.append(path(smooth(ellipse_pts(HX + 150, HY + 150, 190, 120, 24, 0.5)), "url(#dots)", "none", 0,
                      ' clip-path="url(#headclip%d)"' % stage))
    return items


def cap(lift=0.0, tilt=-9.0):
    """Small red cap perched on top of the head, brim to the front-right."""
    cx, cy = HX + 34, HY - RY + 36 - lift
    dome = [(cx - 92, cy), (cx - 84, cy - 44), (cx - 46, cy - 74), (cx, cy - 82), (cx + 48, cy - 72),
            (cx + 84, cy - 42), (cx + 92, cy)]
    dome = [(p[0], p[1]) for p in dome] + [(cx + 40, cy + 10), (cx - 40, cy + 10)]
    brim = [(cx - 96, cy + 2), (cx - 20, cy - 10), (cx + 70, cy - 8), (cx + 150, cy + 8, True),
            (cx + 70, cy + 32), (cx - 20, cy + 30)]
    panel = [(cx - 8, cy - 80), (cx - 14, cy - 40), (cx - 12, cy + 2)]
    button = ellipse_pts(cx - 2, cy - 84, 15, 10, 12)
    out = [shape(rotate(dome, cx, cy, tilt), RED, LINE, 50, 2),
           stroke_line(rotate(panel, cx, cy, tilt), 6, 51, 1),
           shape(rotate(button, cx, cy, tilt), YELLOW, 6, 52, 0.5),
           shape(rotate(brim, cx, cy, tilt), RED, LINE, 53, 1.5),
           stroke_line(rotate([(cx - 60, cy + 8), (cx + 40, cy + 4), (cx + 110, cy + 12)], cx, cy, tilt),
                       5, 54, 1, WHITE, ' stroke-opacity="0.8"')]
    return out


EYE_Y = HY - 8
EYE_DX = 84


def eye(kind, side, stage):
    ex, ey = HX + side * EYE_DX, EYE_Y
    seed = 60 + side * 3 + stage * 10
    items = []
    if kind in ("open", "surprised", "bored"):
        rx, ry = (46, 56) if kind != "surprised" else (52, 64)
        white = ellipse_pts(ex, ey, rx, ry, 28)
        items.append(shape(white, WHITE, LINE - 2, seed, 1.5))
        if kind == "surprised":
            items.append(shape(ellipse_pts(ex + side * -4, ey + 4, 13, 15, 14), INK, 0, seed + 1, 0.8))
            return items
        clip = "eyeclip%d_%d" % (stage, side + 1)
        items.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, smooth(white)))
        inner = []
        inner.append(shape(ellipse_pts(ex - side * 8, ey + 14, 27, 33, 20), INK, 0, seed + 2, 0.8))
        inner.append(shape(ellipse_pts(ex - side * 8 - 10, ey + 2, 9, 10, 12), WHITE, 0, seed + 3, 0.3))
        inner.append(shape(ellipse_pts(ex - side * 8 + 10, ey + 30, 4, 4, 8), WHITE, 0, seed + 4, 0.2))
        if kind == "bored":
            lid_y = ey + 6
            inner.append(path("M%s,%sH%sV%sH%sZ" % (f(ex - 80), f(lid_y - 120), f(ex + 80), f(lid_y + side * 3),
                                                   f(ex - 80)), WHITE, "none", 0))
        items.append(group(inner, ' clip-path="url(#%s)"' % clip))
        items.append(shape(white, "none", LINE - 2, seed, 1.5))
        if kind == "bored":
            items.append(stroke_line([(ex - 56, ey + 8 - side * 2), (ex, ey + 4), (ex + 56, ey + 8 + side * 2)],
                                     LINE + 2, seed + 5, 1))
            items.append(stroke_line([(ex - 26, ey + 70), (ex, ey + 76), (ex + 26, ey + 70)], 5, seed + 6, 1))
        return items
    if kind == "star":
        items.append(shape(ellipse_pts(ex, ey, 52, 60, 28), WHITE, LINE - 2, seed, 1.5))
        items.append(shape(star_pts(ex, ey + 4, 50, 21, 5, -90 + side * 6), YELLOW, 7, seed + 1, 0.0))
        items.append(shape(ellipse_pts(ex - 10, ey - 4, 7, 7, 10), WHITE, 0, seed + 2, 0.2))
        return items
    if kind == "flame":
        base = [(ex - 46, ey + 10), (ex - 40, ey + 40), (ex, ey + 56), (ex + 40, ey + 40), (ex + 46, ey + 10)]
        tips = [(ex + 50, ey - 40, True), (ex + 22, ey - 14), (ex + side * 6, ey - 88, True), (ex - 14, ey - 20),
                (ex - 46, ey - 50, True)]
        outer = base + tips
        items.append(shape(outer, RED, LINE - 2, seed, 2))
        inner = [(ex - 24, ey + 12), (ex, ey + 36), (ex + 24, ey + 12), (ex + 18, ey - 14, True), (ex + 6, ey - 4),
                 (ex + side * 2, ey - 48, True), (ex - 8, ey - 6), (ex - 22, ey - 20, True)]
        items.append(shape(inner, YELLOW, 0, seed + 1, 1.2))
        items.append(shape(ellipse_pts(ex, ey + 16, 11, 12, 12), WHITE, 4, seed + 2, 0.3))
        return items
    if kind == "shut":
        pts = [(ex + side * 40, ey - 30), (ex - side * 34, ey + 2, True), (ex + side * 40, ey + 30)]
        items.append(stroke_line(pts, LINE + 6, seed, 1))
        for k in (-1, 0, 1):   # squeeze creases
            items.append(stroke_line([(ex + side * 52, ey + k * 26), (ex + side * 70, ey + k * 34)], 6, seed + k, 0))
        return items
    raise ValueError(kind)


def brows(kind, stage):
    items = []
    for s in (-1, 1):
        ex = HX + s * EYE_DX
        seed = 70 + s + stage
        if kind == "raised":
            pts = [(ex - s * 42, EYE_Y - 92), (ex - s * 4, EYE_Y - 118), (ex + s * 40, EYE_Y - 104)]
            items.append(stroke_line(pts, 13, seed, 0))
        elif kind == "happy":
            pts = [(ex - s * 40, EYE_Y - 82), (ex, EYE_Y - 100), (ex + s * 40, EYE_Y - 86)]
            items.append(stroke_line(pts, 12, seed, 0))
        elif kind == "angry":
            items.append(taper((ex - s * 50, EYE_Y - 58), (ex + s * 46, EYE_Y - 98), 30, 18, 0))
        elif kind == "furious":
            items.append(taper((ex - s * 52, EYE_Y - 48), (ex + s * 48, EYE_Y - 96), 34, 20, 0))
    return items


def nose():
    pts = [(HX - 20, HY + 42, True), (HX + 20, HY + 42, True), (HX, HY + 60, True)]
    return [shape(pts, INK, 6, 80, 0)]


def mouth(kind, stage):
    my = HY + 64
    seed = 90 + stage
    items = []
    if kind == "flat":
        items.append(stroke_line([(HX, my - 4), (HX, my + 8)], 6, seed, 0))
        items.append(stroke_line([(HX - 42, my + 20), (HX - 20, my + 12), (HX, my + 10), (HX + 22, my + 13),
                                  (HX + 44, my + 22)], 7, seed + 1, 1.5))
    elif kind == "o":
        items.append(stroke_line([(HX, my - 4), (HX, my + 6)], 6, seed, 0))
        items.append(shape(ellipse_pts(HX + 2, my + 28, 17, 21, 16), INK, 5, seed + 1, 1))
        items.append(shape(ellipse_pts(HX + 2, my + 38, 10, 8, 12), RED, 0, seed + 2, 0.5))
    elif kind == "gasp":
        pts = ellipse_pts(HX, my + 40, 36, 44, 24)
        items.append(shape(pts, INK, 6, seed, 1.5))
        items.append('<clipPath id="mouthclip%d"><path d="%s"/></clipPath>' % (stage, smooth(pts)))
        items.append(path(smooth(ellipse_pts(HX + 4, my + 78, 28, 20, 16)), RED, "none", 0,
                          ' clip-path="url(#mouthclip%d)"' % stage))
    elif kind == "grin":
        pts = [(HX - 66, my + 2, True), (HX - 30, my + 10), (HX, my + 6), (HX + 30, my + 10), (HX + 66, my + 2, True),
               (HX + 54, my + 48), (HX, my + 82), (HX - 54, my + 48)]
        items.append(shape(pts, INK, 7, seed, 1.2))
        items.append('<clipPath id="mouthclip%d"><path d="%s"/></clipPath>' % (stage, smooth(pts)))
        inner = [path(smooth(ellipse_pts(HX, my + 86, 44, 32, 16)), RED, "none", 0),
                 path(smooth([(HX - 70, my - 10), (HX + 70, my - 10), (HX + 70, my + 20, True), (HX, my + 24),
                              (HX - 70, my + 20, True)]), WHITE, "none", 0)]
        items.append(group(inner, ' clip-path="url(#mouthclip%d)"' % stage))
        items.append(shape(pts, "none", 7, seed, 1.2))
    elif kind == "grit":
        pts = [(HX - 84, my + 4, True), (HX + 84, my - 4, True), (HX + 78, my + 54, True), (HX - 80, my + 60, True)]
        items.append(shape(pts, WHITE, LINE - 2, seed, 1.5))
        items.append(stroke_line([(HX - 80, my + 30), (HX, my + 26), (HX + 80, my + 24)], 6, seed + 1, 1))
        for k in range(-3, 4):
            x = HX + k * 23
            items.append(stroke_line([(x, my + 2 - k * 0.8), (x + 2, my + 58 - k * 0.8)], 5, seed + 2 + k, 0))
    elif kind == "shout":
        pts = [(HX - 118, my - 18, True), (HX, my - 6), (HX + 118, my - 18, True), (HX + 100, my + 80),
               (HX + 40, my + 148), (HX - 40, my + 148), (HX - 100, my + 80)]
        items.append(shape(pts, INK, LINE - 2, seed, 2))
        items.append('<clipPath id="mouthclip%d"><path d="%s"/></clipPath>' % (stage, smooth(pts)))
        inner = [path(smooth(ellipse_pts(HX + 6, my + 150, 70, 52, 18)), RED, "none", 0),
                 path(smooth([(HX - 96, my - 30, True), (HX - 70, my + 22, True), (HX - 46, my - 30, True)]), WHITE,
                      INK, 4),
                 path(smooth([(HX + 96, my - 30, True), (HX + 70, my + 22, True), (HX + 46, my - 30, True)]), WHITE,
                      INK, 4)]
        items.append(group(inner, ' clip-path="url(#mouthclip%d)"' % stage))
        items.append(shape(pts, "none", LINE - 2, seed, 2))
    return items


def whiskers(droop, stage):
    items = []
    for s in (-1, 1):
        for k in range(3):
            y0 = HY + 48 + k * 20
            x0 = HX + s * 150
            x1 = HX + s * (236 - k * 6)
            y1 = y0 + (k - 1) * 18 + droop
            items.append(stroke_line([(x0, y0), ((x0 + x1) / 2, (y0 + y1) / 2 - 6 + droop * 0.3), (x1, y1)],
                                     5, 100 + k + s * 5 + stage, 1))
    return items


def blush(stage):
    items = []
    for s in (-1, 1):
        cx = HX + s * 132
        cy = HY + 52
        items.append(path(smooth(ellipse_pts(cx, cy, 40, 20, 16)), RED, "none", 0, ' fill-opacity="0.35"'))
        for k in (-1, 0, 1):
            items.append(stroke_line([(cx + k * 18 - 6, cy + 10), (cx + k * 18 + 8, cy - 12)], 6, 110 + k, 0, RED))
    return items


def paw(cx, cy, r, seed, toes=True):
    items = [shape(ellipse_pts(cx, cy, r, r * 0.88, 20), WHITE, LINE - 2, seed, 2)]
    if toes:
        for k in (-1, 1):
            items.append(stroke_line([(cx + k * r * 0.3, cy - r * 0.85), (cx + k * r * 0.26, cy - r * 0.4)], 6,
                                     seed + k, 0))
    return items


def sleeve(points, seed):
    d = smooth(wobble(points, 2, seed, False), False)
    return [path(d, "none", INK, 86), path(d, "none", WHITE, 86 - 2 * LINE + 4)]


def clasped_paws():
    items = []
    for s in (-1, 1):
        items += sleeve([(HX + s * 190, HY + 250), (HX + s * 150, HY + 210), (HX + s * 70, HY + 176)], 120 + s)
    items += paw(HX - 44, HY + 170, 52, 124)
    items += paw(HX + 44, HY + 164, 54, 125)
    items.append(stroke_line([(HX - 4, HY + 124), (HX + 2, HY + 196)], 6, 126, 1))
    return items


def fist(cx, cy, side, seed):
    pts = [(cx - 66, cy - 46), (cx - 20, cy - 62), (cx + 32, cy - 60), (cx + 66, cy - 36), (cx + 66, cy + 30),
           (cx + 30, cy + 58), (cx - 36, cy + 56), (cx - 68, cy + 26)]
    pts = mirror(pts, cx) if side < 0 else pts
    items = [shape(pts, WHITE, LINE, seed, 2)]
    for k in range(3):
        x = cx - 40 + k * 30
        items.append(stroke_line([(x, cy - 56), (x + 4, cy - 14)], 6, seed + k, 0))
    items.append(stroke_line([(cx - side * 66, cy + 2), (cx - side * 10, cy + 8), (cx + side * 20, cy - 14)], 7,
                             seed + 5, 1))
    return items


def raised_fists():
    items = []
    for s in (-1, 1):
        fx, fy = HX + s * 292, HY + 40
        items += sleeve([(HX + s * 200, HY + 260), (HX + s * 300, HY + 210), (fx, fy + 30)], 130 + s)
        items += fist(fx, fy, s, 132 + s * 4)
        for k in range(3):   # shaking marks
            a = math.radians(-125 + k * 35)
            r0, r1 = 84, 112
            items.append(taper((fx + r0 * math.cos(a), fy + r0 * math.sin(a)),
                               (fx + r1 * math.cos(a), fy + r1 * math.sin(a)), 10, 3))
    return items


def sparkle(cx, cy, r, seed):
    pts = [(cx, cy - r, True), (cx + r * 0.22, cy - r * 0.22), (cx + r, cy, True), (cx + r * 0.22, cy + r * 0.22),
           (cx, cy + r, True), (cx - r * 0.22, cy + r * 0.22), (cx - r, cy, True), (cx - r * 0.22, cy - r * 0.22)]
    return [shape(pts, YELLOW, 7, seed, 0)]


def steam_jet(side, stage):
    """Puffs of steam blasting up out of the head, one jet on each side of the cap."""
    items = []
    x0, y0 = HX + side * 112, HY - RY + 30
    for k in (-1, 1):   # jet streaks under the puffs
        items.append(taper((x0 + k * 18, y0 - 6), (x0 + side * 56 + k * 26, y0 - 116), 10, 2))
    for k, (dx, dy, r) in enumerate(((22, -40, 27), (52, -82, 33), (92, -122, 38))):
        cx, cy = x0 + side * dx, y0 + dy
        pts = []
        lobes = 7
        for i in range(lobes * 3):
            a = 2 * math.pi * i / (lobes * 3)
            bump = 1 + 0.16 * abs(math.sin(a * lobes / 2))
            pts.append((cx + r * bump * math.cos(a), cy + r * 0.82 * bump * math.sin(a)))
        items.append(shape(pts, WHITE, LINE - 3, 140 + k + side * 7, 1.5))
    return items


def surprise_lines():
    items = []
    for i, deg in enumerate((-58, -34, 34, 58)):
        a = math.radians(deg - 90)
        r0, r1 = 250, 300
        cx, cy = HX, HY - 20
        items.append(taper((cx + r0 * math.cos(a), cy + r0 * 0.92 * math.sin(a)),
                           (cx + r1 * math.cos(a), cy + r1 * 0.92 * math.sin(a)), 14, 5))
    return items


def anger_mark(cx, cy, r=34):
    """The popping-vein mark: four brackets bowed toward the middle, with gaps between them."""
    items = []
    g = 0.3 * r
    for q, (qx, qy) in enumerate(((1, -1), (1, 1), (-1, 1), (-1, -1))):
        pts = [(cx + qx * g, cy + qy * r), (cx + qx * g * 1.25, cy + qy * g * 1.25), (cx + qx * r, cy + qy * g)]
        items.insert(0, stroke_line(pts, 26, 150 + q, 0, WHITE))
        items.append(stroke_line(pts, 10, 150 + q, 0, RED))
    return items


def flame_aura():
    """Yellow flame halo around the stage-5 figure: tongues licking upward, heavy black rim."""
    cx, cy = 960, 610
    pts = []
    n = 23
    for i in range(n):
        a0 = math.pi / 2 + 2 * math.pi * i / n          # start at the bottom
        a1 = a0 + math.pi / n
        for a, r_scale, sharp in ((a0, 0.80, False), (a1, 1.0, True)):
            rx, ry = 455, 575
            x = cx + rx * r_scale * math.cos(a)
            y = cy + ry * r_scale * math.sin(a)
            if sharp:   # tongue tips lean upward and sway
                up = (1 - math.sin(a)) * 0.5        # 1 at the top
                x += 40 * math.sin(i * 1.9) * up
                y -= 60 * up * (0.7 + 0.3 * h01(i))
                x = min(max(x, 504), 1396)
                y = max(y, 16)
            pts.append((x, y, sharp))
    outer = shape(pts, YELLOW, 14, 160, 0)
    inner_pts = [(cx + (p[0] - cx) * 0.8, cy + 60 + (p[1] - cy) * 0.78) + tuple(p[2:]) for p in pts]
    inner = shape(inner_pts, RED, 0, 161, 0, extra=' fill-opacity="0.28"')
    streaks = []
    for i in range(14):
        a = math.radians(-160 + i * (140 / 13))
        r0 = 400 + 40 * h01(i + 3)
        x0, y0 = cx + r0 * math.cos(a), cy + 1.22 * r0 * math.sin(a)
        streaks.append(taper((x0, y0), (x0 + 46 * math.cos(a), y0 + 70 * math.sin(a) - 20), 10, 2, 8))
    return [outer, inner] + streaks


# ---------------------------------------------------------------- stage table

STAGES = {
    0: dict(ears=("droop", "droop"), eyes=("bored", "bored"), brows=None, mouth="flat", blush=False,
            whisker_droop=14, arms=None, fx=[]),
    1: dict(ears=("droop", "perk"), eyes=("bored", "open"), brows=None, mouth="o", blush=False,
            whisker_droop=6, arms=None, fx=["sweat"]),
    2: dict(ears=("up", "up"), eyes=("surprised", "surprised"), brows="raised", mouth="gasp", blush=True,
            whisker_droop=-6, arms=None, fx=["surprise", "caphop"]),
    3: dict(ears=("up", "up"), eyes=("star", "star"), brows="happy", mouth="grin", blush=True,
            whisker_droop=-8, arms="clasp", fx=["sparkles"]),
    4: dict(ears=("back", "back"), eyes=("flame", "flame"), brows="angry", mouth="grit", blush=False,
            whisker_droop=-4, arms=None, fx=["steam", "anger"]),
    5: dict(ears=("back", "back"), eyes=("shut", "shut"), brows="furious", mouth="shout", blush=True,
            whisker_droop=-14, arms="fists", fx=["aura", "anger"]),
}


def mascot_svg(stage):
    st = STAGES[stage]
    fig = []
    if "steam" in st["fx"]:
        for s in (-1, 1):
            fig += steam_jet(s, stage)
    fig += body(stage)
    for s, kind in zip((-1, 1), st["ears"]):
        fig += ear(kind, s)
    fig += head(stage)
    fig += cap(lift=74 if "caphop" in st["fx"] else 0, tilt=-9 if stage != 2 else -16)
    if st["brows"]:
        fig += brows(st["brows"], stage)
    for s, kind in zip((-1, 1), st["eyes"]):
        fig += eye(kind, s, stage)
    if st["blush"]:
        fig += blush(stage)
    fig += whiskers(st["whisker_droop"], stage)
    fig += nose()
    fig += mouth(st["mouth"], stage)
    if st["arms"] == "clasp":
        fig += clasped_paws()
    if st["arms"] == "fists":
        fig += raised_fists()
    if "anger" in st["fx"]:
        fig += anger_mark(HX - 164, HY - 132, 30)
    if "caphop" in st["fx"]:   # the cap jumps off the head
        cx, cy = HX + 34, HY - RY - 40
        for deg in (-160, -140, -40, -20):
            a = math.radians(deg)
            fig.append(taper((cx + 118 * math.cos(a), cy + 70 * math.sin(a)),
                             (cx + 150 * math.cos(a), cy + 92 * math.sin(a)), 9, 3))
    if "sweat" in st["fx"]:
        x, y = HX - 196, HY - 178
        fig.append(shape([(x, y - 30, True), (x + 22, y + 8), (x, y + 26), (x - 22, y + 8)], WHITE, 6, 170, 0))
    if "sparkles" in st["fx"]:
        for i, (x, y, r) in enumerate(((800, 400, 40), (1290, 380, 46), (1316, 560, 26), (790, 610, 26),
                                       (1250, 476, 18))):
            fig += sparkle(x, y, r, 180 + i)
    body_items = []
    defs = [HALFTONE, shadow_filter()]
    if "aura" in st["fx"]:
        body_items.append(group(flame_aura(), ' filter="url(#shadow)"'))
    body_items.append(group(fig, ' filter="url(#shadow)"'))
    return svg_document(FRAME_W, FRAME_H, defs, body_items)


# ---------------------------------------------------------------- balloons

def frame_of(rect_page, crop):
    """Maps balloon-relative design units to frame pixels: the crop grown by 8 fills the page rectangle."""
    x, y, w, h = crop
    gx, gy, gw, gh = x - 8, y - 8, w + 16, h + 16
    rx, ry, rw, rh = rect_page
    return lambda u, v: (gx + u * gw / rw, gy + v * gh / rh)


def splice_tail(outline, centre, tail):
    """Replaces the outline points lying between the tail's two ends (as seen from the centre)."""
    cx, cy = centre

    def angle(p):
        return math.degrees(math.atan2(p[1] - cy, p[0] - cx)) % 360

    angle_from, angle_to = angle(tail[0]), angle(tail[-1])

    keep_before = [i for i, p in enumerate(outline) if angle(p) < angle_from]
    keep_after = [i for i, p in enumerate(outline) if angle(p) > angle_to]
    first, last = max(keep_before), min(keep_after)
    return outline[:first + 1] + tail + outline[last:]


def round_balloon_svg():
    m = frame_of((288, 140, 262, 158), (387, 143, 1241, 743))
    cx, cy = m(128.5, 70.5)
    sx = m(1, 0)[0] - m(0, 0)[0]
    sy = m(0, 1)[1] - m(0, 0)[1]
    body = superellipse_pts(cx, cy, 123 * sx, 66 * sy, 2.4, 120)
    body = wobble(body, 4, 200)
    # tail: leaves the lower left of the body and sweeps down-left toward the mascot
    tail = [m(60, 133), m(40, 142), (m(7, 152)[0], m(7, 152)[1], True), m(30, 134), m(38, 124)]
    outline = splice_tail(body, (cx, cy), tail)
    items = [group([path(smooth(outline), WHITE, INK, 15)], ' filter="url(#bshadow)"')]
    # a short second stroke on the lower right: the ink pooled where the pen turned
    rim = superellipse_pts(cx, cy, 123 * sx, 66 * sy, 2.4, 120)
    items.append(stroke_line(wobble(rim, 4, 200)[8:26], 7, 204, 0))
    return svg_document(FRAME_W, FRAME_H, [shadow_filter("bshadow", 14, 12)], items)


def rounded_rect_pts(x0, y0, x1, y1, r, n=720):
    """n points evenly spaced along a rounded rectangle, clockwise from the top edge's left end."""
    straight = [(x1 - x0 - 2 * r), (y1 - y0 - 2 * r)]
    arc = math.pi * r / 2
    segments = [("line", (x0 + r, y0), (1, 0), straight[0]), ("arc", (x1 - r, y0 + r), -90, arc),
                ("line", (x1, y0 + r), (0, 1), straight[1]), ("arc", (x1 - r, y1 - r), 0, arc),
                ("line", (x1 - r, y1), (-1, 0), straight[0]), ("arc", (x0 + r, y1 - r), 90, arc),
                ("line", (x0, y1 - r), (0, -1), straight[1]), ("arc", (x0 + r, y0 + r), 180, arc)]
    total = sum(seg[3] for seg in segments)
    out = []
    for i in range(n):
        d = total * i / n
        for kind, start, how, length in segments:
            if d <= length:
                break
            d -= length
        if kind == "line":
            out.append((start[0] + how[0] * d, start[1] + how[1] * d))
        else:
            a = math.radians(how + 90 * d / length)
            out.append((start[0] + r * math.cos(a), start[1] + r * math.sin(a)))
    return out


def spiky_balloon_svg():
    """A wide shout box with a jagged rim. Its clear interior keeps the page's caption width
    (rectangle width - 24) over the height the lettering takes, so the spikes are long above and
    below it and only short teeth at its two ends, where the rectangle leaves no room."""
    rect = (270, 124, 282, 170)
    m = frame_of(rect, (294, 134, 1313, 786))
    sx = m(1, 0)[0] - m(0, 0)[0]
    sy = m(0, 1)[1] - m(0, 0)[1]
    # In balloon units: the valleys lie on this rounded rectangle (the outline's centre line; the
    # white starts half a stroke further in).
    x0, y0, x1, y1, radius = 9.0, 27.0, 273.0, 137.0, 36.0
    # The spike tips stay inside the crop (1.7 units in from the rectangle), outline and shadow
    # included: half a stroke (1.6) around, and the shadow 3 units right and 2.5 down.
    lo_x, hi_x, lo_y, hi_y = 2.5 + 1.6, 282 - 2.5 - 1.6 - 3.0, 2.5 + 1.6, 170 - 2.5 - 1.6 - 2.6
    n = 24
    base = rounded_rect_pts(x0, y0, x1, y1, radius)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    pts = []
    for i in range(2 * n):
        bx, by = base[int(len(base) * (i + 0.5) / (2 * n)) % len(base)]
        if i % 2 == 1:          # a valley, pressed in a little by hand
            inset = 0.6 * h01(i + 50)
            pts.append((bx + (cx - bx) * inset / 100, by + (cy - by) * inset / 100, True))
            continue
        # a tip: out along the outward normal of the rim (from the nearest corner centre or edge)
        nx = (bx - min(max(bx, x0 + radius), x1 - radius))
        ny = (by - min(max(by, y0 + radius), y1 - radius))
        ln = math.hypot(nx, ny) or 1.0
        nx, ny = nx / ln, ny / ln
        # lean sideways a little, alternately, as a quick pen would
        lean = 0.3 * (h01(i + 7) - 0.4)
        dx, dy = nx - lean * ny, ny + lean * nx
        # shorter along the bottom, so the tail stands out as the longest point
        want = (8.0 + 10.0 * h01(i + 3)) if by > y1 - 1 else (12.0 + 16.0 * h01(i + 3))
        reach = want
        for limit, d, start in ((lo_x, dx, bx), (hi_x, dx, bx), (lo_y, dy, by), (hi_y, dy, by)):
            if d != 0:
                t = (limit - start) / d
                if t > 0:
                    reach = min(reach, t)
        pts.append((bx + dx * reach, by + dy * reach, True))
    # jagged tail at the lower left: leaves between two valleys and zigzags to its tip
    valleys = [i for i in range(1, 2 * n, 2)]
    near = lambda q: lambda i: math.hypot(pts[i][0] - q[0], pts[i][1] - q[1])
    ia = min(valleys, key=near((58, y1)))
    ib = min(valleys, key=near((x0 + 5, 124)))
    A, B, T = pts[ia], pts[ib], (5, 161)

    def lerp(p, q, t, off=(0.0, 0.0)):
        return (p[0] + (q[0] - p[0]) * t + off[0], p[1] + (q[1] - p[1]) * t + off[1], True)

    tail = [lerp(A, T, 0.4, (0, 3)), lerp(A, T, 0.48, (7, -3)), (T[0], T[1], True),
            lerp(B, T, 0.5, (3, 3)), lerp(B, T, 0.42, (-4, -3))]
    outline = pts[:ia + 1] + tail + pts[ib:]
    to_frame = [m(p[0], p[1]) + tuple(p[2:]) for p in outline]
    items = [group([path(smooth(to_frame), WHITE, INK, 15)], ' filter="url(#bshadow)"')]
    # short action ticks inside the long points only, never into the clear interior
    for i in range(0, 2 * n, 2):
        if not ia < i < ib:
            tip, left, right = pts[i], pts[i - 1], pts[(i + 1) % (2 * n)]
            foot = ((left[0] + right[0]) / 2, (left[1] + right[1]) / 2)
            if math.hypot(tip[0] - foot[0], tip[1] - foot[1]) > 18 and i % 4 == 0:
                p = lerp(tip, foot, 0.3)
                q = lerp(tip, foot, 0.72)
                items.append(taper(m(p[0], p[1]), m(q[0], q[1]), 7, 1))
    return svg_document(FRAME_W, FRAME_H, [shadow_filter("bshadow", 14, 12)], items)


# ---------------------------------------------------------------- rumble lettering

def go_glyph(cx, cy, size, lean, seed):
    """A heavy katakana "go": a squared hook plus the two voicing ticks, all as filled shapes."""
    s = size / 100.0
    t = 24 * s  # stroke thickness

    def P(x, y, sharp=True):
        # lean: shear to the right going up, the menacing slant of rumble lettering
        return (cx + (x - 50) * s - (y - 50) * s * lean, cy + (y - 50) * s, sharp)

    hook = [P(0, 8), P(82, 2), P(88, 96), P(4, 100), P(6, 100 - t / s), P(62, 100 - t / s - 2),
            P(58, 8 + t / s), P(2, 8 + t / s + 2)]
    tick1 = [P(90, -20), P(102, -24), P(98, 8), P(90, 10)]
    tick2 = [P(108, -14), P(120, -18), P(114, 10), P(106, 12)]
    out = []
    for shp, sd in ((hook, 0), (tick1, 1), (tick2, 2)):
        w = wobble(shp, 1.5 * s, seed + sd)
        d = smooth(w)
        out.append((d,))
    return out


def rumble_svg():
    items_back, items_mid, items_front = [], [], []
    glyphs = [(1030, 228, 190, 0.22), (1085, 450, 210, 0.18), (1030, 690, 225, 0.24), (1075, 925, 215, 0.2)]
    for i, (x, y, size, lean) in enumerate(glyphs):
        for (d,) in go_glyph(x, y, size, lean, 300 + 10 * i):
            items_back.append(path(d, INK, INK, 38))
            items_mid.append(path(d, INK, WHITE, 18))
            items_front.append(path(d, INK, "none", 0))
    # shudder lines beside the column
    lines = []
    for i in range(7):
        y = 140 + i * 135
        x = 860 + 30 * h01(i)
        lines.append(taper((x, y), (x + 18, y + 70), 9, 2))
        x2 = 1262 - 20 * h01(i + 9)
        lines.append(taper((x2, y + 40), (x2 - 14, y + 100), 9, 2))
    return svg_document(FRAME_W, FRAME_H, [], lines + items_back + items_mid + items_front)


# ---------------------------------------------------------------- logo

def logo_svg():
    items = []
    burst = star_pts(300, 300, 292, 248, 16, -90)
    items.append(shape(burst, YELLOW, 14, 400, 0))
    items.append(shape(ellipse_pts(300, 306, 228, 228, 48), INK, 14, 401, 3))
    items.append(shape(ellipse_pts(300, 306, 206, 206, 48), "none", 12, 402, 2, stroke=RED))
    # the mascot's head, scaled into the badge
    scale = 0.82
    tx, ty = 300 - HX * scale, 348 - HY * scale
    head_items = []
    for s in (-1, 1):
        head_items += ear("up", s)
    head_items += head(9)
    head_items += cap()
    head_items += brows("angry", 9)
    head_items += eye("open", -1, 9) + eye("open", 1, 9)
    head_items += nose() + mouth("grin", 9)
    items.append(group(head_items, ' transform="translate(%s %s) scale(%s)"' % (f(tx), f(ty), f(scale))))
    return svg_document(600, 600, [HALFTONE], items)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = {"stage%d.svg" % s: mascot_svg(s) for s in range(6)}
    files["balloonRound.svg"] = round_balloon_svg()
    files["balloonSpiky.svg"] = spiky_balloon_svg()
    files["rumble.svg"] = rumble_svg()
    files["logo.svg"] = logo_svg()
    for name, text in files.items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as fh:
            fh.write(text)
    print("wrote %d pictures to %s" % (len(files), out_dir))


if __name__ == "__main__":
    main(sys.argv[1])
