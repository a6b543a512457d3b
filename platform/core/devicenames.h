// devicenames.h: the names Windows keeps for its devices (CON, NUL, COM1, LPT¹, ...), which open
// a device instead of a file in any folder and with any extension. The Windows host refuses them
// for drive C:, and the replay runner for snapshot files on every host, so both agree.
#pragma once

#include <string_view>

namespace core {

// Whether a file name (in code page 1252, any case, with or without an extension) names a device.
bool isDeviceName(std::string_view name);

} // namespace core
