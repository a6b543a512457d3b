// reset.cpp: brings the core back to how a process starts, so one process can run the program
// more than once (the replay tool's sessions, the tests). What a main() installed, the backend
// and the program's resources, stays.
#include "platform/core/state.h"

namespace core {

void resetState() {
    using namespace core::detail;
    // Objects, DCs and open files are freed by their owners first; then every other field,
    // windows and classes included, takes its first value at once.
    resetObjects();
    resetFiles();
    resetRecording();
    state() = State{};
    setGdiTracer({});
    seedRandom(1); // the C library's generator starts from seed 1
}

} // namespace core
