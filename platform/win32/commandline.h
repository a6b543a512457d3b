// commandline.h: brenvale.exe's command line: the rules every program with a window follows
// (platform/core/commandline.h), with "/?" for the help as Windows programs take it.
#pragma once

#include "platform/core/commandline.h"

namespace win32backend {

extern const core::CommandLineRules commandLineRules;

} // namespace win32backend
