// fuzz_settings.cpp: a libFuzzer target for loading the settings file. Each input becomes the
// file c:\brenvale.dat on a drive C: of its own; loading must never crash, must show exactly one
// box when it refuses and none when it loads, and must leave the Scene alone when it refuses. A
// file that loads, with its values within their limits, must save, and the saved file must load
// back into the same scene.
#include <cfloat>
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
    if (scene.verticalStreets < 1 || scene.verticalStreets > 2) return false;
    if (scene.lastSetIndex < -1 || scene.lastSetIndex >= MaxBuildingSets) return false;
    if (!std::isfinite(scene.zoom)) return false;
    for (int i = 0; i <= scene.lastSetIndex; ++i) {
        const BuildingSet& set = scene.buildingSets[i];
        if (set.buildingCount < 1 || set.buildingCount > 3) return false;
        if (set.floorHeight < 0 || set.floorHeight > 99) return false;
        if (set.tallFloors < 0 || set.tallFloors > 99) return false;
    }
    return true;
}

// Byte copies keep the padding, so two scenes compare equal by their bytes.
void copyScene(Scene& to, const Scene& from) {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Scene));
}
bool sameScene(const Scene& a, const Scene& b) { return std::memcmp(&a, &b, sizeof(Scene)) == 0; }

// The bytes of the settings file as it now is.
std::string fileBytes() {
    std::string bytes;
    std::FILE* file = std::fopen(settingsFile.c_str(), "rb");
    if (file == nullptr) fail("cannot read the saved file");
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) bytes += char(c);
    std::fclose(file);
    return bytes;
}

// Saves the scene, loads the saved file into start and returns the file's bytes.
std::string saveAndLoad(const Scene& start) {
    if (saveSettings("c:\\brenvale.dat") != 1 || backend.boxes != 0) fail("a loaded scene did not save");
    const std::string bytes = fileBytes();
    copyScene(scene, start);
    if (loadSettings("c:\\brenvale.dat") != 1 || backend.boxes != 0) fail("a saved file did not load");
    return bytes;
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
        // What loads must save, and the saved file must load back into the same scene; the zoom
        // is written with six significant digits, so it comes back to within them.
        static Scene loaded;
        copyScene(loaded, scene);
        const std::string saved = saveAndLoad(before);
        if (!(std::fabs(scene.zoom - loaded.zoom) <= 1e-5f * std::fabs(loaded.zoom) + FLT_TRUE_MIN))
            fail("the zoom does not come back from the saved file");
        loaded.zoom = scene.zoom;
        if (!sameScene(loaded, scene)) fail("the saved file loads back into another scene");
        // Saved once, the text no longer changes.
        if (saveAndLoad(before) != saved) fail("a file saved from a saved file differs from it");
    } else {
        if (result != 0) fail("loading returned neither 0 nor 1");
        if (backend.boxes != 1) fail("a refused load did not show exactly one box");
        if (!sameScene(before, scene)) fail("a refused load changed the scene");
    }
    return 0;
}
