// stubs.cpp: placeholder bodies until the settings file lands. FIXME: replace.
#include "storage/settings.h"

int16_t saveSettings(const char*) { return 0; }
int16_t loadSettings(const char*) { return 0; }
void reportFileError(const char*, const char*) {}
