#!/bin/sh
# check_seam.sh: an allow-list of what the program's folders (app scene render input storage
# help resources) include: platform/win16.h, any header of those folders that exists, and the
# standard headers that platform/forbidden.h includes. Any other include is an error, as is one
# that names no header plainly (a macro). Usage: check_seam.sh SOURCE_DIR
cd "$1" || exit 2
folders="app scene render input storage help resources"
allowed=$(sed -n 's/^#include <\([a-z_]*\)>$/\1/p' platform/forbidden.h)
if [ -z "$allowed" ]; then
  echo "platform/forbidden.h lists no standard headers"
  exit 2
fi

# $folders is split into the folder names on purpose.
bad=$(find $folders -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null |
  sort | while read -r file; do
    grep -n -E '^[[:space:]]*#[[:space:]]*(include|include_next|import)' "$file" | while IFS= read -r hit; do
      name=$(printf '%s\n' "${hit#*:}" |
        sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"])[[:space:]]*(\/\/.*|\/\*.*)?$/\1/p')
      ok=no
      case "$name" in
      '"platform/win16.h"') ok=yes ;;
      \"*\")
        path=${name#\"}
        path=${path%\"}
        top=${path%%/*}
        case " $folders " in *" $top "*) ;; *) top= ;; esac
        case "$path" in *..*) top= ;; esac
        if [ -n "$top" ] && [ -f "$path" ]; then ok=yes; fi
        ;;
      \<*\>)
        header=${name#<}
        header=${header%>}
        for a in $allowed; do
          if [ "$a" = "$header" ]; then ok=yes; fi
        done
        ;;
      esac
      if [ "$ok" = no ]; then echo "$file:$hit"; fi
    done
  done)
if [ -n "$bad" ]; then
  echo "the program includes a header it may not (allowed: platform/win16.h, headers of the"
  echo "program's folders, and the standard headers of platform/forbidden.h):"
  echo "$bad"
  exit 1
fi
exit 0
