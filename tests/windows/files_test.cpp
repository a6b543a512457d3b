// files_test.cpp: the settings file on Windows (hostfiles_win32.cpp), cross-built and run under
// Wine by run.sh: DOS names Windows cannot hold are refused, a save and a load work in a folder
// with letters outside code page 1252 (run.sh tries one past the old 260-character limit) and in
// a folder named with "..", every failed step of a save leaves the old file and no temporary one,
// a save waits for a reader holding the file, stale temporaries go unless a save still writes
// them, and a read-only file is refused with the write box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/hostfiles.h"
#include "platform/headless/headlessbackend.h"
#include "scene/scene.h"
#include "storage/settings.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

struct BoxRecorder : headless::HeadlessBackend {
    std::vector<std::string> boxes;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override {
        boxes.push_back(text);
        HeadlessBackend::messageBox(owner, text, caption);
    }
};

const std::string oldFile = "1\r\n2\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n";
const std::string writeBox = "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for write operations";

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A drive folder of its own, named with letters outside code page 1252.
class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() / ("brenvale-" + std::string(info->name()));
        drive = base / fs::path(u8"Ordner Übung 日本 😀") / fs::path(u8"drive-é");
        hostfiles::setDriveFolder(drive);
        fs::remove_all(base, ignored);
        fs::create_directories(drive);
        core::resetState();
        platform::setBackend(&backend);
        scene = Scene{};
    }
    void TearDown() override {
        platform::setBackend(nullptr);
        core::resetState();
        fs::permissions(settingsFile(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(base, ignored);
    }
    fs::path settingsFile() const { return drive / "brenvale.dat"; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(drive)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path base, drive;
    BoxRecorder backend;
    std::error_code ignored;
};

TEST_F(WindowsFilesTest, NamesWindowsCannotHoldAreRefused) {
    struct Case {
        const char* dosPath;
        bool mapped;
        const char* edge;
    } cases[] = {
        {"c:\\brenvale.dat", true, "the settings file"},
        {"c:\\con2.dat", true, "a name that only starts like a device"},
        {"c:\\con", false, "the console device"},
        {"c:\\NUL.dat", false, "a device with an extension, in capitals"},
        {"c:\\sub\\com1.txt", false, "a serial port in a folder"},
        {"c:\\lpt9", false, "the last printer port"},
        {"c:\\com\xB9", false, "a serial port with a superscript one"},
        {"c:\\lpt\xB2.dat", false, "a printer port with a superscript two and an extension"},
        {"c:\\sub\\com\xB3 .txt", false, "a superscript three and a blank before the extension"},
        {"c:\\com\xB4", true, "an acute accent is no port number"},
        {"c:\\lpt\xB9\xB9", true, "two superscripts are no port"},
        {"c:\\a<b.dat", false, "a character no file name holds"},
        {"c:\\what?.dat", false, "a wildcard"},
        {"c:\\name.", false, "a trailing dot, which Windows drops"},
        {"c:\\name ", false, "a trailing blank, which Windows drops"},
    };
    for (const Case& c : cases) {
        std::string host;
        EXPECT_EQ(mapDosPath(c.dosPath, host), c.mapped) << c.edge;
    }
    // Code page 1252 letters become the same letters in the host's name.
    std::string host;
    ASSERT_TRUE(mapDosPath("c:\\\xE9t\xE9.dat", host));
    EXPECT_EQ(fs::path(reinterpret_cast<const char8_t*>(host.c_str())), drive / fs::path(u8"été.dat"));
}

TEST_F(WindowsFilesTest, SaveAndLoadWorkInANonAsciiFolder) {
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = {2, 11, 4, 40, 90};
    ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(entries(), std::vector<std::string>{"brenvale.dat"});
    scene = Scene{};
    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.lastSetIndex, 0);
    EXPECT_EQ(scene.buildingSets[0].x, 40);
    EXPECT_EQ(scene.buildingSets[0].y, 90);
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(WindowsFilesTest, EveryFailedStepOfASaveKeepsTheOldFile) {
    scene.lastSetIndex = 1;
    int steps = 0;
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        writeBytes(settingsFile(), oldFile);
        backend.boxes.clear();
        core::failFileOperation(n);
        if (saveSettings("c:\\brenvale.dat") == 1) {
            steps = n - 1;
            break;
        }
        EXPECT_EQ(testfiles::readFile(settingsFile()), oldFile);
        EXPECT_EQ(entries(), std::vector<std::string>{"brenvale.dat"});
        ASSERT_EQ(backend.boxes.size(), 1u);
        EXPECT_EQ(backend.boxes[0], writeBox);
    }
    core::failFileOperation(0);
    // The open, the five writes (the settings in three, then the two sets), the flush, the close
    // and the move.
    EXPECT_EQ(steps, 9);
    EXPECT_NE(testfiles::readFile(settingsFile()), oldFile);
}

TEST_F(WindowsFilesTest, ASaveWaitsForAReaderThatHoldsTheFileForAMoment) {
    // Another copy, an indexer or a virus scanner has the file open while the save replaces
    // it: the replace is refused until it lets go, and then lands.
    writeBytes(settingsFile(), oldFile);
    std::ifstream reader(settingsFile(), std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.close();
    });
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = {2, 11, 4, 40, 90};
    const int saved = saveSettings("c:\\brenvale.dat");
    letGo.join();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_NE(testfiles::readFile(settingsFile()), oldFile);
    EXPECT_EQ(entries(), std::vector<std::string>{"brenvale.dat"});
}

TEST_F(WindowsFilesTest, ADriveFolderWithDotsInItsPathWorks) {
    // The "\\?\" form takes a path as it is, so the folder's ".." and "." are resolved first.
    struct Case {
        fs::path folder;
        const char* edge;
    } cases[] = {
        {drive / "sub" / ".." , "a folder and back"},
        {drive / "." / "sub" / ".." / ".", "dots on either side"},
        {fs::path(drive.wstring() + L"/"), "a trailing separator of the other kind"},
    };
    fs::create_directories(drive / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove(settingsFile(), ignored);
        hostfiles::setDriveFolder(c.folder);
        scene.lastSetIndex = 0;
        scene.buildingSets[0] = {2, 11, 4, 40, 90};
        ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
        EXPECT_TRUE(fs::exists(settingsFile()));
        scene = Scene{};
        ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
        EXPECT_EQ(scene.buildingSets[0].y, 90);
    }
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(WindowsFilesTest, StaleTemporariesGoUnlessASaveStillWritesThem) {
    const fs::path stale = drive / "brenvale.dat.tmpAbC123";
    const fs::path held = drive / "brenvale.dat.tmpXyZ789";
    const fs::path other = drive / "brenvale.dat.tmp-not-ours";
    writeBytes(stale, "killed save");
    writeBytes(other, "someone else's");
    std::ofstream writer(held, std::ios::binary); // open, as a running save holds its file
    writer << "running save";
    writer.flush();
    ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
    writer.close();
}

TEST_F(WindowsFilesTest, AReadOnlyFileIsRefusedWithTheWriteBox) {
    writeBytes(settingsFile(), oldFile);
    fs::permissions(settingsFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 0);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0], writeBox);
    EXPECT_EQ(testfiles::readFile(settingsFile()), oldFile);
    EXPECT_EQ(entries(), std::vector<std::string>{"brenvale.dat"});
}

} // namespace
