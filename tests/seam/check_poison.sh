#!/bin/sh
# check_poison.sh: platform/forbidden.h as the program is compiled with it: a file using the
# allowed standard headers and platform/win16.h compiles, and each OS or toolkit call (declared
# by hand, by a POSIX header, or by the C library) fails to compile as a poisoned name.
# Rows of the table below are CODE|EDGE, with \n for a line break in CODE. The compiles run at
# once, each in a folder of its own, and are judged in the table's order.
# Usage: check_poison.sh COMPILER SOURCE_DIR
cxx=$1
src=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
# Compiles DIR/t.cpp in the background; DIR/status then holds the compiler's exit status.
compile() {
  ( "$cxx" -std=c++20 -fsyntax-only -I"$src" -include "$src/platform/forbidden.h" "$1/t.cpp" > "$1/out" 2>&1
    echo $? > "$1/status" ) &
}
compiled() { [ "$(cat "$1/status")" = 0 ]; }

status=0
mkdir "$work/allowed"
cat > "$work/allowed/t.cpp" <<'END'
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/win16.h"
int program(const char* name) {
    std::FILE* f = openDosFile(name);
    if (f != nullptr) std::fclose(f);
    char text[32];
    std::snprintf(text, sizeof text, "%d", std::abs(-3));
    return int(std::string(text).size()) + lstrlen(text);
}
END
compile "$work/allowed"

n=0
while IFS='|' read -r code edge; do
  n=$((n + 1))
  mkdir "$work/$n"
  printf '%b\n' "$code" > "$work/$n/t.cpp"
  printf '%s\n' "$edge" > "$work/$n/edge"
  compile "$work/$n"
done <<'END'
extern "C" int open(const char*, int, ...); int f() { return open("x", 0); }|open declared by hand
#include <unistd.h>|a POSIX header declaring read and write
#include <cstdlib>\nint f() { return std::getenv("HOME") != nullptr; }|getenv of the C library
#include <cstdlib>\nint f() { return std::system("true"); }|system
#include <cstdio>\nvoid f() { popen("ls", "r"); }|popen
#include <cstdlib>\nvoid f() { std::exit(0); }|exit
#include <cstdio>\nstd::FILE* f() { return std::fopen("c:\\\\x", "rb"); }|fopen of the C library
#include <cstdio>\nstd::FILE* f() { return std::freopen("x", "w", stdout); }|freopen
#include <cstdio>\nint f() { return std::remove("x"); }|remove
#include <cstdio>\nstd::FILE* f() { return std::tmpfile(); }|tmpfile
#include <cstdlib>\nint f() { return std::rand(); }|rand
#include <cstdlib>\nvoid f() { std::srand(1); }|srand
#include <cstdlib>\nvoid g();\nvoid f() { std::atexit(g); }|atexit
#include <cstdlib>\nvoid f() { std::quick_exit(0); }|quick_exit
void f() { pthread_create(nullptr, nullptr, nullptr, nullptr); }|pthread_create
class QWidget; QWidget* window();|a toolkit class
END
wait

if ! compiled "$work/allowed"; then
  echo "FAIL: allowed code does not compile with platform/forbidden.h"
  cat "$work/allowed/out"
  status=1
fi
i=1
while [ "$i" -le "$n" ]; do
  edge=$(cat "$work/$i/edge")
  if compiled "$work/$i"; then
    echo "FAIL: $edge compiles: $(cat "$work/$i/t.cpp")"
    status=1
  elif ! grep -q "poison" "$work/$i/out"; then
    echo "FAIL: $edge fails, but not as a poisoned name:"
    cat "$work/$i/out"
    status=1
  fi
  i=$((i + 1))
done
exit $status
