#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Small hand-made inputs, one per case the readers tell apart: the collection
file's versions and lengths, colour-table files around 255 colours, the
preference lines of the edge cases, and a few op sequences for the string and
sort targets. Run it again after changing it; it rewrites the folders."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def cell(index, r, g, b, reserved=b"\0\0"):
    return struct.pack(">i", index) + struct.pack("<HHH", r, g, b) + reserved


def record(name, size, cells=None, ident=7, tail=b""):
    raw_name = name.encode("cp1252") if isinstance(name, str) else name
    field = bytes([len(raw_name)]) + raw_name
    field = (field + tail + b"\0" * 32)[:32]
    grid = b"".join(cells) if cells else b"".join(
        cell(-1, 0, 0, 0) for _ in range(64))
    assert len(grid) == 768
    return field + grid + b"\0\0\0\0" + struct.pack(">ii", ident, size)


def checker(a, b):
    return [a if (x + y) % 2 else b for x in range(8) for y in range(8)]


def collections():
    white = cell(0, 255, 255, 255)
    red = cell(200, 255, 0, 51)
    v2 = struct.pack(">i", 2)
    one = record("Muster", 2, checker(red, white))
    two = record("apfel", 8, [cell(i % 256, i, 255 - i, i * 3 % 256)
                              for i in range(64)], ident=9)
    three = record("Apfel", 4, [cell(255, 0, 0, 0)] * 64)
    return {
        "empty": b"",
        "short": b"\0\0",
        "version2_empty": v2,
        "version2_one": v2 + one,
        "version2_three": v2 + two + one + three,
        "version0": struct.pack(">i", 0) + one,
        "version_negative": struct.pack(">i", -5) + one,
        "version16": struct.pack(">i", 16) + one,
        "version3_count": struct.pack(">i", 3) + struct.pack("<i", 2) + b"\0" * 16 + one + two,
        "version3_huge_count": struct.pack(">i", 7) + struct.pack("<i", 0x7FFFFFFF) + b"\0" * 16 + one,
        "version3_negative_count": struct.pack(">i", 15) + struct.pack("<i", -3) + b"\0" * 16 + one,
        "tail_809": v2 + one + two[:809],
        "tail_808": v2 + one + two[:808],
        "name_too_long": v2 + record(b"x" * 40, 3),
        "name_full": v2 + record("Füllen mit 1_2_3_ganz_lang_abcd", 5),
        "size_out_of_range": v2 + record("klein", 1) + record("gross", 9),
        "colour_wide": v2 + record("breit", 2, [cell(3, 0xFF, 0x100, 0x1FF)] * 4 + [cell(-1, 0xFFFF, 0, 0)] * 60),
        "index_out_of_range": v2 + record("index", 2, [cell(-7, 10, 20, 30)] * 32 + [cell(300, 1, 2, 3)] * 32),
        "reserved_bytes": v2 + record("rest", 3, [cell(1, 1, 1, 1, b"\xAB\xCD")] * 64, tail=b"\x99" * 5),
        "pasted_names": v2 + record("Muster_1", 2) + record("Muster", 2) + record("Muster_999", 2),
    }


def colour_tables():
    ramp = bytes(i % 256 for i in range(768))
    return {
        "empty": b"",
        "two_bytes": b"\x01\x02",
        "one_colour": b"\xFF\x00\x33",
        "hundred_bytes": bytes(range(100)),
        "exact_255": ramp[:765],
        "full_768": ramp,
        "longer_800": ramp + b"\xEE" * 32,
        "black_white": b"\0\0\0\xFF\xFF\xFF",
    }


def preferences():
    return {
        "plain": b"LastCollection: Sammlung\n",
        "no_space": b"LastCollection:Sammlung\n",
        "three_spaces_trailing": b"LastCollection:   Meine Farben  \n",
        "lower_case_key": b"lastcollection: Sammlung\n",
        "space_before_key": b" LastCollection: Sammlung\n",
        "only_spaces": b"LastCollection: Erste\nLastCollection:    \n",
        "no_newline": b"LastCollection: Ohne Zeilenende",
        "crlf": b"LastCollection: Windows\r\n",
        "long_line": b"LastCollection: " + b"L" * 284 + b"\n" + b"LastCollection: " + b"K" * 30 + b"\n",
        "percent": b"LastCollection: 100%s %d\n",
        "other_keys": b"Other: x\nLastCollection: A\nNoColon\nLastCollection: B\n",
        "zero_byte": b"LastCollection: vor\0nach\n\0LastCollection: nie\n",
        "empty": b"",
        "cp1252": "LastCollection: Grün & Weiß\n".encode("cp1252"),
    }


def pstrings():
    # Op codes are the first byte of each step (see pstring_fuzz.cpp).
    a = bytes([5]) + b"Apfel" + b"\0" * 250
    b = bytes([6]) + b"apfel!" + b"\0" * 249
    long_a = bytes([250]) + b"q" * 255
    return {
        "compare": a + b + bytes([3]),
        "append": a + b + bytes([4, 4, 4]),
        "append_cut": long_a + b + bytes([4]),
        "copy_max": a + b + bytes([5, 31, 5, 0, 5, 255]),
        "terminated": a + b + bytes([1, 2]) + b"Sammlung.col" + b"\0" * 244 + bytes([12]),
        "number": a + b + bytes([7]) + struct.pack("<i", -2147483648) + bytes([7]) + struct.pack("<i", 1000),
        "append_chars": a + b + bytes([8, 254, 0]) + b"e" * 254 + bytes([8, 20, 0]) + b"f" * 20,
        "base_name": a + b + bytes([9]) + struct.pack("<H", 17) + b"C:\\Farben\\Web.act"
        + bytes([9]) + struct.pack("<H", 7) + b"a.b.col",
        "set": a + b + bytes([10]) + struct.pack("<H", 300) + b"s" * 300,
    }


def sorts():
    def case(size, count, mode, key, body):
        return struct.pack("<HH", size - 1, count) + bytes([mode, key - 1]) + b"\x01\0\0\0" + body
    return {
        "none": case(4, 0, 0, 4, b""),
        "one": case(4, 1, 0, 4, b"abcd"),
        "descending": case(1, 30, 0, 1, bytes(range(30, 0, -1))),
        "equal_runs": case(8, 200, 2, 8, bytes(range(256))),
        "records_812": case(812, 40, 0, 32, bytes(range(256)) * 4),
        "extremes": case(4, 100, 1, 4, bytes(range(7))),
        "large_900": case(900, 25, 3, 200, bytes(range(251))),
    }


def write(target, cases):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in cases.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("collection", collections())
    write("colour_table", colour_tables())
    write("preferences", preferences())
    write("pstring", pstrings())
    write("sort", sorts())
