#!/bin/sh
# build-windows.sh: cross-builds the Windows programs on Debian into build-windows/ with mingw-w64
# (installed through apt-get when missing): brenvale.exe and brenvale-replay.exe, statically
# linked and stripped, then packs the downloads, build-windows/brenvale-windows.zip and (with
# Debian's wixl) the installer build-windows/brenvale.msi.
# Usage: tools/build-windows.sh [extra cmake configure arguments]
set -e
cd "$(dirname "$0")/.."
tools/setup.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libfast-float-dev libfmt-dev zip wixl cmake make
. tools/jobs.sh

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBRENVALE_WERROR=ON "$@"
cmake --build build-windows $(buildJobs)
cmake --build build-windows --target brenvale-zip
