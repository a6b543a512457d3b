// hostcpus.h: how many CPUs this process may run on, asked of the host (platform/host/): the
// rasterizer sizes its pool of threads from it. Like hostfiles.h it carries no platform type.
#pragma once

namespace hostcpus {

// The CPUs the process's affinity allows (taskset, a container's cpuset, a CI slot), at least 1;
// every CPU of the machine where the mask cannot be read, and 1 in the browser.
int allowed();

} // namespace hostcpus
