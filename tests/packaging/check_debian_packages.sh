#!/bin/sh
# usage: check_debian_packages.sh PACKAGE_DIR SOURCE_DIR WORK_DIR
# Installs the Debian packages of PACKAGE_DIR on this machine, builds the
# consumer program (through find_package and through pkg-config) and the
# examples of SOURCE_DIR against the system copy with no prefix given, runs
# the tool and renders its manual page, then removes the packages again. The
# packages are removed on every exit, failed or not; copies left behind by an
# earlier run that was killed are removed first. Needs root or sudo.
set -eu
packages=$(cd "$1" && pwd) source=$(cd "$2" && pwd) work=$3
names="qxi18n libqxi18n-dev libqxi18n1"

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo > /dev/null 2>&1; then
  as_root="sudo"
else
  echo "check_debian_packages: installing packages needs root or sudo" >&2
  exit 2
fi

# The packages that dpkg knows in any state but "not installed".
present() {
  for name in $names; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2> /dev/null || true)
    case $status in "" | not-installed) ;; *) printf '%s ' "$name" ;; esac
  done
}

remove_packages() {
  left=$(present)
  [ -z "$left" ] || $as_root dpkg --purge $left > /dev/null
}

fail() {
  echo "check_debian_packages: $*" >&2
  exit 1
}

left=$(present)
if [ -n "$left" ]; then
  echo "removing packages left by an earlier run: $left"
  remove_packages
fi
trap 'remove_packages' EXIT
trap 'exit 1' HUP INT TERM

set -- "$packages"/libqxi18n1_*.deb "$packages"/libqxi18n-dev_*.deb "$packages"/qxi18n_*.deb
for deb in "$@"; do
  [ -f "$deb" ] || fail "missing package $deb"
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  dpkg-deb -f "$deb" Depends | sed 's/^/  Depends: /'
done
echo "=== installing the packages"
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 "$@" > "$work.apt.log" 2>&1 ||
  { cat "$work.apt.log" >&2; fail "apt-get install failed"; }

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
[ -f "$libdir/libqxi18n.so.1" ] || fail "no $libdir/libqxi18n.so.1"
installed=$(readlink -f "$libdir/libqxi18n.so.1")
# The path of libqxi18n.so.1 in the dynamic loader's cache (from ldconfig -p)
# or in a program's dependencies (from ldd), with the links resolved: /lib may
# be a link to /usr/lib.
resolved() { sed -n 's/^[[:space:]]*libqxi18n\.so\.1 .*=> \([^ ]*\).*/\1/p' | head -n 1 | xargs -r readlink -f; }
[ "$(ldconfig -p | resolved)" = "$installed" ] || fail "the dynamic loader's cache lacks $libdir/libqxi18n.so.1"

# Nothing of the build tree may be found: a clean environment, no prefix.
unset CMAKE_PREFIX_PATH PKG_CONFIG_PATH LD_LIBRARY_PATH CPATH LIBRARY_PATH || true
rm -rf "$work"
mkdir -p "$work"

check_consumer() {
  out=$("$1")
  echo "$2 consumer: $out"
  case $out in "Quendrel version "*" 4 headers "*) ;; *) fail "unexpected output of the $2 consumer" ;; esac
  [ "$(ldd "$1" | resolved)" = "$installed" ] || fail "the $2 consumer does not load $libdir/libqxi18n.so.1"
}

echo "=== consumer through find_package"
cmake -S "$source/tests/packaging/consumer" -B "$work/consumer" > /dev/null
found=$(sed -n 's/^qxi18n_DIR:PATH=//p' "$work/consumer/CMakeCache.txt")
[ "$found" = "$libdir/cmake/qxi18n" ] || fail "find_package found qxi18n in '$found'"
cmake --build "$work/consumer" > /dev/null
check_consumer "$work/consumer/consumer" find_package

echo "=== consumer through pkg-config"
c++ -std=c++11 -o "$work/pkgconfig-consumer" "$source/tests/packaging/consumer/consumer.cpp" \
  $(pkg-config --cflags --libs qxi18n)
check_consumer "$work/pkgconfig-consumer" pkg-config

echo "=== examples"
cmake -S "$source/examples" -B "$work/examples" > /dev/null
cmake --build "$work/examples" --parallel "$(nproc)" > /dev/null
ctest --test-dir "$work/examples" --output-on-failure

echo "=== the tool"
[ "$(command -v qxi18n)" = /usr/bin/qxi18n ] || fail "qxi18n is not /usr/bin/qxi18n"
version=$(dpkg-query -W -f='${Version}' qxi18n)
qxi18n info | tee "$work/info.txt"
grep -q "Quendrel version ${version%-*} " "$work/info.txt" || fail "qxi18n info shows no banner of version ${version%-*}"

echo "=== the manual page"
page=$(dpkg -L qxi18n | grep -E '^/usr/share/man/man1/qxi18n\.1(\.gz)?$' || true)
[ -n "$page" ] || fail "the qxi18n package has no manual page qxi18n(1)"
[ "$(man -w qxi18n)" = "$page" ] || fail "man qxi18n does not find $page"
# Rendered as for a terminal of 80 columns; groff's warnings fail the check.
MANWIDTH=80 man --warnings -l "$page" > "$work/qxi18n.1.txt" 2> "$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "groff warns about $page"; }
# Every command that qxi18n --help lists has a part of its own, headed by
# its name; so have the exit statuses and the environment.
commands=$(qxi18n --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p')
[ -n "$commands" ] || fail "qxi18n --help lists no command"
for command in $commands; do
  grep -Eq "^ {3}$command\$" "$work/qxi18n.1.txt" || fail "the manual page has no part for $command"
done
for heading in "EXIT STATUS" ENVIRONMENT; do
  grep -qx "$heading" "$work/qxi18n.1.txt" || fail "the manual page has no $heading"
done
for variable in QX_ADMIN_LOCALE KLOR_PS_ROOT; do
  grep -q "$variable" "$work/qxi18n.1.txt" || fail "the manual page does not mention $variable"
done
echo "$page: $(wc -l < "$work/qxi18n.1.txt") lines, a part for each of:" $commands

echo "=== removing the packages"
remove_packages
[ -z "$(present)" ] || fail "packages still present: $(present)"
[ ! -e "$libdir/libqxi18n.so.1" ] && [ ! -e /usr/include/qxi18n ] && [ ! -e /usr/bin/qxi18n ] ||
  fail "files remain after removal"
echo "=== Debian packages passed"
