// devicenames.h: the names Windows keeps for its devices (CON, NUL, COM1, LPT¹, ...), which open
// a device instead of a file in any folder and with any extension, and the rest of what makes a
// name one Windows keeps. The Windows host refuses other names for drive C:, and the replay
// runner for snapshot files on every host, so both agree.
#pragma once

#include <string_view>

namespace core {

// Whether a file name (in code page 1252, any case, with or without an extension) names a device.
bool isDeviceName(std::string_view name);
// Whether Windows keeps a file name (one name of a path, not empty, in code page 1252) as it is
// and as a file of its own: no character Windows names cannot hold (<>"|?*), no trailing dot or
// blank (Windows drops those, so the name would be another file's), and no device name.
bool windowsKeepsName(std::string_view name);

} // namespace core
