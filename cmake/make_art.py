#!/usr/bin/env python3
"""Draws Pelorin's pictures: the colour-depth strips, the About picture and
the dock images (a monitor with a remote-link arrow). Usage: make_art.py OUTDIR"""
import math
import os
import struct
import sys
import zlib


def clamp(v):
    return max(0, min(255, int(round(v))))


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def blend(self, x, y, rgba, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        r, g, b, a = rgba
        a = a / 255.0 * min(1.0, cover)
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = clamp((c * a + d[i] * da * (1 - a)) / oa)
        d[3] = clamp(oa * 255)

    def shape(self, inside, colour, ss=4):
        """Anti-aliased fill of the region where inside(x, y) holds; colour may be a function."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(ss):
                    for sx in range(ss):
                        if inside(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss):
                            hits += 1
                if hits:
                    c = colour(x, y) if callable(colour) else colour
                    self.blend(x, y, c, hits / (ss * ss))


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        n, c = len(points), False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def lerp(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def monitor(c, s):
    """A monitor with a blue screen, a stand and a curved link arrow; s = size."""
    k = s / 256.0
    stand = (70, 78, 92, 255)
    c.shape(polygon([(108 * k, 196 * k), (148 * k, 196 * k), (158 * k, 226 * k), (98 * k, 226 * k)]), stand)
    c.shape(rounded(72 * k, 222 * k, 184 * k, 236 * k, 6 * k), stand)
    c.shape(rounded(20 * k, 36 * k, 236 * k, 200 * k, 16 * k), (48, 54, 66, 255))
    top, bottom = (92, 170, 238), (28, 86, 170)
    c.shape(rounded(32 * k, 48 * k, 224 * k, 186 * k, 8 * k),
            lambda x, y: lerp(top, bottom, (y - 48 * k) / (138 * k)) + (255,))
    # A window on the remote desktop.
    c.shape(rounded(52 * k, 70 * k, 150 * k, 140 * k, 4 * k), (236, 242, 250, 235))
    c.shape(rounded(52 * k, 70 * k, 150 * k, 84 * k, 4 * k), (250, 180, 60, 255))
    # The link arrow: a thick arc ending in a head.
    cx, cy, r0, r1 = 168 * k, 128 * k, 26 * k, 40 * k

    def arc(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return r0 <= d <= r1 and (a >= 200 or a <= 70)
    c.shape(arc, (255, 255, 255, 255))
    hx, hy = cx + 33 * k * math.cos(math.radians(70)), cy + 33 * k * math.sin(math.radians(70))
    c.shape(polygon([(hx - 22 * k, hy - 4 * k), (hx + 18 * k, hy - 14 * k), (hx + 4 * k, hy + 22 * k)]),
            (255, 255, 255, 255))


def write_png(path, c):
    raw = b"".join(b"\0" + bytes(v for p in c.px[y * c.w:(y + 1) * c.w] for v in p) for y in range(c.h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_bmp24(path, c, bg=(255, 255, 255)):
    row = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        line = bytearray()
        for x in range(c.w):
            r, g, b, a = c.px[y * c.w + x]
            t = a / 255.0
            line += bytes((clamp(b * t + bg[2] * (1 - t)), clamp(g * t + bg[1] * (1 - t)), clamp(r * t + bg[0] * (1 - t))))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + header + data)


def write_bmp8(path, w, h, colour_at):
    palette, index, pixels = [], {}, []
    for y in range(h - 1, -1, -1):
        for x in range(w):
            col = colour_at(x, y)
            if col not in index:
                index[col] = len(palette)
                palette.append(col)
            pixels.append(index[col])
    assert len(palette) <= 256
    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h):
        line = bytes(pixels[y * w:(y + 1) * w])
        data += line + b"\0" * (row - w)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + b"\0" * 4 * (256 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pal) + len(data), 0, 0, 54 + len(pal)) + header + pal + data)


def hue(t):
    t = (t % 1.0) * 6
    i, f = int(t), t - int(t)
    return [(255, clamp(f * 255), 0), (clamp((1 - f) * 255), 255, 0), (0, 255, clamp(f * 255)),
            (0, clamp((1 - f) * 255), 255), (clamp(f * 255), 0, 255), (255, 0, clamp((1 - f) * 255))][i % 6]


def strip(levels):
    """Colour bars: a spectrum in `levels` steps, in three shades from top to bottom."""
    def at(x, y):
        base = hue(int(x * levels / 165) / levels)
        shade = (1.0, 0.8, 0.6)[min(2, y // 5)]
        return tuple(clamp(v * shade) for v in base)
    return at


def main(out):
    os.makedirs(out, exist_ok=True)
    write_bmp8(os.path.join(out, "colors_coarse.bmp"), 165, 14, strip(8))
    write_bmp8(os.path.join(out, "colors_high.bmp"), 165, 14, strip(24))
    write_bmp8(os.path.join(out, "colors_true.bmp"), 165, 14, strip(48))
    about = Canvas(96, 96, (255, 255, 255, 255))
    monitor(about, 96)
    write_bmp24(os.path.join(out, "about.bmp"), about)
    big = Canvas(256, 256)
    monitor(big, 256)
    write_png(os.path.join(out, "background.png"), big)
    menu = Canvas(32, 32)
    monitor(menu, 32)
    write_png(os.path.join(out, "menu.png"), menu)


if __name__ == "__main__":
    main(sys.argv[1])
