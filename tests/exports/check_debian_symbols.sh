#!/bin/sh
# usage: check_debian_symbols.sh SYMBOLS_FILE LIST_DIR BITS
# The Debian symbols file of libqxi18n1 names, for a BITS-bit build, exactly
# the symbols of the interface lists (plus the version node), so that a change
# of the exports shows in the normal build and not first in the package build.
set -eu
symbols=$1 lists=$2 bits=$3
listed=$(mktemp)
debian=$(mktemp)
trap 'rm -f "$listed" "$debian"' EXIT
"$(dirname "$0")/interface_symbols.sh" "$lists" "$bits" > "$listed"
# Lines " [(arch-bits=N)]SYMBOL@NODE VERSION": those for other widths dropped.
sed -n 's/^ \((arch-bits=\([0-9]*\))\)\{0,1\}\([^@ ]*\)@[^ ]* .*/\2:\3/p' "$symbols" |
  awk -F: -v bits="$bits" '$1 == "" || $1 == bits { print $2 }' | grep -v -E '^QXI18N_[0-9]+$' | LC_ALL=C sort -u > "$debian"
if ! diff -u "$listed" "$debian"; then
  echo "$symbols differs from the interface lists ('+' only in the symbols file, '-' only in the lists)" >&2
  exit 1
fi
echo "$symbols names the $(wc -l < "$listed") symbols of the interface lists for $bits bits"
