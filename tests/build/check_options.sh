#!/bin/sh
# usage: check_options.sh CMAKE SOURCE_DIR WORK_DIR [CLANG CLANGXX]
# Configures SOURCE_DIR with every combination of QX_BUILD_TESTS,
# QX_BUILD_BENCHMARKS and QX_BUILD_TOOLS, with QX_BUILD_FUZZERS off and, given
# clang (which the fuzz targets need), on. Prints the combinations that fail.
# QX_TOOLCHAIN_FILE (and QX_SYSROOT) in the environment: configure with that
# toolchain file, and that sysroot for a cross toolchain.
set -u
cmake=$1 source=$2 work=$3
clang=${4:-} clangxx=${5:-}
toolchain=""
[ -z "${QX_TOOLCHAIN_FILE:-}" ] || toolchain="-DCMAKE_TOOLCHAIN_FILE=$QX_TOOLCHAIN_FILE"
[ -z "${QX_SYSROOT:-}" ] || toolchain="$toolchain -DQX_SYSROOT=$QX_SYSROOT"
rm -rf "$work"
mkdir -p "$work"
failed=0
tried=0
for fuzzers in OFF ON; do
  compilers=$toolchain
  if [ "$fuzzers" = ON ]; then
    [ -n "$clangxx" ] || continue
    compilers="$compilers -DCMAKE_C_COMPILER=$clang -DCMAKE_CXX_COMPILER=$clangxx"
  fi
  for tests in ON OFF; do
    for benchmarks in ON OFF; do
      for tools in ON OFF; do
        options="-DQX_BUILD_TESTS=$tests -DQX_BUILD_BENCHMARKS=$benchmarks -DQX_BUILD_TOOLS=$tools -DQX_BUILD_FUZZERS=$fuzzers"
        dir=$work/tests-$tests.benchmarks-$benchmarks.tools-$tools.fuzzers-$fuzzers
        tried=$((tried + 1))
        # shellcheck disable=SC2086
        if ! "$cmake" -S "$source" -B "$dir" $options $compilers > "$dir.log" 2>&1; then
          echo "configuring with $options failed:" >&2
          tail -n 20 "$dir.log" >&2
          failed=1
        fi
        rm -rf "$dir"
      done
    done
  done
done
[ $failed -eq 0 ] && echo "all $tried combinations of the build options configure"
exit $failed
