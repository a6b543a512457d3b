// fuzz_settings.cpp: a libFuzzer target for loading the settings file. Each input becomes the
// file c:\brenvale.dat on a drive C: of its own; loading must never crash, must show exactly one
// box when it refuses and none when it loads, must leave the Scene alone when it refuses, and
// must change only the saved fields, within their limits, when it loads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/backend.h"
#include "scene/scene.h"
#include "storage/settings.h"

namespace {

// Answers every message box at once and counts them.
struct CountingBackend : platform::Backend {
    int boxes = 0;
    void openWindow(HWND, const platform::WindowRequest&, int&, int&) override {}
    void closeWindow(HWND) override {}
    bool waitForInput() override { return false; }
    void present(HWND, const RECT&) override {}
    void messageBox(HWND, const std::string&, const std::string&) override { ++boxes; }
    void setCursor(HWND, platform::CursorShape, bool) override {}
    void menuChanged(HWND, UINT) override {}
    void activateMenuBar(HWND, char) override {}
    bool hasFocus(HWND) override { return true; }
    int64_t currentTime() override { return 0; }
};

CountingBackend backend;
std::string driveDirectory;
std::string settingsFile;

void removeDrive() {
    std::remove(settingsFile.c_str());
    ::rmdir(driveDirectory.c_str());
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

bool withinLimits() {
    if (scene.setsPerClick > 9 || scene.omitTallBuilding < 0 || scene.omitTallBuilding > 1) return false;
    if (scene.horizontalStreets < 1 || scene.horizontalStreets > 2) return false;
    if (scene.lastSetIndex < -1 || scene.lastSetIndex >= MaxBuildingSets) return false;
    if (!std::isfinite(scene.zoom)) return false;
    for (int i = 0; i <= scene.lastSetIndex; ++i)
        if (scene.buildingSets[i].buildingCount < 1 || scene.buildingSets[i].buildingCount > 3) return false;
    return true;
}

// Byte copies keep the padding, so two scenes compare equal by their bytes.
void copyScene(Scene& to, const Scene& from) {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Scene));
}
bool sameScene(const Scene& a, const Scene& b) { return std::memcmp(&a, &b, sizeof(Scene)) == 0; }

// The scene before the load with the saved fields taken from the scene after it.
void withSavedFields(Scene& expected, const Scene& before) {
    copyScene(expected, before);
    expected.setsPerClick = scene.setsPerClick;
    expected.zoom = scene.zoom;
    expected.omitTallBuilding = scene.omitTallBuilding;
    expected.sideGap = scene.sideGap;
    expected.verticalStreets = scene.verticalStreets;
    expected.horizontalStreets = scene.horizontalStreets;
    expected.lastSetIndex = scene.lastSetIndex;
    for (int i = 0; i <= scene.lastSetIndex; ++i) expected.buildingSets[i] = scene.buildingSets[i];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brenvale-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a drive C: directory");
    ::setenv("BRENVALE_DRIVE_C", pattern.c_str(), 1);
    driveDirectory = pattern;
    settingsFile = pattern + "/brenvale.dat";
    std::atexit(removeDrive);
    platform::setBackend(&backend);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(settingsFile.c_str(), "wb");
    if (file == nullptr) fail("cannot write the input file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("cannot write the input file");
    std::fclose(file);

    // Every input starts from the program's first scene, so a finding replays on its own.
    scene = Scene{};
    static Scene before;
    copyScene(before, scene);
    backend.boxes = 0;
    const int16_t result = loadSettings(size % 2 == 0 ? "" : "c:\\brenvale.dat");
    if (result == 1) {
        if (backend.boxes != 0) fail("a load that succeeded showed a box");
        if (!withinLimits()) fail("a loaded value lies outside its limits");
        static Scene expected;
        withSavedFields(expected, before);
        if (!sameScene(expected, scene)) fail("loading changed a field the file does not hold");
    } else {
        if (result != 0) fail("loading returned neither 0 nor 1");
        if (backend.boxes != 1) fail("a refused load did not show exactly one box");
        if (!sameScene(before, scene)) fail("a refused load changed the scene");
    }
    return 0;
}
