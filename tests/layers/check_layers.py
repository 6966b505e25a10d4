#!/usr/bin/env python3
"""The include map between the folders of the program, computed from the
sources: fails on a circle of includes between files, and on an include
from a folder to one above it. Prints the map.

Usage: check_layers.py SOURCE_DIR
"""
import os
import re
import sys

# From the bottom up: a folder may include its own files and those of the
# folders before it.
LAYERS = ["tools", "text", "host", "screen", "failure", "files", "convert", "run", "inspect"]
# The one include upward, named in the README's layout table: the string
# helpers' FileExists asks the DOS file services.
ALLOWED_UPWARD = {
    ("text/string_helpers.h", "host/dos_files.h"),
    ("text/string_helpers.cc", "host/dos_files.h"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def is_test(path):
    # Tests and their helpers stand above everything they test.
    return "test" in os.path.basename(path) or path.startswith("tests/")


def main(root):
    files = {}
    for folder in LAYERS + ["tests", "bench", "fuzz", "docs"]:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cc", ".c")):
                    path = os.path.relpath(os.path.join(base, name), root)
                    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                        files[path] = [i for i in INCLUDE.findall(f.read())
                                       if os.path.exists(os.path.join(root, i))]
    failures = []
    edges = {}
    for path, includes in sorted(files.items()):
        here = path.split("/")[0]
        for inc in includes:
            there = inc.split("/")[0]
            if here == there:
                continue
            if not is_test(path):
                edges[(here, there)] = edges.get((here, there), 0) + 1
            if is_test(path) or here not in LAYERS:
                continue
            if is_test(inc):
                failures.append(f"{path} includes the test helper {inc}")
            elif there not in LAYERS or LAYERS.index(there) > LAYERS.index(here):
                if (path, inc) not in ALLOWED_UPWARD:
                    failures.append(f"{path} includes {inc}, above it")

    # Circles between files, by a depth-first walk.
    state = {}
    def walk(path, stack):
        state[path] = "open"
        stack.append(path)
        for inc in files.get(path, []):
            if state.get(inc) == "open":
                failures.append("circle: " + " -> ".join(stack[stack.index(inc):] + [inc]))
            elif inc not in state:
                walk(inc, stack)
        stack.pop()
        state[path] = "done"
    sys.setrecursionlimit(10000)
    for path in sorted(files):
        if path not in state:
            walk(path, [])

    print("include map (folder -> folders it includes, files of the program only):")
    for here in LAYERS + ["bench", "fuzz", "docs"]:
        targets = [f"{there} ({n})" for (h, there), n in sorted(edges.items()) if h == here]
        if targets:
            print(f"  {here} -> {', '.join(targets)}")
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        return 1
    print("layers passed: no circle, no include upward")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_layers.py SOURCE_DIR (the top of the source tree)")
    sys.exit(main(sys.argv[1]))
