// winapi.h: <windows.h> as every Windows file of the program takes it, without the parts of the
// API it never calls and without the min and max macros, which would hide std::min and std::max.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
