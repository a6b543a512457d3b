// session_test.cpp: brenvale-replay end to end through its library: the real program on the
// headless backend, the exit statuses, the events, snapshots and goldens, the command line, and
// seeded random scripts that must neither crash nor hang it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/core.h"
#include "platform/headless/headlessbackend.h"
#include "resources/commandids.h"
#include "resources/resources.h"
#include "scene/scene.h"
#include "tools/replay/events.h"
#include "tools/replay/png.h"
#include "tools/replay/replay.h"
#include "tests/replay/replay_fixture.h"

namespace fs = std::filesystem;

namespace {

// Snapshots and drive C: in the test's own folder.
class ReplayTest : public ReplayFolderTest {
protected:
    // The base class runs first because the path of the drive folder is built from dir, which
    // comes from the fixture.
    void SetUp() override {
        ReplayFolderTest::SetUp();
        fs::create_directories(dir / "drive");
    }

    // Runs a script inside the test's own process and returns its status and both outputs as
    // strings. The script is named "t", which is why the expected messages below start with "t:"
    // and a line number. Without out, the snapshots go to the test's folder; without golden,
    // goldenDir stays empty and a snapshot is written without being compared.
    Outcome run(const std::string& script, std::string out = {}, std::string golden = {}) {
        replay::Options options;
        options.driveC = (dir / "drive").string();
        options.time = 1000000;
        options.outDir = out.empty() ? dir.string() : out;
        options.goldenDir = std::move(golden);
        std::ostringstream o, e;
        Outcome r;
        r.status = replay::runScript(options, "t", script, o, e);
        r.out = o.str();
        r.err = e.str();
        return r;
    }
};

// EXPECT_TRUE is used because ASSERT macros need a function returning void. After a failed read
// the test goes on with whatever readPng left in s, so the caller's own checks may fail as well.
raster::Surface load(const fs::path& file) {
    raster::Surface s;
    std::string error;
    EXPECT_TRUE(replay::readPng(file.string(), s, error)) << file << ": " << error;
    return s;
}

// Status 0 means that the script ran and its expects held, 1 that an expect failed, 2 that the
// script was in error. An error found while running, such as choosing a grayed item, gives 2 just
// as a line that does not parse does.
TEST_F(ReplayTest, ExitStatusTellsSuccessFailedExpectAndScriptError) {
    struct Case {
        const char* script;
        int status;
        // Only this many characters are compared, so an empty string leaves standard error
        // unchecked.
        const char* err; // the start of standard error
        const char* edge;
    };
    const Case cases[] = {
        {"", 0, "", "an empty script"},
        {"expect horizonY 55\nexpect clientRect [0,0,460,230]\nexpect perspective 2", 0, "", "expects that hold"},
        {"expect horizonY 56\nexpect horizonY 55", 1, "", "a failed expect, the script runs on"},
        {"expect horizonY 56\nbogus\n", 2, "t:2: unknown command \"bogus\"", "a malformed line runs nothing"},
        {"bogus\nexpect horizonY 55", 2, "t:1: unknown command \"bogus\"", "a malformed line before an unended one"},
        {"expect horizonY 56\nclick 60 15", 1, "", "an unended last line that parses is run"},
        {"menu 201\nexpect boxes 1\nclick 60", 0, "t:3: incomplete last line left out: missing Y\n",
         "a recording cut inside its last line plays up to it"},
        {"menu 201\nexpect boxes 2\nfile \"c:\\\\x\" \"1\\r", 1, "t:3: incomplete last line left out: unterminated string\n",
         "a cut file line is left out"},
        {"menu 103", 2, "t:1: menu item 103 is grayed", "a grayed menu item"},
        {"menu 999", 2, "t:1: there is no menu item 999", "an absent menu item"},
        {"close\nmove 1 1", 2, "t:2: the window is closed", "an action after close"},
        {"close\nclose", 2, "t:2: the window is closed", "close twice"},
        {"close\nexpect horizonY 55\ndump scene\ndump menu\ngdi on", 0, "", "checks after close"},
        {"expect pixel 460 0 #ffffff", 1, "", "a pixel outside the client area"},
        {"expect menu 303 checked\nexpect menu 103 grayed\nexpect menu 300 enabled", 0, "", "menu marks"},
        {"expect menu 999 checked", 1, "", "an absent menu item in an expect"},
        {"expect boxes 0\nexpect boxes 1", 1, "", "no box was shown"},
        {"expect box 1 title \"x\"", 1, "", "no first box"},
        {"expect cursor none", 0, "", "the class has no cursor"},
        {"key F1\nexpect boxes 1\nexpect boxes 0", 0, "", "F1 shows the help box"},
        {"key F10\nexpect menubar 1\nexpect menubar 0", 0, "", "F10 hands the keyboard to the menu bar"},
        {"click 50 150\nkeydown 0x12 0 sys\nkeydown 0x73 0 sys\nkeyup 0x73 0 sys\nkeyup 0x12 0 sys\nclick 60 150", 2,
         "t:6: the window is closed\n", "Alt+F4 closes the window"},
        {"keydown 0x12 0 sys\nkeydown 0x73 0 sys\nkeyup 0x73 0 sys\nkeyup 0x12 0 sys\nexpect menubar 0\n"
         "expect horizonY 55", 0, "", "Alt+F4 hands nothing to the menu bar"},
        {"key F4\nkeydown 0x73 0\nkeyup 0x73 0\nclick 60 150", 0, "", "F4 without Alt is no close"},
        {"press 100 150\nrpress 9 9\nclose\nrrelease 9 9\nrelease 100 150\nexpect horizonY 55", 0, "",
         "buttons held at the close are let go after it"},
        {"keydown 0x41 97\nclose\nkeyup 0x42 98", 2, "t:3: the window is closed\n", "a key not held, let go after the close"},
        {"keydown 0x12 0 sys\nclose\nkeyup 0x12 0 sys\nkeyup 0x12 0 sys", 2, "t:4: the window is closed\n",
         "a key let go twice after the close"},
        {"press 1 1\nrelease 1 1\nclose\nrelease 1 1", 2, "t:4: the window is closed\n",
         "a button let go before the close"},
        {"size 0 0\nexpect clientRect [0,0,0,0]\nsnapshot x.png", 2, "t:3: the client area is empty",
         "a snapshot of an empty client area"},
        {"char 0\nchar 255\nkey 0xff\ncommand 0\nexpose -100 -100 30000 30000\nmove -5 -5", 0, "",
         "odd but valid input"},
    };
    // Each script gets a run of its own, and EXPECT lets the remaining cases run after one fails.
    for (const Case& c : cases) {
        const Outcome r = run(c.script);
        EXPECT_EQ(r.status, c.status) << c.edge << "\n" << r.err;
        // When standard error is shorter than the expected start, substr returns what there is and
        // the comparison fails with both texts shown.
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.edge;
    }
}

TEST_F(ReplayTest, FirstPaintSceneAndFailedExpectAreReportedAsJsonLines) {
    // The expect is the script's fourth line, hence "line":4 in the event looked for below. It
    // fails on purpose, so that the event carries both the expected 56 and the actual 55.
    const Outcome r = run("gdi on\ndump scene\ngdi off\nexpect horizonY 56\n");
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string paint, erase, line, scene, expect;
    // The window's first paint must come first in the output and the white fill of its background
    // second, so a "gdi on" at the head of a script already covers that paint.
    std::getline(lines, paint);
    std::getline(lines, erase);
    EXPECT_EQ(paint, "{\"event\":\"paint\",\"erase\":true,\"update\":[0,0,460,230]}");
    EXPECT_EQ(erase, "{\"event\":\"gdi\",\"dc\":\"paint\",\"fn\":\"FillRect\",\"args\":[0,0,460,230],"
                     "\"pen\":\"#000000\",\"brush\":\"#ffffff\",\"bk\":\"#ffffff\"}");
    // Other drawing calls may stand between the events, so the lines are picked by how they start;
    // the last of each kind is kept.
    while (std::getline(lines, line)) {
        if (line.starts_with("{\"event\":\"scene\"")) scene = line;
        if (line.starts_with("{\"event\":\"expect\"")) expect = line;
    }
    EXPECT_EQ(expect, "{\"event\":\"expect\",\"line\":4,\"ok\":false,\"check\":\"horizonY\",\"expected\":56,\"actual\":55}");
    // The comma in each text ends the value, so "horizonY":55 cannot match 550. The clientRect
    // entry ends in a brace instead, which also checks that it closes the dump.
    for (const char* field : {"\"draggingHorizon\":0,", "\"horizonY\":55,", "\"hoverPart\":-1,", "\"referenceHeight\":270,",
                              "\"sideFloors\":[10,2,2],", "\"streetBands\":[[[10,20],[14,16]],[[60,70],[64,66]]],",
                              "\"perspective\":2,", "\"lastSetIndex\":-1,", "\"textBuffer\":\"\",",
                              "\"savedCursor\":null,", "\"clientRect\":[0,0,460,230]}"})
        EXPECT_NE(scene.find(field), std::string::npos) << field;
    // Counts how often the key occurs by searching on from one character past the last hit. Each
    // building set writes it once, so 100 hits mean that the whole array was dumped, unused sets
    // included.
    std::size_t sets = 0;
    for (std::size_t at = scene.find("\"buildingCount\""); at != std::string::npos; at = scene.find("\"buildingCount\"", at + 1))
        ++sets;
    EXPECT_EQ(sets, 100u);
}

TEST_F(ReplayTest, SceneDumpNamesEveryField) {
    // A field added to Scene changes its size: add it to sceneJson and to this count too.
    EXPECT_EQ(sizeof(Scene), 1400u);
    const Outcome r = run("dump scene");
    // The dump follows the events of the first paint, so its line is cut out of the output, from
    // the event's start up to the newline.
    const std::size_t start = r.out.find("{\"event\":\"scene\"");
    ASSERT_NE(start, std::string::npos) << r.out;
    const std::string scene = r.out.substr(start, r.out.find('\n', start) - start);
    // The expected 43 leaves out the fields inside the 100 building sets: jsonFields is relied on
    // to split the outermost object only. The 1 is the "event" field itself.
    EXPECT_EQ(jsonFields(scene).size(), 1u + 42) << "the event and the 42 fields of Scene";
}

TEST_F(ReplayTest, ClientLineSetsTheWindowsClientArea) {
    // The other scripts run with the default client area of 460 by 230. Here the size is checked
    // in three places: the scene's clientRect, the snapshot event and the PNG itself.
    const Outcome r = run("client 200 100\nexpect clientRect [0,0,200,100]\nsnapshot s.png\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("{\"event\":\"snapshot\",\"file\":\"s.png\",\"width\":200,\"height\":100}"), std::string::npos);
    const raster::Surface s = load(dir / "s.png");
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 100);
}

TEST_F(ReplayTest, TheFinalPictureAndMenuOutliveTheWindow) {
    // The second snapshot and both menu checks run when the window is already gone, so they can
    // only be answered from what the backend kept of it.
    const Outcome r = run("snapshot before.png\nclose\nsnapshot after.png\n"
                          "expect menu 303 checked\nexpect menu 103 grayed\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const raster::Surface before = load(dir / "before.png");
    const raster::Surface after = load(dir / "after.png");
    EXPECT_EQ(before.width, 460);
    EXPECT_EQ(after.pixels, before.pixels);

    // Eight characters hold the "#", six digits and the ending null. The mask takes off the alpha
    // byte, without which %06x would print eight digits and the color would be cut off.
    char color[8];
    std::snprintf(color, sizeof color, "#%06x", unsigned(before.at(400, 200) & 0xffffffu));
    EXPECT_EQ(run(std::string("close\nexpect pixel 400 200 ") + color).status, 0) << color;
    // The color that must fail has to differ from the real one, so another is taken if the pixel
    // happens to be #123456.
    EXPECT_EQ(run(std::string("close\nexpect pixel 400 200 ") + (color == std::string("#123456") ? "#654321" : "#123456")).status, 1);
}

TEST_F(ReplayTest, GoldenComparisonPassesFailsAndNeverOverwritesTheGolden) {
    const fs::path goldens = dir / "golden";
    // The golden is made by an ordinary snapshot run whose output folder is the golden folder.
    // ASSERT is used because every later step needs that file.
    ASSERT_EQ(run("snapshot g.png", goldens.string()).status, 0);

    // This folder does not exist yet; the run is expected to create it, and to write the picture
    // there even though it matches the golden.
    const fs::path out = dir / "out";
    EXPECT_EQ(run("snapshot g.png", out.string(), goldens.string()).status, 0) << "the same picture";
    EXPECT_TRUE(fs::exists(out / "g.png"));

    // One pixel changed in the golden; the output folder is the golden folder itself.
    raster::Surface golden = load(goldens / "g.png");
    // The index is row times width plus column: 7 * 460 + 5 = 3225 is the pixel at x 5, y 7. XOR
    // with a value that is not zero changes the pixel whatever its color was, and the zero top
    // byte leaves its alpha alone.
    golden.pixels[std::size_t(7) * std::size_t(golden.width) + 5] ^= 0x00123456u;
    std::string error;
    ASSERT_TRUE(replay::writePng((goldens / "g.png").string(), golden, error)) << error;
    // With one folder for both, writing the snapshot under its own name would replace the golden
    // it is compared with. On a mismatch the new picture must go to g.png.actual.png instead.
    const Outcome mismatch = run("snapshot g.png", goldens.string(), goldens.string());
    EXPECT_EQ(mismatch.status, 1);
    // One differing pixel, first met at [5,7], is exactly the change made above, so the
    // coordinates are given as x, then y.
    EXPECT_NE(mismatch.out.find("\"actual\":{\"width\":460,\"height\":230,\"differing\":1,\"first\":[5,7]}"), std::string::npos)
        << mismatch.out;
    EXPECT_EQ(load(goldens / "g.png").pixels, golden.pixels) << "the golden is left as it was";
    EXPECT_TRUE(fs::exists(goldens / "g.png.actual.png"));
    // The difference picture marks a differing pixel in opaque red; the neighbor at x 6 is equal
    // in both pictures and must not be red.
    const raster::Surface diff = load(goldens / "g.png.diff.png");
    EXPECT_EQ(diff.at(5, 7), 0xffff0000u);
    EXPECT_NE(diff.at(6, 7), 0xffff0000u);

    // With no golden the picture is still written, but only as the actual one. Were it stored as
    // g.png, the next run would find it as its golden and pass without anyone having looked at it.
    const fs::path none = dir / "none";
    const Outcome missing = run("snapshot g.png", none.string(), none.string());
    EXPECT_EQ(missing.status, 1) << "a missing golden fails";
    EXPECT_TRUE(fs::exists(none / "g.png.actual.png"));
    EXPECT_FALSE(fs::exists(none / "g.png"));
}

// A golden or an output that is no regular file is a script error, not a wait on a FIFO that
// never ends: FILE:LINE and status 2. A link to a regular file is used as the file.
TEST_F(ReplayTest, SnapshotFilesThatAreNotRegularAreScriptErrors) {
    const fs::path goldens = dir / "golden";
    ASSERT_EQ(run("snapshot g.png", goldens.string()).status, 0);
    // This golden differs from the program's picture in its first pixel, so a snapshot named
    // changed.png is a sure mismatch. Only a mismatch leads to the writing of the .actual.png and
    // .diff.png files that the last two cases block.
    raster::Surface changed = load(goldens / "g.png");
    changed.pixels[0] ^= 0x00ffffffu;
    std::string error;
    ASSERT_TRUE(replay::writePng((goldens / "changed.png").string(), changed, error)) << error;
    const fs::path out = dir / "out";
    struct Case {
        const char* edge;
        const char* snapshot;  // the snapshot's name
        fs::path made;         // what is made in place of a file
        bool fifo;             // a FIFO there, else a folder
        bool withGolden;
        const char* message;   // what follows "t:1: "
    } cases[] = {
        {"a FIFO as golden", "fifo.png", goldens / "fifo.png", true, true, "the golden "},
        {"a folder as golden", "folder.png", goldens / "folder.png", false, true, "the golden "},
        {"a FIFO as output", "g.png", out / "g.png", true, false, "cannot write "},
        {"a FIFO as output beside a golden", "g.png", out / "g.png", true, true, "cannot write "},
        {"a FIFO as the actual picture", "changed.png", out / "changed.png.actual.png", true, true, "cannot write "},
        {"a FIFO as the difference", "changed.png", out / "changed.png.diff.png", true, true, "cannot write "},
    };
    // The output folder is built anew for each case, so a file written by the case before cannot
    // stand where the FIFO or folder belongs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(c.made.c_str(), 0644), 0);
        } else {
            fs::create_directory(c.made);
        }
        ::alarm(10); // a snapshot that waits on the FIFO ends the test here
        // An empty golden folder turns the comparison off, so in the case without a golden the
        // output path alone can cause the error.
        const Outcome r = run(std::string("snapshot ") + c.snapshot, out.string(), c.withGolden ? goldens.string() : "");
        ::alarm(0);
        EXPECT_EQ(r.status, 2);
        // rfind with position 0 tries the start of the string only, so this asks whether the
        // message begins with the given text.
        EXPECT_EQ(r.err.rfind(std::string("t:1: ") + c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        // The golden folder is kept between the cases, so what was made there has to be removed by
        // hand; remove_all takes a FIFO as well as a folder.
        fs::remove_all(c.made);
    }

    // A link to the golden is read, and a dangling link as output is written where it points.
    fs::remove_all(out);
    fs::create_directories(out);
    // The first link leads to a golden that exists, the second to a file that does not exist yet.
    // The run passes only if the golden is read through its link, and written.png appears only if
    // the output follows the other one.
    fs::create_symlink(goldens / "g.png", goldens / "linked.png");
    fs::create_symlink(out / "written.png", out / "linked.png");
    EXPECT_EQ(run("snapshot linked.png", out.string(), goldens.string()).status, 0);
    EXPECT_EQ(load(out / "written.png").pixels, load(goldens / "g.png").pixels);
}

TEST_F(ReplayTest, DriveCIsTheGivenFolder) {
    // Menu item 201 saves the settings. The file must turn up in the folder given as driveC, which
    // shows that the program's paths on C: are mapped there.
    EXPECT_EQ(run("menu 201").status, 0);
    EXPECT_TRUE(fs::exists(dir / "drive" / "brenvale.dat")) << "the settings were saved on drive C:";
}

TEST_F(ReplayTest, TheSampleSessionRuns) {
    std::string text;
    std::ostringstream err;
    // The sample is read from the source tree, whose path the build passes in as
    // BRENVALE_SOURCE_DIR. The script takes a snapshot named sample.png, which lands in the test's
    // folder.
    ASSERT_TRUE(replay::readScript(std::string(BRENVALE_SOURCE_DIR) + "/tools/replay/sample.replay", text, err));
    const Outcome r = run(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(load(dir / "sample.png").width, 460);
}

TEST(PngFiles, RoundTripAndRefuseWhatIsNoPicture) {
    // This test has no fixture folder, so the process id in the name keeps test processes running
    // at the same time from sharing the file.
    const fs::path file = fs::temp_directory_path() / ("brenvale-replay-png-test-" + std::to_string(::getpid()) + ".png");
    raster::Surface s;
    s.resize(3, 2);
    // The six colors all differ and the picture is wider than it is high, so swapped channels,
    // rows or columns would show in the comparison.
    s.pixels = {0xff000000u, 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xff123456u, 0xffffffffu};
    std::string error;
    ASSERT_TRUE(replay::writePng(file.string(), s, error)) << error;
    raster::Surface back;
    ASSERT_TRUE(replay::readPng(file.string(), back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, s.pixels);

    // The file begins with the proper PNG signature, so a reader that checks no further than that
    // would accept it. The temporary stream closes at the end of the statement, before the file is
    // read.
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    EXPECT_FALSE(replay::readPng(file.string(), back, error));
    EXPECT_FALSE(replay::readPng((file.string() + ".absent"), back, error));
    fs::remove(file);
    // A surface that was never resized has no pixels, and writePng must refuse it and not leave a
    // PNG without a picture.
    raster::Surface empty;
    EXPECT_FALSE(replay::writePng(file.string(), empty, error));
}

TEST(Events, NullPenAndBrushAreNullAndTextIsTheLastArgument) {
    core::GdiCall call;
    // A call that is not on the paint DC is reported with "dc":"window".
    call.paintDc = false;
    call.fn = "TextOut";
    call.args = {394, 173};
    // The text holds the single byte B4, while JSON needs UTF-8, so the event must carry it as the
    // two bytes C2 B4.
    call.text = "L\xb4";
    call.nullPen = true;
    call.brush = RGB(0x40, 0x40, 0x40);
    call.bk = RGB(1, 2, 3);
    EXPECT_EQ(replay::toText(replay::gdiEvent(call)),
              "{\"event\":\"gdi\",\"dc\":\"window\",\"fn\":\"TextOut\",\"args\":[394,173,\"L\xc2\xb4\"],"
              "\"pen\":null,\"brush\":\"#404040\",\"bk\":\"#010203\"}");
    call.nullBrush = true;
    EXPECT_NE(replay::toText(replay::gdiEvent(call)).find("\"brush\":null"), std::string::npos);
}

// parseArguments returns -1 when the program should go on and run the script; any other value is
// the exit status, 0 after --help or --version and 2 after a bad command line.
TEST(CommandLine, ParsesOptionsAndRefusesBadOnes) {
    struct Case {
        std::vector<const char*> args;
        int status;
        const char* err;
    };
    // An option that needs a value takes the next argument whatever it is, so "--frames s" uses up
    // the script's name and none is left. After "--" everything is a script name, even
    // "--version". --check takes no value, so "--check=yes" is an unknown option.
    const Case cases[] = {
        {{"s.replay"}, -1, ""},
        {{"--time", "5", "--out", "o", "--golden", "g", "--drive-c", "d", "-"}, -1, ""},
        {{"--time=-7", "--", "--odd-name"}, -1, ""},
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"--", "--version"}, -1, ""},
        {{}, 2, "brenvale-replay: no script given"},
        {{"a", "b"}, 2, "brenvale-replay: more than one script given"},
        {{"--time", "soon", "s"}, 2, "brenvale-replay: --time needs a whole number of seconds, got soon"},
        {{"--time", "99999999999999999999", "s"}, 2, "brenvale-replay: --time needs a whole number"},
        {{"--frob", "s"}, 2, "brenvale-replay: unknown option --frob"},
        {{"s", "--out"}, 2, "brenvale-replay: --out needs a value"},
        {{"--out=", "s"}, 2, "brenvale-replay: --out needs a value"},
        {{"--frames", "f", "--check", "s"}, -1, ""},
        {{"--frames", "s"}, 2, "brenvale-replay: no script given"},
        {{"--check=yes", "s"}, 2, "brenvale-replay: unknown option --check"},
    };
    for (const Case& c : cases) {
        // The program's name stands first, as in main. The vector has no null pointer at its end,
        // so the parser has to go by the count.
        std::vector<const char*> argv = {"brenvale-replay"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        replay::Options options;
        std::ostringstream out, err;
        EXPECT_EQ(replay::parseArguments(int(argv.size()), argv.data(), options, out, err), c.status) << err.str();
        EXPECT_EQ(err.str().substr(0, std::string(c.err).size()), c.err);
    }
    replay::Options options;
    std::ostringstream out, err;
    const char* argv[] = {"brenvale-replay", "--time", "5", "--out", "o", "--golden", "g", "--drive-c", "d", "-"};
    ASSERT_EQ(replay::parseArguments(10, argv, options, out, err), -1);
    EXPECT_EQ(options.time, 5);
    EXPECT_EQ(options.outDir, "o");
    EXPECT_EQ(options.goldenDir, "g");
    EXPECT_EQ(options.driveC, "d");
    EXPECT_EQ(options.script, "-");
    EXPECT_FALSE(options.check);
    // A check compares with the pictures beside its script unless told otherwise.
    for (const auto& [script, golden] : {std::pair{"bugs/report.replay", "bugs"}, {"report.replay", "."}, {"-", "."}}) {
        // Fresh options are needed in each round, or the golden folder worked out for one script
        // would look like one given for the next. A script without a folder in its name, or read
        // from standard input as "-", gives ".".
        replay::Options checked;
        const char* checkArgs[] = {"brenvale-replay", "--check", "--frames=f", script};
        ASSERT_EQ(replay::parseArguments(4, checkArgs, checked, out, err), -1);
        EXPECT_TRUE(checked.check);
        EXPECT_EQ(checked.goldenDir, golden) << script;
        EXPECT_EQ(checked.framesDir, "f");
    }
    std::string text;
    EXPECT_FALSE(replay::readScript("/nonexistent/script.replay", text, err));
}

// Seeded random scripts: lines of random bytes, and lines of actions and checks with random
// arguments (some out of range, some corrupted). Every one must end with 0, 1 or 2, leaving no
// device context behind; most must run to their end.
// BRENVALE_THREADS as the runner's process reads it at its first paint: a count with blanks
// around it is taken without a word, a value that is no count is said once and ignored.
TEST_F(ReplayTest, AnIgnoredThreadCountIsSaidOnce) {
    const std::string script = (dir / "paint.replay").string();
    // The stream is a temporary and closes with the statement, so the script is complete on disk
    // before the runner starts. The two clicks and the resize make the window paint again after
    // its first paint, which gives the message a chance to be repeated.
    std::ofstream(script) << "click 100 150\nclick 300 150\nsize 600 300\n";
    const struct {
        const char* setting;
        const char* err;
    } cases[] = {
        {"2", ""},
        {" 3", ""},
        {"3 ", ""},
        {" ", ""},
        {"3x", "brenvale: BRENVALE_THREADS \"3x\" is not a number of threads; it is ignored\n"},
        {"two ", "brenvale: BRENVALE_THREADS \"two \" is not a number of threads; it is ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("BRENVALE_THREADS=\"") + c.setting + "\"");
        const Outcome r = runRunner({"--drive-c", (dir / "drive").string(), "--time", "5", script},
                                    [&c] { ::setenv("BRENVALE_THREADS", c.setting, 1); });
        EXPECT_EQ(r.status, 0);
        // The whole of standard error is compared, not just its start, so a second copy of the
        // message fails the test.
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(ReplayTest, RandomScriptsNeitherCrashNorHang) {
    struct Template {
        const char* format;
        // Both ends are included. Formats without a number, and the menu line, whose numbers come
        // from menuIds, have 0, 0 here.
        int lo, hi; // the range of its numbers
    };
    const Template templates[] = {
        {"click %d %d", -50, 500}, {"move %d %d", -50, 500}, {"press %d %d", -50, 500},
        {"release %d %d", -50, 500}, {"rclick %d %d", -50, 500}, {"size %d %d", 0, 600},
        {"expose %d %d %d %d", -50, 500}, {"char %d", 0, 255}, {"command %d", 0, 600},
        {"menu %d", 0, 0}, {"key F%d", 1, 12}, {"key 0x%x", 1, 255}, {"key %c", 33, 126},
        {"type \"%c+-hl0\"", 33, 126}, {"key TAB", 0, 0}, {"key BACK", 0, 0}, {"key LEFT", 0, 0},
        {"key UP", 0, 0}, {"key DOWN", 0, 0}, {"key RIGHT", 0, 0}, {"expect horizonY %d", 0, 230},
        {"expect buildingSets[%d].x 3", 0, 99}, {"expect pixel %d %d #00ff00", 0, 500},
        {"expect boxes %d", 0, 2}, {"dump scene", 0, 0}, {"dump menu", 0, 0}, {"gdi on", 0, 0},
        {"gdi off", 0, 0}, {"snapshot r%d.png", 0, 3}, {"close", 0, 0},
    };
    // The list mixes real items with 999, which does not exist, and 103, which is grayed in the
    // first menu; choosing either of those ends a script with status 2.
    const int menuIds[] = {101, 102, 103, 104, 120, 300, 301, 302, 303, 304, 309, 312, 313, 314, 315,
                           316, 317, 318, 319, 320, 321, 322, 323, 400, 401, 402, 403, 999};
    // The fixed seed makes a failing script come back on the next run.
    const unsigned seed = 20240601;
    std::mt19937 random(seed);
    // Both bounds are included: for -50 and 500 the remainder is taken by 551, giving 0 to 550,
    // and the result runs from -50 to 500.
    const auto pick = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    int ranToTheEnd = 0;
    const int scripts = 150;
    for (int i = 0; i < scripts; ++i) {
        std::string script;
        for (int l = pick(0, 14); l > 0; --l) {
            std::string line;
            // Every tenth script, 15 of the 150, is made of random bytes. They may include
            // newlines, so one pass of the loop can yield more than one line of script.
            if (i % 10 == 0) {
                for (int n = pick(0, 40); n > 0; --n) line += char(random() % 256);
            } else {
                const Template& t = templates[random() % std::size(templates)];
                // About one number in fifty is drawn from -99999 to 99999 in place of the
                // template's range, to reach the handling of values far out of bounds.
                const auto number = [&] { return pick(0, 49) == 0 ? pick(-99999, 99999) : pick(t.lo, t.hi); };
                // The longest line, "expose" with four numbers of up to six characters, fits
                // easily. Every format gets four numbers, the most that one uses; printf functions
                // ignore arguments left over.
                char buffer[96];
                if (std::string(t.format) == "menu %d")
                    std::snprintf(buffer, sizeof buffer, t.format, menuIds[random() % std::size(menuIds)]);
                else
                    std::snprintf(buffer, sizeof buffer, t.format, number(), number(), number(), number());
                line = buffer;
                // One line in fifty has a random byte put in a random place. Each format starts
                // with a plain word, so the line is not empty and size() - 1 is a valid index.
                if (pick(0, 49) == 0) line[std::size_t(pick(0, int(line.size()) - 1))] = char(random() % 256);
            }
            // Three of four close lines are dropped, because most actions after a close end the
            // script with status 2 and few scripts would then reach their end.
            if (line.starts_with("close") && pick(0, 3) != 0) continue;
            script += line + "\n";
        }
        // On a failure the seed, the script's number and its whole text are printed, so that it
        // can be run by itself.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", script " + std::to_string(i) + ":\n" + script);
        const Outcome r = run(script);
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << r.status;
        // The count is taken after each script, so a device context left open is reported with the
        // script that left it.
        EXPECT_EQ(core::gdiStats().liveDcs, 0);
        // A fault event in the output fails the test whatever the exit status was, and only that
        // event's line is shown.
        const std::size_t fault = r.out.find("{\"event\":\"fault\"");
        if (fault != std::string::npos) ADD_FAILURE() << r.out.substr(fault, r.out.find('\n', fault) - fault);
        if (r.status != 2) ++ranToTheEnd;
    }
    // Failed expects count as having run to the end; only status 2 does not. More than 50 of the
    // 150 scripts have to get there.
    EXPECT_GT(ranToTheEnd, scripts / 3) << "too few random scripts ran to their end to test much";
}

// The backend on a window of its own, without the program.
class BackendTest : public ::testing::Test {
protected:
    // Fills the update area with black while the class brush is white, so a picture tells whether
    // this painting or just the erasing reached it. Counting the calls lets a test see when a
    // paint ran.
    static LRESULT procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(w, &ps);
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    }
    // The state left by an earlier test is cleared before the resources and the backend are set.
    // ASSERT_TRUE in SetUp keeps the test's body from running when the class could not be
    // registered.
    void SetUp() override {
        core::resetState();
        paints = 0;
        core::setProgramResources(&programResources);
        platform::setBackend(&backend);
        WNDCLASS wc{};
        wc.lpfnWndProc = procedure;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        // The window gets its menu from the class, since open() passes none. The name is looked up
        // in the program's resources, which therefore have to be set before a window is created.
        wc.lpszMenuName = "VORLIXMAIN";
        wc.lpszClassName = "BackendTest";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    // The backend is a member and is destroyed after TearDown, so the platform must let go of its
    // pointer here.
    void TearDown() override {
        platform::setBackend(nullptr);
        core::resetState();
    }
    // Without a size set on the backend, the window's width of 470 gives a client area 460 wide,
    // which the last test counts on.
    HWND open() {
        HWND w = CreateWindow("BackendTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 470, 270, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(w, SW_SHOWNORMAL);
        return w;
    }
    headless::HeadlessBackend backend;
    // Static because the window procedure has no access to the fixture object; it outlives each
    // test, so SetUp puts it back to 0.
    static inline int paints = 0;
};

TEST_F(BackendTest, OpensWithTheGivenClientSizeAndHasFocusWhileOpen) {
    // The size has to be set before the window is created, and it wins over the 470 by 270 that
    // open() asks for.
    backend.setClientSize(100, 50);
    backend.setTime(1234);
    HWND w = open();
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(currentTime(), 1234);
    DestroyWindow(w);
    EXPECT_EQ(backend.window(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(BackendTest, MessageBoxReportsAndLetsPendingPaintsRun) {
    std::string seen;
    // The observer records the paint count at the moment the box is reported, so the string shows
    // the order of the two.
    backend.setBoxObserver([&](const std::string& caption, const std::string& text) {
        seen = caption + "|" + text + "|" + std::to_string(paints);
    });
    HWND w = open();
    // UpdateWindow makes the first paint, so the count is 1. The InvalidateRect after it only
    // leaves a paint pending, which the observer must still see undone; by the time MessageBox
    // returns, it has run and the count is 2.
    UpdateWindow(w);
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(MessageBox(w, "text", "title", MB_OK), IDOK);
    EXPECT_EQ(seen, "title|text|1") << "reported before the paint under it";
    EXPECT_EQ(paints, 2) << "the pending paint ran before the box returned";
    EXPECT_EQ(backend.boxesShown(), 1);
}

// The states are compared as whole values, so MF_CHECKED also means not grayed, and 0 means
// enabled and unchecked. An item or menu that does not exist gives all bits set, which cannot be
// taken for any of these.
TEST_F(BackendTest, GetMenuStateReadsTheMarksAndGrayStateOfTheModel) {
    HWND w = open();
    HMENU menu = GetMenu(w);
    EXPECT_EQ(GetMenuState(menu, cmdTwoSideBuildings, MF_BYCOMMAND), MF_CHECKED) << "checked in the resource";
    EXPECT_EQ(GetMenuState(menu, cmdNoSideBuilding, MF_BYCOMMAND), 0u) << "unchecked";
    EXPECT_EQ(GetMenuState(menu, cmdCopyToClipboard, MF_BYCOMMAND), MF_GRAYED) << "grayed";
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), UINT(-1)) << "no such item";
    EXPECT_EQ(GetMenuState(nullptr, cmdTwoSideBuildings, MF_BYCOMMAND), UINT(-1)) << "no menu";
    CheckMenuItem(menu, cmdTwoSideBuildings, MF_UNCHECKED);
    CheckMenuItem(menu, cmdNoSideBuilding, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, cmdTwoSideBuildings, MF_BYCOMMAND), 0u) << "after CheckMenuItem";
    EXPECT_EQ(GetMenuState(menu, cmdNoSideBuilding, MF_BYCOMMAND), MF_CHECKED);
    DestroyWindow(w);
}

TEST_F(BackendTest, KeepsThePresentedPictureMenuAndCursorAfterClose) {
    HWND w = open();
    UpdateWindow(w);
    // The marks are changed from what the resource gives, so the checks after the close can tell
    // the window's last menu from a freshly loaded one.
    CheckMenuItem(GetMenu(w), cmdTwoSideBuildings, MF_UNCHECKED);
    CheckMenuItem(GetMenu(w), cmdIncludeTallBuilding, MF_CHECKED);
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    // This is the message by which a key such as F10 hands the keyboard to the menu bar; the
    // backend counts it, and the count must survive the close.
    SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
    DestroyWindow(w);
    const raster::Surface& shown = backend.shownPicture();
    ASSERT_EQ(shown.width, 460);
    // Opposite corners of the 460 by 230 picture are black, so the procedure's fill, not the white
    // erasing, is what was kept, and it covers the client area from end to end.
    EXPECT_EQ(shown.at(0, 0), 0xff000000u);
    EXPECT_EQ(shown.at(459, 229), 0xff000000u);
    // The window is gone, so GetMenu has nothing to ask and the backend's kept model is read. It
    // is dereferenced unchecked, so the test relies on a menu having been shown.
    core::MenuNode menu = *backend.shownMenu();
    EXPECT_FALSE(core::findMenuNode(menu, cmdTwoSideBuildings)->checked);
    EXPECT_TRUE(core::findMenuNode(menu, cmdIncludeTallBuilding)->checked);
    EXPECT_TRUE(core::findMenuNode(menu, cmdCopyToClipboard)->grayed);
    EXPECT_EQ(core::findMenuNode(menu, 0), nullptr) << "separators are no items";
    EXPECT_EQ(backend.cursor(), platform::CursorShape::SizeNS);
    EXPECT_FALSE(backend.cursorHidden());
    EXPECT_EQ(backend.menuBarActivations(), 1);
}

} // namespace
