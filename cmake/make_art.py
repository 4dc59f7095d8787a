#!/usr/bin/env python3
"""Draws Pelorin's pictures: the colour-depth strips, the About picture, the
dock images (a monitor with a remote-link arrow) and the page icons of the
configuration dialogs (32 x 32 and 16 x 16). Usage: make_art.py OUTDIR"""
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


# ---------------------------------------------------------------------------
# Page icons. Each is drawn on a 256-unit grid scaled to the icon size, in the
# colours of the dock images: a dark frame, blue screens, orange accents.

FRAME = (48, 54, 66, 255)
BLUE_TOP, BLUE_BOTTOM = (92, 170, 238), (28, 86, 170)
ORANGE_TOP, ORANGE_BOTTOM = (255, 208, 96), (236, 140, 36)
METAL_TOP, METAL_BOTTOM = (236, 240, 245), (160, 168, 180)
PAPER = (244, 247, 251, 255)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r0, r1, a0=0, a1=360):
    """Part of an annulus between the angles a0 and a1 (degrees, clockwise from +x on screen)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def segment(x0, y0, x1, y1, w):
    """A line of width w with round ends."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= w / 2
    return inside


def rotate(points, angle, cx=128, cy=128):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def union(*shapes):
    return lambda x, y: any(f(x, y) for f in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def border(inside, t):
    """The band of width t just inside the edge of a shape."""
    dirs = [(t * math.cos(i * math.pi / 6), t * math.sin(i * math.pi / 6)) for i in range(12)]
    return lambda x, y: inside(x, y) and not all(inside(x + dx, y + dy) for dx, dy in dirs)


def vgrad(top, bottom, y0, y1):
    return lambda x, y: lerp(top, bottom, max(0.0, min(1.0, (y - y0) / (y1 - y0)))) + (255,)


class Icon:
    """A canvas addressed in 256 units: shapes are given on the 256 grid."""

    def __init__(self, size):
        self.c = Canvas(size, size)
        self.k = size / 256.0
        self.stroke = max(1.0, 12 * self.k)  # outline width in pixels

    def _px(self, inside):
        k = self.k
        return lambda x, y: inside(x / k, y / k)

    def fill(self, inside, colour):
        k = self.k
        col = (lambda x, y: colour(x / k, y / k)) if callable(colour) else colour
        self.c.shape(self._px(inside), col)

    def outlined(self, inside, colour, edge=FRAME):
        self.fill(inside, colour)
        self.c.shape(border(self._px(inside), self.stroke), edge)


def icon_label(ic):
    """General Settings: a luggage label with lines of text."""
    tag = polygon(rotate([(36, 128), (92, 68), (224, 68), (224, 188), (92, 188)], -30))
    ic.outlined(tag, vgrad(ORANGE_TOP, ORANGE_BOTTOM, 30, 226))
    hx, hy = rotate([(84, 128)], -30)[0]
    ic.outlined(circle(hx, hy, 16), PAPER)
    for x0, x1, y in ((118, 198, 112), (118, 174, 146)):
        (ax, ay), (bx, by) = rotate([(x0, y), (x1, y)], -30)
        ic.fill(segment(ax, ay, bx, by, 16), FRAME)


def shield_shape():
    def inside(x, y):
        if y < 24 or y > 240:
            return False
        if y <= 120:
            return abs(x - 128) <= 96 - max(0, 40 - y) * 0.6
        t = (y - 120) / 120.0
        return abs(x - 128) <= 96 * (1 - t ** 1.7) ** 0.8
    return inside


def icon_shield(ic):
    """Server authentication: a shield with a padlock."""
    ic.outlined(shield_shape(), vgrad(BLUE_TOP, BLUE_BOTTOM, 24, 240))
    shackle = union(ring(128, 112, 22, 38, 180, 360),
                    lambda x, y: 112 <= y <= 132 and (90 <= x <= 106 or 150 <= x <= 166))
    ic.outlined(shackle, METAL_TOP[:3] + (255,))
    body = rounded(78, 124, 178, 200, 10)
    ic.outlined(body, vgrad(ORANGE_TOP, ORANGE_BOTTOM, 124, 200))
    ic.fill(union(circle(128, 152, 12), polygon([(120, 154), (136, 154), (132, 182), (124, 182)])), FRAME)


def icon_font(ic):
    """Font: a capital A over a coloured line."""
    outer = polygon([(102, 20), (154, 20), (226, 206), (178, 206), (162, 162), (94, 162), (78, 206), (30, 206)])
    hole = polygon([(128, 66), (150, 128), (106, 128)])
    ic.outlined(minus(outer, hole), vgrad(BLUE_TOP, BLUE_BOTTOM, 20, 206))
    ic.fill(rounded(28, 216, 228, 248, 8), vgrad(ORANGE_TOP, ORANGE_BOTTOM, 216, 248))


def arrow_shape(x0, x1, y, shaft, head, head_len, angle):
    """A double-headed arrow from x0 to x1 at height y, rotated about the centre."""
    pts = [(x0, y), (x0 + head_len, y - head), (x0 + head_len, y - shaft), (x1 - head_len, y - shaft),
           (x1 - head_len, y - head), (x1, y), (x1 - head_len, y + head), (x1 - head_len, y + shaft),
           (x0 + head_len, y + shaft), (x0 + head_len, y + head)]
    return polygon(rotate(pts, angle))


def screen(ic, x0, y0, x1, y1, stand=True):
    """A monitor frame with a blue screen; returns nothing."""
    if stand:
        mid = (x0 + x1) / 2
        ic.outlined(union(polygon([(mid - 22, y1 - 6), (mid + 22, y1 - 6), (mid + 30, y1 + 22), (mid - 30, y1 + 22)]),
                          rounded(mid - 52, y1 + 16, mid + 52, y1 + 34, 6)), (96, 104, 118, 255))
    ic.fill(rounded(x0, y0, x1, y1, 16), FRAME)
    ic.fill(rounded(x0 + 14, y0 + 14, x1 - 14, y1 - 14, 6), vgrad(BLUE_TOP, BLUE_BOTTOM, y0, y1))


def icon_display(ic):
    """Display: a monitor with a diagonal double arrow for the desktop size."""
    screen(ic, 12, 28, 244, 192)
    ic.fill(arrow_shape(70, 186, 110, 9, 26, 34, -30), (255, 255, 255, 255))


def icon_keyboard(ic):
    """Keyboard: keys in three rows."""
    ic.outlined(rounded(8, 64, 248, 204, 20), vgrad(METAL_TOP, METAL_BOTTOM, 64, 204))
    key = (70, 78, 92, 255)
    for row, (y, x0, n) in enumerate(((86, 30, 6), (120, 46, 5))):
        for i in range(n):
            ic.fill(rounded(x0 + 34 * i, y, x0 + 34 * i + 26, y + 24, 5), key)
    ic.fill(rounded(30, 154, 56, 178, 5), key)
    ic.fill(rounded(66, 154, 190, 178, 5), key)
    ic.fill(rounded(200, 154, 226, 178, 5), key)


def icon_sound(ic):
    """Remote computer sound: a speaker with sound waves."""
    speaker = union(rounded(20, 92, 84, 164, 8), polygon([(76, 96), (146, 38), (146, 218), (76, 160)]))
    ic.outlined(speaker, vgrad(METAL_TOP, METAL_BOTTOM, 38, 218))
    wave = BLUE_BOTTOM + (255,)
    ic.fill(ring(140, 128, 40, 60, 315, 45), wave)
    ic.fill(ring(140, 128, 76, 96, 310, 50), wave)


def photo(ic, x0, y0, x1, y1, angle):
    frame = polygon(rotate([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], angle))
    ic.outlined(frame, PAPER)
    return rotate([(x0 + 16, y0 + 16), (x1 - 16, y0 + 16), (x1 - 16, y1 - 16), (x0 + 16, y1 - 16)], angle)


def icon_images(ic):
    """Icons page: two pictures, one on top of the other."""
    inner = photo(ic, 20, 40, 180, 160, -14)
    ic.fill(polygon(inner), (176, 206, 236, 255))
    photo(ic, 64, 84, 244, 220, 0)
    ic.fill(rounded(80, 100, 228, 204, 2), vgrad(BLUE_TOP, (200, 230, 252), 100, 204))
    ic.fill(circle(194, 130, 16), (255, 196, 64, 255))
    ic.fill(polygon([(80, 204), (80, 180), (124, 136), (160, 172), (182, 154), (228, 196), (228, 204)]),
            (72, 156, 84, 255))


def icon_gauge(ic):
    """Experience: a speed gauge."""
    dial = lambda x, y: circle(128, 150, 116)(x, y) and y <= 196
    ic.outlined(dial, vgrad((250, 251, 253), (210, 216, 224), 34, 196))
    for a0, a1, col in ((180, 230, (72, 176, 84)), (232, 296, (250, 200, 60)), (298, 360, (222, 72, 52))):
        ic.fill(ring(128, 150, 78, 100, a0, a1), col + (255,))
    nx, ny = 128 + 84 * math.cos(math.radians(-48)), 150 + 84 * math.sin(math.radians(-48))
    ic.fill(segment(128, 150, nx, ny, 14), FRAME)
    ic.fill(circle(128, 150, 18), FRAME)


def icon_account(ic):
    """Account General page: a user in front of a computer."""
    screen(ic, 96, 16, 248, 130, stand=False)
    ic.outlined(minus(ellipse(92, 232, 84, 76), lambda x, y: y > 248), vgrad(ORANGE_TOP, ORANGE_BOTTOM, 156, 248))
    ic.outlined(circle(92, 114, 44), vgrad(ORANGE_TOP, ORANGE_BOTTOM, 70, 158))


def icon_drive(ic):
    """Local devices and resources: a disk drive."""
    ic.outlined(rounded(12, 64, 244, 196, 20), vgrad(METAL_TOP, METAL_BOTTOM, 64, 196))
    ic.fill(rounded(34, 146, 222, 172, 6), (96, 104, 118, 255))
    ic.fill(rounded(34, 92, 150, 106, 5), (150, 158, 170, 255))
    ic.outlined(circle(204, 102, 14), (90, 210, 96, 255))


def icon_palette(ic):
    """Colors: a painter's palette."""
    board = minus(ellipse(128, 132, 116, 94), union(circle(86, 178, 20), ellipse(228, 196, 40, 30)))
    ic.outlined(board, vgrad((250, 232, 196), (222, 188, 132), 38, 226))
    for (x, y), col in (((76, 104), (222, 60, 52)), ((124, 72), (250, 200, 40)), ((176, 84), (72, 176, 84)),
                        ((196, 136), (40, 110, 210)), ((140, 168), (160, 80, 200))):
        ic.outlined(circle(x, y, 22), col + (255,))


def icon_program(ic):
    """Programs: a program window with a start arrow."""
    ic.fill(rounded(12, 28, 244, 228, 16), FRAME)
    ic.fill(rounded(26, 42, 230, 76, 6), vgrad(BLUE_TOP, BLUE_BOTTOM, 42, 76))
    ic.fill(rounded(26, 88, 230, 214, 6), PAPER)
    ic.outlined(polygon([(100, 104), (100, 200), (180, 152)]), vgrad((120, 214, 120), (48, 150, 64), 104, 200))


def icon_certificate(ic):
    """Connection Files: a certificate with a seal and its ribbons."""
    ic.outlined(rounded(20, 36, 236, 188, 12), PAPER)
    for x0, x1, y in ((52, 204, 72), (52, 204, 100), (52, 132, 128)):
        ic.fill(segment(x0, y, x1, y, 12), FRAME)
    ribbons = union(polygon([(156, 170), (180, 170), (172, 244), (160, 228), (146, 240)]),
                    polygon([(188, 170), (212, 170), (222, 240), (208, 228), (196, 244)]))
    ic.outlined(ribbons, vgrad(BLUE_TOP, BLUE_BOTTOM, 170, 244))
    ic.outlined(circle(184, 156, 36), vgrad(ORANGE_TOP, ORANGE_BOTTOM, 120, 192))


PAGE_ICONS = [("page_label.ico", icon_label), ("page_shield.ico", icon_shield), ("page_font.ico", icon_font),
              ("page_display.ico", icon_display), ("page_keyboard.ico", icon_keyboard),
              ("page_sound.ico", icon_sound), ("page_images.ico", icon_images), ("page_gauge.ico", icon_gauge),
              ("page_account.ico", icon_account), ("page_drive.ico", icon_drive),
              ("page_palette.ico", icon_palette), ("page_program.ico", icon_program),
              ("page_certificate.ico", icon_certificate)]


def write_ico(path, canvases):
    """An icon file of 32-bit BMP entries (straight alpha plus an AND mask), no PNG entries."""
    images = []
    for c in canvases:
        xor = bytearray()
        mask = bytearray()
        mrow = ((c.w + 31) // 32) * 4
        for y in range(c.h - 1, -1, -1):
            bits = 0
            line = bytearray(mrow)
            for x in range(c.w):
                r, g, b, a = c.px[y * c.w + x]
                xor += bytes((b, g, r, a))
                if a == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += line
        header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((c, header + xor + mask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in images:
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in images))


def main(out):
    os.makedirs(out, exist_ok=True)
    write_bmp8(os.path.join(out, "colors_coarse.bmp"), 165, 14, strip(8))
    write_bmp8(os.path.join(out, "colors_high.bmp"), 165, 14, strip(24))
    write_bmp8(os.path.join(out, "colors_true.bmp"), 165, 14, strip(48))
    # The About picture at 100 %, 125 %, 150 % and 200 %.
    for size, name in ((96, "about.bmp"), (120, "about_120.bmp"), (144, "about_144.bmp"), (192, "about_192.bmp")):
        about = Canvas(size, size, (255, 255, 255, 255))
        monitor(about, size)
        write_bmp24(os.path.join(out, name), about)
    big = Canvas(256, 256)
    monitor(big, 256)
    write_png(os.path.join(out, "background.png"), big)
    menu = Canvas(32, 32)
    monitor(menu, 32)
    write_png(os.path.join(out, "menu.png"), menu)
    for name, draw in PAGE_ICONS:
        sizes = []
        # Every size a page asks for from 100 % to 200 %: the system picks the
        # one of the page's scale and never stretches a smaller one.
        for size in (64, 48, 40, 32, 24, 20, 16):
            ic = Icon(size)
            draw(ic)
            sizes.append(ic.c)
        write_ico(os.path.join(out, name), sizes)


if __name__ == "__main__":
    main(sys.argv[1])
