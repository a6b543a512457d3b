// changes.cpp: whether a save would keep something that the last load or save did not: the
// settings and building sets as they were when the file was last read or written (the program's
// start before either), compared field by field with the Scene. A page that is about to close
// asks the user first only when they differ.
#include <cstring>

#include "storage/settingsfile.h"

namespace {

// The record of the Scene as a save writes it: the announced count within the table.
SettingsRecord recordOf(const Scene& from) {
    SettingsRecord record{};
    record.setsPerClick = from.setsPerClick;
    record.zoom = from.zoom;
    record.omitTallBuilding = from.omitTallBuilding;
    record.sideGap = from.sideGap;
    record.verticalStreets = from.verticalStreets;
    record.horizontalStreets = from.horizontalStreets;
    record.lastSetIndex = savedLastSet(from);
    for (int i = 0; i <= record.lastSetIndex; ++i) record.buildingSets[i] = from.buildingSets[i];
    return record;
}

bool sameSet(const BuildingSet& a, const BuildingSet& b) {
    return a.buildingCount == b.buildingCount && a.floorHeight == b.floorHeight && a.tallFloors == b.tallFloors &&
           a.x == b.x && a.y == b.y;
}

// Two records a save writes the same lines for: the zoom compared as it is written.
bool sameRecord(const SettingsRecord& a, const SettingsRecord& b) {
    char zoomA[16];
    char zoomB[16];
    formatZoom(a.zoom, zoomA, sizeof zoomA);
    formatZoom(b.zoom, zoomB, sizeof zoomB);
    if (a.setsPerClick != b.setsPerClick || std::strcmp(zoomA, zoomB) != 0 || a.omitTallBuilding != b.omitTallBuilding ||
        a.sideGap != b.sideGap || a.verticalStreets != b.verticalStreets ||
        a.horizontalStreets != b.horizontalStreets || a.lastSetIndex != b.lastSetIndex)
        return false;
    for (int i = 0; i <= a.lastSetIndex; ++i)
        if (!sameSet(a.buildingSets[i], b.buildingSets[i])) return false;
    return true;
}

// The Scene's savable part at the last load or save; the program starts with the Scene's own
// initial values.
SettingsRecord kept = recordOf(Scene{});

} // namespace

void keepSceneRecord() { kept = recordOf(scene); }

bool sceneChangedSinceKept() { return !sameRecord(recordOf(scene), kept); }
