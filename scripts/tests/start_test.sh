#!/usr/bin/env bash
# scripts/start.sh with the real program folder and registration tool (the
# package and build tools stood in for): it registers the servers, and when
# registration fails it says so and ends with a non-zero status.
# usage: start_test.sh <source folder> <build folder>
set -uo pipefail
SOURCE=$1
BUILD=$2
. "$(dirname "$0")/stub_tools.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
make_stubs "$WORK/stubs"
unset DISPLAY

out=$(BUILD_DIR=$BUILD VISTREL_REGISTRY=$WORK/registry bash "$SOURCE/scripts/start.sh" 2>&1)
status=$?
check "a working build starts" [ "$status" -eq 0 ]
check "with its servers registered" grep -q "servers registered" <<<"$out"
check "into the registry named" grep -qi "Vidrune.TimelineEditor" "$WORK/registry"
check "then starts the editor under Xvfb" grep -q "xvfb-run.*Vistrel(EN)" "$STUBS/calls"
: >"$STUBS/calls"

printf 'not a registry file\n' >"$WORK/reg.bad"
out=$(BUILD_DIR=$BUILD VISTREL_REGISTRY=$WORK/reg.bad bash "$SOURCE/scripts/start.sh" 2>&1)
status=$?
check "a failed registration stops the start" [ "$status" -ne 0 ]
check "saying so" grep -q "registering the servers.*failed" <<<"$out"
check "with the tool's reason" grep -q "damaged" <<<"$out"
check "and never claims success" bash -c '! grep -q "servers registered" <<<"$0"' "$out"
check "nor starts the editor" bash -c '! grep -q "xvfb-run" "$0"' "$STUBS/calls"

exit $((failures != 0))
