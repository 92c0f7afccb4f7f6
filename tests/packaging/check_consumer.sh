#!/bin/sh
# usage: check_consumer.sh CMAKE BUILD_DIR CONSUMER_SOURCE WORK_DIR CXX
# Installs BUILD_DIR into a fresh prefix, then builds and runs the consumer
# program once through find_package and once through pkg-config.
set -eu
cmake=$1 build=$2 source=$3 work=$4 cxx=$5
rm -rf "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > /dev/null

"$cmake" -S "$source" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" > /dev/null
"$cmake" --build "$work/cmake" > /dev/null
out=$(LD_LIBRARY_PATH="$prefix/lib" "$work/cmake/consumer")
echo "find_package consumer: $out"
case $out in "Quendrel version "*" 4") ;; *) echo "unexpected output" >&2; exit 1 ;; esac

flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qxi18n)
"$cxx" -std=c++11 -o "$work/pkgconfig-consumer" "$source/consumer.cpp" $flags
out=$(LD_LIBRARY_PATH="$prefix/lib" "$work/pkgconfig-consumer")
echo "pkg-config consumer: $out"
case $out in "Quendrel version "*" 4") ;; *) echo "unexpected output" >&2; exit 1 ;; esac
