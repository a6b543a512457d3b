#!/bin/sh
# check_seam_test.sh: check_seam.sh and check_core.sh on a small tree of their own: each passes
# files that include only what is allowed, and fails, naming the file and line, on each include
# (or, for the core, test of an operating system) that is not. Usage: check_seam_test.sh SOURCE_DIR
src=$1
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform/core" "$work/platform/raster" "$work/platform/host" "$work/app" "$work/scene"
cp "$src/platform/forbidden.h" "$work/platform/"
for header in scene/scene.h platform/core/core.h platform/raster/raster.h platform/host/wide.h; do
  echo '#pragma once' > "$work/$header"
done
cat > "$work/app/good.cpp" <<'END'
#include <cstdio>
#include <vector>   // a comment after the name
#include "platform/win16.h"
#include "scene/scene.h"
END
cat > "$work/platform/core/good.cpp" <<'END'
#include <thread>
#include <fmt/format.h>
#include "platform/win16.h"
#include "platform/core/core.h"
#include "platform/raster/raster.h"
#if defined(__EMSCRIPTEN_PTHREADS__)
#endif
END

status=0
check() { # check-script bad-file expected-status description
  sh "$src/tests/seam/$1" "$work" > "$work/out" 2>&1
  got=$?
  if [ "$got" -ne "$3" ]; then
    echo "FAIL: $1: $4: status $got, expected $3"
    cat "$work/out"
    status=1
  elif [ "$3" -eq 1 ] && ! grep -q "$2:2:" "$work/out"; then
    echo "FAIL: $1: $4: the report does not name $2:2"
    cat "$work/out"
    status=1
  fi
}

# Rows: CHECK|FILE|LINE|EDGE; the file holds an allowed include and then LINE.
check check_seam.sh app/bad.cpp 0 "allowed includes only"
check check_core.sh platform/core/bad.cpp 0 "allowed includes only"
while IFS='|' read -r script file line edge; do
  printf '#include <cstring>\n%s\n' "$line" > "$work/$file"
  check "$script" "$file" 1 "$edge"
  rm -f "$work/$file"
done <<'END'
check_seam.sh|app/bad.cpp|#include <dirent.h>|a POSIX header
check_seam.sh|app/bad.cpp|#  include <pthread.h>|spaces after the hash
check_seam.sh|app/bad.cpp|#include <filesystem>|a standard header not on the list
check_seam.sh|app/bad.cpp|#include <QWidget>|a toolkit header
check_seam.sh|app/bad.cpp|#include "platform/core/core.h"|a platform-internal header
check_seam.sh|app/bad.cpp|#include "scene/missing.h"|a header of the program's folders that does not exist
check_seam.sh|app/bad.cpp|#include "../platform/core/state.h"|a path leaving the folders
check_seam.sh|app/bad.cpp|#include "wndproc.h"|a name without its folder
check_seam.sh|app/bad.cpp|#include HEADER|a macro
check_seam.sh|app/bad.cpp|#include_next <stdio.h>|include_next
check_core.sh|platform/core/bad.cpp|#include <windows.h>|a Windows header
check_core.sh|platform/raster/bad.cpp|#include <sched.h>|a POSIX header in the rasterizer
check_core.sh|platform/core/bad.cpp|#include <stdio.h>|the C library's own name for a header
check_core.sh|platform/core/bad.cpp|#include <QWidget>|a toolkit header
check_core.sh|platform/core/bad.cpp|#include "platform/host/wide.h"|a header of the host layer
check_core.sh|platform/core/bad.cpp|#include "platform/core/missing.h"|a header of the core that does not exist
check_core.sh|platform/core/bad.cpp|#include "platform/core/../host/wide.h"|a path leaving the folders
check_core.sh|platform/core/bad.cpp|#include "scene/scene.h"|a header of the program
check_core.sh|platform/core/bad.cpp|#if defined(_WIN32)|a test for Windows
check_core.sh|platform/raster/bad.cpp|#elif defined(__linux__)|a test for Linux
check_core.sh|platform/core/bad.cpp|#  ifdef __APPLE__|a test for macOS, spaced
END
check check_seam.sh app/bad.cpp 0 "the bad files removed again"
check check_core.sh platform/core/bad.cpp 0 "the bad files removed again"
exit $status
