// firstframe.cpp: the start-up measurement hook (firstframe.h), the same for every backend that
// shows a window.
#include "platform/core/firstframe.h"

#include <cstdio>
#include <cstdlib>

namespace core {

std::string firstFrameFile() {
    const char* value = std::getenv("BRENVALE_FIRST_FRAME");
    return value != nullptr ? value : "";
}

void reportFirstFrame(const std::string& file) {
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fputc('F', f);
        std::fclose(f);
    }
}

} // namespace core
