#!/usr/bin/env python3
"""Draws the pictures of the window skin into skin/images/.

Run after changing a drawing; the pictures are kept in the repository:
    python3 tools/draw_skin_icons.py            (writes into skin/images)
    python3 tools/draw_skin_icons.py OUT_DIR

Every picture is written twice: NAME.png at its normal size and NAME@2x.png at
double size for 200 % screens. A picture is a list of shapes painted in order;
a shape is a set of points given by an inside test in the picture's design
units (the 1x pixel grid). Each output pixel is sampled on a regular grid
(SAMPLES x SAMPLES) for soft edges. Only the standard library is used.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4

# The colours of the skin (skin.qss uses the same ones).
PRIMARY = "#2F6FED"
PRIMARY_LIGHT = "#E8EFFD"
TEXT = "#1F2937"
TEXT_MUTED = "#6B7280"
BORDER = "#D1D5DB"
WHITE = "#FFFFFF"
AMBER = "#F59E0B"
DELETED = "#D92D20"  # deleted records and nothing else


# --------------------------------------------------------------------------
# PNG output

def png_bytes(width, height, rgba):
    """rgba: bytes of width * height * 4, rows top to bottom."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------
# Shapes: inside(x, y) and a bounding box (x0, y0, x1, y1) in design units.

class Shape:
    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Difference(self, other)

    def __and__(self, other):
        return Intersection(self, other)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r2 = cx, cy, r * r
        self.bbox = (cx - r, cy - r, cx + r, cy + r)

    def inside(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r2


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)

    def inside(self, x, y):
        return ((x - self.cx) / self.rx) ** 2 + ((y - self.cy) / self.ry) ** 2 <= 1.0


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1):
        self.bbox = (x0, y0, x1, y1)

    def inside(self, x, y):
        x0, y0, x1, y1 = self.bbox
        return x0 <= x <= x1 and y0 <= y <= y1


class RoundRect(Shape):
    def __init__(self, x0, y0, x1, y1, r):
        self.bbox = (x0, y0, x1, y1)
        self.r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)

    def inside(self, x, y):
        x0, y0, x1, y1 = self.bbox
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        r = self.r
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Capsule(Shape):
    """A line from (x0, y0) to (x1, y1), `width` thick, with round ends."""

    def __init__(self, x0, y0, x1, y1, width):
        self.p = (x0, y0, x1, y1)
        self.h = width / 2
        self.bbox = (min(x0, x1) - self.h, min(y0, y1) - self.h, max(x0, x1) + self.h, max(y0, y1) + self.h)
        dx, dy = x1 - x0, y1 - y0
        self.len2 = dx * dx + dy * dy

    def inside(self, x, y):
        x0, y0, x1, y1 = self.p
        if self.len2 == 0:
            t = 0.0
        else:
            t = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / self.len2
            t = min(1.0, max(0.0, t))
        px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
        return (x - px) ** 2 + (y - py) ** 2 <= self.h * self.h


class Polygon(Shape):
    """Filled polygon, even-odd rule."""

    def __init__(self, points):
        self.pts = list(points)
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        pts = self.pts
        n = len(pts)
        hit = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit


class Arc(Shape):
    """A band `width` thick along the circle (cx, cy, r) from angle a0 to a1
    (degrees, clockwise on screen: 0 = right, 90 = down), with round ends."""

    def __init__(self, cx, cy, r, width, a0, a1, round_ends=True):
        self.cx, self.cy, self.r, self.h = cx, cy, r, width / 2
        self.a0, self.a1 = a0 % 360, a1 % 360
        self.full = abs(a1 - a0) >= 360
        self.span = (a1 - a0) % 360
        ext = r + self.h
        self.bbox = (cx - ext, cy - ext, cx + ext, cy + ext)
        self.ends = []
        if round_ends and not self.full:
            for a in (a0, a1):
                ex = cx + r * math.cos(math.radians(a))
                ey = cy + r * math.sin(math.radians(a))
                self.ends.append(Circle(ex, ey, self.h))

    def inside(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        d = math.hypot(dx, dy)
        if abs(d - self.r) <= self.h:
            if self.full:
                return True
            a = math.degrees(math.atan2(dy, dx)) % 360
            if (a - self.a0) % 360 <= self.span:
                return True
        return any(e.inside(x, y) for e in self.ends)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        self.bbox = union_box(s.bbox for s in shapes)

    def inside(self, x, y):
        for s in self.shapes:
            b = s.bbox
            if b[0] <= x <= b[2] and b[1] <= y <= b[3] and s.inside(x, y):
                return True
        return False


class Stroke(Union):
    """A polyline `width` thick with round joins and ends."""

    def __init__(self, points, width):
        super().__init__(*[Capsule(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])])


class Difference(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.bbox = a.bbox

    def inside(self, x, y):
        return self.a.inside(x, y) and not self.b.inside(x, y)


class Intersection(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        ab, bb = a.bbox, b.bbox
        self.bbox = (max(ab[0], bb[0]), max(ab[1], bb[1]), min(ab[2], bb[2]), min(ab[3], bb[3]))

    def inside(self, x, y):
        return self.a.inside(x, y) and self.b.inside(x, y)


class Transformed(Shape):
    """`shape` scaled by `scale` about (cx, cy), rotated by `angle` degrees
    (clockwise on screen) and moved by (dx, dy)."""

    def __init__(self, shape, angle=0.0, cx=0.0, cy=0.0, scale=1.0, dx=0.0, dy=0.0):
        self.shape = shape
        self.c = math.cos(math.radians(angle))
        self.s = math.sin(math.radians(angle))
        self.cx, self.cy, self.k, self.dx, self.dy = cx, cy, scale, dx, dy
        x0, y0, x1, y1 = shape.bbox
        corners = [self.forward(x, y) for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))]
        self.bbox = (min(p[0] for p in corners), min(p[1] for p in corners),
                     max(p[0] for p in corners), max(p[1] for p in corners))

    def forward(self, x, y):
        x, y = (x - self.cx) * self.k, (y - self.cy) * self.k
        return (self.cx + x * self.c - y * self.s + self.dx, self.cy + x * self.s + y * self.c + self.dy)

    def inside(self, x, y):
        x, y = x - self.dx - self.cx, y - self.dy - self.cy
        ox = (x * self.c + y * self.s) / self.k
        oy = (-x * self.s + y * self.c) / self.k
        return self.shape.inside(self.cx + ox, self.cy + oy)


def union_box(boxes):
    boxes = list(boxes)
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


# --------------------------------------------------------------------------
# Painting

def rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1), as "#RRGGBB"."""
    ca, cb = rgb(a), rgb(b)
    return "#" + "".join("%02X" % round(255 * (x + (y - x) * t)) for x, y in zip(ca, cb))


class Canvas:
    def __init__(self, width, height, scale=1):
        self.k = scale
        self.w, self.h = width * scale, height * scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]  # premultiplied

    def paint(self, shape, colour, alpha=1.0):
        """colour: "#RRGGBB" or a function (x, y) -> "#RRGGBB" in design units."""
        k = self.k
        x0, y0, x1, y1 = shape.bbox
        px0, py0 = max(0, int(math.floor(x0 * k))), max(0, int(math.floor(y0 * k)))
        px1, py1 = min(self.w, int(math.ceil(x1 * k))), min(self.h, int(math.ceil(y1 * k)))
        n = SAMPLES * SAMPLES
        offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
        flat = None if callable(colour) else rgb(colour)
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for oy in offsets:
                    y = (py + oy) / k
                    for ox in offsets:
                        if shape.inside((px + ox) / k, y):
                            hits += 1
                if not hits:
                    continue
                a = alpha * hits / n
                c = flat if flat else rgb(colour((px + 0.5) / k, (py + 0.5) / k))
                d = self.px[py * self.w + px]
                inv = 1.0 - a
                d[0] = c[0] * a + d[0] * inv
                d[1] = c[1] * a + d[1] * inv
                d[2] = c[2] * a + d[2] * inv
                d[3] = a + d[3] * inv

    def erase(self, shape):
        """Makes the shape's area transparent again."""
        k = self.k
        x0, y0, x1, y1 = shape.bbox
        px0, py0 = max(0, int(math.floor(x0 * k))), max(0, int(math.floor(y0 * k)))
        px1, py1 = min(self.w, int(math.ceil(x1 * k))), min(self.h, int(math.ceil(y1 * k)))
        n = SAMPLES * SAMPLES
        offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = sum(1 for oy in offsets for ox in offsets if shape.inside((px + ox) / k, (py + oy) / k))
                keep = 1.0 - hits / n
                d = self.px[py * self.w + px]
                for i in range(4):
                    d[i] *= keep

    def png(self):
        out = bytearray()
        for r, g, b, a in self.px:
            if a <= 0.0:
                out += b"\0\0\0\0"
            else:
                out += bytes((min(255, round(255 * r / a)), min(255, round(255 * g / a)),
                              min(255, round(255 * b / a)), min(255, round(255 * a))))
        return png_bytes(self.w, self.h, out)


# --------------------------------------------------------------------------
# Shared glyphs

def vertical_gradient(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, min(1.0, max(0.0, (y - y0) / (y1 - y0))))


def handset(cx, cy, size, angle=0.0):
    """A telephone handset about (cx, cy), `size` units tall, upright with its
    ends to the right; rotated by `angle`."""
    s = size / 28.0
    r = 11.0 * s
    ox = cx + 5.0 * s  # centre of the spine's circle
    spine = Arc(ox, cy, r, 4.6 * s, 120, 240, round_ends=False)
    ends = []
    for a in (120, 240):
        ex = ox + r * math.cos(math.radians(a))
        ey = cy + r * math.sin(math.radians(a))
        # Ear and mouth pieces: short thick bars pointing right.
        ends.append(Capsule(ex, ey, ex + 6.0 * s, ey + (1.2 * s if a == 120 else -1.2 * s), 6.4 * s))
    shape = Union(spine, *ends)
    return Transformed(shape, angle, cx, cy) if angle else shape


def speech_bubble(x0, y0, x1, y1, r, tail_left=True):
    body = RoundRect(x0, y0, x1, y1, r)
    if tail_left:
        tail = Polygon([(x0 + r * 0.6, y1 - 2), (x0 + r * 0.2, y1 + (y1 - y0) * 0.32), (x0 + r * 1.9, y1 - 0.5)])
    else:
        tail = Polygon([(x1 - r * 0.6, y1 - 2), (x1 - r * 0.2, y1 + (y1 - y0) * 0.32), (x1 - r * 1.9, y1 - 0.5)])
    return Union(body, tail)


def ellipse_bubble(cx, cy, rx, ry, tail_left=True):
    body = Ellipse(cx, cy, rx, ry)
    if tail_left:
        tail = Polygon([(cx - rx * 0.55, cy + ry * 0.55), (cx - rx * 0.78, cy + ry * 1.22), (cx - rx * 0.05, cy + ry * 0.85)])
    else:
        tail = Polygon([(cx + rx * 0.55, cy + ry * 0.55), (cx + rx * 0.78, cy + ry * 1.22), (cx + rx * 0.05, cy + ry * 0.85)])
    return Union(body, tail)


def person(cx, top, size):
    """Head and shoulders, `size` units tall, starting at `top`."""
    s = size / 26.0
    head = Circle(cx, top + 6.5 * s, 6.5 * s)
    body = Ellipse(cx, top + 26.0 * s, 11.5 * s, 10.5 * s) & Rect(cx - 12 * s, top + 14.5 * s, cx + 12 * s, top + 26.0 * s)
    return Union(head, body)


def paper_clip(cx, cy, size, angle=40.0):
    s = size / 28.0
    x = lambda v: cx + (v - 24) * s
    y = lambda v: cy + (v - 24) * s
    pts = []

    def line(a, b):
        pts.append((x(a[0]), y(a[1])))
        pts.append((x(b[0]), y(b[1])))

    def arc(ax, ay, r, a0, a1, steps=14):
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            pts.append((x(ax + r * math.cos(a)), y(ay + r * math.sin(a))))

    line((27.5, 19), (27.5, 31))
    arc(24.5, 31, 3.0, 0, 180)
    line((21.5, 31), (21.5, 14))
    arc(26, 14, 4.5, 180, 360)
    line((30.5, 14), (30.5, 32))
    arc(24.5, 32, 6.0, 0, 180)
    line((18.5, 32), (18.5, 18))
    return Transformed(Stroke(pts, 2.7 * s), angle, cx, cy)


# --------------------------------------------------------------------------
# The category pictures (48 x 48): a tile in the category's colour with a
# white glyph.

CATEGORY_COLOURS = {
    0: "#1D9BF0",   # QQ / TIM
    1: "#1AAD5A",   # WeChat contacts
    2: "#07C160",   # WeChat
    3: "#12B886",   # call history
    4: "#5B6CF0",   # contacts
    5: "#34A853",   # messages
    6: "#F97316",   # calendar
    7: "#0B84D6",   # Safari
    8: "#E9A800",   # notes
    9: "#8B5CF6",   # reminders
    10: "#1FAF5B",  # WhatsApp
    11: "#C026D3",  # voice memos
    12: "#F59E0B",  # photos
    13: "#7C3AED",  # videos
    14: "#D49A00",  # note attachments
    15: "#2E9D4F",  # message attachments
    16: "#0AA35A",  # WeChat attachments
    17: "#179C4E",  # WhatsApp attachments
}


def tile(canvas, colour):
    canvas.paint(RoundRect(2, 2, 46, 46, 11), vertical_gradient(mix(colour, WHITE, 0.14), colour, 2, 46))


def glyph_qq(c, colour):
    ring = Circle(24, 22.5, 12.5) - Circle(24, 22.5, 8.0)
    c.paint(ring | Capsule(28.5, 28.0, 34.5, 35.0, 4.4), WHITE)


def glyph_wechat_contacts(c, colour):
    c.paint(person(19, 12, 24), WHITE)
    for yy, x1 in ((17.5, 38), (24, 38), (30.5, 35)):
        c.paint(Capsule(31, yy, x1, yy, 3.0), WHITE)


def glyph_wechat(c, colour):
    big = ellipse_bubble(20.5, 20.5, 11.5, 9.5, tail_left=True)
    small = ellipse_bubble(29.5, 29.0, 9.5, 8.0, tail_left=False)
    c.paint(big, WHITE)
    for ex in (16.5, 24.5):
        c.paint(Circle(ex, 18.0, 1.6), colour)
    c.paint(Transformed(small, scale=1.22, cx=29.5, cy=29.5), colour)
    c.paint(small, WHITE)
    for ex in (26.3, 32.7):
        c.paint(Circle(ex, 27.5, 1.35), colour)


def glyph_calls(c, colour):
    c.paint(handset(24, 24, 27, angle=-45), WHITE)


def glyph_contacts(c, colour):
    c.paint(person(24, 11, 26), WHITE)


def glyph_messages(c, colour):
    c.paint(speech_bubble(10.5, 12, 37.5, 32, 8), WHITE)
    for ex in (17.5, 24, 30.5):
        c.paint(Circle(ex, 22, 2.1), colour)


def glyph_calendar(c, colour):
    c.paint(RoundRect(10.5, 13, 37.5, 37.5, 4), WHITE)
    c.paint(Rect(10.5, 19.5, 37.5, 21.5), colour)
    for yy in (26.0, 32.0):
        for xx in (17.0, 24.0, 31.0):
            c.paint(RoundRect(xx - 2, yy - 2, xx + 2, yy + 2, 0.8), colour)
    for xx in (17.5, 30.5):
        c.paint(Capsule(xx, 10.0, xx, 15.5, 6.2), colour)
        c.paint(Capsule(xx, 10.5, xx, 15.5, 3.0), WHITE)


def glyph_safari(c, colour):
    c.paint(Circle(24, 24, 14.0) - Circle(24, 24, 11.6), WHITE)
    for a in range(0, 360, 45):
        r0, r1 = (8.6, 10.3) if a % 90 else (8.0, 10.3)
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.paint(Capsule(24 + r0 * ca, 24 + r0 * sa, 24 + r1 * ca, 24 + r1 * sa, 1.1), WHITE, 0.8)
    c.paint(Polygon([(31.5, 16.5), (26.2, 26.2), (21.8, 21.8)]), WHITE)
    c.paint(Polygon([(16.5, 31.5), (21.8, 21.8), (26.2, 26.2)]), WHITE, 0.55)


def glyph_notes(c, colour):
    c.paint(RoundRect(12.5, 10, 35.5, 38, 3.5), WHITE)
    c.paint(Rect(12.5, 10, 35.5, 15.0) & RoundRect(12.5, 10, 35.5, 38, 3.5), mix(colour, WHITE, 0.55))
    for yy, x1 in ((21, 30.5), (26.5, 30.5), (32, 25.5)):
        c.paint(Capsule(17.5, yy, x1, yy, 2.4), colour)


def glyph_reminders(c, colour):
    for i, yy in enumerate((15.5, 24, 32.5)):
        if i == 0:
            c.paint(Circle(15.5, yy, 3.6), WHITE)
            c.paint(Stroke([(13.9, yy + 0.1), (15.1, yy + 1.3), (17.2, yy - 1.2)], 1.3), colour)
        else:
            c.paint(Circle(15.5, yy, 3.6) - Circle(15.5, yy, 2.2), WHITE)
        c.paint(Capsule(22.5, yy, 35.5 if i != 2 else 31.5, yy, 3.0), WHITE)


def glyph_whatsapp(c, colour):
    ring = Circle(24.5, 23, 13.2) - Circle(24.5, 23, 10.6)
    tail = Polygon([(13.5, 29.5), (11.2, 37.2), (19.2, 34.6), (16.0, 31.5)])
    c.paint(ring | tail, WHITE)
    c.paint(handset(24.5, 23, 13.5, angle=-45), WHITE)


def glyph_voice(c, colour):
    c.paint(Capsule(24, 13.5, 24, 23.5, 9.0), WHITE)
    c.paint(Arc(24, 23, 9.0, 2.6, 0, 180), WHITE)
    c.paint(Capsule(24, 32.5, 24, 36.5, 2.6), WHITE)
    c.paint(Capsule(19, 37.0, 29, 37.0, 2.6), WHITE)


def glyph_photos(c, colour):
    c.paint(RoundRect(10, 12, 38, 36, 4), WHITE)
    c.paint(Polygon([(13.5, 32.5), (20.5, 23.5), (25.5, 28.5), (29.0, 25.0), (34.5, 32.5)]), colour)
    c.paint(Circle(29.5, 18.5, 2.7), colour)


def glyph_videos(c, colour):
    c.paint(Circle(24, 24, 13.5), WHITE)
    c.paint(Polygon([(20.5, 17.0), (20.5, 31.0), (32.0, 24.0)]), colour)


def attachment(kind):
    def draw(c, colour):
        c.paint(paper_clip(20.5, 21.5, 26), WHITE)
        # A badge with the owner of the attachments at the lower right.
        c.paint(Circle(34.5, 34.5, 8.6), colour)
        c.paint(Circle(34.5, 34.5, 7.2), WHITE)
        if kind == "note":
            for yy, x1 in ((31.8, 37.8), (34.5, 37.8), (37.2, 35.8)):
                c.paint(Capsule(31.2, yy, x1, yy, 1.5), colour)
        elif kind == "message":
            c.paint(speech_bubble(30.2, 30.8, 38.8, 36.6, 2.4), colour)
        elif kind == "wechat":
            c.paint(Ellipse(33.2, 33.4, 3.4, 2.8), colour)
            c.paint(Ellipse(36.4, 36.0, 2.9, 2.4), WHITE)
            c.paint(Ellipse(36.4, 36.0, 2.2, 1.8), colour)
        else:
            c.paint(Circle(34.5, 34.3, 4.2) - Circle(34.5, 34.3, 2.9), colour)
            c.paint(Polygon([(31.2, 36.2), (30.4, 38.9), (33.2, 37.8)]), colour)
    return draw


GLYPHS = {
    0: glyph_qq, 1: glyph_wechat_contacts, 2: glyph_wechat, 3: glyph_calls, 4: glyph_contacts,
    5: glyph_messages, 6: glyph_calendar, 7: glyph_safari, 8: glyph_notes, 9: glyph_reminders,
    10: glyph_whatsapp, 11: glyph_voice, 12: glyph_photos, 13: glyph_videos,
    14: attachment("note"), 15: attachment("message"), 16: attachment("wechat"), 17: attachment("whatsapp"),
}


def category(n):
    def draw(c):
        tile(c, CATEGORY_COLOURS[n])
        GLYPHS[n](c, CATEGORY_COLOURS[n])
    return 48, 48, draw


# --------------------------------------------------------------------------
# Caption buttons (16 x 16), drawn on whole pixels so that they stay sharp.

def caption_min(colour):
    def draw(c):
        c.paint(Rect(3, 8, 13, 9), colour)
    return 16, 16, draw


def caption_max(colour):
    def draw(c):
        c.paint(Rect(3, 3, 13, 13) - Rect(4, 4, 12, 12), colour)
    return 16, 16, draw


def caption_restore(colour):
    def draw(c):
        back = (Rect(5, 3, 13, 11) - Rect(6, 4, 12, 10)) - Rect(3, 5, 11, 13)
        c.paint(back, colour)
        c.paint(Rect(3, 5, 11, 13) - Rect(4, 6, 10, 12), colour)
    return 16, 16, draw


def caption_close(colour):
    def draw(c):
        c.paint(Capsule(3.8, 3.8, 12.2, 12.2, 1.35) | Capsule(12.2, 3.8, 3.8, 12.2, 1.35), colour)
    return 16, 16, draw


def caption_menu(colour):
    def draw(c):
        for yy in (4, 7.5, 11):
            c.paint(RoundRect(2.5, yy, 13.5, yy + 1.4, 0.7), colour)
    return 16, 16, draw


# --------------------------------------------------------------------------
# Small pictures of the controls

def check_mark():
    def draw(c):
        c.paint(Stroke([(2.6, 6.3), (5.0, 8.7), (9.6, 3.6)], 1.8), WHITE)
    return 12, 12, draw


def partial_mark():
    def draw(c):
        c.paint(Capsule(3, 6, 9, 6, 1.8), WHITE)
    return 12, 12, draw


def trash_can(colour):
    def draw(c):
        c.paint(Capsule(2.5, 3.6, 11.5, 3.6, 1.3), colour)
        c.paint(Capsule(5.6, 2.0, 8.4, 2.0, 1.2), colour)
        can = Polygon([(3.4, 5.0), (10.6, 5.0), (9.9, 12.6), (4.1, 12.6)])
        c.paint(can, colour)
        for x in (5.6, 7.0, 8.4):
            c.paint(Capsule(x, 6.6, x, 11.0, 0.8), WHITE)
    return 14, 14, draw


def chevron_down(colour):
    def draw(c):
        c.paint(Stroke([(2.5, 4.0), (6.0, 7.5), (9.5, 4.0)], 1.5), colour)
    return 12, 12, draw


def pager(kind, colour):
    def draw(c):
        if kind in ("prev", "first"):
            c.paint(Stroke([(7.8, 2.5), (4.3, 6.0), (7.8, 9.5)], 1.5), colour)
        else:
            c.paint(Stroke([(4.2, 2.5), (7.7, 6.0), (4.2, 9.5)], 1.5), colour)
        if kind == "first":
            c.paint(Capsule(2.6, 2.6, 2.6, 9.4, 1.4), colour)
        if kind == "last":
            c.paint(Capsule(9.4, 2.6, 9.4, 9.4, 1.4), colour)
    return 12, 12, draw


def search_glass(colour):
    def draw(c):
        c.paint(Circle(6.8, 6.8, 4.6) - Circle(6.8, 6.8, 3.2), colour)
        c.paint(Capsule(10.2, 10.2, 13.3, 13.3, 1.7), colour)
    return 16, 16, draw


def globe(colour):
    def draw(c):
        c.paint(Circle(8, 8, 6.4) - Circle(8, 8, 5.2), colour)
        c.paint(Ellipse(8, 8, 2.9, 6.0) - Ellipse(8, 8, 1.8, 5.2), colour)
        c.paint(Rect(2.2, 7.4, 13.8, 8.6) & Circle(8, 8, 6.0), colour)
    return 16, 16, draw


def headset(colour, size=16):
    def draw(c):
        s = size / 16.0
        c.paint(Arc(8 * s, 8.5 * s, 5.6 * s, 1.3 * s, 180, 360, round_ends=False), colour)
        c.paint(RoundRect(1.6 * s, 8 * s, 4.6 * s, 12.6 * s, 1.2 * s), colour)
        c.paint(RoundRect(11.4 * s, 8 * s, 14.4 * s, 12.6 * s, 1.2 * s), colour)
        c.paint(Stroke([(13.2 * s, 12.4 * s), (12.4 * s, 14.2 * s), (9.4 * s, 14.4 * s)], 1.1 * s), colour)
    return size, size, draw


def info(colour):
    def draw(c):
        c.paint(Circle(8, 8, 6.4) - Circle(8, 8, 5.2), colour)
        c.paint(Circle(8, 5.2, 0.95), colour)
        c.paint(Capsule(8, 7.4, 8, 11.0, 1.5), colour)
    return 16, 16, draw


def nav_device(colour):
    def draw(c):
        c.paint(RoundRect(5, 1.5, 15, 18.5, 2.6) - RoundRect(6.5, 3.0, 13.5, 17.0, 1.4), colour)
        c.paint(Capsule(8.8, 4.6, 11.2, 4.6, 1.2), colour)
        c.paint(Capsule(8.6, 15.0, 11.4, 15.0, 1.2), colour)
    return 20, 20, draw


def nav_backup(colour):
    def draw(c):
        # A folder with a clock-like arrow: backups kept on this computer.
        folder = Union(RoundRect(2, 4, 9, 8, 1.4), RoundRect(2, 6, 18, 16.5, 1.8))
        c.paint(folder - RoundRect(3.5, 7.5, 16.5, 15, 1.0), colour)
        c.paint(Arc(10, 11.25, 2.6, 1.3, 200, 490), colour)
        c.paint(Capsule(10, 9.8, 10, 11.4, 1.2) | Capsule(10, 11.4, 11.3, 12.2, 1.2), colour)
    return 20, 20, draw


def nav_pc(colour):
    def draw(c):
        c.paint(RoundRect(2, 3, 18, 14, 1.8) - RoundRect(3.5, 4.5, 16.5, 12.5, 0.8), colour)
        c.paint(Rect(9, 13.5, 11, 16.5), colour)
        c.paint(Capsule(6.5, 16.8, 13.5, 16.8, 1.5), colour)
    return 20, 20, draw


def wait_dots():
    def draw(c):
        for i, a in enumerate((1.0, 0.6, 0.3)):
            c.paint(Circle(4 + 8 * i, 4, 2.8), PRIMARY, a)
    return 24, 8, draw


def stage_marker(active):
    def draw(c):
        if active:
            c.paint(Circle(12, 12, 11.5), PRIMARY, 0.16)
            c.paint(Circle(12, 12, 8.5), PRIMARY)
            c.paint(Circle(12, 12, 3.2), WHITE)
        else:
            c.paint(Circle(12, 12, 8.5), "#C7CDD6")
            c.paint(Circle(12, 12, 7.0), WHITE)
    return 24, 24, draw


# --------------------------------------------------------------------------
# Larger pictures

def device_picture():
    def draw(c):
        body = RoundRect(17, 3, 47, 61, 8)
        c.paint(body, "#FFFFFF")
        c.paint(body - RoundRect(19.6, 5.6, 44.4, 58.4, 5.6), PRIMARY)
        c.paint(RoundRect(21.5, 7.5, 42.5, 56.5, 4.2), vertical_gradient("#EEF4FF", "#DCE7FD", 7.5, 56.5))
        c.paint(Capsule(28.5, 10.6, 35.5, 10.6, 2.6), PRIMARY)
        c.paint(Capsule(27, 52.6, 37, 52.6, 1.5), PRIMARY, 0.55)
        # A few rows of content on the screen.
        for yy, x1 in ((20, 38), (26, 35), (32, 38), (38, 31)):
            c.paint(RoundRect(25, yy, 27.6, yy + 2.6, 0.8), PRIMARY, 0.55)
            c.paint(Capsule(30.2, yy + 1.3, x1, yy + 1.3, 2.0), PRIMARY, 0.28)
    return 64, 64, draw


def logo_picture():
    def draw(c):
        c.paint(RoundRect(2, 2, 62, 62, 15), vertical_gradient("#4F86F7", "#2558D6", 2, 62))
        c.paint(Arc(32, 32, 17.0, 4.6, -35, 245), WHITE)
        # Arrow head at the start of the arc (pointing clockwise back).
        a = math.radians(-35)
        hx, hy = 32 + 17 * math.cos(a), 32 + 17 * math.sin(a)
        c.paint(Transformed(Polygon([(-6.2, 0.0), (6.2, 0.0), (0.0, -7.4)]), -35, 0, 0, 1.0, hx, hy), WHITE)
        c.paint(RoundRect(26, 22, 38, 42, 3.2) - RoundRect(28.2, 24.6, 35.8, 38.0, 1.2), WHITE)
        c.paint(Circle(32, 40.0, 1.0), WHITE)
    return 64, 64, draw


def logo_light():
    """The app mark in white, for the coloured caption bar (24 x 24)."""
    def draw(c):
        c.paint(RoundRect(1, 1, 23, 23, 6), WHITE)
        c.paint(Arc(12, 12, 6.4, 1.9, -35, 245), PRIMARY)
        a = math.radians(-35)
        hx, hy = 12 + 6.4 * math.cos(a), 12 + 6.4 * math.sin(a)
        c.paint(Transformed(Polygon([(-2.5, 0.0), (2.5, 0.0), (0.0, -3.0)]), -35, 0, 0, 1.0, hx, hy), PRIMARY)
        c.paint(RoundRect(9.6, 8.2, 14.4, 15.8, 1.3) - RoundRect(10.6, 9.4, 13.4, 14.2, 0.5), PRIMARY)
    return 24, 24, draw


def computer_picture():
    def draw(c):
        c.paint(RoundRect(5, 10, 59, 46, 5), PRIMARY)
        c.paint(RoundRect(8, 13, 56, 43, 3), vertical_gradient("#EEF4FF", "#DCE7FD", 13, 43))
        c.paint(Polygon([(26, 46), (38, 46), (40, 54), (24, 54)]), mix(PRIMARY, WHITE, 0.25))
        c.paint(Capsule(18, 55, 46, 55, 3.2), PRIMARY)
        # A small phone beside a download arrow on the screen.
        c.paint(RoundRect(16, 18, 27, 38, 2.4) - RoundRect(17.8, 20.2, 25.2, 34.6, 0.8), PRIMARY, 0.75)
        c.paint(Capsule(45, 19, 45, 31, 2.8), PRIMARY)
        c.paint(Stroke([(39.5, 26.5), (45, 32), (50.5, 26.5)], 2.8), PRIMARY)
        c.paint(Capsule(38.5, 37, 51.5, 37, 2.4), PRIMARY, 0.45)
    return 64, 64, draw


def search_field(colour):
    """A magnifier with room on its left, for the inside of a search box."""
    def draw(c):
        c.paint(Circle(16.2, 7.2, 4.6) - Circle(16.2, 7.2, 3.2), colour)
        c.paint(Capsule(19.6, 10.6, 22.4, 13.4, 1.7), colour)
    return 28, 16, draw


def warning_picture():
    def draw(c):
        tri = Polygon([(24, 5.5), (44.5, 41.0), (3.5, 41.0)])
        rounded = Union(tri, Capsule(24, 5.5, 44.5, 41.0, 5.0), Capsule(44.5, 41.0, 3.5, 41.0, 5.0),
                        Capsule(3.5, 41.0, 24, 5.5, 5.0))
        c.paint(rounded, vertical_gradient("#FBBF24", AMBER, 4, 44))
        c.paint(Capsule(24, 17.5, 24, 29.0, 4.0), WHITE)
        c.paint(Circle(24, 35.5, 2.4), WHITE)
    return 48, 48, draw


def empty_picture():
    def draw(c):
        c.paint(Ellipse(48, 82, 33, 5.5), "#E7EBF1")
        inside_ = Polygon([(20, 42), (48, 30), (76, 42), (48, 54)])
        c.paint(inside_, "#A9B7CC")
        c.paint(Polygon([(20, 42), (48, 54), (48, 81), (20, 69)]), "#D3DBE7")
        c.paint(Polygon([(48, 54), (76, 42), (76, 69), (48, 81)]), "#BFCADB")
        c.paint(Polygon([(20, 42), (48, 54), (39, 63), (11, 51)]), "#E6EBF2")
        c.paint(Polygon([(76, 42), (48, 54), (57, 63), (85, 51)]), "#DAE1EB")
        c.paint(Polygon([(20, 42), (48, 30), (41, 22), (13, 34)]), "#E2E8F0")
        c.paint(Polygon([(76, 42), (48, 30), (55, 22), (83, 34)]), "#D5DDE8")
        for cx, cy, r in ((30, 14, 2.2), (64, 10, 1.6), (75, 20, 2.6)):
            c.paint(Circle(cx, cy, r), "#C9D6EA")
    return 96, 96, draw


# --------------------------------------------------------------------------
# Rows of the data view: the avatar's glyph (the style sheet draws the grey
# circle behind it) and the stand-ins of files that have no thumbnail
# (80 x 80), on a light tile so that they read as pictures in a grid.

PLACEHOLDER_TILE = "#F1F4F9"
PLACEHOLDER_GLYPH = "#8A96A8"


def avatar_glyph():
    def draw(c):
        c.paint(person(18, 8.5, 21) & Circle(18, 18, 17.5), "#B3BCC9")
    return 36, 36, draw


def placeholder(glyph):
    def draw(c):
        c.paint(RoundRect(4, 4, 76, 76, 12), PLACEHOLDER_TILE)
        c.paint(RoundRect(4, 4, 76, 76, 12) - RoundRect(5, 5, 75, 75, 11), "#E3E8EF")
        glyph(c)
    return 80, 80, draw


def glyph_movie(c):
    body = RoundRect(18, 24, 52, 56, 5)
    lens = Polygon([(54, 34.5), (64, 28.5), (64, 51.5), (54, 45.5)])
    c.paint(body | lens, PLACEHOLDER_GLYPH)
    c.paint(Polygon([(30.5, 32.5), (30.5, 47.5), (42.5, 40.0)]), PLACEHOLDER_TILE)


def glyph_sound(c):
    # A quaver beside a few bars of a level meter.
    c.paint(Ellipse(29, 52, 7.0, 5.6), PLACEHOLDER_GLYPH)
    c.paint(Rect(33.4, 22, 36.4, 52), PLACEHOLDER_GLYPH)
    c.paint(Polygon([(33.4, 20), (46, 25.5), (46, 32.5), (33.4, 27.5)]), PLACEHOLDER_GLYPH)
    for x, top in ((52, 36), (58, 28), (64, 40)):
        c.paint(Capsule(x, top, x, 56 - (top - 28) * 0.3, 3.4), PLACEHOLDER_GLYPH, 0.8)


def glyph_attach(c):
    c.paint(paper_clip(40, 40, 58), PLACEHOLDER_GLYPH)


def glyph_document(c):
    page = Polygon([(24, 16), (47, 16), (58, 27), (58, 64), (24, 64)])
    c.paint(page, WHITE)
    c.paint(page - Polygon([(26, 18), (46.2, 18), (56, 27.8), (56, 62), (26, 62)]), PLACEHOLDER_GLYPH)
    c.paint(Polygon([(46, 16), (58, 28), (46, 28)]), PLACEHOLDER_GLYPH)
    for y, x1 in ((36, 50), (43, 50), (50, 50), (57, 42)):
        c.paint(Capsule(31, y, x1, y, 2.6), PLACEHOLDER_GLYPH)


# --------------------------------------------------------------------------

def pictures():
    out = {}
    for n in range(18):
        out["type%d" % n] = category(n)
    # Caption buttons: white on the coloured caption of the main window, grey
    # on the white captions of the dialogs.
    for name, maker in (("min", caption_min), ("max", caption_max), ("restore", caption_restore),
                        ("close", caption_close), ("menu", caption_menu)):
        out[name] = maker(WHITE)
        out[name + "_dark"] = maker(TEXT_MUTED)
    out["check"] = check_mark()
    out["partial"] = partial_mark()
    out["deleted"] = trash_can(DELETED)
    out["arrow_down"] = chevron_down(TEXT_MUTED)
    for kind in ("first", "prev", "next", "last"):
        out["page_" + kind] = pager(kind, TEXT_MUTED)
        out["page_%s_disabled" % kind] = pager(kind, BORDER)
    out["search"] = search_glass(TEXT_MUTED)
    out["search_field"] = search_field("#9CA3AF")
    out["arrow_right"] = pager("next", TEXT_MUTED)
    out["logo_light"] = logo_light()
    out["computer"] = computer_picture()
    out["website"] = globe(TEXT_MUTED)
    out["service"] = headset(TEXT_MUTED)
    out["support"] = headset(PRIMARY, 24)
    out["about"] = info(TEXT_MUTED)
    out["nav_device"] = nav_device(PRIMARY)
    out["nav_backup"] = nav_backup(PRIMARY)
    out["nav_pc"] = nav_pc(PRIMARY)
    out["wait"] = wait_dots()
    out["bg-bum-active"] = stage_marker(True)
    out["bg-bum-normal"] = stage_marker(False)
    out["device"] = device_picture()
    out["logo"] = logo_picture()
    out["warning"] = warning_picture()
    out["empty"] = empty_picture()
    out["avatar"] = avatar_glyph()
    out["movietype"] = placeholder(glyph_movie)
    out["soundType"] = placeholder(glyph_sound)
    out["attach"] = placeholder(glyph_attach)
    out["document"] = placeholder(glyph_document)
    return out


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "skin", "images")
    only = set(argv[2:])
    os.makedirs(out_dir, exist_ok=True)
    for name, (w, h, draw) in sorted(pictures().items()):
        if only and name not in only:
            continue
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(w, h, scale)
            draw(canvas)
            with open(os.path.join(out_dir, name + suffix + ".png"), "wb") as f:
                f.write(canvas.png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
