#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion, loaded into bash with bash-completion as a user's
# shell has it, completing against the built orvek: the options come from
# its --help, -f's values are the formats, --segment's its kinds, --zone and
# --ignore take no file, -c and the operands complete files.
# Usage: completion.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) without
# bash-completion (Debian: apt-get install bash-completion).
set -euo pipefail
build=$1
source=$2

framework=""
for f in /usr/share/bash-completion/bash_completion /etc/bash_completion; do
  [ -f "$f" ] && { framework=$f; break; }
done
if [ -z "$framework" ]; then
  echo "SKIP: bash-completion is not installed (Debian: apt-get install bash-completion)"
  exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvek-completion.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/work/nets"
ln -s "$(cd "$build" && pwd)/orvek" "$tmp/bin/orvek"
touch "$tmp/work/a.cfg" "$tmp/work/seg.ndl"

# complete LINE: the candidates bash offers for LINE (the cursor at its
# end), sorted, one a line.
complete_line() {
  (cd "$tmp/work" && PATH="$tmp/bin:$PATH" LINE="$1" bash --norc --noprofile -c '
    . "$0"; . "$1"
    compopt() { :; }  # it acts on readline, which a script has not
    read -r -a COMP_WORDS <<<"${LINE//=/ = }"  # "=" breaks words, as in COMP_WORDBREAKS
    [[ $LINE == *" " ]] && COMP_WORDS+=("")
    COMP_LINE=$LINE; COMP_POINT=${#LINE}; COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _orvek orvek "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' "$framework" "$source/packaging/orvek.bash-completion")
}

status=0
expect() {  # expect LINE WANTED: the candidates for LINE are WANTED (one a line)
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: completing '$1' gives:"
    echo "$got" | sed 's/^/  /'
    echo "  and not:"
    echo "$2" | sed 's/^/  /'
    status=1
  fi
}

# Every long option of the help, and only those; an option with a value
# ends in "=".
want_long=$("$build/orvek" --help | grep -oE '^  (-[a-zA-Z], )? *--[a-z-]+=?' | sed 's/.*\(--\)/\1/' | sort)
expect "orvek --" "$want_long"
expect "orvek --su" "--summary"
expect "orvek -q --che" "--check-config"
expect "orvek --conf" "--config="
expect "orvek -f " "$(printf 'echo\ngnu\njson')"
expect "orvek --format g" "gnu"
expect "orvek --format=j" "json"
expect "orvek -c " "$(printf 'a.cfg\nnets\nseg.ndl')"
expect "orvek --config=a" "a.cfg"
expect "orvek -q s" "seg.ndl"
expect "orvek --help " ""
expect "orvek --ve" "$(printf -- '--verify\n--version')"
expect "orvek --diff a b --force-head " ""
expect "orvek --apply seg.ndl a.cfg -o s" "seg.ndl"
expect "orvek --segment " "$(printf 'hub:\nnet:\nregion:\nzone:')"
expect "orvek --segment=n" "net:"
expect "orvek --zone " ""
expect "orvek --ignore=" ""
expect "orvek --compile s" "seg.ndl"
expect "orvek --compile=a.cfg --date " ""
expect "orvek --compile=a.cfg --header=" ""
expect "orvek --compile a.cfg --diff-from s" "seg.ndl"
[ "$status" -eq 0 ] && echo "ok: the completion offers the help's options, the formats and files"
exit "$status"
