// storage_fixture.h: what the settings-file tests share: a drive C: of their own for each test
// and each run, the headless backend recording every message box with its owner, and byte-exact
// snapshots of the Scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headlessbackend.h"
#include "scene/scene.h"
#include "tests/common/files.h"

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
    {"one-line-without-end.dat", "it ends before line 2"}, // the last line has no CR LF
    {"short-settings.dat", "it ends before line 6"},
    {"short-sets.dat", "it ends before line 15"}, // the second set is cut off
    {"sets-per-click-10.dat", "line 1: setsPerClick is 10, it must be at most 9"},
    {"zoom-nan.dat", "line 2: zoom is not a finite number"},
    {"zoom-beyond-float.dat", "line 2: zoom is not a finite number"}, // a double, no float
    {"omit-tall-2.dat", "line 3: omitTallBuilding is 2, it must be 0 to 1"},
    {"vertical-streets-0.dat", "line 5: verticalStreets is 0, it must be 1 to 2"},
    {"vertical-streets-32767.dat", "line 5: verticalStreets is 32767, it must be 1 to 2"},
    // 254 bytes fill the line buffer: the rest of the first line is read as the second.
    {"long-binary-line.dat", "line 5: verticalStreets is 5, it must be 1 to 2"},
    {"horizontal-streets-0.dat", "line 6: horizontalStreets is 0, it must be 1 to 2"},
    {"horizontal-streets-3.dat", "line 6: horizontalStreets is 3, it must be 1 to 2"},
    {"last-set-100.dat", "line 7: lastSetIndex is 100, it must be -1 to 99"},
    {"last-set-minus-2.dat", "line 7: lastSetIndex is -2, it must be -1 to 99"},
    {"building-count-0.dat", "line 8: buildingSets[0].buildingCount is 0, it must be 1 to 3"},
    {"building-count-4.dat", "line 13: buildingSets[1].buildingCount is 4, it must be 1 to 3"},
    {"floor-height-minus-1.dat", "line 9: buildingSets[0].floorHeight is -1, it must be 0 to 99"},
    {"floor-height-100.dat", "line 14: buildingSets[1].floorHeight is 100, it must be 0 to 99"},
    {"tall-floors-100.dat", "line 10: buildingSets[0].tallFloors is 100, it must be 0 to 99"},
    {"tall-floors-32767.dat", "line 15: buildingSets[1].tallFloors is 32767, it must be 0 to 99"},
    {"two-faults.dat", "line 1: setsPerClick is 12, it must be at most 9"}, // the first one
};

// The user and group the tests become when they run as root, who may write any file.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// Runs check as a user without root's rights: in a child that gives them up when the tests run
// as root, else right here. True when check returned true.
inline bool asUnprivilegedUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(unprivilegedGroup) == 0 &&
                             ::setuid(unprivilegedUser) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Whether the host makes unnamed files in folder; where it does not, saves fall back to named
// temporaries, so a test that asks for unnamed ones sees named ones.
inline bool hostMakesUnnamedFiles(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

inline std::string fixture(const std::string& name) {
    return testfiles::readFile(std::filesystem::path(BRENVALE_SOURCE_DIR) / "tests/storage/fixtures" / name);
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
        // The process id makes the folder this run's own: another build's tests may run the
        // same test at the same time, and in a shared folder each would see the other's files.
        drive = std::filesystem::path(::testing::TempDir()) /
                ("brenvale-storage-" + name + "-" + std::to_string(::getpid()));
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

    // The names of every entry of the drive directory, sorted, to see that no temporary file stayed.
    std::vector<std::string> driveEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(drive)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};
