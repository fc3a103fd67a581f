#!/usr/bin/env bash
# Installs the Debian packages the Linux build and tests need. Idempotent: skips apt when all are present.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkgconf ccache xz-utils
      libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
      libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
      libgtest-dev libbenchmark-dev xvfb xauth
      libsoxr-dev libebur128-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
