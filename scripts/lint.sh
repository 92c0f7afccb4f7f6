#!/bin/sh
# The formatter and the linter over the project's own code:
#   format         clang-format 14 (.clang-format) over every tracked C and C++
#                  file; fails on any file it would change, naming the lines
#   format --fix   rewrites those files in place instead
#   tidy           clang-tidy 14 (.clang-tidy) over the library (src/) and the
#                  tool (tools/), with the public headers they include, on the
#                  compile commands of a clang configuration in build-lint/
#                  (configured here; nothing is built); fails on any finding
# usage: scripts/lint.sh format [--fix] | tidy ...   (several stages in turn)
# QX_LINT_JOBS sets how many clang-tidy processes run at once (default: all
# processors).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# One major version for everyone: another one lays out some lines differently.
tool() {  # NAME: the NAME of LLVM 14 (NAME-14, else NAME when it is version 14)
  if command -v "$1-14" >/dev/null 2>&1; then
    echo "$1-14"
  elif command -v "$1" >/dev/null 2>&1 && "$1" --version 2>/dev/null | grep -q "version 14\."; then
    echo "$1"
  else
    echo "lint.sh: $1 14 is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
}

sources() {
  git ls-files -z -- '*.c' '*.h' '*.cpp'
}

format() {
  formatter=$(tool clang-format)
  if [ "${1:-}" = --fix ]; then
    sources | xargs -0 "$formatter" -i
    echo "lint format: every C and C++ file rewritten"
  else
    sources | xargs -0 "$formatter" --dry-run -Werror
    echo "lint format: every C and C++ file is formatted"
  fi
}

tidy() {
  linter=$(tool run-clang-tidy)
  clang_tidy=$(tool clang-tidy)
  build=$top/build-lint
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCHMARKS=OFF -DQX_BUILD_TOOLS=ON >/dev/null
  "$linter" -clang-tidy-binary "$(command -v "$clang_tidy")" -p "$build" -quiet \
    -j "${QX_LINT_JOBS:-$(nproc)}" "^$top/(src|tools)/"
  echo "lint tidy: no finding"
}

[ $# -gt 0 ] || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    format)
      if [ "${2:-}" = --fix ]; then
        format --fix
        shift
      else
        format
      fi ;;
    tidy) tidy ;;
    *) echo "lint.sh: unknown stage '$1'" >&2; sed -n 's/^# usage: //p' "$0" >&2; exit 2 ;;
  esac
  shift
done
