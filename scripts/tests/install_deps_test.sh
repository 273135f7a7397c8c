#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins of dpkg, dpkg-query and apt-get:
# which package states count as installed, how an interrupted installation is
# finished, and waiting for the package manager's lock.
# usage: install_deps_test.sh <source folder>
set -uo pipefail
SOURCE=$1
. "$(dirname "$0")/stub_tools.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

run_case() {  # run_case <name>; sets status, out, calls
  make_stubs "$WORK/$1"
  shift
  for assignment in "$@"; do printf '%s' "${assignment#*=}" >"$STUBS/status/${assignment%%=*}"; done
  echo "${LOCK_BUSY:-0}" >"$STUBS/lock_busy"  # failed tries before another installation frees the lock
  out=$(bash "$SOURCE/scripts/install-deps.sh" 2>&1)
  status=$?
  calls=$(cat "$STUBS/calls")
}

run_case pending "libx264-dev=install ok triggers-pending" "libgtest-dev=install ok triggers-awaited"
check "packages waiting on triggers are installed" [ "$status" -eq 0 ]
check "nothing to install then" grep -q "all packages present" <<<"$out"
check "no package tool runs" [ -z "$calls" ]

run_case interrupted "libass-dev=install ok half-configured" "ffmpeg=install ok unpacked"
check "an interrupted installation is finished" [ "$status" -eq 0 ]
check "by configuring what it left" grep -qx "dpkg --configure -a" <<<"$calls"
check "without installing anything anew" bash -c '! grep -q "apt-get.* install" <<<"$0"' "$calls"

run_case missing "zlib1g-dev=MISSING"
check "a missing package is installed" [ "$status" -eq 0 ]
check "the package lists are updated, waiting for the lock" \
  grep -qx "apt-get -o DPkg::Lock::Timeout=600 update -q" <<<"$calls"
check "the package is installed, waiting for the lock" \
  grep -qx "apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends zlib1g-dev" <<<"$calls"

LOCK_BUSY=2 run_case busy "libass-dev=install ok half-configured"
check "a held lock is waited for" [ "$status" -eq 0 ]
check "and the configuration tried again" [ "$(grep -c "dpkg --configure -a" <<<"$calls")" -eq 3 ]

LOCK_BUSY=1000 LOCK_WAIT=20 run_case held "libass-dev=install ok half-configured"
check "a lock that is never freed ends in failure" [ "$status" -ne 0 ]
check "saying so" grep -q "lock" <<<"$out"

exit $((failures != 0))
