// cpus_posix.cpp: the CPUs a process may use on POSIX hosts and in the browser. Linux reads the
// affinity mask, as taskset, a container's cpuset or a CI slot may allow fewer CPUs than the
// machine has and hardware_concurrency counts them all.
#include "platform/core/hostcpus.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hostcpus {

int allowed() {
#if defined(__EMSCRIPTEN__)
    return 1;
#else
#if defined(__linux__)
    // A machine of more CPUs than the mask holds fails the call: every CPU is counted then.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return int(std::max(std::thread::hardware_concurrency(), 1u));
#endif
}

} // namespace hostcpus
