// devicenames.cpp: the device names of Windows: CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM and
// LPT with a digit or a superscript one, two or three, before any extension and trailing blanks;
// and the names Windows keeps.
#include "platform/core/devicenames.h"

#include <string>

namespace core {

bool isDeviceName(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (stem == device) return true;
    if (stem.rfind("com", 0) != 0 && stem.rfind("lpt", 0) != 0) return false;
    if (stem.size() != 4) return false;
    const char number = stem[3];
    return (number >= '0' && number <= '9') || number == '\xB9' || number == '\xB2' || number == '\xB3';
}

bool windowsKeepsName(std::string_view name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    if (name.find_first_of("<>\"|?*") != name.npos) return false;
    return !isDeviceName(name);
}

} // namespace core
