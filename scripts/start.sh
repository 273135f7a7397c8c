#!/usr/bin/env bash
# Installs what is missing, builds, registers the servers and starts the editor
# (under Xvfb when there is no display). Stops with a non-zero status, saying
# why, when a step fails: the editor never starts on servers that did not
# register.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=${BUILD_DIR:-build}/bin
export VISTREL_REGISTRY=${VISTREL_REGISTRY:-$PWD/${BUILD_DIR:-build}/registry}

# The component servers are the modules of the program folder that register
# themselves; the other shared libraries (the upload library, the process
# hooks) are loaded by name and need no registration.
servers=()
for module in "$BIN"/*.so; do
  if nm -D --defined-only "$module" 2>/dev/null | grep -qw DllRegisterServer; then servers+=("$module"); fi
done
if [ ${#servers[@]} -eq 0 ]; then
  echo "start: no component server in $BIN; the build is incomplete" >&2
  exit 1
fi
if ! "$BIN/vsregister" "${servers[@]}" >/dev/null; then
  echo "start: registering the servers in $VISTREL_REGISTRY failed (see above); the editor is not started" >&2
  exit 1
fi
echo "start: servers registered in $VISTREL_REGISTRY"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$BIN/Vistrel(EN)"
fi
exec "$BIN/Vistrel(EN)"
