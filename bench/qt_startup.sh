#!/bin/sh
# qt_startup.sh: start-up to the first painted frame and peak memory of brenvale against an empty
# Qt window (and one with a menu bar), offscreen and under Xvfb, as ratios.
# Usage: bench/qt_startup.sh [BUILD_DIR]   (default: build; needs bench_qt_startup built there)
set -e
build=${1:-build}
bench="$build/bin/bench_qt_startup"
if [ ! -x "$bench" ]; then
  echo "qt_startup.sh: $bench is not built" >&2
  exit 2
fi

# Reads the benchmark's CSV and prints each program's figures and its ratios to the empty window.
report() {
  awk -F, -v where="$1" '
    NR > 1 {
      name = $1; gsub(/"/, "", name); split(name, part, "/")
      time[part[2]] = $3; peak[part[2]] = $NF; order[++n] = part[2]
    }
    END {
      if (!("empty_window" in time)) { print where ": no result"; exit 1 }
      for (i = 1; i <= n; i++) {
        p = order[i]
        printf "%-10s %-28s first frame %7.1f ms  peak %6.1f MB", where, p, time[p], peak[p]
        if (p != "empty_window")
          printf "  ratio %.2f / %.2f", time[p] / time["empty_window"], peak[p] / peak["empty_window"]
        printf "\n"
      }
      if ("brenvale" in time && "empty_window_with_menu_bar" in time)
        printf "%-10s brenvale against the empty window with a menu bar: %.2f / %.2f\n", where,
          time["brenvale"] / time["empty_window_with_menu_bar"], peak["brenvale"] / peak["empty_window_with_menu_bar"]
    }'
}

QT_QPA_PLATFORM=offscreen "$bench" --benchmark_format=csv 2>/dev/null | report offscreen
if command -v xvfb-run >/dev/null 2>&1; then
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$bench" --benchmark_format=csv 2>/dev/null | report Xvfb
else
  echo "Xvfb: xvfb-run is not installed, skipped"
fi
