// settings.h: the settings file: saving, loading and the file error box.
#pragma once

#include <cstddef>

#include "platform/win16.h"

// The program's settings file: the File menu loads and saves it, and an empty path means it.
constexpr const char* defaultSettingsPath = "c:\\brenvale.dat";

int16_t saveSettings(const char* path);
int16_t loadSettings(const char* path);
// Reads the file at path as loadSettings does, into a scratch record: applies nothing and shows
// no box. Returns 1 when loadSettings would take the file; else 0, with why it would not
// ("line 2: zoom is not a finite number") in reason (size bytes, always ended by a 0).
int16_t checkSettings(const char* path, char* reason, std::size_t size);
// Whether a save would now write other settings or sets than the last load or save read or wrote
// (than the program started with, before either).
bool sceneChangedSinceKept();
void reportFileError(const char* path, const char* operation);
