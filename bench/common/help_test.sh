#!/bin/sh
# help_test.sh <benchmark>: runs it with --help in an empty folder; it must
# print its usage, end with status 0 and leave the folder empty (an option is
# never taken for an output folder, and no benchmark runs).
dir=$(mktemp -d) || exit 1
cd "$dir" || exit 1
out=$("$1" --help 2>&1)
status=$?
created=$(ls -A)
cd / && rm -rf "$dir"
printf '%s\n' "$out"
[ "$status" -eq 0 ] && printf '%s\n' "$out" | grep -q "^usage: " && [ -z "$created" ]
