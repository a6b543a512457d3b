// renderthreads_test.cpp: the rasterizer's thread count. The BRENVALE_THREADS setting is a count
// as given, blanks around it ignored, or else one thread per CPU the host allows up to eight;
// a value that is no count is ignored. The rasterizer is told the count once a backend is
// installed.

#include "platform/core/backend.h"
#include "platform/core/hostcpus.h"
#include "platform/core/renderthreads.h"
#include "platform/headless/headlessbackend.h"
#include "platform/raster/drawlist.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RenderThreads, theAutomaticCountFollowsTheSettingAndTheCpus) {
    struct Case {
        const char* setting; // BRENVALE_THREADS, null when unset
        int cpus, expected;
    };
    const Case cases[] = {
        {nullptr, 1, 1},  {nullptr, 2, 2},  {nullptr, 15, 8}, {nullptr, 0, 1}, // one per CPU, up to eight
        {"", 3, 3},       {"0", 6, 6},      {"0", 1, 1},                       // 0 and empty: automatic
        {"4", 1, 4},      {"1", 15, 1},     {"12", 2, 12},   {"500", 2, 64},  // a count is taken as given
        {" 4", 1, 4},     {"4 ", 1, 4},     {"\t 6\n", 1, 6}, {" ", 4, 4},     // blanks around it are no part
        {"-2", 3, 3},     {"two", 3, 3},    {"3x", 5, 5},     {"4 4", 2, 2},   // not a count: automatic
        {"-", 3, 3},      {" +", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::detail::automaticThreads(c.setting, c.cpus), c.expected)
            << "BRENVALE_THREADS=" << (c.setting ? c.setting : "(unset)") << ", " << c.cpus << " CPUs";
    // The values that are ignored, and so said once on standard error; the rest are not.
    for (const char* ignored : {"-2", "two", "3x", "4 4", "-", " +", "0x4"})
        EXPECT_EQ(core::detail::threadSetting(ignored), -1) << '"' << ignored << '"';
    for (const char* taken : {static_cast<const char*>(nullptr), "", " ", "0", " 0 ", "4 ", "500"})
        EXPECT_GE(core::detail::threadSetting(taken), 0) << '"' << (taken ? taken : "(unset)") << '"';
}

// Nothing but the host tells the rasterizer how many threads it may use: before a backend is
// installed it draws on one, after it on what the setting and the host's CPUs give. In a fresh
// process of its own, where no test has installed a backend before.
void countBeforeAndAfterABackend() {
    if (raster::renderThreads() != 1) std::_Exit(3);
    headless::HeadlessBackend backend;
    platform::setBackend(&backend);
    const int told = raster::renderThreads();
    platform::setBackend(nullptr);
    std::_Exit(told == core::detail::automaticThreads(std::getenv("BRENVALE_THREADS"), hostcpus::allowed()) ? 0 : 4);
}

TEST(RenderThreads, theRasterizerIsToldTheCountOnceABackendIsInstalled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(countBeforeAndAfterABackend(), testing::ExitedWithCode(0), "")
        << "exit 3: not one thread before a backend; exit 4: not the host's count after";
}

} // namespace
