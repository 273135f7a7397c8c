#!/bin/sh
# Runs a command on an X server of its own, as xvfb-run does, for tests that
# run side by side: Xvfb picks a free display number itself (-displayfd), so
# two tests started at once never race for one, and the server only listens
# on its local socket, with a cookie of its own.
# usage: own_display.sh <screen WxHxD> <command> [args...]
set -u
screen=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads every cookie of its file whatever display it names.
: >"$dir/server-auth" && : >"$dir/client-auth" || exit 1
xauth -q -f "$dir/server-auth" add :0 . "$cookie" || exit 1
mkfifo "$dir/ready" || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$dir/server-auth" 3>"$dir/ready" 2>"$dir/server.log" &
server_pid=$!
# The display number comes once the server answers; nothing (end of file)
# when it could not start.
read -r display <"$dir/ready"
if [ -z "$display" ]; then
  echo "own_display: Xvfb did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
export DISPLAY=":$display" XAUTHORITY="$dir/client-auth"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || exit 1
"$@"
status=$?
exit $status
