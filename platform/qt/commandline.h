// commandline.h: the desktop program's command line, read before the toolkit starts: the rules
// every program with a window follows (platform/core/commandline.h), with --record FILE and the
// toolkit's own options, which pass on to Qt.
#pragma once

#include "platform/core/commandline.h"

namespace qtbackend {

extern const core::CommandLineRules commandLineRules;

// True when the command line chooses the toolkit's platform or display (-platform NAME,
// -display NAME).
bool displayChosen(int argc, const char* const* argv);

} // namespace qtbackend
