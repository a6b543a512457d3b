// renderthreads.cpp: the rasterizer's thread count, worked out from the BRENVALE_THREADS setting
// and the host's CPU count, and told to it once.
#include "platform/core/renderthreads.h"

#include "platform/core/hostcpus.h"
#include "platform/raster/drawlist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace detail {

int threadSetting(const char* setting) {
    if (setting == nullptr) return 0;
    while (std::isspace(static_cast<unsigned char>(*setting))) ++setting;
    if (*setting == '\0') return 0;
    char* end = nullptr;
    const long count = std::strtol(setting, &end, 10);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == setting || *end != '\0' || count < 0) return -1;
    return int(std::min<long>(count, raster::maxRenderThreads));
}

int automaticThreads(const char* setting, int cpus) {
    // One thread per CPU the process may use, up to eight: a paint has a few dozen bands, and
    // past that the threads mostly wait for memory and for each other.
    const int automatic = std::clamp(cpus, 1, 8);
    // A count the user gave is taken as it is, more than the CPUs included.
    const int count = threadSetting(setting);
    return count > 0 ? count : automatic;
}

} // namespace detail

void tellRenderThreads() {
    static bool told = false;
    if (told) return;
    told = true;
    const char* setting = std::getenv("BRENVALE_THREADS");
    if (detail::threadSetting(setting) < 0)
        std::fprintf(stderr, "brenvale: BRENVALE_THREADS \"%s\" is not a number of threads; it is ignored\n", setting);
    const int cpus = hostcpus::allowed();
    raster::setHostThreads(detail::automaticThreads(setting, cpus), cpus);
}

} // namespace core
