# commandids.cmake: writes the page's module of the menu's command identifiers, OUT
# (page/commandids.js), from the program's HEADER (resources/commandids.h), so the page posts the
# numbers the program acts on and the two cannot drift apart. cmdLoadSettings becomes
# commandId.loadSettings. Run as
#   cmake -DHEADER=resources/commandids.h -DOUT=site/page/commandids.js -P commandids.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT HEADER OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DHEADER=commandids.h -DOUT=commandids.js -P commandids.cmake")
endif()
file(STRINGS ${HEADER} lines REGEX "^constexpr WORD cmd[A-Za-z0-9]+ = [0-9]+;")
# A command written in another form would be left out without a word: it stops the build instead.
file(STRINGS ${HEADER} all REGEX "constexpr WORD")
list(LENGTH lines read)
list(LENGTH all written)
if(NOT read EQUAL written)
  message(FATAL_ERROR "${HEADER}: ${written} command identifiers, ${read} of them in the form "
    "\"constexpr WORD cmdName = number;\"")
endif()
set(entries "")
foreach(line ${lines})
  string(REGEX REPLACE "^constexpr WORD cmd([A-Za-z0-9])([A-Za-z0-9]*) = ([0-9]+);.*" "\\1;\\2;\\3" parts "${line}")
  list(GET parts 0 first)
  list(GET parts 1 rest)
  list(GET parts 2 id)
  string(TOLOWER ${first} first)
  string(APPEND entries "  ${first}${rest}: ${id},\n")
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "${HEADER} names no command identifiers")
endif()
file(CONFIGURE OUTPUT ${OUT} CONTENT "// commandids.js: written at build time from resources/commandids.h: the identifiers of the
// menu's commands, which the page posts as menu events.
export const commandId = Object.freeze({
@entries@});
" @ONLY)
