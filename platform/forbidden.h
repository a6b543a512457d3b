// forbidden.h: forced into every file of the program (brenvale_app is compiled with -include) to
// keep it behind the seam. It includes the standard headers the program may use, the allow-list
// that tests/seam/check_seam.sh reads from the lines below, and then poisons the names of OS and
// toolkit entry points: a call of one, or a later header declaring one, no longer compiles.
#pragma once

// The standard headers the program may include; they are parsed here, before the poisoning.
#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// mingw-w64's C library names these as macros for its own functions; the names go all the same.
#undef popen
#undef pclose

// Files, folders and the environment: the program reaches them through OpenFile, _lwrite, _lclose,
// openDosFile and mapDosPath only; the C library's own opening and removing of files included.
#pragma GCC poison fopen freopen remove tmpfile
#pragma GCC poison open openat creat read write close lseek pread pwrite fsync ftruncate truncate
#pragma GCC poison stat lstat fstat access chmod chown unlink symlink readlink rename
#pragma GCC poison mkdir rmdir chdir getcwd opendir readdir closedir scandir mkstemp tmpnam
#pragma GCC poison mmap munmap mprotect ioctl fcntl pipe dup dup2
#pragma GCC poison getenv secure_getenv setenv unsetenv putenv
// Processes, threads, signals, libraries and the network.
#pragma GCC poison fork vfork execl execlp execle execv execve execvp execvpe posix_spawn posix_spawnp
#pragma GCC poison popen pclose system kill sigaction signal exit _exit quick_exit atexit getpid
// Chance: the program's generator is the platform's nextRandom, seeded from the platform's clock.
#pragma GCC poison rand srand
#pragma GCC poison dlopen dlsym dlclose pthread_create pthread_join pthread_detach
#pragma GCC poison socket connect bind listen accept send recv sendto recvfrom getaddrinfo
#pragma GCC poison sleep usleep nanosleep
// The toolkits and libraries behind the backends.
#pragma GCC poison QApplication QCoreApplication QGuiApplication QWidget QWindow QPainter QImage qApp
#pragma GCC poison png_create_read_struct png_create_write_struct png_image_begin_read_from_file
#pragma GCC poison png_image_write_to_file XOpenDisplay
#pragma GCC poison emscripten_sleep emscripten_run_script emscripten_set_main_loop
