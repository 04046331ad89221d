#!/usr/bin/env python3
"""Draws the program's cursors 5000-5025 as 32x32 PNG files into resources/CURSOR/.

Each cursor is a set of shapes filled white; a black outline is added around every filled pixel,
so the cursors read on light and dark grounds alike. Run it again after changing a shape.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32


def png(pixels):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Canvas:
    def __init__(self):
        self.fill = [[False] * SIZE for _ in range(SIZE)]
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def set(self, x, y, ink=False):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            (self.ink if ink else self.fill)[y][x] = True

    def polygon(self, points, ink=False):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.set(x, y, ink)

    def rect(self, x, y, w, h, ink=False):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, ink)

    def line(self, x0, y0, x1, y1, width=1.0, ink=False):
        for y in range(SIZE):
            for x in range(SIZE):
                if segment_distance(x + 0.5, y + 0.5, x0, y0, x1, y1) <= width / 2:
                    self.set(x, y, ink)

    def ring(self, cx, cy, r, width, ink=False):
        for y in range(SIZE):
            for x in range(SIZE):
                if abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r) <= width / 2:
                    self.set(x, y, ink)

    def disc(self, cx, cy, rx, ry=None, ink=False):
        ry = rx if ry is None else ry
        for y in range(SIZE):
            for x in range(SIZE):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                    self.set(x, y, ink)

    def pixels(self):
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                if self.ink[y][x]:
                    row.append((0, 0, 0, 255))
                elif self.fill[y][x]:
                    row.append((255, 255, 255, 255))
                elif any(self.fill[y + dy][x + dx] or self.ink[y + dy][x + dx]
                         for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                         if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE):
                    row.append((0, 0, 0, 255))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def inside(points, x, y):
    result = False
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((px - x0) * dx + (py - y0) * dy) / length))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def arrow(c, x, y, scale=1.0):
    pts = [(0, 0), (0, 16), (4, 12), (7, 18), (9, 17), (6, 11), (11, 11)]
    c.polygon([(x + px * scale, y + py * scale) for px, py in pts])


def four_way(c, cx, cy, reach, head=3):
    c.line(cx - reach + head, cy, cx + reach - head, cy, 2)
    c.line(cx, cy - reach + head, cx, cy + reach - head, 2)
    for sx, sy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tip = (cx + sx * reach, cy + sy * reach)
        base = (cx + sx * (reach - head * 1.5), cy + sy * (reach - head * 1.5))
        side = (sy * head, sx * head)
        c.polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])])


def hand(c, open_fingers):
    c.disc(16, 19, 7, 6)
    for i, fx in enumerate((10.5, 14, 17.5, 21)):
        top = 6 if open_fingers else 13
        c.rect(int(fx - 1), top + (i % 2), 3, 19 - top)
    if open_fingers:
        c.line(9, 17, 5, 12, 3)


def pointing_hand(c, x, y, diagonal=False):
    if diagonal:
        c.line(x, y, x + 12, y + 12, 3)
        c.disc(x + 15, y + 15, 6)
    else:
        c.rect(x - 1, y, 3, 12)
        c.disc(x + 4, y + 15, 7, 6)


def not_allowed(c, cx, cy, r):
    c.ring(cx, cy, r, 2.5)
    c.line(cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7, 2.5)


def box(c, x, y, w, sign):
    c.rect(x, y, w, w)
    c.line(x + 2, y + w / 2, x + w - 2, y + w / 2, 1.2, ink=True)
    if sign == "+":
        c.line(x + w / 2, y + 2, x + w / 2, y + w - 2, 1.2, ink=True)


def circular_arrows(c, cx, cy, r):
    c.ring(cx, cy, r, 2)
    c.polygon([(cx + r - 3, cy - 1), (cx + r + 3, cy - 1), (cx + r, cy + 3)])
    c.polygon([(cx - r - 3, cy + 1), (cx - r + 3, cy + 1), (cx - r, cy - 3)])


def brush(c):
    c.line(22, 4, 12, 16, 3)
    c.polygon([(12, 14), (15, 17), (11, 24), (6, 26), (7, 21)])


def draw(cursor):
    c = Canvas()
    if cursor == 5000:
        c.line(3, 1, 3, 14, 1.5)
        c.line(1, 1, 6, 1, 1.5)
        c.line(1, 14, 6, 14, 1.5)
    elif cursor in (5001, 5002, 5013):
        reach = 13 if cursor == 5001 else 9
        four_way(c, 15, 14, reach)
        c.rect(13, 12, 5, 5, ink=cursor != 5013)
    elif cursor == 5003:
        c.line(15, 6, 15, 23, 1)
        c.line(7, 14, 24, 14, 1)
    elif cursor == 5004:
        not_allowed(c, 8, 8, 6.5)
    elif cursor == 5005:
        hand(c, False)
    elif cursor == 5006:
        hand(c, True)
    elif cursor == 5007:
        pointing_hand(c, 10, 4)
    elif cursor in (5008, 5020):
        arrow(c, 1 if cursor == 5008 else 0, 1 if cursor == 5008 else 0, 0.8)
    elif cursor == 5009:
        arrow(c, 1, 1, 0.8)
        not_allowed(c, 20, 20, 5)
    elif cursor == 5010:
        arrow(c, 1, 1, 0.8)
        c.ring(17, 21, 3, 1.5)
        c.ring(22, 21, 3, 1.5)
    elif cursor == 5011:
        pointing_hand(c, 7, 7, diagonal=True)
    elif cursor == 5012:
        four_way(c, 8, 8, 7, 2)
    elif cursor == 5014:
        arrow(c, 0, 0, 0.7)
        four_way(c, 19, 19, 8, 2)
    elif cursor == 5015:
        brush(c)
        circular_arrows(c, 24, 24, 4)
    elif cursor == 5016:
        brush(c)
    elif cursor == 5017:
        arrow(c, 1, 1, 0.8)
        circular_arrows(c, 20, 20, 5)
    elif cursor in (5018, 5021, 5025):
        arrow(c, 0 if cursor != 5025 else 1, 0 if cursor != 5025 else 1, 0.9 if cursor != 5025 else 0.8)
        box(c, 15, 16, 10, "-" if cursor == 5021 else "+")
    elif cursor == 5019:
        pass
    elif cursor == 5022:
        c.rect(14, 6, 3, 19)
        c.polygon([(5, 15), (10, 11), (10, 19)])
        c.polygon([(26, 15), (21, 11), (21, 19)])
        c.line(9, 15, 22, 15, 2)
    elif cursor == 5023:
        c.rect(7, 14, 19, 3)
        c.polygon([(16, 5), (12, 10), (20, 10)])
        c.polygon([(16, 26), (12, 21), (20, 21)])
        c.line(16, 9, 16, 22, 2)
    elif cursor == 5024:
        arrow(c, 6, 0, 0.7)
        c.line(6, 20, 24, 20, 2)
        c.polygon([(2, 20), (7, 16), (7, 24)])
        c.polygon([(28, 20), (23, 16), (23, 24)])
    return c.pixels()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "CURSOR")
    os.makedirs(folder, exist_ok=True)
    for cursor in range(5000, 5026):
        with open(os.path.join(folder, "%d.png" % cursor), "wb") as out:
            out.write(png(draw(cursor)))


if __name__ == "__main__":
    main()
