#!/bin/sh
# Installs the Debian packages that building and testing qxi18n need, when
# they are missing. Runs apt-get as root, or through sudo otherwise; without
# either it prints the command to run as root and fails.
set -eu
# clang and its runtimes (libclang-rt-14-dev: the sanitizers and libFuzzer) build the fuzz targets;
# debhelper and lintian build and check the Debian packages, abigail-tools checks the ABI;
# unicode-data gives the classification and trimming fuzz references Unicode's own data files;
# mandoc checks the manual page, bash-completion runs the tool's completion in its test;
# clang-format-14 and clang-tidy-14 are the formatter and linter of scripts/lint.sh;
# time and ripgrep are what scripts/bench-tool measures with and compares grep with;
# the cross compilers and qemu's user-mode emulators build and run the aarch64, i386 and s390x
# stages (their libraries come from scripts/make-sysroot.sh, which needs Debian's archive keys);
# binfmt-support registers the emulators with the kernel, where it has binfmt_misc, so that the
# target's programs also start by name outside the tests (which run them under the emulator).
packages="cmake make g++ pkg-config binutils libicu-dev libpcre2-dev libboost-dev libgtest-dev libbenchmark-dev valgrind
  dpkg-dev debhelper lintian abigail-tools file man-db mandoc bash-completion doxygen clang libclang-rt-14-dev python3
  unicode-data clang-format-14 clang-tidy-14 time ripgrep
  g++-aarch64-linux-gnu g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user-static binfmt-support debian-archive-keyring"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -n "$missing" ] || exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo > /dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-deps.sh: neither root nor sudo; as root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
