#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build with CPack, lists its contents and
# control fields, then unpacks it and runs the packaged program on the packaged
# example. Everything CPack writes goes to a temporary folder.
# Usage: package_contents.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when the
# Debian tools are missing.
set -euo pipefail
build=$1
source=$2
. "$(dirname "$0")/lib.sh"

for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian: apt-get install cmake dpkg)"
    exit 77
  fi
done
for f in README.md examples/Orvek.cfg examples/example.ndl man/orvek.1; do
  if [ ! -f "$source/$f" ]; then
    echo "SKIP: $f is not in the source tree yet, so there is nothing complete to package"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  echo "FAIL: cpack -G DEB failed"
  cat "$tmp/cpack.log"
  exit 1
fi
debs=("$tmp"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack did not leave exactly one .deb:"
  ls -l "$tmp/out"
  exit 1
fi
deb=${debs[0]}

# The package installs where the program was built to look: the build's
# prefix (/usr for the package build).
p=.$(cache_value "$build" CMAKE_INSTALL_PREFIX)

# Listings go to files first: grep -q leaving a pipe early would fail it.
dpkg-deb -c "$deb" >"$tmp/listing"
awk '{print $NF}' "$tmp/listing" >"$tmp/contents"
status=0
for path in "$p/bin/orvek" "$p/share/man/man1/orvek.1.gz" "$p/share/doc/orvek/README.md" \
            "$p/share/doc/orvek/copyright" "$p/share/doc/orvek/changelog.gz" \
            "$p/share/bash-completion/completions/orvek" \
            "$p/share/doc/orvek/examples/Orvek.cfg" "$p/share/doc/orvek/examples/example.ndl"; do
  if ! grep -qxF -- "$path" "$tmp/contents"; then
    echo "FAIL: the package does not hold $path"
    status=1
  fi
done
for f in "$source"/examples/*; do
  want=$p/share/doc/orvek/examples/$(basename "$f")
  [ -d "$f" ] && want=$p/share/orvek/$(basename "$f")/Orvek.cfg  # a network's configuration
  if ! grep -qxF -- "$want" "$tmp/contents"; then
    echo "FAIL: the package does not hold $want"
    status=1
  fi
done
if ! grep -q "^-rwxr-xr-x .* $p/bin/orvek\$" "$tmp/listing"; then
  echo "FAIL: $p/bin/orvek is not an executable file in the package"
  status=1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvek ] || { echo "FAIL: Package is '$(field Package)', not orvek"; status=1; }
[ -n "$(field Maintainer)" ] || { echo "FAIL: the package has no Maintainer"; status=1; }
[ -n "$(field Description)" ] || { echo "FAIL: the package has no Description"; status=1; }
case "$(field Depends)" in
  *libc6*) ;;
  *) echo "FAIL: Depends does not name libc6: '$(field Depends)'"; status=1 ;;
esac
# One version: the project's, in the package and on the changelog's top
# entry (dpkg-parsechangelog is in dpkg-dev, like dpkg-shlibdeps).
version=$(cache_value "$build" CMAKE_PROJECT_VERSION)
[ "$(field Version)" = "$version" ] || { echo "FAIL: Version is '$(field Version)', not $version"; status=1; }
if command -v dpkg-parsechangelog >/dev/null 2>&1; then
  logged=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
  [ "$logged" = "$version" ] || { echo "FAIL: packaging/changelog's top entry is $logged, not $version"; status=1; }
fi
if [ "$status" -ne 0 ]; then
  echo "contents:"
  cat "$tmp/listing"
  dpkg-deb -I "$deb"
  exit 1
fi

# The packaged program runs from its unpacked tree.
dpkg-deb -x "$deb" "$tmp/root"
root=$tmp/root/$p
# Stripped: no symbol table left (the debug information is not shipped).
if readelf -S "$root/bin/orvek" | grep -qE ' \.(symtab|debug_info) '; then
  echo "FAIL: the packaged orvek is not stripped"
  exit 1
fi
mkdir "$tmp/work"
cp "$root"/share/doc/orvek/examples/*.cfg "$tmp/work/"
rc=0
(cd "$tmp/work" && "$root/bin/orvek" <"$root/share/doc/orvek/examples/example.ndl" \
   >"$tmp/stdout" 2>"$tmp/stderr") || rc=$?
if [ "$rc" -ne 0 ] || [ "$(head -n 1 "$tmp/stderr")" != "Orvek v.00.00alpha" ]; then
  echo "FAIL: the packaged orvek ended with status $rc; standard error:"
  cat "$tmp/stderr"
  exit 1
fi
if grep -q '^\*\*\*Error 01 -- ' "$tmp/stdout"; then
  echo "FAIL: a packaged configuration file could not be opened:"
  grep '^\*\*\*Error 01 -- ' "$tmp/stdout"
  exit 1
fi
echo "ok: $(basename "$deb") holds and runs orvek"
