// storage_fixture.h: what the settings-file tests share: a drive C: of their own for each test,
// the headless backend recording every message box with its owner, and byte-exact snapshots of
// the Scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "scene/scene.h"

struct RecordedBox {
    HWND owner;
    std::string caption;
    std::string text;
};

// The headless backend, keeping every box it answers with the window that owns it.
struct BoxRecorder : headless::HeadlessBackend {
    std::vector<RecordedBox> boxes;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override {
        boxes.push_back({owner, caption, text});
        HeadlessBackend::messageBox(owner, text, caption);
    }
};

// The bytes of the whole Scene, padding included, to see that nothing at all changed.
using SceneBytes = std::vector<unsigned char>;
inline SceneBytes sceneBytes() {
    const auto* p = reinterpret_cast<const unsigned char*>(&scene);
    return SceneBytes(p, p + sizeof(Scene));
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The damaged files under fixtures/, each with why it is refused.
struct RefusedFile {
    const char* fixture;
    const char* reason;
};
inline constexpr RefusedFile refusedFiles[] = {
    {"empty.dat", "it ends before line 1"},
    {"short-settings.dat", "it ends before line 6"},
    {"short-sets.dat", "it ends before line 15"}, // the second set is cut off
    {"sets-per-click-10.dat", "line 1: setsPerClick is 10, it must be at most 9"},
    {"zoom-nan.dat", "line 2: zoom is not a finite number"},
    {"zoom-beyond-float.dat", "line 2: zoom is not a finite number"}, // a double, no float
    {"omit-tall-2.dat", "line 3: omitTallBuilding is 2, it must be 0 to 1"},
    {"horizontal-streets-0.dat", "line 6: horizontalStreets is 0, it must be 1 to 2"},
    {"horizontal-streets-3.dat", "line 6: horizontalStreets is 3, it must be 1 to 2"},
    {"last-set-100.dat", "line 7: lastSetIndex is 100, it must be -1 to 99"},
    {"last-set-minus-2.dat", "line 7: lastSetIndex is -2, it must be -1 to 99"},
    {"building-count-0.dat", "line 8: buildingSets[0].buildingCount is 0, it must be 1 to 3"},
    {"building-count-4.dat", "line 13: buildingSets[1].buildingCount is 4, it must be 1 to 3"},
    {"two-faults.dat", "line 1: setsPerClick is 12, it must be at most 9"}, // the first one
};

inline std::string fixture(const std::string& name) {
    return readBytes(std::filesystem::path(BRENVALE_SOURCE_DIR) / "tests/storage/fixtures" / name);
}

class StorageTest : public ::testing::Test {
protected:
    BoxRecorder backend;
    std::filesystem::path drive;

    void SetUp() override {
        core::resetState();
        platform::setBackend(&backend);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        drive = std::filesystem::path(::testing::TempDir()) / ("brenvale-storage-" + name);
        std::filesystem::remove_all(drive);
        std::filesystem::create_directories(drive);
        ::setenv("BRENVALE_DRIVE_C", drive.c_str(), 1);
        scene = Scene{};
    }
    void TearDown() override {
        core::failFileOperation(0);
        core::resetState();
        platform::setBackend(nullptr);
        std::error_code ignored;
        std::filesystem::permissions(drive / "brenvale.dat", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(drive, ignored);
        scene = Scene{};
    }

    std::filesystem::path settingsFile() const { return drive / "brenvale.dat"; }

    // The names of every entry of the drive directory, to see that no temporary file stayed.
    std::vector<std::string> driveEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(drive)) names.push_back(e.path().filename());
        return names;
    }
};
