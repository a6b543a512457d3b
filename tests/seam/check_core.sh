#!/bin/sh
# check_core.sh: the platform core and rasterizer know no operating system or toolkit. Their files
# include only the C++ standard library, headers of platform/core and platform/raster that exist,
# platform/win16.h, and the two header-only number libraries of the settings file (fast_float,
# {fmt}); no line tests an operating system's macro. The host layer (platform/host) and the
# backends are where the system is. Usage: check_core.sh SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
cd "$1" || exit 2
. "$here/includes.sh"
folders="platform/core platform/raster"

# The headers of the C++20 standard library, the C library's among them in their <c...> form.
standard="algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
fast_float/fast_float.h fmt/format.h"

bad=$(badIncludes "$folders" "platform/win16.h $folders" "$standard")
# A test of the operating system in the preprocessor is system code too.
systems=$(find $folders -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs grep -n -E \
  '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MACH__|__FreeBSD__|__ANDROID__)')
status=0
if [ -n "$bad" ]; then
  echo "the platform core includes a header it may not (allowed: the C++ standard library, headers"
  echo "of platform/core and platform/raster, platform/win16.h, fast_float and {fmt}):"
  echo "$bad"
  status=1
fi
if [ -n "$systems" ]; then
  echo "the platform core tests for an operating system (that code belongs in platform/host):"
  echo "$systems"
  status=1
fi
exit $status
