#!/bin/sh
# setup.sh: installs what building and testing Brenvale need on Debian 12, as root or through sudo.
# Packages already present are left alone, so running it again is quick. Given package names, it
# installs only those (tools/build-windows.sh asks for its cross compilers so). Wine's X11 driver
# loads the X extension libraries at run time, and its menus need a font: they are named here, as
# the packages install without their recommendations.
set -e
packages="build-essential cmake g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev \
libbenchmark-dev libpng-dev pkg-config qt6-base-dev xvfb xauth xdotool x11-utils imagemagick \
appstream dpkg-dev emscripten chromium firefox-esr webkit2gtk-driver wine wine64 g++-mingw-w64-x86-64-posix \
libz-mingw-w64-dev zip wixl msitools libfast-float-dev libfmt-dev libxcb-xtest0-dev libxcb-damage0-dev \
libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxxf86vm1 libxfixes3 fonts-dejavu-core"
[ $# -gt 0 ] && packages="$*"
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
[ $# -gt 0 ] && exit 0
# The browser tests' drivers (playwright-core for Chromium, puppeteer-core for Firefox), as pinned
# by tests/web/package-lock.json (Node and npm come with the machine; Debian's own npm package
# conflicts with them).
web="$(dirname "$0")/../tests/web"
if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
