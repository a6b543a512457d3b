// worked_example_test.cpp: runs the scenario worked-example.replay through the replay library
// and checks its GDI log against the worked example of a set at (200, 150): the outline, the
// window cells and the depth lines of each building, drawn on the window and again in the paint.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/common/files.h"
#include "tools/replay/replay.h"

namespace {

struct Call {
    std::string dc;
    std::string text; // "Rectangle 210 215 215 224"
    std::string pen;
    std::string brush;
};

// The text between `"name":"` (or `"name":[`) and the closing quote (or bracket), or "".
std::string member(const std::string& line, const std::string& name, char open, char close) {
    const std::string key = "\"" + name + "\":" + open;
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return "";
    const std::size_t from = start + key.size();
    return line.substr(from, line.find(close, from) - from);
}

std::vector<Call> gdiCalls(const std::string& jsonLines) {
    std::vector<Call> calls;
    std::istringstream in(jsonLines);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"gdi\"") == std::string::npos) continue;
        std::string args = member(line, "args", '[', ']');
        for (char& c : args)
            if (c == ',') c = ' ';
        calls.push_back({member(line, "dc", '"', '"'), member(line, "fn", '"', '"') + " " + args,
                         member(line, "pen", '"', '"'), member(line, "brush", '"', '"')});
    }
    return calls;
}

// One row of the worked example: where the outline, the face and the depth lines of a building go.
struct Building {
    int left, bottom, top, right; // outline: left edge from the bottom up, then the top edge
    int faceX, faceY, rows, cellWidth, cellHeight;
};

std::vector<std::string> expectedCalls() {
    const Building buildings[] = {
        {200, 250, 205, 250, 210, 215, 5, 5, 9},  // the tall building
        {290, 250, 232, 390, 330, 272, 2, 10, 9}, // the first side building
        {420, 250, 232, 520, 460, 272, 2, 10, 9}, // the second side building
    };
    auto call = [](const char* fn, std::initializer_list<int> args) {
        std::string s = fn;
        for (int a : args) s += " " + std::to_string(a);
        return s;
    };
    std::vector<std::string> out;
    for (const Building& b : buildings) {
        out.push_back(call("MoveTo", {b.left, b.bottom}));
        out.push_back(call("LineTo", {b.left, b.top}));
        out.push_back(call("LineTo", {b.right, b.top}));
        for (int column = 0; column < 10; ++column)
            for (int row = 0; row < b.rows; ++row) {
                const int x = b.faceX + column * b.cellWidth, y = b.faceY + row * b.cellHeight;
                out.push_back(call("Rectangle", {x, y, x + b.cellWidth, y + b.cellHeight}));
            }
        out.push_back(call("MoveTo", {b.faceX + 10 * b.cellWidth, b.faceY}));
        out.push_back(call("LineTo", {b.right, b.top}));
        for (int i = 0; i <= b.rows; ++i) {
            out.push_back(call("MoveTo", {b.faceX, b.faceY + i * b.cellHeight}));
            out.push_back(call("LineTo", {b.left, b.top + i * b.cellHeight}));
        }
    }
    return out;
}

TEST(WorkedExample, PlacedSetIsDrawnAsTheExampleShowsOnTheWindowAndInThePaint) {
    const std::filesystem::path script =
        std::filesystem::path(BRENVALE_SOURCE_DIR) / "tests/scenarios/input/worked-example.replay";
    ASSERT_TRUE(std::filesystem::is_regular_file(script)) << script;
    const std::string text = testfiles::readFile(script);
    // A folder of this run's own: another build's tests may run this test at the same time.
    const std::filesystem::path drive =
        std::filesystem::temp_directory_path() / ("brenvale-worked-example-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);

    replay::Options options;
    options.driveC = drive.string();
    options.time = 1000000;
    options.outDir = drive.string();
    std::ostringstream out, err;
    EXPECT_EQ(replay::runScript(options, script.string(), text, out, err), replay::exitOk) << err.str() << out.str();
    std::filesystem::remove_all(drive);

    std::vector<std::string> onWindow, inPaint;
    for (const Call& c : gdiCalls(out.str())) {
        if (c.dc == "window") {
            onWindow.push_back(c.text);
            EXPECT_EQ(c.pen, "#000000") << c.text;
            if (c.text.rfind("Rectangle", 0) == 0) {
                EXPECT_EQ(c.brush, "#808080") << "gray cells: " << c.text;
            }
        } else {
            inPaint.push_back(c.text);
        }
    }
    const std::vector<std::string> expected = expectedCalls();
    EXPECT_EQ(onWindow, expected);
    // The paint draws the landscape and the pad first, then the one set, last of all.
    ASSERT_GE(inPaint.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(inPaint.end() - std::ptrdiff_t(expected.size()), inPaint.end()), expected);
    EXPECT_NE(out.str().find(R"("event":"paint","erase":false)"), std::string::npos)
        << "the paint after the placement does not erase";
}

} // namespace
