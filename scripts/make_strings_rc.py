#!/usr/bin/env python3
"""Writes resources/strings.rc from the compiled-in table of
support/string_table.cpp, so that the library's STRINGTABLE and the texts the
native build uses are the same bytes (Windows-1252).

    python3 scripts/make_strings_rc.py [output file]

Run it after changing a text in support/string_table.cpp and commit its output;
win_tests compares every id of the resource with the compiled-in text.
"""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
source = os.path.join(root, "support", "string_table.cpp")
target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "strings.rc")

ESCAPES = {"n": 10, "t": 9, "\\": 92, '"': 34, "'": 39, "0": 0}


def literal_bytes(body):
    """The bytes of one C string literal's body (between its quotes)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("cp1252")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        else:
            out.append(ESCAPES[e])
            i += 2
    return bytes(out)


def table_entries(text):
    """The entries of kTexts in order: bytes, or None for nullptr."""
    start = text.index("kTexts[")
    body = text[text.index("{", start) + 1:text.index("};", start)]
    entries = []
    for item in re.finditer(r'((?:\s*"(?:[^"\\]|\\.)*")+)\s*,|\s*(nullptr)\s*,', body):
        if item.group(2):
            entries.append(None)
        else:
            parts = re.findall(r'"((?:[^"\\]|\\.)*)"', item.group(1))
            entries.append(b"".join(literal_bytes(p) for p in parts))
    return entries


def rc_string(data):
    """A resource-script string: quotes doubled, bytes above 127 as they are
    (the script is read with code page 1252), control bytes escaped."""
    out = bytearray(b'"')
    for b in data:
        if b == 34:
            out += b'""'
        elif b == 92:
            out += b"\\\\"
        elif b < 32:
            out += b"\\%03o" % b
        else:
            out.append(b)
    return bytes(out + b'"')


def main():
    with open(source, encoding="latin-1") as f:
        entries = table_entries(f.read())
    lines = [
        b"// The plug-in's texts, Windows-1252. Written by scripts/make_strings_rc.py",
        b"// from support/string_table.cpp: change the texts there, not here.",
        b"",
        b"STRINGTABLE",
        b"BEGIN",
    ]
    for number, data in enumerate(entries):
        if data is not None and number > 0:
            lines.append(b"  %d, " % number + rc_string(data))
    lines += [b"END", b""]
    with open(target, "wb") as f:
        f.write(b"\n".join(lines))


if __name__ == "__main__":
    main()
