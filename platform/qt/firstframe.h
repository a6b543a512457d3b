// firstframe.h: the start-up measurement hook. When BRENVALE_FIRST_FRAME_FD names an open file
// descriptor, the program writes one byte to it once its first frame is on the screen and then
// closes its window, so a parent process can time the start-up and read the peak memory.
#pragma once

#include <cstdlib>

#include <unistd.h>

namespace qtbackend {

// The descriptor to report on, or -1 when no one asked.
inline int firstFrameFd() {
    const char* value = std::getenv("BRENVALE_FIRST_FRAME_FD");
    if (value == nullptr || *value == '\0') return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    return (*end == '\0' && fd >= 0 && fd < 1024) ? int(fd) : -1;
}

inline void reportFirstFrame(int fd) {
    const char byte = 'F';
    if (write(fd, &byte, 1) != 1) {
        // The parent went away; nothing to report to.
    }
    close(fd);
}

} // namespace qtbackend
