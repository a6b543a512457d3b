// settings_test.cpp: saving and loading the settings file: the bytes written, what loading takes
// back and what it leaves, the line conversions, and the file error box.
#include <cmath>
#include <limits>

#include "storage/settings.h"
#include "storage/settingsfile.h"
#include "tests/common/window.h"
#include "tests/storage/storage_fixture.h"

namespace {

const std::string defaultFile = "1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n";

TEST_F(StorageTest, DefaultSceneIsSavedAsSevenLines) {
    EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(testfiles::readFile(settingsFile()), defaultFile);
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(StorageTest, EmptyPathStandsForTheDefaultFile) {
    EXPECT_EQ(saveSettings(""), 1);
    EXPECT_EQ(testfiles::readFile(settingsFile()), defaultFile);
    writeBytes(settingsFile(), "3\r\n2\r\n1\r\n0\r\n1\r\n1\r\n-1\r\n");
    EXPECT_EQ(loadSettings(""), 1);
    EXPECT_EQ(scene.setsPerClick, 3);
    EXPECT_EQ(scene.zoom, 2.0f);
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(StorageTest, TwoSetsAreSavedAsSeventeenLinesAndLoadBack) {
    scene.setsPerClick = 2;
    scene.zoom = 1.5f;
    scene.omitTallBuilding = 1;
    scene.sideGap = -10;
    scene.verticalStreets = 1;
    scene.horizontalStreets = 1;
    scene.lastSetIndex = 1;
    scene.buildingSets[0] = {3, 9, 5, 100, 150};
    scene.buildingSets[1] = {2, 12, 7, 250, 160};
    ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(testfiles::readFile(settingsFile()), fixture("two-sets.dat"));

    // Another scene, with the fields the file does not hold changed too.
    scene = Scene{};
    scene.sunSize = 2;
    scene.showBackground = 0;
    scene.showLake = 0;
    scene.showStreets = 0;
    scene.showSun = 0;
    scene.lakeWidthSteps = 4;
    scene.lakeDepthSteps = 3;
    scene.streetSpacing = 100;
    scene.horizonY = 80;
    scene.selectedSet = 1;
    scene.perspective = 4.0f;
    scene.buildingSets[2] = {1, 20, 3, 7, 8}; // beyond the loaded sets: kept
    const Scene before = scene;

    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.setsPerClick, 2);
    EXPECT_EQ(scene.zoom, 1.5f);
    EXPECT_EQ(scene.omitTallBuilding, 1);
    EXPECT_EQ(scene.sideGap, -10);
    EXPECT_EQ(scene.verticalStreets, 1);
    EXPECT_EQ(scene.horizontalStreets, 1);
    EXPECT_EQ(scene.lastSetIndex, 1);
    const BuildingSet expected[3] = {{3, 9, 5, 100, 150}, {2, 12, 7, 250, 160}, {1, 20, 3, 7, 8}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.buildingSets[i].buildingCount, expected[i].buildingCount);
        EXPECT_EQ(scene.buildingSets[i].floorHeight, expected[i].floorHeight);
        EXPECT_EQ(scene.buildingSets[i].tallFloors, expected[i].tallFloors);
        EXPECT_EQ(scene.buildingSets[i].x, expected[i].x);
        EXPECT_EQ(scene.buildingSets[i].y, expected[i].y);
    }
    EXPECT_EQ(scene.sunSize, before.sunSize);
    EXPECT_EQ(scene.showBackground, before.showBackground);
    EXPECT_EQ(scene.showLake, before.showLake);
    EXPECT_EQ(scene.showStreets, before.showStreets);
    EXPECT_EQ(scene.showSun, before.showSun);
    EXPECT_EQ(scene.lakeWidthSteps, before.lakeWidthSteps);
    EXPECT_EQ(scene.lakeDepthSteps, before.lakeDepthSteps);
    EXPECT_EQ(scene.streetSpacing, before.streetSpacing);
    EXPECT_EQ(scene.horizonY, before.horizonY);
    EXPECT_EQ(scene.selectedSet, before.selectedSet);
    EXPECT_EQ(scene.perspective, before.perspective);
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(StorageTest, ZoomIsWrittenAsPercentG) {
    struct Case {
        float zoom;
        const char* line;
    } cases[] = {
        {1.0f, "1"},           // no decimal point
        {1.5f, "1.5"},         // trailing zeros dropped
        {2.0f, "2"},
        {0.1f, "0.1"},         // six significant digits of the widened float
        {-0.5f, "-0.5"},       // a minus sign
        {0.0001f, "0.0001"},   // the smallest exponent written in full
        {0.00001f, "1e-05"},   // below it: exponent notation
        {123456.0f, "123456"}, // six digits in full
        {1234567.0f, "1.23457e+06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        scene.zoom = c.zoom;
        ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
        EXPECT_EQ(testfiles::readFile(settingsFile()), std::string("1\r\n") + c.line + "\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n");
    }
}

TEST_F(StorageTest, SavingOverALongerFileLeavesNoOldBytes) {
    writeBytes(settingsFile(), fixture("over-longer.dat") + "old bytes\r\n");
    EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(testfiles::readFile(settingsFile()), defaultFile);
}

TEST_F(StorageTest, MoreSetsThanTheTableHoldsAreNotSaved) {
    scene.lastSetIndex = 150;
    for (int i = 0; i < MaxBuildingSets; ++i) scene.buildingSets[i] = {1, 9, 3, int16_t(i), 10};
    ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    const std::string text = testfiles::readFile(settingsFile());
    EXPECT_NE(text.find("\r\n99\r\n1\r\n9\r\n3\r\n0\r\n10\r\n"), std::string::npos) << "line 7 says 99";
    scene = Scene{};
    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.lastSetIndex, 99);
    EXPECT_EQ(scene.buildingSets[99].x, 99);
}

TEST(SettingsLines, IntegerConversion) {
    struct Case {
        const char* line;
        int16_t value;
    } cases[] = {
        {"12\n", 12},
        {"   12\n", 12},         // leading blanks skipped
        {"\t\v\f\r 7\n", 7},      // every blank
        {"12abc\n", 12},          // the first other character ends the number
        {"abc\n", 0},             // no digits
        {"\n", 0},                // an empty line
        {"", 0},                  // a piece without a line end
        {"-7\n", -7},
        {"+7\n", 7},
        {"- 7\n", 0},             // a sign without digits
        {"--7\n", 0},
        {"32767\n", 32767},
        {"32768\n", -32768},      // the low 16 bits
        {"65536\n", 0},
        {"70000\n", 4464},
        {"-32769\n", 32767},
        {"4294967297\n", 1},      // beyond 32 bits: still the low bits of the number
        {"99999999999999999999\n", -1},
        {"-99999999999999999999\n", 1},
        {"0x10\n", 0},            // decimal only
        {"1.9\n", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsInteger(c.line), c.value) << '"' << c.line << '"';
}

TEST(SettingsLines, RealConversion) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* line;
        double value;
    } cases[] = {
        {"1.5\n", 1.5},
        {"  2\n", 2.0},         // leading blanks skipped
        {"1.5abc\n", 1.5},      // the first other character ends the number
        {"abc\n", 0.0},         // no number
        {"\n", 0.0},
        {".5\n", 0.5},
        {"5.\n", 5.0},
        {".\n", 0.0},
        {"-2.25\n", -2.25},
        {"+1.5\n", 1.5},
        {"+-1\n", 0.0},         // two signs: no number
        {"1e3\n", 1000.0},
        {"1E+2\n", 100.0},
        {"2.5e-1\n", 0.25},
        {"5e\n", 5.0},          // an exponent without digits is not part of the number
        {"1,5\n", 1.0},         // the decimal point is a point in every locale
        {"0x10\n", 0.0},        // decimal text only
        {"1e400\n", inf},       // too large
        {"-1e400\n", -inf},
        {"123456789e301\n", inf}, // 1.2e309: just beyond the largest double
        {"1e-400\n", 0.0},      // too small
        {"0.000001e-320\n", 0.0},
        {"1000e-330\n", 0.0},   // 1e-327: the digits before the point count
        {"0.0001e400\n", inf},  // 1e396: and the zeros after it
        {"inf\n", inf},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsReal(c.line), c.value) << '"' << c.line << '"';
    EXPECT_TRUE(std::isnan(settingsReal("nan\n")));
}

TEST_F(StorageTest, LinesAreConvertedAsTheyAreRead) {
    writeBytes(settingsFile(), fixture("conversions.dat"));
    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.setsPerClick, 3);      // "  3"
    EXPECT_EQ(scene.zoom, 1.5f);           // "1.5abc"
    EXPECT_EQ(scene.omitTallBuilding, 0);  // "abc"
    EXPECT_EQ(scene.sideGap, 12);          // "12abc"
    EXPECT_EQ(scene.verticalStreets, 1);   // "1x"
    EXPECT_EQ(scene.horizontalStreets, 1); // "\t1"
    EXPECT_EQ(scene.lastSetIndex, -1);
}

TEST_F(StorageTest, AcceptedFiles) {
    struct Case {
        const char* fixture;
        int16_t lastSetIndex;
        int16_t lastX; // x of the last set read
    } cases[] = {
        {"two-sets.dat", 1, 250},
        {"lf-only.dat", 0, 100},         // LF alone ends a line
        {"no-last-line-end.dat", -1, 0}, // the last line without its CR LF
        {"over-longer.dat", 0, 100},     // old bytes behind the announced lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        scene = Scene{};
        writeBytes(settingsFile(), fixture(c.fixture));
        EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 1);
        EXPECT_EQ(scene.lastSetIndex, c.lastSetIndex);
        if (c.lastSetIndex >= 0) {
            EXPECT_EQ(scene.buildingSets[c.lastSetIndex].x, c.lastX);
        }
    }
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(StorageTest, LongLinesAreReadInPieces) {
    const std::string rest = "0\r\n0\r\n2\r\n2\r\n-1\r\n";
    // 254 characters fill the line buffer: the rest of the line is the next value.
    writeBytes(settingsFile(), std::string(253, ' ') + "4" + "2\r\n" + rest);
    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.setsPerClick, 4);
    EXPECT_EQ(scene.zoom, 2.0f);
    // 253 characters and the line end fit one piece: CR LF counts as one character.
    writeBytes(settingsFile(), std::string(252, ' ') + "5\r\n3\r\n" + rest);
    ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(scene.setsPerClick, 5);
    EXPECT_EQ(scene.zoom, 3.0f);
}

TEST_F(StorageTest, MissingFileShowsTheReadBox) {
    const SceneBytes before = sceneBytes();
    EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 0);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].caption, "file error");
    EXPECT_EQ(backend.boxes[0].text,
              "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for read operations");
    EXPECT_EQ(backend.boxes[0].owner, nullptr) << "no window has the focus";
    // The box text is formatted into textBuffer; nothing else of the Scene changes.
    SceneBytes after = sceneBytes();
    const std::size_t text = offsetof(Scene, textBuffer);
    std::copy(before.begin() + text, before.begin() + text + sizeof scene.textBuffer, after.begin() + text);
    EXPECT_EQ(after, before);
}

TEST_F(StorageTest, BoxBelongsToTheWindowWithTheFocus) {
    const testwindow::Options options{.className = "StorageTest", .style = 0};
    ASSERT_TRUE(testwindow::registerClass(options));
    HWND window = testwindow::open(options); // an open window has the focus
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loadSettings("c:\\missing.dat"), 0);
    EXPECT_EQ(saveSettings("d:\\brenvale.dat"), 0);
    ASSERT_EQ(backend.boxes.size(), 2u);
    EXPECT_EQ(backend.boxes[0].owner, window);
    EXPECT_EQ(backend.boxes[1].owner, window);
}

TEST_F(StorageTest, PathsThatDoNotMapAreRefused) {
    struct Case {
        const char* path;
        const char* edge;
    } cases[] = {
        {"d:\\brenvale.dat", "another drive"},
        {"c:\\..\\brenvale.dat", "leaves the drive"},
        {"/brenvale.dat", "a host path"},
        {"c:\\", "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        backend.boxes.clear();
        EXPECT_EQ(loadSettings(c.path), 0);
        EXPECT_EQ(saveSettings(c.path), 0);
        ASSERT_EQ(backend.boxes.size(), 2u);
        const std::string quoted = std::string("\xB4") + c.path + "\xB4";
        EXPECT_EQ(backend.boxes[0].text, "the file " + quoted + " could not been opened for read operations");
        EXPECT_EQ(backend.boxes[1].text, "the file " + quoted + " could not been opened for write operations");
    }
    EXPECT_TRUE(driveEntries().empty());
}

TEST_F(StorageTest, LongPathsAreCutInTheBox) {
    const std::string tail = "\xB4 could not been opened for read operations";
    for (std::size_t length : {200u, 210u, 255u, 256u, 300u, 1000u}) {
        SCOPED_TRACE(length);
        backend.boxes.clear();
        const std::string path = "c:\\" + std::string(length - 3, 'a');
        EXPECT_EQ(loadSettings(path.c_str()), 0);
        ASSERT_EQ(backend.boxes.size(), 1u);
        const std::string& text = backend.boxes[0].text;
        EXPECT_LE(text.size(), sizeof scene.textBuffer - 1);
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "the sentence stays whole";
        EXPECT_EQ(text.rfind("the file \xB4" "c:\\aaa", 0), 0u);
        if (length <= 200) {
            EXPECT_NE(text.find(path + "\xB4"), std::string::npos) << "a short path is whole";
        }
    }
}

TEST_F(StorageTest, APathLongerThanThePathBufferIsNotOpened) {
    // The path fills the 256-byte buffer with its terminating zero; one more character and the
    // cut path would name that file: it must be neither read nor written.
    const std::string name(settingsPathSize - 4, 'x');
    const std::string fits = "c:\\" + name;
    writeBytes(drive / name, fixture("two-sets.dat"));
    ASSERT_EQ(loadSettings(fits.c_str()), 1);
    EXPECT_EQ(scene.lastSetIndex, 1);

    scene = Scene{};
    const std::string longer = fits + "y";
    EXPECT_EQ(loadSettings(longer.c_str()), 0);
    EXPECT_EQ(scene.lastSetIndex, -1);
    EXPECT_EQ(saveSettings(longer.c_str()), 0);
    EXPECT_EQ(testfiles::readFile(drive / name), fixture("two-sets.dat"));
    EXPECT_EQ(backend.boxes.size(), 2u);
}

} // namespace
