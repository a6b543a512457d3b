#!/bin/sh
# build-web.sh: builds the browser site with emscripten into build-web/site/ (index.html,
# page/, brenvale.js, brenvale.wasm): static files that any web server can serve from any folder.
# With --debug: the same site unoptimised and with the runtime's assertions on, in
# build-web-debug/site/, where a wait that reaches a function left uninstrumented stops the
# program with a message instead of going wrong unseen.
set -e
cd "$(dirname "$0")/.."
# Debian's emscripten finds its acorn module only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if [ "${1:-}" = "--debug" ]; then
  emcmake cmake -S . -B build-web-debug -DBRENVALE_WEB=ON -DCMAKE_BUILD_TYPE=Debug -DBRENVALE_WERROR=ON \
    -DBRENVALE_WEB_ASSERTIONS=ON > /dev/null
  cmake --build build-web-debug -j"${BRENVALE_JOBS:-4}" --target brenvale-web brenvale-page
  echo "The debug site is in $(pwd)/build-web-debug/site"
  exit 0
fi
# WebAssembly's vector instructions and link-time optimisation: the paint path's speed.
emcmake cmake -S . -B build-web -DBRENVALE_WEB=ON -DCMAKE_BUILD_TYPE=Release -DBRENVALE_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-msimd128 -flto" -DCMAKE_EXE_LINKER_FLAGS="-flto" > /dev/null
cmake --build build-web -j"${BRENVALE_JOBS:-4}"
echo "The site is in $(pwd)/build-web/site"
