#!/usr/bin/env python3
"""Finds and removes the includes our own sources do not use.

For each translation unit of the given folders (from the build's
compile_commands.json), include-what-you-use names the includes of the
source and of its own header that nothing of the file uses. Each one is then
taken out in turn and the unit compiled (syntax only): a removal that does
not compile is put back, since the file uses something the header brings in
(the include stays until the file includes what it uses directly). Headers
of others (the standard library, SDL, FFmpeg) are never touched; only files
below the given folders are edited. Other units that include an edited
header are checked by the build that follows.

  checks/unused_includes.py BUILD_DIR FOLDER... [--dry-run] [--jobs N]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

REMOVE_HEADER = re.compile(r"^(\S+) should remove these lines:$")
REMOVE_LINE = re.compile(r"^- (#include [<\"][^>\"]+[>\"]).*// lines (\d+)-(\d+)$")


def iwyu_removals(entry):
    """{path: [(line number, include text)]} that include-what-you-use would remove."""
    args = shlex.split(entry["command"])
    # The compiler and its output; the flags go to include-what-you-use.
    flags = [a for a in args[1:] if a not in ("-Werror",)]
    if "-o" in flags:
        at = flags.index("-o")
        del flags[at:at + 2]
    if "-c" in flags:
        flags.remove("-c")
    command = ["include-what-you-use", "-Xiwyu", "--no_fwd_decls", "-Wno-everything"] + flags
    run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    removals, current = {}, None
    for line in run.stderr.splitlines():
        header = REMOVE_HEADER.match(line)
        if header:
            current = os.path.realpath(os.path.join(entry["directory"], header.group(1)))
            removals.setdefault(current, [])
            continue
        if not line.strip():
            current = None
            continue
        removal = REMOVE_LINE.match(line)
        if current and removal:
            removals[current].append((int(removal.group(2)), removal.group(1)))
    return removals


def compiles(entry):
    args = shlex.split(entry["command"])
    if "-o" in args:
        at = args.index("-o")
        del args[at:at + 2]
    args.append("-fsyntax-only")
    return subprocess.run(args, cwd=entry["directory"], capture_output=True).returncode == 0


def sources_of(path, build, headers):
    """The files to edit for a path the compiler read: the source itself, or a
    header the build copied below BUILD/include/TARGET/ and its source."""
    copies = os.path.join(os.path.realpath(build), "include") + os.sep
    if not path.startswith(copies):
        return [path]
    relative = path[len(copies):].split(os.sep, 1)[-1]
    source = headers.get(relative)
    return [path, source] if source else []


def remove(paths, number, line):
    """Takes line `number` out of each file when it is `line` in all of them."""
    texts = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            texts.append(f.readlines())
        if number > len(texts[-1]) or texts[-1][number - 1] != line:
            return False
    for path, text in zip(paths, texts):
        del text[number - 1]
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(text)
    return True


def restore(paths, number, line):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.readlines()
        text.insert(number - 1, line)
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(text)


def try_removals(entry, removals, wanted, dry_run):
    """Takes out each removal of the files `wanted` picks that keeps the unit
    compiling; the lines taken out."""
    taken = []
    for path, lines in removals.items():
        paths = wanted(path)
        if not paths:
            continue
        for number, include in sorted(lines, reverse=True):
            with open(paths[0], encoding="utf-8") as f:
                text = f.readlines()
            if number > len(text) or text[number - 1].strip() != include:
                continue
            kept = text[number - 1]
            if not remove(paths, number, kept):
                continue
            ok = compiles(entry)
            if not ok or dry_run:
                restore(paths, number, kept)
            if ok:
                taken.append(f"{os.path.relpath(paths[-1])}: {include}")
                print(taken[-1], flush=True)
    return taken


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--dry-run", action="store_true", help="only list what would go")
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()
    folders = tuple(os.path.realpath(f) + os.sep for f in options.folders)
    with open(os.path.join(options.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f) if os.path.realpath(e["file"]).startswith(folders)]
    # Our headers by their path below an include root ("ui/shell/x.h").
    headers = {}
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith(".h"):
                    parts = os.path.join(root, name).split(os.sep)
                    for cut in range(len(parts)):
                        headers.setdefault(os.sep.join(parts[cut:]), os.path.join(root, name))

    def own_source(entry):
        source = os.path.realpath(entry["file"])
        return lambda path: [path] if path == source else []

    def our_header(path):
        paths = sources_of(path, options.build, headers)
        return paths if paths and paths[-1].endswith(".h") and paths[-1].startswith(folders) else []

    # Each unit's own source is trimmed by its worker, in parallel (no other
    # unit compiles it); the headers, which units share, one unit at a time
    # afterwards.
    def unit(entry):
        removals = iwyu_removals(entry)
        return removals, try_removals(entry, removals, own_source(entry), options.dry_run)

    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        found = list(pool.map(unit, entries))
    removed = [line for _, taken in found for line in taken]
    for entry, (removals, _) in zip(entries, found):
        removed += try_removals(entry, removals, our_header, options.dry_run)
    print(f"{len(removed)} includes {'unused' if options.dry_run else 'removed'} in {len(entries)} units",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
