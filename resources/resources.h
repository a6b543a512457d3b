// resources.h: the program's resources: programResources, the table every backend's main() hands
// to the core, with the menu VORLIXMAIN (menu.cpp) and the PNG images of the icon IDI_VORLIX
// (embedded at build time from resources/icons/ into a generated source file).
#pragma once

#include "platform/win16.h"

extern const ProgramResources programResources;

constexpr int menuResourceCount = 1;
extern const MenuResource menuResources[menuResourceCount];

// The icon's sizes in pixels, smallest first; one PNG image each.
constexpr int vorlixIconSizes[] = {16, 32, 48, 256};
constexpr int vorlixIconImageCount = int(sizeof vorlixIconSizes / sizeof vorlixIconSizes[0]);
extern const IconImage vorlixIconImages[vorlixIconImageCount];
