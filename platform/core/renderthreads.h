// renderthreads.h: how many threads the rasterizer may use. It knows no operating system: the
// core tells it, from the BRENVALE_THREADS setting and the CPUs the host says the process may
// use, once a backend is installed.
#pragma once

namespace core {

// Tells the rasterizer its threads and CPUs (see raster::setHostThreads); once a process, later
// calls do nothing.
void tellRenderThreads();

namespace detail {

// The BRENVALE_THREADS setting (null when unset) as a count, blanks around it ignored: 1 to
// raster::maxRenderThreads as given (more is that); 0 for the automatic count (0, empty or
// blank); -1 for a value that is no count at all, which is ignored.
int threadSetting(const char* setting);

// The threads rendering uses, from the setting (null when unset) and the CPUs the process may
// use: a count the user gave as it is, else one per CPU up to eight.
int automaticThreads(const char* setting, int cpus);

} // namespace detail
} // namespace core
