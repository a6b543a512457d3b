// load.cpp: reads the settings file into a record of its own and checks it whole; the Scene takes
// the record only when the file holds every line its counts announce and every value that indexes
// a table lies within it. A refused file leaves the Scene as it was. The check-only entry runs the
// same reader and applies nothing.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "storage/settings.h"
#include "storage/settingsfile.h"

namespace {

struct SettingsReader {
    std::FILE* file = nullptr;
    int line = 0;                     // the line being read: every piece counts as one
    char text[settingsLineSize] = {}; // the last piece read
    char reason[160] = {};            // why the file was refused
    bool unreadable = false;          // the host could not read the file
};

// Reads the next line, as a text-mode stream gives it (CR LF, or LF alone, ends a line), with the
// limit of the line buffer: a longer line comes in pieces, each taking the place of one line and
// counted as one in the refusal box. Returns false at the end of the file or when reading fails.
bool readLine(SettingsReader& reader) {
    std::size_t length = 0;
    ++reader.line;
    while (length < settingsLineSize - 1) {
        int c = std::getc(reader.file);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::getc(reader.file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, reader.file);
        }
        reader.text[length++] = char(c);
        if (c == '\n') break;
    }
    reader.text[length] = '\0';
    if (std::ferror(reader.file)) {
        reader.unreadable = true;
        return false;
    }
    if (length == 0) {
        std::snprintf(reader.reason, sizeof reader.reason, "it ends before line %d", reader.line);
        return false;
    }
    return true;
}

// Reads one integer line into field; false when the file ends or the value lies outside low to high.
bool readInteger(SettingsReader& reader, const char* name, int low, int high, int16_t& field) {
    if (!readLine(reader)) return false;
    const int16_t value = settingsInteger(reader.text);
    if (value >= low && value <= high) {
        field = value;
        return true;
    }
    if (low <= INT16_MIN)
        std::snprintf(reader.reason, sizeof reader.reason, "line %d: %s is %d, it must be at most %d",
                      reader.line, name, value, high);
    else
        std::snprintf(reader.reason, sizeof reader.reason, "line %d: %s is %d, it must be %d to %d",
                      reader.line, name, value, low, high);
    return false;
}

// Reads the zoom line; false when the file ends or the value is no finite single-precision real.
bool readZoom(SettingsReader& reader, float& zoom) {
    if (!readLine(reader)) return false;
    const double value = settingsReal(reader.text);
    if (!(std::fabs(value) <= double(FLT_MAX))) {
        std::snprintf(reader.reason, sizeof reader.reason, "line %d: zoom is not a finite number",
                      reader.line);
        return false;
    }
    zoom = float(value);
    return true;
}

// Reads one field of set index, named as buildingSets[index].field in the box.
bool readSetField(SettingsReader& reader, int index, const char* field, int low, int high, int16_t& value) {
    char name[48];
    std::snprintf(name, sizeof name, "buildingSets[%d].%s", index, field);
    return readInteger(reader, name, low, high, value);
}

// The program writes floor heights of 9 to 20 and 3 to 9 tall floors; hand-edited files may hold
// more, up to 99, beyond which a single paint would take seconds.
bool readBuildingSet(SettingsReader& reader, int index, BuildingSet& set) {
    return readSetField(reader, index, "buildingCount", 1, 3, set.buildingCount) &&
           readSetField(reader, index, "floorHeight", 0, 99, set.floorHeight) &&
           readSetField(reader, index, "tallFloors", 0, 99, set.tallFloors) &&
           readSetField(reader, index, "x", INT16_MIN, INT16_MAX, set.x) &&
           readSetField(reader, index, "y", INT16_MIN, INT16_MAX, set.y);
}

// Reads the whole file into record, checking each value as it comes; false names the first
// wrong line in the reader's reason (or marks the file unreadable).
bool readSettings(SettingsReader& reader, SettingsRecord& record) {
    // More repetitions than nine would make every paint take minutes, and every vertical street
    // beyond the two the menu offers slows it; the tables behind the other counts hold what the
    // limits allow.
    if (!readInteger(reader, "setsPerClick", INT16_MIN, 9, record.setsPerClick) ||
        !readZoom(reader, record.zoom) ||
        !readInteger(reader, "omitTallBuilding", 0, 1, record.omitTallBuilding) ||
        !readInteger(reader, "sideGap", INT16_MIN, INT16_MAX, record.sideGap) ||
        !readInteger(reader, "verticalStreets", 1, 2, record.verticalStreets) ||
        !readInteger(reader, "horizontalStreets", 1, 2, record.horizontalStreets) ||
        !readInteger(reader, "lastSetIndex", -1, MaxBuildingSets - 1, record.lastSetIndex))
        return false;
    // Whatever follows the announced sets (old bytes of a longer file) is never read.
    for (int i = 0; i <= record.lastSetIndex; ++i)
        if (!readBuildingSet(reader, i, record.buildingSets[i])) return false;
    return true;
}

// Overwrites exactly the fields the file holds; the table entries beyond the new lastSetIndex
// keep what they held.
void storeSettings(const SettingsRecord& record) {
    scene.setsPerClick = record.setsPerClick;
    scene.zoom = record.zoom;
    scene.omitTallBuilding = record.omitTallBuilding;
    scene.sideGap = record.sideGap;
    scene.verticalStreets = record.verticalStreets;
    scene.horizontalStreets = record.horizontalStreets;
    scene.lastSetIndex = record.lastSetIndex;
    for (int i = 0; i <= record.lastSetIndex; ++i) scene.buildingSets[i] = record.buildingSets[i];
}

enum class ReadResult { unopened, unreadable, refused, valid };

// Opens the file at the DOS path (copied into pathBuffer, as the boxes name it) and reads it into
// record; the reader keeps the reason of a refusal.
ReadResult readSettingsFile(const char* path, char* pathBuffer, SettingsReader& reader, SettingsRecord& record) {
    std::FILE* file = nullptr;
    if (copySettingsPath(path, pathBuffer))
        file = openDosFile(pathBuffer); // binary: line ends are read the same on every host
    if (file == nullptr) return ReadResult::unopened;
    reader.file = file;
    const bool valid = readSettings(reader, record);
    std::fclose(file);
    if (reader.unreadable) return ReadResult::unreadable;
    return valid ? ReadResult::valid : ReadResult::refused;
}

} // namespace

int16_t loadSettings(const char* path) {
    char pathBuffer[settingsPathSize];
    SettingsReader reader;
    SettingsRecord record;
    switch (readSettingsFile(path, pathBuffer, reader, record)) {
    case ReadResult::unopened:
    case ReadResult::unreadable:
        reportFileError(pathBuffer, "read");
        return 0;
    case ReadResult::refused:
        reportDamagedFile(pathBuffer, reader.reason);
        return 0;
    case ReadResult::valid:
        break;
    }
    storeSettings(record);
    keepSceneRecord();
    return 1;
}

int16_t checkSettings(const char* path, char* reason, std::size_t size) {
    char pathBuffer[settingsPathSize];
    SettingsReader reader;
    SettingsRecord record; // the scratch the file is read into, dropped unused
    const char* why = "";
    switch (readSettingsFile(path, pathBuffer, reader, record)) {
    case ReadResult::unopened: why = "it could not be opened for reading"; break;
    case ReadResult::unreadable: why = "it could not be read"; break;
    case ReadResult::refused: why = reader.reason; break;
    case ReadResult::valid: break;
    }
    if (size > 0) std::snprintf(reason, size, "%s", why);
    return why[0] == '\0' ? 1 : 0;
}
