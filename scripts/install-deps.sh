#!/bin/sh
# Installs every Debian 12 package that building, running and testing the benchmark needs.
# Idempotent: apt-get skips what is already there. Later work adds to the one list below.
set -eu

packages="
  build-essential cmake ninja-build pkg-config git
  sudo
  libwxgtk3.2-dev
  libxml2-dev
  libsqlcipher-dev sqlcipher
  libssl-dev
  libcairo2-dev libpango1.0-dev
  libqpdf-dev qpdf poppler-utils
  libcurl4-openssl-dev ca-certificates
  libglib2.0-dev
  libx11-dev libxext-dev libxtst-dev libxrandr-dev
  libjpeg-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm
  ccache
  xvfb xauth trayer
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  nftables
  xdg-utils
  python3 openssl
  x11-utils
  dbus-daemon
  dconf-service dconf-cli
"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
