#!/bin/sh
# usage: check_consumer.sh CMAKE BUILD_DIR CONSUMER_SOURCE WORK_DIR CXX
# Installs BUILD_DIR into a fresh prefix, then builds and runs the consumer
# program once through find_package and once through pkg-config, and checks
# that the installed versions agree: the banner's product version is the CMake
# package's and qxi18n.pc's version and the shared object's file name, and its
# first field is the SONAME's version and the symbol version node's.
#
# A cross build describes its target in the environment: QX_TOOLCHAIN_FILE and
# QX_SYSROOT configure the consumer as the tree was, QX_PKG_CONFIG_LIBDIR is
# where the target's pkg-config files are, QX_EMULATOR (words separated by
# '|') runs the consumer; QX_CXXFLAGS and QX_LDFLAGS are the build's flags.
set -eu
cmake=$1 build=$2 source=$3 work=$4 cxx=$5
toolchain=${QX_TOOLCHAIN_FILE:-} sysroot=${QX_SYSROOT:-}
cxxflags=${QX_CXXFLAGS:-} ldflags=${QX_LDFLAGS:-}
rm -rf "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > /dev/null

run() {
  IFS='|'
  # shellcheck disable=SC2086
  set -- ${QX_EMULATOR:-} "$@"
  unset IFS
  LD_LIBRARY_PATH="$prefix/lib" "$@"
}
# Where packages are looked for only in the target's roots, the prefix is one.
if [ -n "$toolchain" ]; then
  set -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$prefix" ${sysroot:+"-DQX_SYSROOT=$sysroot"}
else
  set -- -DCMAKE_CXX_COMPILER="$cxx"
fi
configured=$("$cmake" -S "$source" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$cxxflags" "$@")
"$cmake" --build "$work/cmake" > /dev/null
out=$(run "$work/cmake/consumer")
echo "find_package consumer: $out"
case $out in "Quendrel version "*" 4 headers "*) ;; *) echo "unexpected output" >&2; exit 1 ;; esac

pkgconfig() {
  if [ -n "${QX_PKG_CONFIG_LIBDIR:-}" ]; then
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$QX_PKG_CONFIG_LIBDIR" pkg-config "$@"
  else
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config "$@"
  fi
}
flags=$(pkgconfig --cflags --libs qxi18n)
# shellcheck disable=SC2086
"$cxx" $cxxflags -std=c++11 -o "$work/pkgconfig-consumer" "$source/consumer.cpp" $flags $ldflags
out=$(run "$work/pkgconfig-consumer")
echo "pkg-config consumer: $out"
case $out in "Quendrel version "*" 4 headers "*) ;; *) echo "unexpected output" >&2; exit 1 ;; esac

version=$(echo "$out" | sed -n 's/^Quendrel version \([^ ]*\) .*/\1/p')
headers=${out##* headers }
major=${version%%.*}
package=$(echo "$configured" | sed -n 's/^-- qxi18n package version: //p')
pc=$(pkgconfig --modversion qxi18n)
soname=$(readelf -d "$prefix/lib/libqxi18n.so" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
echo "versions: banner $version, qxi18n/version.h $headers, CMake package $package, qxi18n.pc $pc, SONAME $soname"
failed=0
[ "$headers" = "$version" ] || { echo "the installed qxi18n/version.h differs from the banner's" >&2; failed=1; }
[ "$package" = "$version" ] || { echo "the CMake package version differs from the banner's" >&2; failed=1; }
[ "$pc" = "$version" ] || { echo "qxi18n.pc's version differs from the banner's" >&2; failed=1; }
[ -f "$prefix/lib/libqxi18n.so.$version" ] || { echo "no libqxi18n.so.$version installed" >&2; failed=1; }
[ "$soname" = "libqxi18n.so.$major" ] || { echo "the SONAME is not libqxi18n.so.$major" >&2; failed=1; }
nm -D --defined-only "$prefix/lib/libqxi18n.so" | grep -q "getProductVersion@@QXI18N_$major\$" \
  || { echo "the symbols are not in the version node QXI18N_$major" >&2; failed=1; }
exit $failed
