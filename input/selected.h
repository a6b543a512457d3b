// selected.h: the building set that the keys and the menu edit, buildingSets[selectedSet].
// The selection may point past lastSetIndex (deleting sets does not move it); that entry is then
// changed without a visible effect. An index outside the table itself is never written.
#pragma once

#include "scene/scene.h"

// The selected entry, or null when selectedSet lies outside the table's capacity.
inline BuildingSet* selectedBuildingSet() {
    if (scene.selectedSet < 0 || scene.selectedSet >= MaxBuildingSets) return nullptr;
    return &scene.buildingSets[scene.selectedSet];
}
