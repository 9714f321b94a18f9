#!/usr/bin/env python3
"""Draws the plug-in's bitmaps and cursors into resources/.

Everything is drawn here, pixel by pixel, and written as plain BMP (24 bits)
and monochrome CUR files, so the build needs neither Python nor an image
library: run this after changing a drawing and commit its output.

    python3 scripts/make_images.py [output folder]
"""
import os
import struct
import sys

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)
TRANSPARENT = None  # cursors only


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, left, top, right, bottom, colour):
        """Fills [left, right) x [top, bottom)."""
        for y in range(top, bottom):
            for x in range(left, right):
                self.set(x, y, colour)

    def polygon(self, points, colour):
        """Fills every pixel whose centre lies inside the polygon."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
            for x in range(int(min(xs)) - 1, int(max(xs)) + 2):
                if inside(points, x + 0.5, y + 0.5):
                    self.set(x, y, colour)

    def map(self, function):
        for y in range(self.height):
            for x in range(self.width):
                self.pixels[y][x] = function(self.pixels[y][x])


def inside(points, px, py):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def band(a, b, half_width):
    """The quadrilateral around the segment a-b, half_width to either side."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * half_width, dx / length * half_width
    return [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]


def along(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# ---------------------------------------------------------------------------
# File formats

def bmp_bytes(canvas):
    """A bottom-up 24-bit BMP file."""
    row_size = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.width):
            r, g, b = canvas.get(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(data),
                         2835, 2835, 0, 0)
    offset = 14 + len(header)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return file_header + header + data


def cur_bytes(canvas, hot_x, hot_y):
    """A monochrome cursor: black, white or transparent pixels."""
    assert canvas.width == 32 and canvas.height == 32
    xor_rows = bytearray()
    and_rows = bytearray()
    for y in range(31, -1, -1):
        xor_bits = 0
        and_bits = 0
        for x in range(32):
            colour = canvas.get(x, y)
            bit = 1 << (31 - x)
            if colour is TRANSPARENT:
                and_bits |= bit
            elif colour == WHITE:
                xor_bits |= bit
        xor_rows += struct.pack(">I", xor_bits)
        and_rows += struct.pack(">I", and_bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor_rows) + len(and_rows),
                         0, 0, 2, 2)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = header + palette + xor_rows + and_rows
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------
# Lettering: a small hand-made alphabet, just the letters the banner needs.

GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "c": [".....", ".....", ".###.", "#...#", "#....", "#...#", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
}


def lettering(canvas, text, left, top, scale, colour, shadow=None):
    x = left
    for character in text:
        rows = GLYPHS[character]
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                px, py = x + gx * scale, top + gy * scale
                if shadow:
                    canvas.rect(px + 1, py + 1, px + scale + 1, py + scale + 1, shadow)
                canvas.rect(px, py, px + scale, py + scale, colour)
        x += (len(rows[0]) + 1) * scale
    return x


# ---------------------------------------------------------------------------
# Banners

def logo_banner():
    """208 x 27: a small dither tile and the name, on black."""
    canvas = Canvas(208, 27, BLACK)
    tile = [[(255, 51, 0), (255, 204, 0)], [(255, 204, 0), (255, 51, 0)]]
    for row in range(4):
        for column in range(4):
            colour = tile[row % 2][column % 2]
            left, top = 6 + column * 4, 6 + row * 4
            canvas.rect(left, top, left + 3, top + 3, colour)
    lettering(canvas, "Patchwerk", 30, 6, 2, WHITE, shadow=SHADOW)
    return canvas


def black_banner():
    """188 x 27, black: the right end of the dialog's title strip."""
    return Canvas(188, 27, BLACK)


# ---------------------------------------------------------------------------
# Buttons with a raised or sunken bevel

def bevel(width, height, pressed):
    canvas = Canvas(width, height, FACE)
    light, dark, darker = (WHITE, SHADOW, BLACK) if not pressed else (BLACK, FACE, WHITE)
    for x in range(width):
        canvas.set(x, 0, light)
        canvas.set(x, height - 1, darker)
        if 0 < x < width - 1:
            canvas.set(x, height - 2, dark)
    for y in range(height):
        canvas.set(0, y, light)
        canvas.set(width - 1, y, darker)
        if 0 < y < height - 1:
            canvas.set(width - 2, y, dark)
    if pressed:
        for x in range(1, width - 1):
            canvas.set(x, 1, SHADOW)
        for y in range(1, height - 1):
            canvas.set(1, y, SHADOW)
    return canvas


def arrow_button(direction, pressed):
    """16 x 16 toggle: a filled triangle pointing down or right."""
    canvas = bevel(16, 16, pressed)
    shift = 1 if pressed else 0
    for i in range(4):
        for j in range(-3 + i, 4 - i):
            if direction == "down":
                canvas.set(7 + j + shift, 6 + i + shift, BLACK)
            else:
                canvas.set(6 + i + shift, 7 + j + shift, BLACK)
    return canvas


def generate_button(pressed):
    """27 x 24 "&G": an arrow pointing left, from the target colour to the pattern."""
    canvas = bevel(27, 24, pressed)
    s = 1 if pressed else 0
    canvas.polygon([(5 + s, 12 + s), (12 + s, 5 + s), (12 + s, 19 + s)], BLACK)
    canvas.rect(12 + s, 10 + s, 21 + s, 14 + s, BLACK)
    return canvas


# ---------------------------------------------------------------------------
# Tools, 24 x 20, black drawing on white (the active forms are inverted)

def pencil_tool():
    canvas = Canvas(24, 20, WHITE)
    tip, wood, end = (3.0, 17.0), (8.0, 12.0), (18.5, 3.5)
    body = band(wood, end, 3.2)
    canvas.polygon(body, BLACK)
    canvas.polygon(band(along(wood, end, 0.06), along(wood, end, 0.72), 1.7), WHITE)
    canvas.polygon([tip, body[0], body[3]], BLACK)
    inner = band(wood, end, 1.7)
    canvas.polygon([along(tip, wood, 0.45), inner[0], inner[3]], WHITE)
    return canvas


def dropper_tool():
    canvas = Canvas(24, 20, WHITE)
    tip, glass_end, bulb = (3.5, 17.0), (12.0, 9.0), (16.5, 5.0)
    canvas.polygon(band(tip, glass_end, 1.6), BLACK)
    canvas.polygon(band(along(tip, glass_end, 0.25), along(glass_end, tip, 0.1), 0.6), WHITE)
    canvas.polygon(band((10.0, 11.0), (14.0, 7.0), 3.2), BLACK)
    for y in range(20):
        for x in range(24):
            if (x + 0.5 - bulb[0]) ** 2 + (y + 0.5 - bulb[1]) ** 2 <= 3.3 ** 2:
                canvas.set(x, y, BLACK)
    return canvas


def eraser_tool():
    canvas = Canvas(24, 20, WHITE)
    # A block seen slanted: a front face, a top face and the rubbed-off end.
    front = [(3, 13), (12, 4), (20, 4), (11, 13)]
    side = [(3, 13), (11, 13), (11, 17), (3, 17)]
    right = [(11, 13), (20, 4), (20, 8), (11, 17)]
    canvas.polygon(front, BLACK)
    canvas.polygon([(5.5, 12), (12.5, 5), (17.5, 5), (10.5, 12)], WHITE)
    canvas.polygon(side, BLACK)
    canvas.polygon([(4, 14), (10, 14), (10, 16), (4, 16)], WHITE)
    canvas.polygon(right, BLACK)
    return canvas


def inverted(canvas):
    copy = Canvas(canvas.width, canvas.height, WHITE)
    for y in range(canvas.height):
        for x in range(canvas.width):
            r, g, b = canvas.get(x, y)
            copy.set(x, y, (255 - r, 255 - g, 255 - b))
    return copy


# ---------------------------------------------------------------------------
# Cursors, 32 x 32: a white shape outlined in black, the hot spot at its point

def outlined(shape_pixels):
    """A cursor canvas from a set of shape pixels: white inside, black border."""
    canvas = Canvas(32, 32, TRANSPARENT)
    for (x, y) in shape_pixels:
        border = any((x + dx, y + dy) not in shape_pixels
                     for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        canvas.set(x, y, BLACK if border else WHITE)
    return canvas


def shape(polygons, extra=()):
    pixels = set()
    probe = Canvas(32, 32, None)
    for points in polygons:
        probe.polygon(points, 1)
    for y in range(32):
        for x in range(32):
            if probe.get(x, y):
                pixels.add((x, y))
    pixels.update(extra)
    return pixels


def pencil_cursor():
    # Tip at (0, 14), the pencil rising to the upper right.
    tip, wood, end = (0.0, 14.0), (4.0, 10.0), (14.5, -0.5)
    body = band(wood, end, 2.6)
    pixels = shape([body, [tip, body[0], body[3]]], extra=[(0, 14)])
    canvas = outlined(pixels)
    canvas.set(0, 14, BLACK)
    canvas.set(1, 13, BLACK)
    return canvas


def eraser_cursor():
    # The rubbing corner at (0, 14).
    pixels = shape([[(0, 15), (0, 11), (9, 2), (15, 2), (15, 6), (6, 15)]])
    canvas = outlined(pixels)
    for x, y in [(1, 11), (2, 10), (3, 9), (4, 8), (5, 7), (6, 6), (7, 5), (8, 4)]:
        canvas.set(x + 5, y + 1, BLACK)  # the edge between the two faces
    return canvas


def dropper_cursor():
    # The point of the glass tube at (1, 15).
    tip, glass_end = (1.0, 15.0), (10.0, 6.0)
    pixels = shape([band(tip, glass_end, 1.7), band((8.5, 7.5), (11.5, 4.5), 3.2)],
                   extra=[(1, 15)])
    for y in range(32):
        for x in range(32):
            if (x + 0.5 - 13.0) ** 2 + (y + 0.5 - 3.0) ** 2 <= 3.2 ** 2:
                pixels.add((x, y))
    canvas = outlined(pixels)
    canvas.set(1, 15, BLACK)
    return canvas


# ---------------------------------------------------------------------------

def images():
    pencil, dropper, eraser = pencil_tool(), dropper_tool(), eraser_tool()
    return {
        "banner_black.bmp": black_banner(),                       # 105
        "banner_logo.bmp": logo_banner(),                         # 106
        "toggle_collapsed.bmp": arrow_button("down", False),      # 108
        "toggle_collapsed_pressed.bmp": arrow_button("down", True),  # 109
        "toggle_expanded.bmp": arrow_button("right", False),      # 110
        "toggle_expanded_pressed.bmp": arrow_button("right", True),  # 111
        "tool_dropper.bmp": dropper,                              # 112
        "tool_eraser.bmp": eraser,                                # 113
        "generate.bmp": generate_button(False),                   # 114
        "generate_pressed.bmp": generate_button(True),            # 115
        "tool_pencil.bmp": pencil,                                # 116
        "tool_pencil_active.bmp": inverted(pencil),               # 117
        "tool_eraser_active.bmp": inverted(eraser),               # 118
        "tool_dropper_active.bmp": inverted(dropper),             # 119
    }


def cursors():
    return {
        "pencil.cur": (pencil_cursor(), 0, 14),    # 120
        "eraser.cur": (eraser_cursor(), 0, 14),    # 121
        "dropper.cur": (dropper_cursor(), 1, 15),  # 101
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    for name, canvas in images().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_bytes(canvas))
    for name, (canvas, hot_x, hot_y) in cursors().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cur_bytes(canvas, hot_x, hot_y))


if __name__ == "__main__":
    main()
