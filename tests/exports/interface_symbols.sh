#!/bin/sh
# usage: interface_symbols.sh LIST_DIR BITS
# Prints the symbols of the interface lists LIST_DIR/*.symbols for a build with
# BITS-bit pointers (64: LP64, 32: ILP32), sorted. A line "(arch-bits=N)SYMBOL",
# as in a Debian symbols file, holds only for N-bit builds: where size_t or
# uint64_t is a parameter, its mangled name differs (m on LP64; j and y on ILP32).
set -eu
lists=$1 bits=$2
cat "$lists"/*.symbols | grep -v -E '^(#|$)' |
  sed -e "s/^(arch-bits=$bits)//" -e '/^(arch-bits=/d' | LC_ALL=C sort -u
