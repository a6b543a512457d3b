// cpus_win32.cpp: the CPUs a process may use on Windows, from its affinity mask, which a job
// object or "start /affinity" may set to fewer CPUs than the machine has.
#include "platform/core/hostcpus.h"

#include <algorithm>
#include <thread>

#include "platform/host/winapi.h"

namespace hostcpus {

int allowed() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        int count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace hostcpus
