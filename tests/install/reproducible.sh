#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same sources built in another place give the same program: the
# source tree is copied to a temporary folder of another name and depth,
# configured as the build was (with its build folder outside the copy,
# where the build's lies inside the sources), and the program built there
# must be, once stripped, byte for byte the build's. Only the package build
# is checked (the release preset), as a second build costs a compile of the
# program.
# Usage: reproducible.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) for another
# kind of build.
set -euo pipefail
build=$1
source=$(cd "$2" && pwd)
. "$(dirname "$0")/lib.sh"

if ! is_package_build "$build"; then
  echo "SKIP: not a package build (this one: $(cache_value "$build" CMAKE_BUILD_TYPE)," \
       "prefix $(cache_value "$build" CMAKE_INSTALL_PREFIX)); the release preset makes one"
  exit 77
fi
strip=$(cache_value "$build" CMAKE_STRIP)
if [ -z "$strip" ] || [ ! -f "$build/orvek" ]; then
  echo "SKIP: no strip program, or the build has no orvek yet"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-repro.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/elsewhere/orvek-sources

# The files of the source tree as they are now, built or not yet committed;
# the build folders are left behind.
mkdir -p "$copy"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh |
     xargs -0 cp --parents -t "$copy")
else
  (cd "$source" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$copy"
fi

settings=()
for name in CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_INSTALL_PREFIX \
            ORVEK_DPKG_BUILDFLAGS ORVEK_SANITIZE ORVEK_WERROR ORVEK_MAINTAINER ORVEK_BUG_ADDRESS; do
  settings+=("-D$name=$(cache_value "$build" "$name")")
done
generator=$(cache_value "$build" CMAKE_GENERATOR)
if ! cmake -S "$copy" -B "$tmp/second-build" -G "$generator" -DBUILD_TESTING=OFF "${settings[@]}" \
       >"$tmp/configure.log" 2>&1 ||
   ! cmake --build "$tmp/second-build" --target orvek -j 2 >"$tmp/build.log" 2>&1; then
  echo "FAIL: the second build failed"
  cat "$tmp/configure.log" "$tmp/build.log" | tail -40
  exit 1
fi

"$strip" -o "$tmp/first" "$build/orvek"
"$strip" -o "$tmp/second" "$tmp/second-build/orvek"
if ! cmp "$tmp/first" "$tmp/second"; then
  echo "FAIL: the stripped programs of $source and of a copy in $copy differ"
  for f in first second; do
    readelf -n "$tmp/$f" | grep 'Build ID' || true
    strings "$tmp/$f" | grep -F -e "$tmp" -e "$source" | head -5 || true
  done
  exit 1
fi
if cmp -s "$build/orvek" "$tmp/second-build/orvek"; then
  echo "ok: built in another folder, orvek is the same, before and after stripping"
else
  echo "ok: built in another folder, the stripped orvek is the same (the unstripped ones differ)"
fi
