// settingsfile.h: the pieces of the settings file that saving and loading share: the record a
// file is read into before the Scene sees it, the text conversions of its lines, the path and the
// boxes. Only storage/ and its tests include this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/scene.h"
#include "storage/settings.h"

// The reader's path buffer and line buffer, as the file's users have always had them.
constexpr std::size_t settingsPathSize = 256;
constexpr std::size_t settingsLineSize = 255;

// Everything the file holds, in the order of its lines.
struct SettingsRecord {
    int16_t setsPerClick;
    float zoom;
    int16_t omitTallBuilding;
    int16_t sideGap;
    int16_t verticalStreets;
    int16_t horizontalStreets;
    int16_t lastSetIndex;
    BuildingSet buildingSets[MaxBuildingSets];
};

// The last entry of the table a save writes: lastSetIndex kept within the table's
// MaxBuildingSets entries, so that the count written says exactly how many sets follow and what
// is saved always loads.
inline int16_t savedLastSet(const Scene& from) {
    if (from.lastSetIndex > MaxBuildingSets - 1) return MaxBuildingSets - 1;
    if (from.lastSetIndex < -1) return -1;
    return from.lastSetIndex;
}

// Copies path into buffer (settingsPathSize bytes), the default path for an empty one. Returns
// false, with as much of the path as fits, when the path is longer than the buffer holds.
bool copySettingsPath(const char* path, char* buffer);

// A line's integer: blanks skipped, an optional sign and the decimal digits that follow, the
// first other character ends it, no digits give 0; the low 16 bits of the number are kept.
int16_t settingsInteger(const char* line);

// A line's real by the conversion of decimal text (blanks, sign, digits, point, exponent); no
// number gives 0. Too large a magnitude gives an infinity, too small a zero. The decimal point is
// always ".", whatever locale the host runs in.
double settingsReal(const char* line);

// The zoom as "%g" writes a double, with "." as the decimal point in every locale. buffer needs
// 16 bytes.
void formatZoom(float zoom, char* buffer, std::size_t size);

// The box for a file that was opened but refused: names the file and what is wrong with it. Its
// text is formatted into a buffer of its own, so a refusal leaves textBuffer as it was.
void reportDamagedFile(const char* path, const char* reason);

// Marks the Scene's settings and sets as kept: a file now holds them (after a load or a save).
void keepSceneRecord();
