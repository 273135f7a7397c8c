#!/usr/bin/env bash
# Works the demonstration dialog as a user would, on an X display (run under
# xvfb-run): clicks into the caption, types and pastes, checks a box and the
# eye, opens the desktop's file chooser and picks a file in it by typing its
# path, then presses OK. The program prints what the dialog held and how many
# key-coloured pixels the screen showed.
# Usage: toolkit_demo_xvfb.sh <toolkit_demo> <screenshot.png>
set -euo pipefail
demo=$1
shot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
export NO_AT_BRIDGE=1 GTK_A11Y=none VISTREL_BACKEND=sdl2
chosen="$work/holiday clip.mp4"
: > "$chosen"

"$demo" "$work/positions" "$shot" > "$work/out" 2> "$work/err" &
pid=$!
for _ in $(seq 200); do [ -s "$work/positions" ] && break; sleep 0.05; done
[ -s "$work/positions" ] || { echo "the dialog never showed"; cat "$work/err"; exit 1; }
# shellcheck disable=SC1091
. "$work/positions"

click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }
click "$CAPTION_X" "$CAPTION_Y"
xdotool type --delay 30 "Typed "
xdotool key ctrl+v
click "$BOLD_X" "$BOLD_Y"
click "$EYE_X" "$EYE_Y"
click "$OPEN_X" "$OPEN_Y"
# The chooser: type the file's path into its location field.
chooser=$(timeout 30 xdotool search --sync --onlyvisible --name "Open File" | head -n 1)
# A window found by name may not be mapped yet on a loaded machine, and focus
# on an unmapped window is an X error: try again until it takes.
focused=
for _ in $(seq 50); do
  xdotool windowfocus --sync "$chooser" 2>/dev/null && { focused=1; break; }
  sleep 0.2
done
[ -n "$focused" ] || { echo "the chooser never took the focus"; exit 1; }
sleep 0.5
xdotool key --window "$chooser" ctrl+l
sleep 0.3
xdotool type --window "$chooser" --delay 20 "$chosen"
sleep 0.3
xdotool key --window "$chooser" Return
# The dialog has the file once the program says so (a loaded machine is slow).
for _ in $(seq 300); do [ -s "$work/positions.chosen" ] && break; sleep 0.1; done
[ -s "$work/positions.chosen" ] || { echo "the chooser never answered"; cat "$work/err"; exit 1; }
sleep 0.3
click "$OK_X" "$OK_Y"
status=0
wait "$pid" || status=$?
pid=
cat "$work/out"
[ "$status" -eq 0 ] || { echo "the dialog did not end with OK ($status)"; cat "$work/err"; exit 1; }
grep -qx "caption=Typed from the clipboard" "$work/out" || { echo "typing or the paste did not arrive"; exit 1; }
grep -qx "bold=1" "$work/out" || { echo "the check box did not take the click"; exit 1; }
grep -qx "eye=1" "$work/out" || { echo "the eye did not take the click"; exit 1; }
grep -qx "file=$chosen" "$work/out" || { echo "the file chooser did not return the file"; exit 1; }
grep -qx "magenta=0" "$work/out" || { echo "key-coloured pixels on the screen"; exit 1; }
echo "toolkit demo: all checks passed"
