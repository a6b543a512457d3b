// state.cpp: the core's one State record, shared by its files through state(), and the fault
// log that the object accounting and misuse checks write to.
#include <cstdio>

#include "platform/core/state.h"

namespace core::detail {

State& state() {
    static State s;
    return s;
}

void fault(const std::string& message) {
    State& s = state();
    s.stats.faults++;
    s.stats.faultLog.push_back(message);
    std::fprintf(stderr, "win16: %s\n", message.c_str());
}

} // namespace core::detail
