#!/bin/sh
# usage: check_exports_built_with.sh CMAKE SOURCE_DIR WORK_DIR CC CXX PRODUCT_VERSION LIST_DIR VERSION_NODE BITS
# Builds the library alone from SOURCE_DIR with another compiler in WORK_DIR
# and checks its exports against the same interface lists: a program built
# with one compiler must link against the library built with the other.
set -eu
cmake=$1 source=$2 work=$3 cc=$4 cxx=$5 version=$6 lists=$7 node=$8 bits=$9
rm -rf "$work"
"$cmake" -S "$source" -B "$work" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DQX_PRODUCT_VERSION="$version" -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCHMARKS=OFF -DQX_BUILD_TOOLS=OFF \
  > "$work.log" 2>&1 && "$cmake" --build "$work" --target qxi18n --parallel 4 >> "$work.log" 2>&1 ||
  { cat "$work.log" >&2; echo "the library does not build with $cxx" >&2; exit 1; }
echo "built with $cxx:"
exec "$(dirname "$0")/check_exports.sh" "$(find "$work/src" -name 'libqxi18n.so' | head -n 1)" "$lists" "$node" "$bits"
