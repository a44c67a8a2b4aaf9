#!/usr/bin/python3
# Paints the program's icons for the desktop's menu: packaging/icons/cubewell_N.png.
"""Paints the icon at each size the hicolor theme is given: the view the
game opens on, looking straight down into a pit drawn as a red wire grid,
with a green piece of three cubes sinking into it, on a rounded night-blue
tile like the menu's background.

Each size is drawn on its own, with lines at least one pixel wide and fewer
grid lines at the small sizes, so that a 16-pixel icon is a clear square pit
rather than a scaled-down blur of the large one. Edges are smoothed by
averaging several samples per pixel. Only the standard library is used (the
PNG is written with zlib), and every run gives the same bytes.

Usage: tools/make_icons.py [output directory], run from the project root
(default packaging/icons).
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)

TILE_TOP = (34, 44, 92)
TILE_BOTTOM = (10, 12, 32)
WALL = (18, 20, 44)
FLOOR = (8, 8, 20)
WIRE = (220, 30, 30)
CUBE_TOP = (70, 220, 80)
CUBE_SIDE = (30, 130, 40)
CUBE_EDGE = (10, 50, 15)

# The pit in the tile's unit square: its opening, and how much smaller each
# layer down looks (a layer at depth z is scaled by 1 / (1 + PERSPECTIVE z)).
OPENING = 0.40  # half the opening's side, from the tile's centre
LAYERS = 5
PERSPECTIVE = 0.22


def project(x, y, z):
    """A point of the pit (x, y in -1..1 across the opening, z layers down)
    in tile coordinates 0..1."""
    scale = OPENING / (1.0 + PERSPECTIVE * z)
    return (0.5 + x * scale, 0.5 + y * scale)


class Canvas:
    """An RGB picture drawn at `samples` x `samples` points per pixel."""

    def __init__(self, size, samples):
        self.size = size
        self.samples = samples
        self.side = size * samples
        self.colour = [None] * (self.side * self.side)  # None: transparent

    def _points(self, x0, y0, x1, y1):
        """Sample indices and their centres in tile coordinates, over a box."""
        side = self.side
        lo_x = max(0, int(math.floor(x0 * side)))
        hi_x = min(side, int(math.ceil(x1 * side)))
        lo_y = max(0, int(math.floor(y0 * side)))
        hi_y = min(side, int(math.ceil(y1 * side)))
        for j in range(lo_y, hi_y):
            v = (j + 0.5) / side
            row = j * side
            for i in range(lo_x, hi_x):
                yield row + i, (i + 0.5) / side, v

    def fill_polygon(self, points, colour):
        """A convex polygon, its points in either order."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        edges = list(zip(points, points[1:] + points[:1]))
        area = sum(a[0] * b[1] - b[0] * a[1] for a, b in edges)
        sign = 1 if area > 0 else -1
        for index, u, v in self._points(min(xs), min(ys), max(xs), max(ys)):
            if all(sign * ((b[0] - a[0]) * (v - a[1]) - (b[1] - a[1]) * (u - a[0])) >= 0
                   for a, b in edges):
                self.colour[index] = colour

    def line(self, a, b, width, colour):
        """A segment of the given width in pixels, with round ends."""
        half = width / 2.0 / self.size
        ax, ay = a
        dx, dy = b[0] - ax, b[1] - ay
        length2 = dx * dx + dy * dy or 1e-12
        box = (min(ax, b[0]) - half, min(ay, b[1]) - half,
               max(ax, b[0]) + half, max(ay, b[1]) + half)
        for index, u, v in self._points(*box):
            t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / length2))
            px, py = ax + t * dx - u, ay + t * dy - v
            if px * px + py * py <= half * half:
                self.colour[index] = colour

    def tile(self, radius):
        """The rounded square behind everything, darker towards the bottom."""
        for index, u, v in self._points(0, 0, 1, 1):
            cx = min(max(u, radius), 1 - radius)
            cy = min(max(v, radius), 1 - radius)
            if (u - cx) ** 2 + (v - cy) ** 2 <= radius * radius:
                self.colour[index] = tuple(
                    round(top + (bottom - top) * v) for top, bottom in zip(TILE_TOP, TILE_BOTTOM))

    def rgba(self):
        """Rows of 8-bit RGBA pixels, each the average of its samples."""
        n = self.samples
        rows = []
        for y in range(self.size):
            row = bytearray()
            for x in range(self.size):
                red = green = blue = alpha = 0
                for j in range(y * n, y * n + n):
                    for i in range(x * n, x * n + n):
                        colour = self.colour[j * self.side + i]
                        if colour is not None:
                            red += colour[0]
                            green += colour[1]
                            blue += colour[2]
                            alpha += 1
                if alpha:
                    row += bytes((round(red / alpha), round(green / alpha),
                                  round(blue / alpha), round(255 * alpha / (n * n))))
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        return rows


def square(z, x0=-1.0, y0=-1.0, x1=1.0, y1=1.0):
    return [project(x0, y0, z), project(x1, y0, z), project(x1, y1, z), project(x0, y1, z)]


def draw_pit(canvas, wire_width, divisions, detail):
    top, bottom = square(0), square(LAYERS)
    # Four walls, lit a little differently so the pit reads as a hollow.
    for k, shade in enumerate((1.0, 0.8, 0.65, 0.9)):
        wall = [top[k], top[(k + 1) % 4], bottom[(k + 1) % 4], bottom[k]]
        canvas.fill_polygon(wall, tuple(round(c * shade) for c in WALL))
    canvas.fill_polygon(bottom, FLOOR)
    # Rings at the layers, the four corner edges, and the floor's grid and
    # its lines up the walls; a small icon keeps the opening, the floor and
    # the corners, which would otherwise run together into a red smear.
    for z in (range(LAYERS + 1) if detail else (0, LAYERS)):
        ring = square(z)
        for k in range(4):
            canvas.line(ring[k], ring[(k + 1) % 4], wire_width, WIRE)
    for k in range(4):
        canvas.line(top[k], bottom[k], wire_width, WIRE)
    for step in range(1, divisions):
        c = -1.0 + 2.0 * step / divisions
        for a, b in (((c, -1.0), (c, 1.0)), ((-1.0, c), (1.0, c))):
            canvas.line(project(a[0], a[1], LAYERS), project(b[0], b[1], LAYERS),
                        wire_width, WIRE)
            if not detail:
                continue
            canvas.line(project(a[0], a[1], 0), project(a[0], a[1], LAYERS), wire_width, WIRE)
            canvas.line(project(b[0], b[1], 0), project(b[0], b[1], LAYERS), wire_width, WIRE)


def draw_piece(canvas, edge_width, divisions):
    """An L of three cubes, one layer deep, resting one layer below the
    opening: the sides that face the pit's centre show below each top."""
    cell = 2.0 / divisions
    cells = [(0, 0), (1, 0), (0, 1)]
    z_top, z_bottom = 1.0, 2.0
    faces = []
    for cx, cy in cells:
        x0 = -1.0 + cx * cell
        y0 = -1.0 + cy * cell
        x1, y1 = x0 + cell, y0 + cell
        # Seen from above the middle, only the sides facing the centre show.
        if (cx + 1, cy) not in cells:
            faces.append([project(x1, y0, z_top), project(x1, y1, z_top),
                          project(x1, y1, z_bottom), project(x1, y0, z_bottom)])
        if (cx, cy + 1) not in cells:
            faces.append([project(x0, y1, z_top), project(x1, y1, z_top),
                          project(x1, y1, z_bottom), project(x0, y1, z_bottom)])
    for face in faces:
        canvas.fill_polygon(face, CUBE_SIDE)
        for k in range(4):
            canvas.line(face[k], face[(k + 1) % 4], edge_width, CUBE_EDGE)
    for cx, cy in cells:
        x0 = -1.0 + cx * cell
        y0 = -1.0 + cy * cell
        top = square(z_top, x0, y0, x0 + cell, y0 + cell)
        canvas.fill_polygon(top, CUBE_TOP)
        for k in range(4):
            canvas.line(top[k], top[(k + 1) % 4], edge_width, CUBE_EDGE)


def paint(size):
    # Large icons need fewer samples per pixel for the same smoothness.
    canvas = Canvas(size, 4 if size <= 64 else 2)
    canvas.tile(radius=0.18)
    wire = max(1.0, size / 96.0)
    detail = size >= 48
    divisions = 4 if detail else 3
    draw_pit(canvas, wire, divisions, detail)
    draw_piece(canvas, max(1.0, size / 128.0), divisions)
    return canvas.rgba()


def png(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join("packaging", "icons")
    os.makedirs(directory, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(directory, "cubewell_%d.png" % size), "wb") as out:
            out.write(png(size, paint(size)))


if __name__ == "__main__":
    main()
