#!/usr/bin/env python3
"""Checks that every source folder includes only the headers it may use.

Usage: check_layers.py SOURCE_ROOT LAYERS_FILE

LAYERS_FILE (written by CMake at configure time) has one line per folder library:
"<folder> <allowed folder>...", the allowed folders being the folder itself and those of every
library it links, directly or through others. An #include "a/b/c.h" from a file of <folder>
names the folder "a/b"; a folder that is not allowed is an upward (or sideways) include, and
this check fails naming the file, the line and what the folder may use.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main() -> int:
    root, layers_file = sys.argv[1], sys.argv[2]
    layers = {}
    with open(layers_file, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words:
                layers[words[0]] = set(words[1:])
    problems = []
    for folder, allowed in sorted(layers.items()):
        path = os.path.join(root, folder)
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m or "/" not in m.group(1):
                        continue
                    target = os.path.dirname(m.group(1))
                    if target in layers and target not in allowed:
                        problems.append(f"{folder}/{name}:{number}: includes \"{m.group(1)}\", but "
                                        f"{folder} may use only: {' '.join(sorted(allowed))}")
    for p in problems:
        print(p)
    print(f"layer check: {len(layers)} folders, {len(problems)} upward includes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
