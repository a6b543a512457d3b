// accounting_test.cpp: a session reports what the core's object accounting finds after each line,
// as a fault event and exit status 1. The program here is the test's own, which misuses GDI
// objects on the keys it is given; the real program never does, as every scenario checks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/replay/replay.h"

namespace {

// The keys B leak a brush, P a pen, D keeps a DC, S deletes a stock object, C creates and
// deletes a brush cleanly; other keys do nothing.
LRESULT misusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
        switch (wParam) {
        case 'B': CreateBrushIndirect(&lb); break;
        case 'P': CreatePen(PS_SOLID, 1, 0); break;
        case 'D': GetDC(window); break;
        case 'S': DeleteObject(GetStockObject(GRAY_BRUSH)); break;
        case 'C': DeleteObject(CreateBrushIndirect(&lb)); break;
        default: break;
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

int16_t misusingProgram(HINSTANCE, HINSTANCE, const char*, int16_t) {
    WNDCLASS wc{};
    wc.lpfnWndProc = misusingProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Misusing";
    RegisterClass(&wc);
    ShowWindow(CreateWindow("Misusing", "m", WS_OVERLAPPEDWINDOW, 0, 0, 470, 270, nullptr, nullptr, nullptr, nullptr),
               SW_SHOWNORMAL);
    for (MSG msg; GetMessage(&msg, nullptr, 0, 0);) DispatchMessage(&msg);
    return 0;
}

std::vector<std::string> faultEvents(const std::string& out) {
    std::vector<std::string> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("{\"event\":\"fault\"")) events.push_back(line);
    return events;
}

// Frees what the misusing program leaked, once the test has looked at it.
class Accounting : public ::testing::Test {
protected:
    void TearDown() override { core::resetState(); }
};

TEST_F(Accounting, FaultsAndLiveObjectsAfterALineFailTheSession) {
    struct Case {
        const char* script;
        int status;
        std::vector<std::string> events;
        const char* edge;
    };
    const std::string leakedBrush = "brush created and not deleted by the end of the handler (leaked)";
    const Case cases[] = {
        {"key x\nkey c\nkey x", 0, {}, "clean drawing objects"},
        {"key x\nkey b\nexpect horizonY 55\nkey x",
         1,
         {"{\"event\":\"fault\",\"line\":2,\"faults\":[\"" + leakedBrush +
          "\"],\"liveBrushes\":1,\"livePens\":0,\"liveDcs\":0}"},
         "a leaked brush, reported once at its line"},
        {"key p", 1, {"\"line\":1,\"faults\":[\"pen created", "\"livePens\":1"}, "a leaked pen"},
        {"key x\nkey d", 1, {"\"line\":2,\"faults\":[],\"liveBrushes\":0,\"livePens\":0,\"liveDcs\":1}"},
         "a DC never released: live, though the core logs no fault"},
        {"key s", 1, {"\"line\":1,\"faults\":[\"", "stock object", "\"liveBrushes\":0"}, "a deleted stock object"},
        {"type \"xb\"", 1, {"\"line\":1,"}, "a key of a type line"},
    };
    for (const Case& c : cases) {
        replay::Options options;
        options.time = 1000;
        std::ostringstream out, err;
        const int status = replay::runScript(options, "t", c.script, out, err, misusingProgram);
        EXPECT_EQ(status, c.status) << c.edge << "\n" << out.str();
        const std::vector<std::string> events = faultEvents(out.str());
        if (c.events.empty()) {
            EXPECT_TRUE(events.empty()) << c.edge << ": " << out.str();
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.edge << ": " << out.str();
        for (const std::string& part : c.events) EXPECT_NE(events[0].find(part), std::string::npos) << c.edge << ": " << events[0];
    }
}

TEST_F(Accounting, EachNewLeakIsReportedAtItsOwnLine) {
    replay::Options options;
    options.time = 1000;
    std::ostringstream out, err;
    EXPECT_EQ(replay::runScript(options, "t", "key b\nkey x\nkey b\nexpect horizonY 55", out, err, misusingProgram), 1);
    const std::vector<std::string> events = faultEvents(out.str());
    ASSERT_EQ(events.size(), 2u) << out.str();
    EXPECT_NE(events[0].find("\"line\":1,"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"liveBrushes\":1"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("\"line\":3,"), std::string::npos) << events[1];
    EXPECT_NE(events[1].find("\"liveBrushes\":2"), std::string::npos) << events[1];
}

} // namespace
