#!/usr/bin/env bash
# Drags an item from one list window of the program onto another with the
# real mouse (run under xvfb-run): presses on the item, moves across in
# small steps, releases over the other list. The program photographs the
# screen on the way and prints what arrived.
# Usage: list_drag_xvfb.sh <list_drag_demo> <screenshot.png>
set -euo pipefail
demo=$1
shot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
export VISTREL_BACKEND=sdl2

"$demo" "$work/positions" "$shot" > "$work/out" 2> "$work/err" &
pid=$!
for _ in $(seq 200); do [ -s "$work/positions" ] && break; sleep 0.05; done
[ -s "$work/positions" ] || { echo "the windows never showed"; cat "$work/err"; exit 1; }
# shellcheck disable=SC1091
. "$work/positions"
sleep 0.3
xdotool mousemove --sync "$ITEM_X" "$ITEM_Y"
sleep 0.2
xdotool mousedown 1
sleep 0.2
steps=20
for i in $(seq 1 "$steps"); do
  xdotool mousemove --sync $((ITEM_X + (DROP_X - ITEM_X) * i / steps)) $((ITEM_Y + (DROP_Y - ITEM_Y) * i / steps))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
status=0
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || status=$?
pid=
cat "$work/out"
[ "$status" -eq 0 ] || { echo "the drop did not arrive ($status)"; cat "$work/err"; exit 1; }
grep -qx "dropped=item 1" "$work/out" || { echo "the wrong item arrived"; exit 1; }
grep -qx "source_selected=1" "$work/out" || { echo "the press did not select the item"; exit 1; }
grep -qx "dragging=0" "$work/out" || { echo "the drag did not end"; exit 1; }
pixels=$(sed -n 's/^picture_pixels=//p' "$work/out")
[ "${pixels:-0}" -gt 1000 ] || { echo "the drag picture did not show on the way ($pixels pixels)"; exit 1; }
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
echo "list drag: all checks passed"
