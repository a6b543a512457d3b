// messages.cpp: the settings file's message boxes. The file error box says that a file could not
// be opened; the damaged-file box says why an opened file was refused. Both name the DOS path
// between two acute accents (byte 0xB4) and cut a long path so that the sentence fits textBuffer.
#include <cstdio>
#include <cstring>

#include "storage/settings.h"
#include "storage/settingsfile.h"

namespace {

// Formats "the file ´path´ rest" into text (of textBuffer's size), the path cut to what the
// buffer leaves it, and shows it in a "file error" box owned by the window with the focus.
void showFileBox(char* text, const char* path, const char* rest) {
    static const char before[] = "the file \xB4";
    static const char after[] = "\xB4 ";
    const int fixed = int(sizeof before - 1 + sizeof after - 1 + std::strlen(rest));
    int room = int(sizeof scene.textBuffer) - 1 - fixed;
    if (room < 0) room = 0;
    // The path is cut to fit, so the text is never truncated.
    if (std::snprintf(text, sizeof scene.textBuffer, "%s%.*s%s%s", before, room, path, after, rest) < 0)
        text[0] = '\0';
    MessageBox(GetFocus(), text, "file error", MB_OK);
}

} // namespace

void reportFileError(const char* path, const char* operation) {
    char rest[sizeof scene.textBuffer];
    std::snprintf(rest, sizeof rest, "could not been opened for %s operations", operation);
    showFileBox(scene.textBuffer, path, rest);
}

void reportDamagedFile(const char* path, const char* reason) {
    char rest[sizeof scene.textBuffer];
    std::snprintf(rest, sizeof rest, "was not loaded: %s", reason);
    // A refused file leaves the whole Scene as it was, its scratch text included.
    char text[sizeof scene.textBuffer];
    showFileBox(text, path, rest);
}
