#!/bin/sh
# usage: check_abi.sh check|update LIBRARY HEADERS_DIR BASELINE
# The ABI of the public types, read from LIBRARY's debug info by libabigail:
# only types defined in HEADERS_DIR count, so internal types and build flags
# do not. "check" compares LIBRARY with the committed BASELINE and fails with
# abidiff's report on any incompatible change: a removed or changed symbol,
# a public type's size or layout, an enumerator's value, a virtual table.
# Added functions and enumerators pass. "update" writes BASELINE from LIBRARY.
set -eu
mode=$1 library=$2 headers=$3 baseline=$4

if ! readelf -S "$library" | grep -q '\.debug_info'; then
  echo "$library has no debug info: the ABI check needs a build with -g (RelWithDebInfo or Debug)" >&2
  exit 77
fi

case $mode in
  update)
    # File names without directories, so that the baseline is the same from
    # every checkout; type ids from hashes, so that a refresh changes only
    # what changed.
    abidw --headers-dir "$headers" --drop-private-types --short-locs --no-corpus-path --no-comp-dir-path \
      --no-elf-needed --type-id-style hash --out-file "$baseline" "$library"
    echo "wrote $baseline from $library" ;;
  check)
    status=0
    report=$(abidiff --headers-dir2 "$headers" --drop-private-types --no-added-syms "$baseline" "$library") ||
      status=$?
    # abidiff's status bits: 1 error, 2 usage, 4 an ABI change, 8 an
    # incompatible one.
    if [ $((status & 3)) -ne 0 ]; then
      echo "$report" >&2
      echo "abidiff failed (status $status)" >&2
      exit 1
    fi
    if [ $status -ne 0 ]; then
      echo "$report" >&2
      echo "the ABI of $library differs from $baseline (abidiff status $status)." >&2
      echo "If the change is intended, refresh the baseline in the same change" \
        "(cmake --build BUILD --target abi_baseline) and describe it in NEWS.md." >&2
      exit 1
    fi
    echo "the ABI of $library matches $baseline" ;;
  *) echo "usage: check_abi.sh check|update LIBRARY HEADERS_DIR BASELINE" >&2; exit 2 ;;
esac
