#!/usr/bin/env bash
# Debian (bookworm) packages for the Windows cross-build and its checks under wine.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bash "$ROOT/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 xvfb xauth \
     dpkg-dev cmake ninja-build ccache xz-utils patch python3 nsis
