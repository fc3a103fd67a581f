#!/usr/bin/env bash
# Checks the Linux downloads as a user gets them: the .deb installed into a scratch root (dpkg -x),
# its fields and Depends against the modules' real library needs, brasswick-host check on the
# installed copy, lintian when it is installed; the .tar.gz unpacked and installed by its script into
# a scratch home, checked, and uninstalled. Ends with "N passed, N failed".
# Usage: check-packages.sh PACKAGE_DIR BRASSWICK_HOST
set -uo pipefail
PKGS=$(cd "${1:?usage: check-packages.sh PACKAGE_DIR BRASSWICK_HOST}" && pwd)
HOST=${2:?usage: check-packages.sh PACKAGE_DIR BRASSWICK_HOST}
DEB=$(ls "$PKGS"/brasswick-vst3_*_amd64.deb 2>/dev/null | head -n 1)
TARBALL=$(ls "$PKGS"/Brasswick-*-linux-x64.tar.gz 2>/dev/null | head -n 1)
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

passed=0 failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }

host_check() { # LABEL BUNDLE
  local out status summary
  out=$("$HOST" check "$2" 2>&1); status=$?
  summary=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
  if [ $status -eq 0 ] && grep -qE '^[1-9][0-9]* passed, 0 failed' <<< "$summary"; then
    pass "$1: brasswick-host check: $summary"
  else
    echo "$out" | grep -E '^FAIL' | sed 's/^/  /'
    fail "$1: brasswick-host check (exit $status): ${summary:-no summary}"
  fi
}

# ---- .deb --------------------------------------------------------------------------------------
if [ -z "$DEB" ]; then
  fail "no brasswick-vst3_*_amd64.deb in $PKGS"
  finish
fi
field() { dpkg-deb -f "$DEB" "$1"; }
version=$(field Version)
if [ "$(field Package)" = brasswick-vst3 ] && [ "$(field Architecture)" = amd64 ] && [ -n "$version" ] \
   && [ "$(basename "$DEB")" = "brasswick-vst3_${version}_amd64.deb" ]; then
  pass "$(basename "$DEB"): package brasswick-vst3 $version for amd64"
else
  fail "package fields: $(dpkg-deb -f "$DEB" Package Version Architecture | tr '\n' ' ')"
fi

# Nothing but the two bundles and the package's documents.
strays=$(dpkg-deb -c "$DEB" | awk '{print $NF}' | sed 's|^\./|/|' \
         | grep -vE '^/$|^/usr/$|^/usr/lib/$|^/usr/share/$|^/usr/share/doc/$|^/usr/lib/vst3/$|^/usr/lib/lv2/$' \
         | grep -vE '^/usr/lib/vst3/Brasswick\.vst3/|^/usr/lib/lv2/Brasswick\.lv2/|^/usr/share/doc/brasswick-vst3/')
if [ -z "$strays" ]; then
  pass "the package holds only Brasswick.vst3, Brasswick.lv2 and its documents"
else
  fail "unexpected files in the package: $(echo $strays)"
fi

ROOTFS="$SCRATCH/root"
dpkg -x "$DEB" "$ROOTFS"
VST3="$ROOTFS/usr/lib/vst3/Brasswick.vst3"
LV2="$ROOTFS/usr/lib/lv2/Brasswick.lv2"
if [ -f "$VST3/Contents/x86_64-linux/Brasswick.so" ] && [ -f "$LV2/manifest.ttl" ] && [ -f "$LV2/dsp.ttl" ] \
   && ls "$LV2"/*.so >/dev/null 2>&1; then
  pass "dpkg -x puts the bundles in /usr/lib/vst3/Brasswick.vst3 and /usr/lib/lv2/Brasswick.lv2"
else
  fail "installed layout: $(cd "$ROOTFS" && find . -maxdepth 4 | sort | tr '\n' ' ')"
fi

# Depends, checked independently of dpkg-shlibdeps: every library a module needs comes from a
# package the Depends line names.
depends=$(field Depends)
echo "  Depends: $depends"
# Package names in Depends, alternatives included.
depends_names=" $(echo "$depends" | tr ',|' '\n\n' | sed -E 's/^ *([^ (]+).*/\1/' | tr '\n' ' ')"
owner_of() { # LIBRARY: the package that ships it (the dpkg database may record /lib or /usr/lib)
  local path real p
  path=$(ldconfig -p | awk -v l="$1" '$1 == l && /x86-64/ {print $NF; exit}')
  [ -n "$path" ] || return 0
  real=$(readlink -f "$path")
  for p in "$path" "$real" "${real#/usr}" "/usr${path#/usr}"; do
    dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1 && return 0
  done
}
missing=()
while read -r lib; do
  [ -n "$lib" ] || continue
  owner=$(owner_of "$lib")
  case "$depends_names" in *" ${owner:-?} "*) ;; *) missing+=("$lib(${owner:-no package found})") ;; esac
done < <(find "$ROOTFS/usr/lib" -name '*.so' -exec readelf -d {} + | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
if [ ${#missing[@]} -eq 0 ] && [ -n "$depends" ]; then
  pass "Depends covers every shared library the modules need"
else
  fail "Depends lacks: ${missing[*]:-(empty Depends)}"
fi

host_check ".deb, installed" "$VST3"

# lintian is optional here; its findings are printed, and only errors fail.
if command -v lintian >/dev/null; then
  lint=$(lintian --allow-root --tag-display-limit 0 --display-info "$DEB" 2>&1); lint_status=$?
  echo "$lint" | sed 's/^/  lintian: /'
  if grep -q '^E: ' <<< "$lint"; then
    fail "lintian reports errors"
  elif [ $lint_status -ne 0 ] && [ -z "$lint" ]; then
    fail "lintian failed to run (exit $lint_status)"
  else
    pass "lintian: no errors ($(echo "$lint" | grep -c '^W: ') warnings)"
  fi
else
  echo "  (lintian not installed: skipped)"
fi

# ---- .tar.gz -----------------------------------------------------------------------------------
if [ -z "$TARBALL" ]; then
  fail "no Brasswick-*-linux-x64.tar.gz in $PKGS"
  finish
fi
mkdir -p "$SCRATCH/unpack" "$SCRATCH/home"
tar -C "$SCRATCH/unpack" -xzf "$TARBALL"
TOP="$SCRATCH/unpack/$(basename "$TARBALL" .tar.gz)"
if [ -x "$TOP/install.sh" ] && [ -d "$TOP/Brasswick.vst3" ] && [ -d "$TOP/Brasswick.lv2" ] \
   && [ -f "$TOP/INSTALL.txt" ] && grep -q 'Open Font License' "$TOP/FONT-LICENCES.txt"; then
  pass "archive holds Brasswick.vst3, Brasswick.lv2, install.sh, INSTALL.txt and the font licences"
else
  fail "archive layout: $(cd "$SCRATCH/unpack" && find . -maxdepth 2 | sort | tr '\n' ' ')"
fi

if HOME="$SCRATCH/home" "$TOP/install.sh" >/dev/null \
   && [ -d "$SCRATCH/home/.vst3/Brasswick.vst3" ] && [ -f "$SCRATCH/home/.lv2/Brasswick.lv2/manifest.ttl" ]; then
  pass "install.sh installs into ~/.vst3 and ~/.lv2"
  host_check "archive, installed for the user" "$SCRATCH/home/.vst3/Brasswick.vst3"
else
  fail "install.sh into a scratch home"
fi
HOME="$SCRATCH/home" "$TOP/install.sh" --uninstall >/dev/null
left=$(find "$SCRATCH/home" -mindepth 2 | sed "s|$SCRATCH/home/||")
if [ -z "$left" ]; then
  pass "install.sh --uninstall removes both bundles"
else
  fail "left after uninstall: $(echo $left)"
fi

finish
