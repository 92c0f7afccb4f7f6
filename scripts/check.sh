#!/bin/sh
# Installs what the build needs, then builds qxi18n from clean build
# directories and runs the whole test suite in each requested stage:
#   normal     the plain build, with benchmarks and the valgrind leak check
#   address    AddressSanitizer + UndefinedBehaviorSanitizer (+ LeakSanitizer)
#   thread     ThreadSanitizer
#   tools-off  the plain build without the command-line tool (or benchmarks)
#   aarch64    a cross build for 64-bit Arm (Debian's g++-aarch64-linux-gnu and
#              the target's libraries from Debian's arm64 packages, unpacked
#              into a sysroot by scripts/make-sysroot.sh), its tests run under
#              qemu-aarch64-static; then the same tree built without the
#              emulator
#   i386       the same for 32-bit x86 (g++-i686-linux-gnu, qemu-i386-static):
#              32-bit long, size_t and time_t
#   s390x      the same for 64-bit IBM Z (g++-s390x-linux-gnu,
#              qemu-s390x-static), the big-endian target: the kernels and the
#              tool read words in memory order there too; without benchmarks
#              (Google Benchmark 1.7 aborts under qemu-s390x, reading the
#              host's /proc/cpuinfo); run when named, not by default
#   clang      the plain build with clang++ (cmake/toolchains/clang.cmake)
#   unsigned-char  the plain build with -funsigned-char, on x86-64: the SSE2
#              and AVX2 kernels with a char that has no sign (aarch64's char is
#              unsigned too, but its build runs none of the x86 kernels)
#   package    the Debian packages (debian/, scripts/build-packages): built twice
#              from two directories and compared, checked by lintian --pedantic,
#              installed on this machine (needs root or sudo; refuses when qxi18n
#              packages are installed already), used by the consumer and the
#              examples, and removed again
#   docs       the API reference; any Doxygen warning, a function that does not
#              say whether it throws, or mark-up that fails to render fails it
#   fuzz       the fuzz targets, built with clang and AddressSanitizer +
#              UndefinedBehaviorSanitizer, each run on its seed corpus for
#              QX_FUZZ_SECONDS seconds (default 20) by scripts/fuzz.sh
#   lint       clang-format and clang-tidy over the project's code
#              (scripts/lint.sh format tidy)
# usage: scripts/check.sh [STAGE]...   (default: lint, then all of the above but s390x, in that order)
# Warnings are errors (QX_WERROR). Any failing test, sanitizer report or oracle
# mismatch, and a test stage that defines no tests, fails the run. The cross
# stages keep their sysroots (QX_SYSROOT_DIR, by default the top of the tree)
# in build-sysroot-ARCH, downloaded when missing. QX_JOBS (default: the
# processors this process may run on) is the number of compile and test jobs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=${QX_JOBS:-$(nproc)}
stages=${*:-lint normal address thread tools-off aarch64 i386 clang unsigned-char package docs fuzz}
supp=$top/scripts/sanitizers
# intercept_tls_get_addr=0: GCC 12's LeakSanitizer can misread the dynamic TLS
# of a dlopen'ed module under glibc 2.36 (its tracer then dies with SIGSEGV,
# depending on where the block happens to be mapped).
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp:print_suppressions=0"

summary=""
for stage in $stages; do
  start=$(date +%s)
  if [ "$stage" = lint ]; then
    echo "=== lint: formatter and linter"
    "$top/scripts/lint.sh" format tidy
    took=$(( $(date +%s) - start ))
    echo "=== lint: passed in ${took}s"
    summary="$summary lint=${took}s"
    continue
  fi
  case $stage in
    normal) options="-DQX_SANITIZE=" ;;
    address|thread) options="-DQX_SANITIZE=$stage -DQX_BUILD_BENCHMARKS=OFF" ;;
    tools-off) options="-DQX_SANITIZE= -DQX_BUILD_TOOLS=OFF -DQX_BUILD_BENCHMARKS=OFF" ;;
    aarch64|i386|s390x)
      extra=""
      case $stage in
        aarch64) debian=arm64 toolchain=aarch64-linux-gnu ;;
        i386) debian=i386 toolchain=i686-linux-gnu ;;
        s390x) debian=s390x toolchain=s390x-linux-gnu extra=-DQX_BUILD_BENCHMARKS=OFF ;;
      esac
      sysroot=${QX_SYSROOT_DIR:-$top}/build-sysroot-$debian
      "$top/scripts/make-sysroot.sh" "$debian" "$sysroot"
      options="-DCMAKE_TOOLCHAIN_FILE=$top/cmake/toolchains/$toolchain.cmake -DQX_SYSROOT=$sysroot $extra" ;;
    clang) options="-DCMAKE_TOOLCHAIN_FILE=$top/cmake/toolchains/clang.cmake -DQX_SANITIZE=" ;;
    unsigned-char) options="-DQX_SANITIZE= -DQX_BUILD_BENCHMARKS=OFF -DCMAKE_C_FLAGS=-funsigned-char
                            -DCMAKE_CXX_FLAGS=-funsigned-char" ;;
    package) options="" ;;
    docs) options="-DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCHMARKS=OFF -DQX_BUILD_TOOLS=OFF" ;;
    fuzz) options="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQX_SANITIZE=address -DQX_BUILD_FUZZERS=ON
                   -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCHMARKS=OFF -DQX_BUILD_TOOLS=OFF" ;;
    *) echo "unknown stage '$stage'" >&2; exit 2 ;;
  esac
  build=$top/build-$stage
  echo "=== $stage: configure, build and test in $build"
  rm -rf "$build"
  [ "$stage" = package ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR=ON $options
  case $stage in
    package)
      # The second build, from a directory of another name and depth, must
      # give the same bytes.
      QX_CMAKE_OPTIONS=-DQX_WERROR=ON DEB_BUILD_OPTIONS="parallel=$jobs" "$top/scripts/build-packages" "$build"
      QX_CMAKE_OPTIONS=-DQX_WERROR=ON DEB_BUILD_OPTIONS="parallel=$jobs" "$top/scripts/build-packages" "$build/elsewhere"
      "$top/tests/packaging/check_debian_packages.sh" "$build" "$top" "$build/installed" "$build/elsewhere" ;;
    docs)
      cmake --build "$build" --target docs ;;
    fuzz)
      cmake --build "$build" --parallel "$jobs"
      "$top/scripts/fuzz.sh" "$build" "${QX_FUZZ_SECONDS:-20}" ;;
    aarch64|i386|s390x)
      cmake --build "$build" --parallel "$jobs"
      ctest --test-dir "$build" --parallel "$jobs" --output-on-failure --no-tests=error --timeout 900
      # Without an emulator the tree still builds (the manual page is left
      # out); then the emulator comes back, so that the tests run again here.
      cmake -S "$top" -B "$build" -DQX_CROSS_EMULATOR=OFF > /dev/null
      cmake --build "$build" --parallel "$jobs"
      cmake -S "$top" -B "$build" -UQX_CROSS_EMULATOR > /dev/null
      cmake --build "$build" --parallel "$jobs" ;;
    *)
      cmake --build "$build" --parallel "$jobs"
      ctest --test-dir "$build" --parallel "$jobs" --output-on-failure --no-tests=error --timeout 900 ;;
  esac
  took=$(( $(date +%s) - start ))
  echo "=== $stage: passed in ${took}s"
  summary="$summary $stage=${took}s"
done
echo "=== all stages passed:$summary"
