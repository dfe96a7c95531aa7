#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build with CPack and runs lintian on it:
# no error and no warning may be left (informational tags are shown, not
# counted). Only the package build (Release, prefix /usr: the release
# preset) makes a package meant for Debian's rules; other builds are skipped.
# Usage: lintian.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when lintian or
# CPack is missing, or for another kind of build.
set -euo pipefail
build=$1
. "$(dirname "$0")/lib.sh"

for tool in lintian cpack; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian: apt-get install lintian cmake)"
    exit 77
  fi
done
if ! is_package_build "$build"; then
  echo "SKIP: not a package build (this one: $(cache_value "$build" CMAKE_BUILD_TYPE)," \
       "prefix $(cache_value "$build" CMAKE_INSTALL_PREFIX)); the release preset makes one"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-lintian.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  echo "FAIL: cpack -G DEB failed"
  cat "$tmp/cpack.log"
  exit 1
fi

# lintian's own exit status depends on its version's defaults; the tags it
# prints are what counts. Its profile is Debian's whatever the host is.
rc=0
lintian --profile debian --display-level '>=pedantic' --tag-display-limit 0 \
  "$tmp"/out/*.deb >"$tmp/tags" 2>"$tmp/lintian.err" || rc=$?
cat "$tmp/tags"
if grep -q '^[EW]: ' "$tmp/tags"; then
  echo "FAIL: lintian reports errors or warnings"
  exit 1
fi
if [ "$rc" -ne 0 ] && [ ! -s "$tmp/tags" ]; then
  echo "FAIL: lintian ended with status $rc:"
  cat "$tmp/lintian.err"
  exit 1
fi
echo "ok: lintian finds no error and no warning in $(basename "$tmp"/out/*.deb)"
