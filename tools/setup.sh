#!/bin/sh
# setup.sh: installs what building and testing Brenvale need on Debian 12, as root or through sudo.
# Packages already present are left alone, so running it again is quick.
set -e
packages="build-essential cmake g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev \
libbenchmark-dev libpng-dev pkg-config qt6-base-dev xvfb xauth xdotool x11-utils imagemagick \
appstream dpkg-dev emscripten chromium"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends $missing
fi
# The browser tests' one dependency, as pinned by tests/web/package-lock.json (Node and npm come
# with the machine; Debian's own npm package conflicts with them).
web="$(dirname "$0")/../tests/web"
if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
