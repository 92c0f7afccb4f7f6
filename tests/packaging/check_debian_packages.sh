#!/bin/sh
# usage: check_debian_packages.sh PACKAGE_DIR SOURCE_DIR WORK_DIR [SECOND_PACKAGE_DIR]
# Checks the Debian packages that scripts/build-packages wrote to PACKAGE_DIR:
# lintian --pedantic finds no error or warning; with SECOND_PACKAGE_DIR (the
# same tree built from another directory) every package is byte for byte the
# same; then the packages are installed on this machine, the consumer program
# (through find_package and through pkg-config) and the examples of SOURCE_DIR
# are built against the system copy with no prefix given, the tool, its manual
# page, the debug symbols and the reference are checked, and the packages are
# removed again.
#
# It never touches packages it did not install: when any qxi18n package is
# already on the machine it stops before installing anything. On every exit,
# failed or not, it removes exactly what it installed: its own packages and any
# dependency apt-get brought in for them. Needs root or sudo.
set -eu
packages=$(cd "$1" && pwd) source=$(cd "$2" && pwd) work=$3 second=${4:-}
# Every package the source builds, debug symbols included.
names="qxi18n qxi18n-dbgsym qxi18n-doc libqxi18n-dev libqxi18n1-dbgsym libqxi18n1"

fail() {
  echo "check_debian_packages: $*" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo > /dev/null 2>&1; then
  as_root="sudo"
else
  fail "installing packages needs root or sudo"
fi

# Those of NAME... that dpkg knows in any state but "not installed".
present() {
  for name in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2> /dev/null || true)
    case $status in "" | not-installed) ;; *) printf '%s ' "$name" ;; esac
  done
}

set --
for name in $names; do
  deb=$(ls "$packages/${name}_"*.deb 2> /dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package $name in $packages"
  set -- "$@" "$deb"
done

echo "=== the packages"
for deb in "$@"; do
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
  dpkg-deb -f "$deb" Depends | sed 's/^/  Depends: /'
done
# The tool takes any library of its version or later (from the symbols
# file), so that a newer libqxi18n1 alone does not remove it.
tool_depends=$(dpkg-deb -f "$packages"/qxi18n_*.deb Depends)
case $tool_depends in
  *"libqxi18n1 (>= "*) ;;
  *) fail "qxi18n does not depend on libqxi18n1 (>= VERSION): $tool_depends" ;;
esac
dpkg-deb -f "$packages"/libqxi18n-dev_*.deb Depends | grep -q boost && fail "libqxi18n-dev pulls in Boost"
for name in libqxi18n1 libqxi18n-dev; do
  [ "$(dpkg-deb -f "$packages/${name}"_*.deb Multi-Arch)" = same ] || fail "$name is not Multi-Arch: same"
done
dpkg-deb --ctrl-tarfile "$packages"/libqxi18n1_*.deb | tar -t | grep -qx './symbols' || fail "libqxi18n1 ships no symbols file"

echo "=== lintian --pedantic"
changes=$(ls "$packages"/*.changes | head -n 1)
lintian --pedantic --display-info --fail-on error,warning "$changes" || fail "lintian reports errors or warnings"
echo "lintian: no error or warning"

if [ -n "$second" ]; then
  echo "=== reproducible from another directory ($second)"
  for deb in "$@"; do
    other=$second/$(basename "$deb")
    cmp -s "$deb" "$other" || fail "$(basename "$deb") differs when built in $second"
  done
  library=$(dpkg-deb -c "$packages"/libqxi18n1_*.deb | sed -n 's|.* \./\(usr/lib/.*/libqxi18n\.so\.[0-9.]*[0-9]\)$|\1|p')
  echo "all $# packages are the same, $library with SHA-256 $(dpkg-deb --fsys-tarfile "$packages"/libqxi18n1_*.deb |
    tar -xO "./$library" | sha256sum | cut -d' ' -f1)"
fi

left=$(present $names)
left=${left% }
if [ -n "$left" ]; then
  echo "check_debian_packages: qxi18n packages are installed on this machine: $left" >&2
  echo "  This test installs and removes its own packages and leaves yours alone;" >&2
  echo "  remove them first (apt-get remove $left) or run the other stages." >&2
  exit 1
fi

# What apt-get will install besides these packages: their dependencies that
# the machine lacks. Those are removed again too.
extras=$(apt-get -s install --no-install-recommends "$@" 2> /dev/null |
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sed 's/:.*//' | grep -v -x -F "$(echo $names | tr ' ' '\n')" || true)
[ -z "$extras" ] || echo "apt-get will bring in, and this test then remove:" $extras

remove_packages() {
  ours=$(present $names)
  [ -z "$ours" ] || $as_root dpkg --purge $ours > /dev/null
  theirs=$(present $extras)
  [ -z "$theirs" ] || $as_root dpkg --purge $theirs > /dev/null ||
    echo "check_debian_packages: could not remove $theirs, which this test installed" >&2
}
trap 'remove_packages' EXIT
trap 'exit 1' HUP INT TERM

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

for name in qxi18n qxi18n-doc libqxi18n-dev libqxi18n1; do
  for file in copyright changelog.Debian.gz; do
    [ -f "/usr/share/doc/$name/$file" ] || fail "$name has no /usr/share/doc/$name/$file"
  done
done
grep -q '^License: Apache-2.0$' /usr/share/doc/libqxi18n1/copyright || fail "the copyright file names no Apache-2.0 licence"

# The debug symbols of the library and the tool are where gdb looks for them.
for binary in "$installed" /usr/bin/qxi18n; do
  id=$(readelf -n "$binary" 2> /dev/null | sed -n 's/^ *Build ID: *//p')
  debug=/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
  [ -f "$debug" ] || fail "no debug symbols for $binary ($debug)"
  # A program's debug file keeps its .interp header without the bytes, which
  # readelf reports on stderr: only the section list matters here.
  readelf -S "$debug" 2> /dev/null | grep -q '\.debug_info' || fail "$debug holds no debug info"
done
echo "debug symbols: found for $installed and /usr/bin/qxi18n"

# Nothing of the build tree may be found: a clean environment, no prefix.
unset CMAKE_PREFIX_PATH PKG_CONFIG_PATH LD_LIBRARY_PATH CPATH LIBRARY_PATH || true
rm -rf "$work"
mkdir -p "$work"

check_consumer() {
  out=$("$1")
  echo "$2 consumer: $out"
  case $out in "Quendrel version "*" 4 headers "*) ;; *) fail "unexpected output of the $2 consumer" ;; esac
  [ "${out##* headers }" = "$version" ] || fail "the installed qxi18n/version.h is not of version $version"
  [ "$(ldd "$1" | resolved)" = "$installed" ] || fail "the $2 consumer does not load $libdir/libqxi18n.so.1"
}
version=$(dpkg-query -W -f='${Version}' libqxi18n1)
version=${version%-*}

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
qxi18n info | tee "$work/info.txt"
grep -q "Quendrel version $version " "$work/info.txt" || fail "qxi18n info shows no banner of version $version"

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

echo "=== the bash completion"
completion=/usr/share/bash-completion/completions/qxi18n
dpkg -L qxi18n | grep -qx "$completion" || fail "the qxi18n package has no bash completion $completion"
# bash-completion loads it on demand, by the command's name.
bash -c ". /usr/share/bash-completion/bash_completion && _completion_loader qxi18n; complete -p qxi18n" \
  | grep -q -- "-F _qxi18n qxi18n" || fail "bash-completion does not load $completion for qxi18n"

echo "=== the API reference"
reference=/usr/share/doc/qxi18n-doc/html
grep -q "$version" "$reference/index.html" || fail "$reference/index.html does not show version $version"
[ -f "$reference/classCQxRegExp.html" ] || fail "$reference has no page for CQxRegExp"
[ -f /usr/share/doc-base/qxi18n-doc.qxi18n-reference ] || fail "the reference is not registered with doc-base"
echo "$reference: $(find "$reference" -name '*.html' | wc -l) pages"

echo "=== removing the packages"
remove_packages
[ -z "$(present $names)" ] || fail "packages still present: $(present $names)"
[ ! -e "$libdir/libqxi18n.so.1" ] && [ ! -e /usr/include/qxi18n ] && [ ! -e /usr/bin/qxi18n ] &&
  [ ! -e "$reference" ] || fail "files remain after removal"
echo "=== Debian packages passed"
