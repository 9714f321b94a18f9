#!/usr/bin/env python3
"""Writes the collections Kacheln2 to Kacheln8 into FOLDER: Kacheln<N> holds
one pattern, Kachel<N>, of size N, whose 64 cells are web colours scattered
so that no two neighbours agree (the fill tests' tiles).

    tests/tile_collections.py FOLDER
"""
import struct
import sys


def web(k):
    return (255 - 51 * (k // 36), 255 - 51 * (k // 6 % 6), 255 - 51 * (k % 6))


for n in range(2, 9):
    data = struct.pack(">i", 2)
    cells = b""
    for x in range(8):
        for y in range(8):
            k = (x * 37 + y * 11 + n * 5) % 216
            cells += struct.pack(">i", k) + struct.pack("<HHH", *web(k)) + b"\0\0"
    name = "Kachel%d" % n
    field = (bytes([len(name)]) + name.encode() + b"\0" * 32)[:32]
    data += field + cells + b"\0" * 4 + struct.pack(">ii", n, n)
    with open("%s/Kacheln%d.col" % (sys.argv[1], n), "wb") as f:
        f.write(data)
