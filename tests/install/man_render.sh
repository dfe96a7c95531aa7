#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the manual page the way man(1) does (with tbl, which the page's
# first line asks for) and fails on any warning groff
# prints. -ww turns every warning category on; -z drops the output itself.
# The page is the one the build configured (the version, the date and the
# folders filled in), as it is installed.
# Usage: man_render.sh MANPAGE. Exit 77 (skipped) when groff is missing.
set -euo pipefail
page=$1

if grep -n '@ORVEK_[A-Z_]*@' "$page"; then
  echo "FAIL: $page still holds tokens for the build to fill (pass the configured page)"
  exit 1
fi

if ! command -v groff >/dev/null 2>&1; then
  echo "SKIP: groff is not installed (Debian: apt-get install groff-base)"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-man.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

if ! groff -t -man -Tutf8 -ww -z "$page" 2>"$tmp/warnings"; then
  echo "FAIL: groff could not render $page"
  cat "$tmp/warnings"
  exit 1
fi
if [ -s "$tmp/warnings" ]; then
  echo "FAIL: groff warns about $page:"
  cat "$tmp/warnings"
  exit 1
fi

# A page that renders silently can still have lost its structure (a stray
# request swallowing a section); the sections a reader looks for must be there.
groff -t -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g' >"$tmp/page.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION PATTERNS DIAGNOSTICS "EXIT STATUS" FILES EXAMPLES; do
  if ! grep -qx "$section" "$tmp/page.txt"; then
    echo "FAIL: the rendered page has no section $section"
    exit 1
  fi
done
echo "ok: $page renders without warnings"
