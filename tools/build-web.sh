#!/bin/sh
# build-web.sh: builds the browser site with emscripten into build-web/site/ (index.html,
# page/, brenvale.js, brenvale.wasm): static files that any web server can serve from any folder,
# and the paint benchmark beside it (build-web/bench/). With --site, the site alone.
# With --debug: the site unoptimised and with the runtime's assertions on, in
# build-web-debug/site/, where a wait that reaches a function left uninstrumented stops the
# program with a message instead of going wrong unseen.
set -e
cd "$(dirname "$0")/.."
. tools/jobs.sh
# Debian's emscripten finds its acorn module only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
site="--target brenvale-web brenvale-page"
if [ "${1:-}" = "--debug" ]; then
  emcmake cmake -S . -B build-web-debug -DBRENVALE_WEB=ON -DCMAKE_BUILD_TYPE=Debug -DBRENVALE_WERROR=ON \
    -DBRENVALE_WEB_ASSERTIONS=ON > /dev/null
  # shellcheck disable=SC2086 # $site is the option and its targets
  cmake --build build-web-debug $(buildJobs 4) $site
  echo "The debug site is in $(pwd)/build-web-debug/site"
  exit 0
fi
[ "${1:-}" = "--site" ] || site=""
# WebAssembly's vector instructions and link-time optimisation: the paint path's speed.
emcmake cmake -S . -B build-web -DBRENVALE_WEB=ON -DCMAKE_BUILD_TYPE=Release -DBRENVALE_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-msimd128 -flto" -DCMAKE_EXE_LINKER_FLAGS="-flto" > /dev/null
# shellcheck disable=SC2086
cmake --build build-web $(buildJobs 4) $site
echo "The site is in $(pwd)/build-web/site"
