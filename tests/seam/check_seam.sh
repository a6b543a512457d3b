#!/bin/sh
# check_seam.sh: the program's folders include only platform/win16.h, their own headers and the
# standard library; a toolkit, libpng, POSIX or platform-internal header there is an error.
cd "$1" || exit 2
bad=$(grep -n -E '#include\s*[<"](Q[A-Za-z]+|qt|png\.h|unistd\.h|fcntl\.h|sys/|windows\.h|X11/|platform/(core|raster|headless|qt|web)/|emscripten)' \
  app/*.* scene/*.* render/*.* input/*.* storage/*.* help/*.* resources/*.cpp resources/*.h 2>/dev/null)
if [ -n "$bad" ]; then
  echo "the program includes a header from behind the platform seam:"
  echo "$bad"
  exit 1
fi
exit 0
