#!/bin/sh
# check_poison.sh: platform/forbidden.h as the program is compiled with it: a file using the
# allowed standard headers and platform/win16.h compiles, and each OS or toolkit call (declared
# by hand, by a POSIX header, or by the C library) fails to compile as a poisoned name.
# Rows of the table below are CODE|EDGE, with \n for a line break in CODE.
# Usage: check_poison.sh COMPILER SOURCE_DIR
cxx=$1
src=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
compile() {
  "$cxx" -std=c++20 -fsyntax-only -I"$src" -include "$src/platform/forbidden.h" "$work/t.cpp" > "$work/out" 2>&1
}

status=0
cat > "$work/t.cpp" <<'END'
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
if ! compile; then
  echo "FAIL: allowed code does not compile with platform/forbidden.h"
  cat "$work/out"
  status=1
fi

while IFS='|' read -r code edge; do
  printf '%b\n' "$code" > "$work/t.cpp"
  if compile; then
    echo "FAIL: $edge compiles: $code"
    status=1
  elif ! grep -q "poison" "$work/out"; then
    echo "FAIL: $edge fails, but not as a poisoned name:"
    cat "$work/out"
    status=1
  fi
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
exit $status
