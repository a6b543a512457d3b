// wide.h: the one conversion from the core's UTF-8 to the UTF-16 that the wide-character Windows
// calls take, for the Win32 host and the Win32 backend. Windows builds only.
#pragma once

#include <string>
#include <vector>

namespace hostfiles {

std::wstring wide(const std::string& utf8);

// And back: UTF-16 from the system (the command line, a path) as UTF-8.
std::string utf8(const std::wstring& text);

// The program's arguments, which wmain takes as UTF-16 whatever the ANSI code page, as UTF-8.
std::vector<std::string> utf8Arguments(int argc, const wchar_t* const* argv);

} // namespace hostfiles
