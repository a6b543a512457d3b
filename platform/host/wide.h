// wide.h: the one conversion from the core's UTF-8 to the UTF-16 that the wide-character Windows
// calls take, for the Win32 host and the Win32 backend. Windows builds only.
#pragma once

#include <string>

namespace hostfiles {

std::wstring wide(const std::string& utf8);

} // namespace hostfiles
