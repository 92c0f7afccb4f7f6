#!/bin/sh
# usage: check_exports.sh LIBRARY LIST_DIR
# Compares the library's defined dynamic symbols, demangled, with the union of
# LIST_DIR/*.symbols; prints what leaks out and what is missing.
set -eu
library=$1
lists=$2
actual=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$actual" "$expected"' EXIT
nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVWiu]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
  | c++filt | grep -v -E '^(_init|_fini)$' | LC_ALL=C sort -u > "$actual"
cat "$lists"/*.symbols | grep -v -E '^(#|$)' | LC_ALL=C sort -u > "$expected"
if ! diff -u "$expected" "$actual"; then
  echo "exported symbols differ from the interface lists ('+' leaks out, '-' is missing)" >&2
  exit 1
fi
echo "$(wc -l < "$actual") exported symbols match the interface"
