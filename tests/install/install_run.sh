#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a staging folder (DESTDIR, as a distribution's
# build does) and runs the installed program on the installed sample
# nodelist, in a folder that holds only a copy of the installed example
# configuration, as a coordinator would after installing.
# Usage: install_run.sh BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$1
source=$2
. "$(dirname "$0")/lib.sh"

for f in README.md examples/Orvek.cfg examples/example.ndl man/orvek.1; do
  if [ ! -f "$source/$f" ]; then
    echo "SKIP: $f is not in the source tree yet, so there is nothing complete to install"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
configured=$(cache_value "$build" CMAKE_INSTALL_PREFIX)
prefix=$tmp/root$configured

if ! DESTDIR=$tmp/root cmake --install "$build" >"$tmp/install.log" 2>&1; then
  echo "FAIL: cmake --install failed"
  cat "$tmp/install.log"
  exit 1
fi
# Nothing lands outside the staging folder's copy of the prefix.
outside=$(cd "$tmp/root" && find . -type f | grep -v "^\.$configured/" || true)
if [ -n "$outside" ]; then
  echo "FAIL: files installed outside $configured:"
  echo "$outside"
  exit 1
fi

status=0
for f in bin/orvek share/man/man1/orvek.1.gz share/doc/orvek/README.md share/doc/orvek/copyright \
         share/doc/orvek/changelog.gz share/bash-completion/completions/orvek \
         share/doc/orvek/examples/Orvek.cfg share/doc/orvek/examples/example.ndl; do
  if [ ! -f "$prefix/$f" ]; then
    echo "FAIL: $f is not installed under the prefix"
    status=1
  fi
done
[ -x "$prefix/bin/orvek" ] || { echo "FAIL: bin/orvek is not executable"; status=1; }
[ "$status" -eq 0 ] || exit 1

# Every file of the example folder is installed; each network's folder goes
# to share/orvek, and nowhere else.
for f in "$source"/examples/*; do
  if [ -d "$f" ]; then
    net=$(basename "$f")
    if [ ! -f "$prefix/share/orvek/$net/Orvek.cfg" ] || [ -e "$prefix/share/doc/orvek/examples/$net" ]; then
      echo "FAIL: examples/$net/Orvek.cfg is not installed as share/orvek/$net/Orvek.cfg alone"
      exit 1
    fi
    continue
  fi
  if [ ! -f "$prefix/share/doc/orvek/examples/$(basename "$f")" ]; then
    echo "FAIL: examples/$(basename "$f") is not installed"
    exit 1
  fi
done
[ -f "$prefix/share/orvek/ftsc-flags.cfg" ] || { echo "FAIL: share/orvek/ftsc-flags.cfg is not installed"; exit 1; }

# The help names the folder the configurations were installed to, and the
# installed manual page the same folder and the version.
shipped=$("$prefix/bin/orvek" --help | sed -n 's/^Shipped configurations: \(.*\) (.*/\1/p')
if [ "$shipped" != "$configured/share/orvek" ]; then
  echo "FAIL: --help names '$shipped' for the shipped configurations, not $configured/share/orvek"
  exit 1
fi
gzip -dc "$prefix/share/man/man1/orvek.1.gz" >"$tmp/orvek.1"
version=$("$prefix/bin/orvek" --version | sed -n '1s/^orvek //p')
if grep -q '@ORVEK_[A-Z]*@' "$tmp/orvek.1" || ! grep -q "^\.TH .*$version" "$tmp/orvek.1"; then
  echo "FAIL: the installed manual page is not configured (version $version):"
  grep -n '@ORVEK_[A-Z]*@\|^\.TH' "$tmp/orvek.1"
  exit 1
fi

# Each installed network configuration works from where it lies, named with
# -c from a folder that holds nothing else, and with nothing under share/doc:
# it loads without a problem, and it checks the sample nodelist (status 1:
# the sample breaks rules on purpose) without a configuration error.
mkdir "$tmp/empty"
for cfg in "$prefix"/share/orvek/*/Orvek.cfg; do
  rc=0
  (cd "$tmp/empty" && "$prefix/bin/orvek" --check-config -c "$cfg" >"$tmp/check" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: orvek --check-config -c $cfg ended with status $rc:"
    cat "$tmp/check"
    exit 1
  fi
  rc=0
  (cd "$tmp/empty" && "$prefix/bin/orvek" -q -f gnu -c "$cfg" "$prefix/share/doc/orvek/examples/example.ndl" \
     >"$tmp/check" 2>&1) || rc=$?
  if [ "$rc" -ne 1 ] || grep -q ': error 0[0-9]:' "$tmp/check"; then
    echo "FAIL: the sample nodelist checked with $cfg ended with status $rc:"
    head -20 "$tmp/check"
    exit 1
  fi
done

# The installed copies, not the source tree, are what the run uses: the
# configuration and the files it includes, which are opened relative to the
# current directory.
mkdir "$tmp/work"
cp "$prefix"/share/doc/orvek/examples/*.cfg "$tmp/work/"
rc=0
(cd "$tmp/work" && "$prefix/bin/orvek" <"$prefix/share/doc/orvek/examples/example.ndl" \
   >"$tmp/stdout" 2>"$tmp/stderr") || rc=$?

if [ "$rc" -ne 0 ]; then
  echo "FAIL: the installed orvek ended with status $rc"
  cat "$tmp/stderr"
  exit 1
fi
if [ "$(cat "$tmp/stderr"; echo x)" != "$(printf 'Orvek v.00.00alpha\nx')" ]; then
  echo "FAIL: standard error is not the banner alone:"
  cat "$tmp/stderr"
  exit 1
fi
# The configuration was found (no error 01 for it) and the nodelist was read
# (its first line is echoed).
if grep -q '^\*\*\*Error 01 -- ' "$tmp/stdout"; then
  echo "FAIL: a configuration file could not be opened:"
  grep '^\*\*\*Error 01 -- ' "$tmp/stdout"
  exit 1
fi
first=$(head -n 1 "$prefix/share/doc/orvek/examples/example.ndl" | tr -d '\r')
if ! grep -qxF -- "$first" "$tmp/stdout"; then
  echo "FAIL: the first line of the sample nodelist is not echoed"
  exit 1
fi
echo "ok: the installed orvek checks the installed example, and each installed network configuration loads"
