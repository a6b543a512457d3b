#!/bin/sh
# check_seam_test.sh: check_seam.sh on a small tree of its own: it passes a program file that
# includes only what is allowed, and fails, naming the file and line, on each include that is not.
# Usage: check_seam_test.sh SOURCE_DIR
src=$1
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/app" "$work/scene"
cp "$src/platform/forbidden.h" "$work/platform/"
cat > "$work/scene/scene.h" <<'END'
#pragma once
END
cat > "$work/app/good.cpp" <<'END'
#include <cstdio>
#include <vector>   // a comment after the name
#include "platform/win16.h"
#include "scene/scene.h"
END

status=0
check() { # expected-status description [file contents]
  sh "$src/tests/seam/check_seam.sh" "$work" > "$work/out" 2>&1
  got=$?
  if [ "$got" -ne "$1" ]; then
    echo "FAIL: $2: status $got, expected $1"
    cat "$work/out"
    status=1
  elif [ "$1" -eq 1 ] && ! grep -q "app/bad.cpp:2:" "$work/out"; then
    echo "FAIL: $2: the report does not name app/bad.cpp:2"
    cat "$work/out"
    status=1
  fi
}

check 0 "allowed includes only"
while IFS='|' read -r line edge; do
  printf '#include <cstring>\n%s\n' "$line" > "$work/app/bad.cpp"
  check 1 "$edge"
done <<'END'
#include <dirent.h>|a POSIX header
#  include <pthread.h>|spaces after the hash
#include <filesystem>|a standard header not on the list
#include <QWidget>|a toolkit header
#include "platform/core/core.h"|a platform-internal header
#include "scene/missing.h"|a header of the program's folders that does not exist
#include "../platform/core/state.h"|a path leaving the folders
#include "wndproc.h"|a name without its folder
#include HEADER|a macro
#include_next <stdio.h>|include_next
END
rm -f "$work/app/bad.cpp"
check 0 "the bad file removed again"
exit $status
