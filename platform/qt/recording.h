// recording.h: where the desktop program's --record FILE writes: the file is made (or emptied)
// before the window opens, and each line of the recording is written to it whole as it comes,
// so a crash or a kill keeps every input up to the last one.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace qtbackend {

// Opens FILE for writing. Returns the descriptor, or -1 with the reason in reason.
int openRecordingFile(const std::string& path, std::string& reason);

// A sink writing each line to the descriptor at once. After a failed write it says so once on
// standard error (naming path) and writes no more; the session goes on.
core::RecordSink recordingFileSink(int fd, const std::string& path);

} // namespace qtbackend
