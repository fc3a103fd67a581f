#!/usr/bin/env bash
# Installs Debian packages, only those missing (or at another version than pinned).
# Without arguments: what the Linux build and tests need. With arguments: NAME or NAME=VERSION each.
set -euo pipefail
if [ $# -gt 0 ]; then
  PKGS=("$@")
else
  PKGS=(cmake ninja-build g++ pkgconf ccache xz-utils
        libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
        libx11-dev libxext-dev libxdamage-dev libxrandr-dev libxinerama-dev libxcursor-dev
        libgtest-dev libbenchmark-dev xvfb xauth
        python3-numpy python3-scipy python3-matplotlib
        dpkg-dev lilv-utils patch)
fi
missing=()
for p in "${PKGS[@]}"; do
  name=${p%%=*}
  if [ "$name" = "$p" ]; then
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  else
    [ "$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)" = "${p#*=}" ] || missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
