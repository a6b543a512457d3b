// cpus_test.cpp: the host's count of the CPUs a process may use follows its affinity mask
// (taskset, a container's cpuset), not the number of CPUs in the machine.

#include "platform/core/hostcpus.h"

#include <gtest/gtest.h>

#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__linux__)
TEST(HostCpus, theCountFollowsTheAffinityMask) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(hostcpus::allowed(), CPU_COUNT(&all));
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    for (const int count : {1, 2}) {
        if (int(allowed.size()) < count) continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int i = 0; i < count; ++i) CPU_SET(allowed[std::size_t(i)], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(hostcpus::allowed(), count);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    }
}
#endif

} // namespace
