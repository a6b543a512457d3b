// hostfiles_posix.cpp: the host's side of the file calls on POSIX systems: the process
// environment that names drive C:.
#include "platform/core/hostfiles.h"

#include <cstdlib>

namespace hostfiles {

void setDriveFolder(const std::filesystem::path& folder) { ::setenv("BRENVALE_DRIVE_C", folder.c_str(), 1); }

} // namespace hostfiles
