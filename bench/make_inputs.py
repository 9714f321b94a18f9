#!/usr/bin/env python3
"""Writes the benchmarks' inputs.

    make_inputs.py collection FILE COUNT [--size N]   a collection of COUNT patterns
    make_inputs.py tile PNG SIZE                      the patterns' tile, SIZE x SIZE
    make_inputs.py image PNG WIDTH HEIGHT             a grey RGB image to fill

Layout: a big-endian version 2, then 812-byte records: the name as a
length-prefixed string in 32 bytes, 64 cells of 12 bytes column by column
(colour index big-endian, red, green and blue 16-bit least significant byte
first, 2 reserved bytes), a reserved word, the id and the size (big-endian).

The names are "Muster 00001" and on, in name order as the plug-in writes
them (--shuffled: in a fixed random order). Every pattern gets the same cells:
cell (x, y) has the colour index 8x + y and the colour below, so that the
pattern tiles exactly like the PNG written by "tile".
"""
import argparse
import random
import struct
import sys
import zlib


def cell_colour(x, y):
    # Distinct colours for every cell of an 8x8 grid, none of them grey.
    return (x * 31 + 7) & 0xFF, (y * 29 + 3) & 0xFF, ((x + y) * 13 + 50) & 0xFF


def record(name, size, id_):
    raw = name.encode("cp1252")[:31]
    out = bytearray(struct.pack("B", len(raw)) + raw.ljust(31, b"\0"))
    for x in range(8):
        for y in range(8):
            r, g, b = cell_colour(x, y)
            out += struct.pack(">i", 8 * x + y) + struct.pack("<HHH", r, g, b) + b"\0\0"
    out += struct.pack(">iii", 0, id_, size)
    assert len(out) == 812
    return bytes(out)


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) +
            chunk(b"IEND", b""))


def write_tile(path, size):
    # Pixel (x, y) is cell (x, y), 8-bit RGB.
    rows = b"".join(
        b"\0" + b"".join(bytes(cell_colour(x, y)) for x in range(size)) for y in range(size))
    with open(path, "wb") as f:
        f.write(png_bytes(size, size, zlib.compress(rows)))


def write_image(path, width, height):
    # Mid grey; the rows are alike, so one compressor streams them all.
    row = b"\0" + b"\x80" * (3 * width)
    packer = zlib.compressobj(1)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, data))


def write_collection(path, count, size, shuffled):
    order = list(range(1, count + 1))
    if shuffled:
        random.Random(4711).shuffle(order)
    with open(path, "wb") as f:
        f.write(struct.pack(">i", 2))
        for id_, k in enumerate(order, 1):
            f.write(record("Muster %05d" % k, size, id_))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="what", required=True)
    c = sub.add_parser("collection")
    c.add_argument("file")
    c.add_argument("count", type=int)
    c.add_argument("--size", type=int, default=5)
    c.add_argument("--shuffled", action="store_true",
                   help="records out of name order (the plug-in writes them in order)")
    t = sub.add_parser("tile")
    t.add_argument("file")
    t.add_argument("size", type=int)
    i = sub.add_parser("image")
    i.add_argument("file")
    i.add_argument("width", type=int)
    i.add_argument("height", type=int)
    args = parser.parse_args()
    if args.what == "collection":
        if not 2 <= args.size <= 8 or args.count < 0:
            sys.exit("make_inputs.py: size 2..8, count 0 or more")
        write_collection(args.file, args.count, args.size, args.shuffled)
    elif args.what == "tile":
        if not 2 <= args.size <= 8:
            sys.exit("make_inputs.py: size 2..8")
        write_tile(args.file, args.size)
    else:
        if not (1 <= args.width <= 32767 and 1 <= args.height <= 32767):
            sys.exit("make_inputs.py: edges 1..32767")
        write_image(args.file, args.width, args.height)


if __name__ == "__main__":
    main()
