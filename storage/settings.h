// settings.h: the settings file: saving, loading and the file error box.
#pragma once

#include "platform/win16.h"

// The program's settings file: the File menu loads and saves it, and an empty path means it.
constexpr const char* defaultSettingsPath = "c:\\brenvale.dat";

int16_t saveSettings(const char* path);
int16_t loadSettings(const char* path);
void reportFileError(const char* path, const char* operation);
