#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export VISTREL_BACKEND=${VISTREL_BACKEND:-headless}
# The tests on a real display come after the others, one per core and at
# most four at once: each works a whole editor on an X server of its own,
# and among tests that compile, encode or decode they would be starved of time.
status=0
xvfb_jobs=$(nproc)
[ "$xvfb_jobs" -gt 4 ] && xvfb_jobs=4
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" -LE '^xvfb$' ${CTEST_ARGS:-} || status=$?
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$xvfb_jobs" -L '^xvfb$' ${CTEST_ARGS:-} || status=$?
exit "$status"
