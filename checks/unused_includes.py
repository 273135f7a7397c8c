#!/usr/bin/env python3
"""Finds and removes the includes our own sources do not use.

For each translation unit of the given folders (from the build's
compile_commands.json), include-what-you-use names the includes of the
source and of its own header that nothing of the file uses. Each one is then
taken out in turn and the unit compiled (syntax only): a removal that does
not compile is put back, since the file uses something the header brings in
(the include stays until the file includes what it uses directly). Headers
of others (the standard library, SDL, FFmpeg) are never touched; only files
below the given folders are edited. A file that loses an include gets the
standard headers include-what-you-use says it uses directly, since the one
taken out may have brought them in (a header of ours that included
<cstdint>); when those do not compile, the file is left as it was. Other
units that include an edited header are checked by the build that follows.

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
ADD_HEADER = re.compile(r"^(\S+) should add these lines:$")
# A standard library header: angle brackets, no folder, no ".h".
ADD_STANDARD = re.compile(r"^(#include <[a-z_]+>)")


def iwyu_findings(entry):
    """({path: [(line number, include text)]} that include-what-you-use would
    remove, {path: [include text]} of the standard headers it would add)."""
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
    removals, additions, current, adding = {}, {}, None, False
    for line in run.stderr.splitlines():
        header = REMOVE_HEADER.match(line) or ADD_HEADER.match(line)
        if header:
            current = os.path.realpath(os.path.join(entry["directory"], header.group(1)))
            adding = header.re is ADD_HEADER
            (additions if adding else removals).setdefault(current, [])
            continue
        if not line.strip():
            current = None
            continue
        if not current:
            continue
        if adding:
            standard = ADD_STANDARD.match(line)
            if standard:
                additions[current].append(standard.group(1))
            continue
        removal = REMOVE_LINE.match(line)
        if removal:
            removals[current].append((int(removal.group(2)), removal.group(1)))
    return removals, additions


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


def add_standard(paths, includes):
    """Puts the standard headers in among the file's standard includes, in
    order (without any: before its first include, or after `#pragma once`);
    the lines added."""
    with open(paths[0], encoding="utf-8") as f:
        text = f.readlines()
    present = {line.strip() for line in text}
    missing = sorted({i for i in includes if i not in present})
    if not missing:
        return []
    block = [i + "\n" for i in missing]
    standard = [n for n, line in enumerate(text) if ADD_STANDARD.match(line)]
    if standard:
        # The run of standard includes that holds the last one, kept sorted.
        end = standard[-1] + 1
        start = end - 1
        while start > 0 and ADD_STANDARD.match(text[start - 1]):
            start -= 1
        text[start:end] = sorted(text[start:end] + block)
    else:
        first = next((n for n, line in enumerate(text) if line.startswith("#include")), None)
        if first is not None:
            text[first:first] = block + ["\n"]
        else:
            at = next((n + 1 for n, line in enumerate(text) if line.startswith("#pragma once")), 0)
            text[at:at] = block
    for path in paths:
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(text)
    return missing


def squeeze_blank_lines(paths):
    """Folds the double blank lines a removal leaves between include groups."""
    with open(paths[0], encoding="utf-8") as f:
        text = f.readlines()
    # Only among the includes and the blank line after them.
    last = max((n for n, line in enumerate(text) if line.startswith("#include")), default=-1) + 2
    folded = [line for n, line in enumerate(text)
              if not (n <= last and line.strip() == "" and n > 0 and text[n - 1].strip() == "")]
    if folded != text:
        for path in paths:
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(folded)


def try_removals(entry, findings, wanted, dry_run):
    """Takes out each removal of the files `wanted` picks that keeps the unit
    compiling; a file that loses an include gets the standard headers that
    include-what-you-use says it uses directly, since the one removed may
    have brought them in. The lines taken out."""
    removals, additions = findings
    taken = []
    for path, lines in removals.items():
        paths = wanted(path)
        if not paths:
            continue
        before = len(taken)
        with open(paths[0], encoding="utf-8") as f:
            original = f.read()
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
        if len(taken) == before or dry_run:
            continue
        added = add_standard(paths, additions.get(path, []))
        squeeze_blank_lines(paths)
        if added and not compiles(entry):
            for p in paths:
                with open(p, "w", encoding="utf-8") as f:
                    f.write(original)
            del taken[before:]
            print(f"{os.path.relpath(paths[-1])}: left as it was (the standard headers it uses do not compile)", flush=True)
        elif added:
            print(f"{os.path.relpath(paths[-1])}: + {', '.join(added)}", flush=True)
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
        findings = iwyu_findings(entry)
        return findings, try_removals(entry, findings, own_source(entry), options.dry_run)

    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        found = list(pool.map(unit, entries))
    removed = [line for _, taken in found for line in taken]
    for entry, (findings, _) in zip(entries, found):
        removed += try_removals(entry, findings, our_header, options.dry_run)
    print(f"{len(removed)} includes {'unused' if options.dry_run else 'removed'} in {len(entries)} units",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
