// wide.h: the one conversion from the core's UTF-8 to the UTF-16 that the wide-character Windows
// calls take, for the Win32 host and the Win32 backend. Windows builds only.
#pragma once

#include <string>
#include <vector>

namespace hostfiles {

std::wstring wide(const std::string& utf8);

// And back: UTF-16 from the system (the command line, a path) as UTF-8.
std::string utf8(const std::wstring& text);

// The program's arguments, which wmain takes as UTF-16 whatever the ANSI code page, as UTF-8,
// and argv, the array of them that a main(argc, argv) takes. Never copied, as argv points into
// text.
struct Utf8Arguments {
    Utf8Arguments(int argc, const wchar_t* const* wideArgv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;
    std::vector<std::string> text;
    std::vector<const char*> argv;
};

} // namespace hostfiles
