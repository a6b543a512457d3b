// cpus_test.cpp: on Windows the host's count of the CPUs a process may use follows the process's
// affinity mask, not the number of CPUs in the machine; run under Wine by run.sh.
#include <gtest/gtest.h>

#include "platform/host/winapi.h"

#include "platform/core/hostcpus.h"

namespace {

TEST(HostCpus, theCountFollowsTheAffinityMask) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system), 0);
    int all = 0;
    for (DWORD_PTR m = process; m != 0; m &= m - 1) ++all;
    EXPECT_EQ(hostcpus::allowed(), all);
    // The lowest one and the lowest two CPUs of the mask.
    DWORD_PTR some = 0;
    for (int count = 1; count <= 2 && count <= all; ++count) {
        some |= (process & ~some) & (~(process & ~some) + 1);
        ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), some), 0);
        EXPECT_EQ(hostcpus::allowed(), count);
    }
    ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), process), 0);
}

} // namespace
