#!/usr/bin/env python3
"""Checks the levels of ARCHITECTURE.md from the includes of the tree.

Every product file may include only the folders that its own folder may use;
the core never includes <windows.h>; no product file includes a test header;
the host interface (abi/) is included by the plug-in and the host alone.
Tests (*_test.cpp, *_wintest.cpp, tests/, bench/, fuzz/) may include anything.
Prints each broken rule and exits 1, or prints nothing and exits 0.

    scripts/check_levels.py [TREE]
"""
import re
import sys
from pathlib import Path

CORE = ["support", "model", "ui", "colour", "patterns", "collections", "shell"]

# What each product folder may include, besides itself. A win32/ subfolder may
# include what its folder may, and the win32/ subfolders of those folders.
MAY_USE = {
    "support": [],
    "abi": ["support"],
    "model": ["support"],
    "ui": ["support", "model"],
    "colour": ["support", "model", "ui"],
    "patterns": ["support", "model", "ui", "colour"],
    "collections": ["support", "model", "ui", "colour", "patterns"],
    "shell": ["support", "model", "ui", "colour", "patterns", "collections"],
    "dialog": CORE + ["support/win32", "shell/win32", "resources"],
    "plugin": CORE + ["support/win32", "shell/win32", "dialog", "abi"],
    "host": CORE + ["support/win32", "abi"],
    "tools": CORE,
    "gimp": CORE + ["tools"],
}

EXCEPTIONS = set()

# The 32-bit host interface: the two sides of it and nothing between them.
HOST_INTERFACE = "abi"
HOST_INTERFACE_USERS = ("plugin", "host")

TEST_FOLDERS = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def is_test(path):
    return path.parts[0] in TEST_FOLDERS or re.search(r"_(win)?test\.(cpp|h)$", path.name)


def folder_of(path):
    """The level folder of a file: 'shell' or 'shell/win32'."""
    parts = path.parts[:-1]
    if len(parts) >= 2 and parts[1] == "win32":
        return parts[0] + "/win32"
    return parts[0] if parts else ""


def allowed(folder):
    base = folder.split("/")[0]
    if base not in MAY_USE:
        return None
    uses = set(MAY_USE[base]) | {base}
    if folder.endswith("/win32"):
        uses |= {f + "/win32" for f in uses if "/" not in f} | {folder}
    return uses


def main():
    tree = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for path in sorted(tree.rglob("*")):
        if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(tree).parts[:1]:
            continue
        rel = path.relative_to(tree)
        if is_test(rel):
            continue
        folder = folder_of(rel)
        base = folder.split("/")[0]
        uses = allowed(folder)
        text = path.read_text(encoding="utf-8", errors="replace")
        for kind, name in INCLUDE.findall(text):
            # Checked in every folder, a new one too: nothing else sees the record.
            if (
                kind == '"'
                and folder_of(Path(name)) == HOST_INTERFACE
                and base not in HOST_INTERFACE_USERS + (HOST_INTERFACE,)
            ):
                faults.append(f"{rel}: only plugin/ and host/ include the host interface {name}")
                continue
            if uses is None:
                continue
            if kind == "<":
                if name.lower() == "windows.h" and folder in CORE:
                    faults.append(f"{rel}: the core never includes <windows.h>")
                continue
            target = folder_of(Path(name))
            if target.split("/")[0] in TEST_FOLDERS:
                faults.append(f"{rel}: a product file includes the test header {name}")
            elif target not in uses and (str(rel), name) not in EXCEPTIONS:
                faults.append(f"{rel}: {folder} may not include {name}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
