"""Small raster pictures for the effect data: an RGBA canvas with a few
shape painters, written as PNG (for .epn pictures) or as a packed 24-bit
device-independent bitmap (for clip file thumbnails)."""

import math
import struct
import zlib


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            r, g, b, a = colour
            p = self.pixels[y * self.width + x]
            if a >= 255 or p[3] == 0:
                p[:] = [r, g, b, a]
            else:
                t = a / 255.0
                p[:] = [int(r * t + p[0] * (1 - t)), int(g * t + p[1] * (1 - t)),
                        int(b * t + p[2] * (1 - t)), max(a, p[3])]

    def fill_where(self, inside, colour):
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            c = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(4))
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(c)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill_where(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def frame(self, border, colour):
        w, h = self.width, self.height
        self.fill_where(lambda x, y: x < border or y < border or x >= w - border or y >= h - border, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill_where(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def polygon(self, points, colour):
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
        self.fill_where(inside, colour)

    def star(self, cx, cy, r_outer, r_inner, colour, points=5, turn=0.0):
        pts = []
        for i in range(points * 2):
            r = r_outer if i % 2 == 0 else r_inner
            a = math.pi * i / points - math.pi / 2 + turn
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, colour)

    def heart(self, cx, cy, size, colour):
        def inside(x, y):
            u = (x - cx) / size
            v = -(y - cy) / size
            return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
        self.fill_where(inside, colour)

    @classmethod
    def from_rgb(cls, width, height, data):
        """A canvas of raw RGB (rgb24) pixels, opaque."""
        c = cls(width, height)
        for i in range(width * height):
            c.pixels[i] = [data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255]
        return c

    def rgb(self) -> bytes:
        """Raw RGB (rgb24), alpha blended over black."""
        return bytes(int(c * a / 255) for r, g, b, a in self.pixels for c in (r, g, b))

    def png(self) -> bytes:
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw += bytes(max(0, min(255, c)) for c in self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def packed_dib24(self, background=(0, 0, 0)) -> bytes:
        """Bottom-up 24-bit picture, rows padded to 4 bytes, alpha blended
        over the background."""
        stride = (self.width * 3 + 3) & ~3
        rows = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                t = a / 255.0
                mix = [int(c * t + bg * (1 - t)) for c, bg in zip((r, g, b), background)]
                row += bytes((mix[2], mix[1], mix[0]))
            row += b"\0" * (stride - len(row))
            rows += row
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(rows), 0, 0, 0, 0)
        return header + bytes(rows)
