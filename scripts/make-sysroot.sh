#!/bin/sh
# usage: scripts/make-sysroot.sh ARCH DIR
# Fills DIR with what a cross build of qxi18n for the Debian architecture ARCH
# (arm64, i386, armhf, ...) links against and runs with: the target's ICU,
# PCRE2, Boost, GoogleTest and Google Benchmark development files and the
# shared libraries they need, from the Debian release of this machine.
#
# Nothing is installed: apt-get runs with a private configuration, package
# lists and cache under DIR/.apt (the host's dpkg database and its list of
# architectures are never touched), downloads the packages with
# `apt-get download`, and `dpkg-deb -x` unpacks them into DIR. A DIR filled
# before for the same packages is kept as it is.
#
# The cross compiler (g++-aarch64-linux-gnu, g++-i686-linux-gnu) brings its
# own C library and libstdc++ to link with; DIR holds the target's runtime
# copies of them for the emulator (qemu-user -L DIR).
#
# Environment: QX_DEBIAN_MIRROR (default http://deb.debian.org/debian),
# QX_DEBIAN_SECURITY_MIRROR (default http://deb.debian.org/debian-security),
# QX_DEBIAN_SUITE (default: this machine's release, e.g. bookworm).
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 ARCH DIR   (ARCH: a Debian architecture such as arm64 or i386)" >&2
  exit 2
fi
arch=$1
mkdir -p "$2"
root=$(cd "$2" && pwd)

suite=${QX_DEBIAN_SUITE:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
if [ -z "$suite" ]; then
  echo "make-sysroot.sh: cannot tell this machine's Debian release; set QX_DEBIAN_SUITE" >&2
  exit 2
fi
mirror=${QX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${QX_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# Development packages, then the run-time libraries that the programs built
# against them load (apt-get download fetches no dependencies by itself), and
# libc-bin for the target's own C.UTF-8 locale: the emulator would otherwise
# hand the target's C library the host's compiled locale files, which a
# target of the other byte order cannot read. Only that locale is taken from
# libc-bin: the emulated tests open a path such as /usr/bin/iconv in the
# sysroot first, and would take a target's program there for the host's.
packages="libicu-dev libpcre2-dev libboost1.74-dev libgtest-dev libbenchmark-dev
  libc6 libgcc-s1 libstdc++6 libicu72 libpcre2-8-0 libpcre2-16-0 libpcre2-32-0 libpcre2-posix3
  libbenchmark1debian libc-bin"
packages=$(echo $packages)
stamp=$root/.sysroot
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$arch $suite $packages" ]; then
  echo "make-sysroot.sh: $root already holds the $arch packages"
  exit 0
fi

state=$root/.apt
rm -rf "$state"
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/parts" "$state/debs"
: > "$state/status"
cat > "$state/sources.list" <<EOF
deb [arch=$arch signed-by=$keyring] $mirror $suite main
deb [arch=$arch signed-by=$keyring] $mirror $suite-updates main
deb [arch=$arch signed-by=$keyring] $security $suite-security main
EOF
set -- -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" \
  -o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/parts" \
  -o "Dir::Etc::Preferences=$state/preferences" -o "Dir::Etc::PreferencesParts=$state/parts" \
  -o "Dir::State=$state" -o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/status" \
  -o "Dir::Cache=$state" -o "Dir::Cache::Archives=$state/archives" \
  -o "Acquire::Languages=none" -o "APT::Sandbox::User=$(id -un)"

echo "make-sysroot.sh: downloading the $arch packages of $suite into $root"
apt-get "$@" -qq update
(cd "$state/debs" && apt-get "$@" -q download $packages)

count=0
for deb in "$state/debs"/*.deb; do
  count=$((count + 1))
  case ${deb##*/} in
    libc-bin_*)
      dpkg-deb -x "$deb" "$state/libc-bin"
      mkdir -p "$root/usr/lib/locale"
      cp -R "$state/libc-bin/usr/lib/locale/." "$root/usr/lib/locale/"
      rm -rf "$state/libc-bin" ;;
    *) dpkg-deb -x "$deb" "$root" ;;
  esac
done
# Absolute links in the packages name places on the target's root: point them
# into the sysroot, so that neither the linker nor the emulator lands on the
# host's files.
find "$root" -path "$state" -prune -o -type l -print | while read -r link; do
  target=$(readlink "$link")
  case $target in
    /*) ln -sfn "$root$target" "$link" ;;
  esac
done
# The pkg-config files name /usr: make them name the sysroot, wherever it
# lies, through their own place (pkg-config's PKG_CONFIG_SYSROOT_DIR would
# also move the paths of packages outside the sysroot, such as a freshly
# installed qxi18n).
find "$root/usr" -name '*.pc' | while read -r pc; do
  up=$(dirname "${pc#"$root"/}" | sed 's|[^/][^/]*|..|g')
  sed -i -e "1i qx_sysroot=\${pcfiledir}/$up" \
    -e 's|^\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*=[[:space:]]*/|\1=${qx_sysroot}/|' "$pc"
done
rm -rf "$state/lists" "$state/archives" "$state/debs"
echo "$arch $suite $packages" > "$stamp"
echo "make-sysroot.sh: $root holds $count packages for $arch"
