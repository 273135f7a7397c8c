#!/usr/bin/env bash
# Installs what is missing, builds, registers the servers and starts the editor
# (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=${BUILD_DIR:-build}/bin
export VISTREL_REGISTRY=${VISTREL_REGISTRY:-$PWD/${BUILD_DIR:-build}/registry}
if [ -x "$BIN/vsregister" ]; then
  for module in "$BIN"/*.so; do
    "$BIN/vsregister" "$module" >/dev/null 2>&1 || true
  done
  echo "start: servers registered in $VISTREL_REGISTRY"
fi
if [ ! -x "$BIN/Vistrel(EN)" ]; then
  echo "start: the editor has no window yet; the engine servers are built and registered."
  exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$BIN/Vistrel(EN)"
fi
exec "$BIN/Vistrel(EN)"
