#!/bin/sh
# build-web.sh: builds the browser site with emscripten into build-web/site/ (index.html,
# page/, brenvale.js, brenvale.wasm): static files that any web server can serve from any folder.
set -e
cd "$(dirname "$0")/.."
# Debian's emscripten finds its acorn module only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# WebAssembly's vector instructions and link-time optimisation: the paint path's speed.
emcmake cmake -S . -B build-web -DBRENVALE_WEB=ON -DCMAKE_BUILD_TYPE=Release -DBRENVALE_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-msimd128 -flto" -DCMAKE_EXE_LINKER_FLAGS="-flto" > /dev/null
cmake --build build-web -j"${BRENVALE_JOBS:-4}"
echo "The site is in $(pwd)/build-web/site"
