// clock.cpp: the calendar time from the backend, the C standard's portable pseudo-random
// generator, and lstrlen.
#include <cstring>
#include <ctime>

#include "platform/core/state.h"

namespace {
unsigned long randomState = 1;
}

int64_t platform::Backend::currentTime() { return int64_t(std::time(nullptr)); }

int64_t currentTime() {
    platform::Backend* b = platform::backend();
    const int64_t now = b != nullptr ? b->currentTime() : int64_t(std::time(nullptr));
    core::detail::recordTime(now);
    return now;
}

// The seed replaces the whole state, so equal seeds give equal sequences; without a call the state
// starts at 1.
void seedRandom(unsigned int seed) { randomState = seed; }

int nextRandom() {
    // The mask keeps 32 bits where unsigned long is wider, so every host draws the same numbers:
    // state 1 becomes 1103527590, which returns 16838.
    randomState = (randomState * 1103515245ul + 12345ul) & 0xfffffffful;
    return int((randomState / 65536ul) % 32768ul);
}

int16_t lstrlen(const char* text) {
    if (text == nullptr) return 0;
    const std::size_t n = std::strlen(text);
    // A longer text reports 32767 instead of wrapping to a negative length.
    return int16_t(n > 32767 ? 32767 : n);
}
