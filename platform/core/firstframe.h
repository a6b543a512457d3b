// firstframe.h: the start-up measurement hook of the programs with a window. When
// BRENVALE_FIRST_FRAME names a file, the program writes one byte to it once its first frame is on
// the screen and then closes its window, so a parent process can time the start-up and read the
// peak memory (a pipe serves as well: /dev/fd/N on Linux).
#pragma once

#include <string>

namespace core {

// The file BRENVALE_FIRST_FRAME names, or empty when no one asked.
std::string firstFrameFile();

// Writes the byte 'F' to file, made if it is not there; a reader that went away is no error.
void reportFirstFrame(const std::string& file);

} // namespace core
