#!/bin/sh
# usage: check_exports.sh LIBRARY LIST_DIR VERSION_NODE BITS
# Compares the library's defined dynamic symbols with the union of
# LIST_DIR/*.symbols by mangled name, so that the variants of a constructor or
# destructor (complete-object C1/D1, base-object C2/D2, deleting D0), which
# demangle alike, are each checked, and so are ABI tags. Prints what leaks out
# and what is missing, each with its demangled name. Every symbol must carry
# VERSION_NODE as its default version. BITS is the library's pointer width,
# which chooses the lines of the lists that hold for it (interface_symbols.sh).
set -eu
library=$1
lists=$2
node=$3
bits=$4
symbols=$(mktemp)
actual=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$symbols" "$actual" "$expected"' EXIT
nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVWiu]$/ { print $3 }' \
  | grep -v -E '^(_init|_fini)(@|$)' > "$symbols"
unversioned=$(grep -v -F "@@$node" "$symbols" || true)
if [ -n "$unversioned" ]; then
  echo "exported symbols outside the version node $node:" >&2
  echo "$unversioned" >&2
  exit 1
fi
sed 's/@.*//' "$symbols" | LC_ALL=C sort -u > "$actual"
"$(dirname "$0")/interface_symbols.sh" "$lists" "$bits" > "$expected"
# Each line of the difference as "+ SYMBOL  DEMANGLED" (leaks out) or "- ..." (missing).
difference=$(LC_ALL=C comm -3 "$expected" "$actual" | while IFS= read -r line; do
  case $line in
    "	"*) symbol=${line#?} sign=+ ;;
    *) symbol=$line sign=- ;;
  esac
  printf '%s %s  %s\n' "$sign" "$symbol" "$(echo "$symbol" | c++filt)"
done)
if [ -n "$difference" ]; then
  echo "exported symbols differ from the interface lists ('+' leaks out, '-' is missing):" >&2
  echo "$difference" >&2
  exit 1
fi
echo "$(wc -l < "$actual") exported symbols match the interface by mangled name, all in $node"
