#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# A no-op when they are all present already. When another installation holds
# the package manager's lock, it waits for it (up to LOCK_WAIT seconds)
# instead of failing; packages left half-configured by an interrupted
# installation are configured first.
set -euo pipefail

LOCK_WAIT=${LOCK_WAIT:-600}

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libx264-dev libmp3lame-dev libass-dev
  libsdl2-dev libx11-dev libxext-dev libxtst-dev libgtk-3-dev libfontconfig-dev
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev libjpeg-dev libtiff-dev
  libpugixml-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libxxhash-dev
  fonts-liberation2 fonts-dejavu-core fonts-nanum fonts-ipafont-gothic fontconfig
  xvfb xauth xdotool ccache lld
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# dpkg's view of each package, from one dpkg-query for all of them (packages
# it does not know are not listed): installed (usable; triggers that are still
# pending do not change that), broken (unpacked or half-configured by an
# interrupted installation) or missing.
states() {
  missing=()
  broken=()
  local -A status=()
  local name text
  while read -r name text; do
    status[${name%%:*}]=$text
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
  for p in "${PACKAGES[@]}"; do
    case "${status[$p]:-}" in
      "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
      *" unpacked" | *" half-configured" | *" half-installed") broken+=("$p") ;;
      *) missing+=("$p") ;;
    esac
  done
}

# dpkg has no lock time-out of its own: retry while another installation
# holds the lock.
configure_pending() {
  local waited=0 out
  while ! out=$($SUDO dpkg --configure -a 2>&1); do
    if ! grep -qi "lock" <<<"$out" || [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "$out" >&2
      return 1
    fi
    echo "install-deps: waiting for another installation to finish" >&2
    sleep 5
    waited=$((waited + 5))
  done
}

APT=(env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$LOCK_WAIT")

states
if [ ${#broken[@]} -ne 0 ]; then
  echo "install-deps: configuring the unfinished packages ${broken[*]}"
  configure_pending
  states
fi

if [ ${#missing[@]} -eq 0 ] && [ ${#broken[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]} ${broken[*]}"
$SUDO "${APT[@]}" update -q
$SUDO "${APT[@]}" install -y -q --no-install-recommends "${missing[@]}" "${broken[@]}"
