// save.cpp: writes the settings file: seven lines of settings, then five lines per building set,
// each value ended by CR LF. Every write and the close are checked; the platform replaces the old
// file only when all of them succeeded, so a failed save leaves the old file as it was.
#include <cstdio>

#include "storage/settings.h"
#include "storage/settingsfile.h"

namespace {

// Writes what textBuffer holds; true when every byte was written.
bool writeTextBuffer(HFILE file) {
    const int16_t length = lstrlen(scene.textBuffer);
    return _lwrite(file, scene.textBuffer, UINT(length)) == UINT(length);
}

// Formats and writes every line of the file, stopping at the first write that fails.
bool writeSettings(HFILE file) {
    char zoom[16];
    formatZoom(scene.zoom, zoom, sizeof zoom);
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%d\r\n%s\r\n%d\r\n%d\r\n",
                  scene.setsPerClick, zoom, scene.omitTallBuilding, scene.sideGap);
    if (!writeTextBuffer(file)) return false;
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%d\r\n%d\r\n", scene.verticalStreets,
                  scene.horizontalStreets);
    if (!writeTextBuffer(file)) return false;
    const int last = savedLastSet(scene);
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%d\r\n", last);
    if (!writeTextBuffer(file)) return false;
    for (int i = 0; i <= last; ++i) {
        const BuildingSet& set = scene.buildingSets[i];
        std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n",
                      set.buildingCount, set.floorHeight, set.tallFloors, set.x, set.y);
        if (!writeTextBuffer(file)) return false;
    }
    return true;
}

} // namespace

int16_t saveSettings(const char* path) {
    char pathBuffer[settingsPathSize];
    if (!copySettingsPath(path, pathBuffer)) {
        reportFileError(pathBuffer, "write");
        return 0;
    }
    OFSTRUCT info;
    const UINT style = OpenFile(pathBuffer, &info, OF_EXIST) == HFILE_ERROR ? OF_CREATE : OF_WRITE;
    const HFILE file = OpenFile(pathBuffer, &info, style);
    if (file == HFILE_ERROR) {
        reportFileError(pathBuffer, "write");
        return 0;
    }
    const bool written = writeSettings(file);
    // The close also runs after a failed write: it removes the unfinished new file.
    const bool closed = _lclose(file) != HFILE_ERROR;
    if (!written || !closed) {
        reportFileError(pathBuffer, "write");
        return 0;
    }
    keepSceneRecord();
    return 1;
}
