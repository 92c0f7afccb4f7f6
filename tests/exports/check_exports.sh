#!/bin/sh
# usage: check_exports.sh LIBRARY LIST_DIR VERSION_NODE DATA_MODEL
# Compares the library's defined dynamic symbols, demangled, with the union of
# LIST_DIR/*.symbols; prints what leaks out and what is missing. Every symbol
# must carry VERSION_NODE as its default version.
#
# The lists name the interface's size_t and uint64_t parameters so; they
# demangle as the types these stand for in DATA_MODEL: LP64 (64-bit Linux) or
# ILP32 (32-bit Linux: i386, armhf).
set -eu
library=$1
lists=$2
node=$3
case $4 in
  LP64) size_t="unsigned long" uint64_t="unsigned long" ;;
  ILP32) size_t="unsigned int" uint64_t="unsigned long long" ;;
  *) echo "check_exports.sh: unknown data model '$4'" >&2; exit 2 ;;
esac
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
sed 's/@.*//' "$symbols" | c++filt | LC_ALL=C sort -u > "$actual"
cat "$lists"/*.symbols | grep -v -E '^(#|$)' \
  | sed -e "s/\\bsize_t\\b/$size_t/g" -e "s/\\buint64_t\\b/$uint64_t/g" | LC_ALL=C sort -u > "$expected"
if ! diff -u "$expected" "$actual"; then
  echo "exported symbols differ from the interface lists ('+' leaks out, '-' is missing)" >&2
  exit 1
fi
echo "$(wc -l < "$actual") exported symbols match the interface, all in $node"
