// commandline.cpp: brenvale.exe's command line (commandline.h): the file names as Windows has
// them, and no toolkit whose options would pass on.
#include "platform/win32/commandline.h"

namespace win32backend {

const core::CommandLineRules commandLineRules = {
    .program = "brenvale.exe",
    .replay = "brenvale-replay.exe",
    .record = true,
    .slashHelp = true,
};

} // namespace win32backend
