// resources.cpp: the program's resources as its backend's main() hands them to the core, which
// resolves menu names and LoadIcon against them. Without any, the core knows no resources: a
// class's menu name finds no menu and LoadIcon finds no icon.
#include "platform/core/state.h"

namespace {
constexpr ProgramResources noResources{nullptr, 0, nullptr, 0};
const ProgramResources* installedResources = &noResources;
} // namespace

namespace core {
void setProgramResources(const ProgramResources* resources) {
    installedResources = resources != nullptr ? resources : &noResources;
}
} // namespace core

namespace core::detail {
const ProgramResources& resources() { return *installedResources; }
} // namespace core::detail
