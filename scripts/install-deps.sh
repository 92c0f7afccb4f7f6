#!/bin/sh
# Installs the Debian packages that building and testing qxi18n need, when
# they are missing. Runs apt-get as root, or through sudo otherwise.
set -eu
packages="cmake make g++ pkg-config binutils libicu-dev libpcre2-dev libboost-dev libgtest-dev libbenchmark-dev valgrind man-db"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -n "$missing" ] || exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
