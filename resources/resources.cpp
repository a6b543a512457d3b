// resources.cpp: the table of the program's resources by name, which LoadIcon and the window
// class's menu name are resolved against: the menu "VORLIXMAIN" and the icon "IDI_VORLIX".
#include "resources/resources.h"

namespace {

const IconResource icons[] = {
    {"IDI_VORLIX", vorlixIconImages, vorlixIconImageCount},
};

} // namespace

const ProgramResources programResources = {menuResources, menuResourceCount, icons, 1};
