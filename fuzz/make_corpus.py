#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Small hand-made inputs, one per case the readers tell apart: the collection
file's versions and lengths, colour-table files around 255 colours, the
preference lines of the edge cases, and a few op sequences for the string and
sort targets, and for the collection and sort targets a few large inputs near
their limits, so that the search starts out among long files. Run it again
after changing it; it rewrites the folders."""
import os
import random
import shutil
import struct
import zlib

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
        "many_160": v2 + many_records(160, 1),
        "version3_many_120": struct.pack(">i", 3) + struct.pack("<i", 120) + b"\0" * 16
        + many_records(120, 2),
        "many_100_cut": (v2 + many_records(100, 3))[:-300],
    }


def many_records(count, seed):
    """count records of random cells, sizes and names (some alike, some
    equal), as a long collection of a user's would be."""
    rng = random.Random(seed)
    out = b""
    for i in range(count):
        name = rng.choice(["Muster", "Füllen mit", "Blau", "blau", "Gitter"])
        if rng.random() < 0.8:
            name += " " + str(rng.randrange(1000))
        cells = [cell(rng.randrange(-1, 256), rng.randrange(256), rng.randrange(256),
                      rng.randrange(256)) for _ in range(64)]
        out += record(name, rng.randrange(1, 10), cells, ident=rng.randrange(1 << 31))
    return out


def colour_tables():
    ramp = bytes(i % 256 for i in range(768))
    return {
        "counted_16": ramp + b"\x00\x10\xff\xff",
        "counted_0": ramp + b"\x00\x00\xff\xff",
        "counted_300": ramp + b"\x01\x2c\x00\x00",
        "empty": b"",
        "two_bytes": b"\x01\x02",
        "one_colour": b"\xFF\x00\x33",
        "hundred_bytes": bytes(range(100)),
        "exact_255": ramp[:765],
        "full_768": ramp,
        "longer_800": ramp + b"\xEE" * 32,
        "black_white": b"\0\0\0\xFF\xFF\xFF",
    }


SIXTEEN = [((i * 17) % 256, (255 - i * 13) % 256, (i * 71 + 5) % 256) for i in range(16)]


def gpl_files():
    rows = "".join("%3d %3d %3d\tFarbe %d\n" % (r, g, b, i) for i, (r, g, b) in enumerate(SIXTEEN))
    return {
        "sixteen": ("GIMP Palette\nName: Sechzehn\nColumns: 4\n#\n" + rows).encode(),
        "crlf_bom": b"\xef\xbb\xbfGIMP Palette\r\n# x\r\n1 2 3\r\n\r\n4 5 6 name\r\n",
        "damaged_row": b"GIMP Palette\n1 2 3\n4 5\n7 8 9\n",
        "too_large": b"GIMP Palette\n1 2 256\n",
        "no_header": b"1 2 3\n",
        "many": ("GIMP Palette\n" + "".join("%d %d %d\n" % (i % 256, i // 2 % 256, 7) for i in range(300))).encode(),
    }


def jasc_files():
    rows = "".join("%d %d %d\r\n" % c for c in SIXTEEN)
    return {
        "sixteen": ("JASC-PAL\r\n0100\r\n16\r\n" + rows).encode(),
        "count_short": b"JASC-PAL\n0100\n10\n1 2 3\n4 5 6\n",
        "count_256": ("JASC-PAL\n0100\n256\n" + "".join("%d 0 0\n" % (i % 256) for i in range(256))).encode(),
        "alpha_column": b"JASC-PAL\n0100\n2\n1 2 3 255\n4 5 6 0\n",
        "bad_version": b"JASC-PAL\n0200\n1\n1 2 3\n",
        "cr_only": b"JASC-PAL\r0100\r1\r9 8 7\r",
    }


def riff(entries, count=None, extra=b""):
    data = struct.pack("<HH", 0x300, len(entries) if count is None else count)
    data += b"".join(bytes(e) + b"\0" for e in entries)
    body = b"PAL " + extra + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def riff_files():
    full = riff(SIXTEEN)
    return {
        "sixteen": full,
        "truncated": full[:-5],
        "count_large": riff(SIXTEEN[:3], count=900),
        "other_chunk_first": riff(SIXTEEN[:4], extra=b"offl\x03\0\0\0abc\0"),
        "huge_chunk": b"RIFF\0\0\0\0PAL junk\xff\xff\xff\xffdata",
        "empty_data": b"RIFF\x0c\0\0\0PAL data\0\0\0\0",
    }


def hex_files():
    return {
        "sixteen": "".join("%s%02X%02X%02X\n" % ("#" if i % 2 else "", r, g, b)
                           for i, (r, g, b) in enumerate(SIXTEEN)).encode(),
        "lower_crlf": b"ff00aa\r\n#00ff00\r\n\r\n0000ff\r\n",
        "damaged": b"ff0000\n00ff0\n0000ff\n",
        "eight_digits": b"ff00ff00\n",
        "blank_around": b"  #123456\t\n\n  abcdef \n",
    }


def paintnet_files():
    return {
        "sixteen": ("; paint.net Palette File\n; Colors: 16\n" +
                    "".join("FF%02X%02X%02X\n" % c for c in SIXTEEN)).encode(),
        "six_digits": b";\n112233\n80AABBCC\n",
        "damaged": b"FFFF0000\nFFGG0000\nFF0000FF\n",
        "comment_only": b"; nothing\n;\n",
    }


def png(width, height, color_type, depth, rows, extra=b"", interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace)) +
            extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_files():
    rgb_rows = [b"".join(bytes(SIXTEEN[4 * y + x]) for x in range(4)) for y in range(4)]
    plte = b"".join(bytes(c) for c in SIXTEEN)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    indexed = png(4, 4, 3, 8, [bytes(range(4 * y, 4 * y + 4)) for y in range(4)],
                  extra=chunk(b"PLTE", plte) + chunk(b"tRNS", b"\0\x80"))
    full = png(4, 4, 2, 8, rgb_rows)
    return {
        "rgb_4x4": full,
        "indexed_trns": indexed,
        "grey16": png(3, 2, 0, 16, [b"\x00\x01\x80\x00\xff\xff", b"\x12\x34\x56\x78\x9a\xbc"]),
        "grey_alpha": png(2, 1, 4, 8, [b"\x10\x80\x20\xff"]),
        "rgba": png(2, 2, 6, 8, [b"\1\2\3\4\5\6\7\x08", b"\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"]),
        "bits1": png(8, 1, 0, 1, [b"\xa5"]),
        "truncated": full[:-20],
        "signature_only": full[:8],
    }


def bmp(width, height, bits, pixels, palette=b"", top_down=False):
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                       len(pixels), 2835, 2835, len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def bmp_files():
    def row24(y):
        data = b"".join(bytes(reversed(SIXTEEN[4 * y + x])) for x in range(4))
        return data  # 12 bytes: already a multiple of 4
    bottom_up = b"".join(row24(y) for y in reversed(range(4)))
    palette = b"".join(bytes(reversed(c)) + b"\0" for c in SIXTEEN)
    indexed = b"".join(bytes(range(4 * y, 4 * y + 4)) for y in reversed(range(4)))
    files = {
        "rgb24_4x4": bmp(4, 4, 24, bottom_up),
        "top_down": bmp(4, 4, 24, b"".join(row24(y) for y in range(4)), top_down=True),
        "indexed8": bmp(4, 4, 8, indexed, palette),
        "bgra32": bmp(2, 1, 32, b"\1\2\3\4\5\6\7\x08"),
        "truncated": bmp(4, 4, 24, bottom_up)[:70],
        "huge_header": b"BM" + b"\xff" * 60,
    }
    # Headers whose offsets and sizes disagree with the file's length.
    whole = files["rgb24_4x4"]
    def patched(at, fmt, value, data=whole):
        return data[:at] + struct.pack(fmt, value) + data[at + struct.calcsize(fmt):]
    rle = patched(30, "<I", 1, files["indexed8"])
    files.update({
        "offset_past_the_end": patched(10, "<I", 0x100000),
        "offset_near_4_gib": patched(10, "<I", 0xFFFFFFF0),
        "height_int_min": patched(22, "<i", -2**31),
        "header_past_the_end": patched(14, "<I", 124)[:100],
        "table_past_the_pixels": patched(46, "<I", 0x40000000),
        "run_lengths_past_the_end": patched(34, "<I", 0x7FFFFFF0, rle),
    })
    return files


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
        # As many records as the target takes (4096 of 16 bytes, 72 of 900),
        # every byte of them from the input.
        "full_4096x16": case(16, 4096, 0, 16, random_bytes(65536, 4)),
        "full_72x900": case(900, 72, 1, 256, random_bytes(64800, 5)),
        "runs_4096x16": case(16, 4096, 2, 16, random_bytes(65536, 6)),
    }


def random_bytes(n, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(n))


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
    write("palette_gpl", gpl_files())
    write("palette_jasc", jasc_files())
    write("palette_riff", riff_files())
    write("palette_hex", hex_files())
    write("palette_paintnet", paintnet_files())
    write("palette_png", png_files())
    write("palette_bmp", bmp_files())
    # The same bitmaps as packed DIBs: the file without its first 14 bytes.
    write("dib", {name: data[14:] for name, data in bmp_files().items() if len(data) > 14})
