#!/usr/bin/env python3
"""Fails when a C or C++ file includes a file that its layer may not include.

    check_layering.py --source DIR --compile-commands FILE [--table FILE]

Every include of every C and C++ file under the source folder, quoted or in
angle brackets, is resolved as the compiler resolves it: a quoted one first
beside the including file, then (both kinds) in the include roots of the
compile commands (the roots of the file itself when it is compiled, else the
roots of every compiled file). The file found must lie in a folder that the
including file's layer may include (see layers.txt). Includes that resolve to
nothing in the tree (system and library headers) are not checked. An include
root that is a folder of the sources (rather than a view folder of a build
tree) is a fault of its own: it would let every file of the target include
whatever that folder holds. Prints one line per fault and exits 1 when there
is any; exits 0 otherwise.
"""
import argparse
import json
import os
import re
import shlex
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


class Layer:
    def __init__(self, folders, allowed, line):
        self.folders = folders  # folder prefixes, possibly ending in "/*"
        self.allowed = allowed  # folder or file prefixes, "self" or "*"
        self.line = line


def read_table(path):
    layers = []
    with open(path, encoding="utf-8") as table:
        for number, text in enumerate(table, 1):
            text = text.split("#", 1)[0].strip()
            if not text:
                continue
            if "->" not in text:
                raise SystemExit(f"{path}:{number}: a row needs '->'")
            left, right = text.split("->", 1)
            if not left.split():
                raise SystemExit(f"{path}:{number}: a row needs a folder")
            layers.append(Layer(left.split(), right.split(), number))
    return layers


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer_of(path, layers):
    """The row whose folder is the longest match, and the folder matched
    (for "x/*" rows: the subfolder of x that holds the file)."""
    best, best_folder = None, None
    for layer in layers:
        for folder in layer.folders:
            if folder.endswith("/*"):
                base = folder[:-2]
                if not path.startswith(base + "/"):
                    continue
                rest = path[len(base) + 1:]
                if "/" not in rest:
                    continue  # a file directly in x/ belongs to no subfolder
                matched = base + "/" + rest.split("/", 1)[0]
            elif under(path, folder):
                matched = folder
            else:
                continue
            if best_folder is None or len(matched) > len(best_folder):
                best, best_folder = layer, matched
    return best, best_folder


def allowed(target, layer, own_folder):
    for entry in layer.allowed:
        if entry == "*":
            return True
        if entry == "self":
            entry = own_folder
        if under(target, entry):
            return True
    return False


def include_roots(compile_commands):
    """Per compiled file (real path), its include roots in order."""
    with open(compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    roots = {}
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        found = []
        i = 0
        while i < len(args):
            arg = args[i]
            for flag in ("-I", "-isystem", "-iquote"):
                if arg == flag and i + 1 < len(args):
                    found.append(args[i + 1])
                    i += 1
                    break
                if arg.startswith(flag) and len(arg) > len(flag):
                    found.append(arg[len(flag):])
                    break
            i += 1
        directory = entry.get("directory", ".")
        found = [os.path.normpath(os.path.join(directory, r)) for r in found]
        roots[os.path.realpath(os.path.join(directory, entry["file"]))] = found
    return roots


def source_files(source):
    for folder, subfolders, files in os.walk(source):
        # Build trees and hidden folders hold no sources of the tree.
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".") and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def resolve(name, includer, own_roots, all_roots, quoted=True):
    beside = os.path.join(os.path.dirname(includer), name)
    if quoted and os.path.isfile(beside):
        return os.path.realpath(beside)
    for root in own_roots if own_roots is not None else all_roots:
        candidate = os.path.join(root, name)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def in_build_tree(path, source):
    """True when a folder between the source's top and path holds a
    CMakeCache.txt (a build tree inside the sources)."""
    folder = path
    while under(folder, source) and folder != source:
        if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            return True
        folder = os.path.dirname(folder)
    return False


def source_roots(roots, source):
    """Include roots that are folders of the sources, with a file that is
    compiled with each."""
    found = {}
    for compiled, file_roots in sorted(roots.items()):
        for root in map(os.path.realpath, file_roots):
            if root in found or not under(root, source) or in_build_tree(root, source):
                continue
            found[root] = compiled
    return found


def check(source, compile_commands, table):
    source = os.path.realpath(source)
    layers = read_table(table)
    roots = include_roots(compile_commands)
    all_roots = []
    for file_roots in roots.values():
        for root in file_roots:
            if root not in all_roots:
                all_roots.append(root)

    problems = []
    for root, compiled in source_roots(roots, source).items():
        problems.append(
            f"{os.path.relpath(root, source) or '.'}: a folder of the sources is an include root "
            f"(of {os.path.relpath(compiled, source)}); publish its headers through a view folder instead")
    for path in source_files(source):
        real = os.path.realpath(path)
        relative = os.path.relpath(real, source)
        layer, own_folder = layer_of(relative, layers)
        if layer is None:
            problems.append(f"{relative}: in no layer of {os.path.basename(table)}")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            quoted = match.group(1) is not None
            name = match.group(1) if quoted else match.group(2)
            target = resolve(name, real, roots.get(real), all_roots, quoted)
            if target is None or not under(target, source):
                continue
            target_relative = os.path.relpath(target, source)
            if not allowed(target_relative, layer, own_folder):
                shown = f'"{name}"' if quoted else f"<{name}>"
                problems.append(
                    f"{relative}:{number}: includes {shown} ({target_relative}), but "
                    f"{own_folder} may include only {' '.join(layer.allowed)} "
                    f"({os.path.basename(table)}:{layer.line})")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--table", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.txt"))
    args = parser.parse_args()
    problems = check(args.source, args.compile_commands, args.table)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} fault(s) against the layer table", file=sys.stderr)
        return 1
    print("every include keeps to the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
