# mingw-w64-x86_64.cmake: the CMake toolchain file of the Windows build, cross-compiled on Debian
# with mingw-w64's POSIX-threads compilers (std::thread works with them). Everything is linked
# statically, so brenvale.exe and brenvale-replay.exe need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRENVALE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRENVALE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRENVALE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BRENVALE_MINGW_PREFIX}-windres)

# Libraries and headers come from the cross sysroot only; the host's /usr/include is never seen.
set(CMAKE_FIND_ROOT_PATH /usr/${BRENVALE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads go into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
