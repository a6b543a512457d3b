#!/bin/sh
# run.sh: installs what is missing, builds Brenvale and runs it: the desktop window when there is
# a display, else a sample session rendered to a PNG by brenvale-replay; with --web, the browser
# site served on 127.0.0.1.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
# With --web: the browser site, served on 127.0.0.1 until stopped.
if [ "${1:-}" = "--web" ]; then
  tools/build-web.sh
  exec node tools/web-server.js build-web/site "${BRENVALE_PORT:-8000}"
fi
cmake -S . -B build
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"
if [ -n "$DISPLAY$WAYLAND_DISPLAY" ] && [ -x build/bin/brenvale ]; then
  exec build/bin/brenvale
fi
mkdir -p build/sample
build/bin/brenvale-replay --drive-c build/sample/drive-c --time 1000000 --out build/sample \
  tools/replay/sample.replay > build/sample/session.jsonl
echo "No display: rendered a sample session to $(pwd)/build/sample/sample.png"
