#!/usr/bin/env python3
"""Prints the language ids of every resource of a PE file, sorted, in hex.

   resource_languages.py FILE
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections = struct.unpack_from("<H", data, pe + 6)[0]
optional_size = struct.unpack_from("<H", data, pe + 20)[0]
# The resource table is data directory 2 of a PE32 optional header.
rva = struct.unpack_from("<I", data, pe + 24 + 96 + 2 * 8)[0]
base = None
for k in range(sections):
    size, va, _, raw = struct.unpack_from("<IIII", data, pe + 24 + optional_size + 40 * k + 8)
    if va <= rva < va + size:
        base = raw + rva - va
if base is None:
    sys.exit("no resource section")


def entries(offset):
    named, ids = struct.unpack_from("<HH", data, base + offset + 12)
    for e in range(named + ids):
        yield struct.unpack_from("<II", data, base + offset + 16 + 8 * e)


languages = set()
for _, names in entries(0):
    for _, langs in entries(names & 0x7FFFFFFF):
        for lang, _ in entries(langs & 0x7FFFFFFF):
            languages.add(lang)
print(" ".join("%04X" % lang for lang in sorted(languages)))
