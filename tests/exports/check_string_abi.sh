#!/bin/sh
# usage: check_string_abi.sh CXX SOURCE WORK_DIR FLAG...
# Builds SOURCE with CXX and FLAG... (include directories and libraries) twice:
# for libstdc++'s default string ABI it must link and run; with
# -D_GLIBCXX_USE_CXX11_ABI=0 it must fail to link, with an undefined reference
# to each class whose layout holds a std::string. QX_EMULATOR (words separated
# by '|') runs the consumer of a cross build.
set -eu
cxx=$1 source=$2 work=$3
shift 3
mkdir -p "$work"
"$cxx" -std=c++17 "$source" -o "$work/consumer" "$@"
run() {
  IFS='|'
  # shellcheck disable=SC2086
  set -- ${QX_EMULATOR:-} "$@"
  unset IFS
  "$@"
}
run "$work/consumer" || { echo "the consumer built for the default string ABI fails" >&2; exit 1; }
echo "built for the default string ABI: links and runs"
if "$cxx" -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0 "$source" -o "$work/consumer-old-abi" "$@" > "$work/old-abi.log" 2>&1; then
  echo "a consumer built with -D_GLIBCXX_USE_CXX11_ABI=0 links against the library" >&2
  exit 1
fi
failed=0
for class in CQxWildcard2RegExp CQxFormatter CQxCommandLineHelpPrinter CpaDynaLib; do
  grep -q "undefined reference to .$class::" "$work/old-abi.log" ||
    { echo "no undefined reference to a member of $class" >&2; failed=1; }
done
[ $failed -eq 0 ] || { cat "$work/old-abi.log" >&2; exit 1; }
echo "built with -D_GLIBCXX_USE_CXX11_ABI=0: fails to link, as it must:"
grep -o "undefined reference to .[A-Za-z0-9]*::[^(]*" "$work/old-abi.log" | sort -u
