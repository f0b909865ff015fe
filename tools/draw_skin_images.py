#!/usr/bin/env python3
"""Draws the small pictures of the exported pages as PNG files.

Run once after changing a drawing; the pictures are kept in the repository:
    python3 tools/draw_skin_images.py skin/html
Each picture is a few filled shapes, sampled 4x4 per pixel for soft edges.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def png_bytes(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def render(width, height, layers):
    """layers: list of (colour, inside(x, y)) painted in order; x, y in pixels."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for fill, inside in layers:
                        if inside(x, y):
                            colour = fill
                    if colour:
                        cr, cg, cb, ca = colour
                        r += cr * ca
                        g += cg * ca
                        b += cb * ca
                        a += ca
            n = SAMPLES * SAMPLES
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return png_bytes(width, height, pixels)


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def both(first, second):
    return lambda x, y: first(x, y) and second(x, y)


def arc(cx, cy, radius, width, half_angle):
    """A ring segment opening to the right."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) > width / 2:
            return False
        return abs(math.atan2(y - cy, x - cx)) <= half_angle
    return inside


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


WHITE = (255, 255, 255, 1.0)
GREY = (88, 96, 105, 1.0)


def person(cx, top, scale):
    head = circle(cx, top + 3.2 * scale, 2.6 * scale)
    body = both(ellipse(cx, top + 11.5 * scale, 5.2 * scale, 4.8 * scale), rect(0, 0, 1000, top + 11.5 * scale))
    return [(WHITE, head), (WHITE, body)]


def contact():
    background = (154, 168, 184, 1.0)
    return render(20, 20, [(background, rounded_rect(0, 0, 20, 20, 3))] + person(10, 3.5, 1.0))


def group():
    background = (107, 178, 136, 1.0)
    shade = (225, 240, 231, 1.0)
    back = person(13, 3.0, 0.8)
    back = [(shade, shape) for _, shape in back]
    return render(20, 20, [(background, rounded_rect(0, 0, 20, 20, 3))] + back + person(8, 5.0, 0.85))


def sound():
    return render(32, 32, [
        (GREY, circle(9, 16, 2.6)),
        (GREY, arc(9, 16, 8, 2.6, math.radians(48))),
        (GREY, arc(9, 16, 14, 2.6, math.radians(44))),
    ])


def video():
    return render(32, 32, [
        (GREY, rounded_rect(2, 6, 30, 26, 4)),
        (WHITE, polygon([(12.5, 11), (12.5, 21), (21.5, 16)])),
    ])


def attachment():
    page = (246, 248, 250, 1.0)
    fold = (198, 205, 213, 1.0)
    text = (150, 160, 170, 1.0)
    outline = polygon([(6, 2), (20, 2), (27, 9), (27, 30), (6, 30)])
    inner = polygon([(7.5, 3.5), (19.4, 3.5), (25.5, 9.6), (25.5, 28.5), (7.5, 28.5)])
    return render(32, 32, [
        (GREY, outline),
        (page, inner),
        (fold, polygon([(19.4, 3.5), (25.5, 9.6), (19.4, 9.6)])),
        (text, rect(10.5, 14, 22.5, 15.4)),
        (text, rect(10.5, 18, 22.5, 19.4)),
        (text, rect(10.5, 22, 18.5, 23.4)),
    ])


def delete_flag():
    red = (226, 64, 40, 1.0)
    return render(16, 16, [
        (red, circle(8, 8, 7.5)),
        (WHITE, line(5, 5, 11, 11, 2.0)),
        (WHITE, line(11, 5, 5, 11, 2.0)),
    ])


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "skin/html"
    files = {
        "assets/images/contact_20.png": contact,
        "assets/images/group_20.png": group,
        "assets/images/sound_L.png": sound,
        "assets/images/video_L.png": video,
        "assets/images/acc_L.png": attachment,
        "DeleteFlag.png": delete_flag,
    }
    for name, draw in files.items():
        path = os.path.join(target, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(draw())
        print(path)


if __name__ == "__main__":
    main()
