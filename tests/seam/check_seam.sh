#!/bin/sh
# check_seam.sh: an allow-list of what the program's folders (app scene render input storage
# help resources) include: platform/win16.h, any header of those folders that exists, and the
# standard headers that platform/forbidden.h includes. Any other include is an error, as is one
# that names no header plainly (a macro). Usage: check_seam.sh SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
cd "$1" || exit 2
. "$here/includes.sh"
folders="app scene render input storage help resources"
allowed=$(sed -n 's/^#include <\([a-z_]*\)>$/\1/p' platform/forbidden.h)
if [ -z "$allowed" ]; then
  echo "platform/forbidden.h lists no standard headers"
  exit 2
fi

bad=$(badIncludes "$folders" "platform/win16.h $folders" "$allowed")
if [ -n "$bad" ]; then
  echo "the program includes a header it may not (allowed: platform/win16.h, headers of the"
  echo "program's folders, and the standard headers of platform/forbidden.h):"
  echo "$bad"
  exit 1
fi
exit 0
