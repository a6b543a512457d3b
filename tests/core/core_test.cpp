// core_test.cpp: what the program relies on from the platform core: nested paints, erasing,
// the order of messages, key translation, the object accounting, the resources handed over and
// the drive C: mapping. It links the core and the headless backend only, not the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headlessbackend.h"
#include "tests/common/files.h"
#include "tests/common/window.h"

namespace {

// Sets BRENVALE_DRIVE_C for one test and puts back what it was.
class DriveC {
public:
    explicit DriveC(const std::string& dir) {
        // getenv's pointer may not survive the setenv below, so the old value is copied first. An
        // optional keeps a variable that was unset apart from one set to an empty text.
        if (const char* old = std::getenv("BRENVALE_DRIVE_C")) previous = old;
        setenv("BRENVALE_DRIVE_C", dir.c_str(), 1);
    }
    ~DriveC() {
        if (previous)
            setenv("BRENVALE_DRIVE_C", previous->c_str(), 1);
        else
            unsetenv("BRENVALE_DRIVE_C");
    }
    DriveC(const DriveC&) = delete;
    DriveC& operator=(const DriveC&) = delete;

private:
    std::optional<std::string> previous;
};

// The headless backend, keeping every box it was asked to present.
struct PresentRecorder : headless::HeadlessBackend {
    std::vector<RECT> presented;
    // Each box is noted before the headless backend gets it, so the tests can read the last one
    // from presented.back() while the backend works as usual.
    void present(HWND window, const RECT& rect) override {
        presented.push_back(rect);
        HeadlessBackend::present(window, rect);
    }
};

// The test window's procedure forwards to whatever the test installs.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;
// A window procedure is a plain function pointer and cannot hold a lambda's captures, hence the
// global handler. With none installed the messages get the default handling, which is what SetUp
// and the tests without a handler count on.
LRESULT testProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (handler) return handler(w, m, wp, lp);
    return DefWindowProc(w, m, wp, lp);
}

class CoreTest : public ::testing::Test {
protected:
    PresentRecorder backend;
    HWND window = nullptr;

    // The window must open last: the reset would take away its class, and opening needs the
    // backend. ShowWindow leaves a first paint pending, so a test that wants a known state calls
    // UpdateWindow before it starts.
    void SetUp() override {
        core::resetState();
        platform::setBackend(&backend);
        handler = nullptr;
        open();
    }
    // Registers the test class and opens its window, shown.
    void open() {
        const testwindow::Options options{.className = "CoreTest", .procedure = testProc};
        ASSERT_TRUE(testwindow::registerClass(options));
        window = testwindow::open(options);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The handlers capture locals of a test body that has already returned, so the handler
        // goes before anything that might still send the window a message.
        handler = nullptr;
        core::resetState();
        core::setProgramResources(nullptr);
        platform::setBackend(nullptr);
    }
    // Reading goes through the core's surface, which during a paint first gets the calls recorded
    // so far. The expected values have 0xff as their top byte: 0xff000000 is black, 0xffffffff
    // white.
    uint32_t pixel(int x, int y) { return core::surface(window)->at(x, y); }
    // Paints a black square over the client area in a paint handler.
    void paintBlack() {
        // Paints without a WM_PAINT: BeginPaint, called directly, takes over the pending update
        // region and its erase. The square covers 100 x 100 pixels, while the erase may cover
        // more.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{0, 0, 100, 100};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &ps);
    }
};

TEST_F(CoreTest, CreateWindowGivesTheClassicClientArea) {
    RECT r;
    // The window is 470 x 270 outside, so the frame and caption take 10 pixels of the width and 40
    // of the height.
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 460);
    EXPECT_EQ(r.bottom, 230);
    EXPECT_EQ(core::surface(window)->width, 460);
}

TEST_F(CoreTest, UpdateWindowPaintsNestedWithTheStateAtTheCall) {
    int value = 1;
    int seenInPaint = 0;
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_PAINT) {
            seenInPaint = value;
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    };
    // Uses up the paint pending from SetUp, so that the next one comes from the test's own
    // InvalidateRect and the value 9 set later has no paint left to show it.
    UpdateWindow(window); // the first paint
    value = 7;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(seenInPaint, 7); // ran before UpdateWindow returned
    value = 9;
    UpdateWindow(window);
    EXPECT_EQ(seenInPaint, 7) << "nothing was invalid, so UpdateWindow sent no paint";
    EXPECT_FALSE(core::hasPendingWork());
}

TEST_F(CoreTest, EraseDecidesWhetherTheOldPictureStays) {
    // A paint that draws nothing leaves the erase as the only thing that can change a pixel. The
    // black square is put down through a window DC, outside any paint.
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps); // draws nothing
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    };
    UpdateWindow(window);
    HDC dc = GetDC(window);
    RECT r{0, 0, 50, 50};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    ASSERT_EQ(pixel(10, 10), 0xff000000u);

    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(pixel(10, 10), 0xff000000u) << "without erase the old pixels stay";

    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(pixel(10, 10), 0xffffffffu) << "with erase the paint starts from white";
}

TEST_F(CoreTest, EraseCoversOnlyTheUpdateRegion) {
    UpdateWindow(window);
    HDC dc = GetDC(window);
    RECT all{0, 0, 460, 230};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    // With no handler installed, DefWindowProc does the paint and its erase. The region spans 10
    // to 19 each way, so x = 15 turns white and x = 25 keeps the black.
    core::expose(window, RECT{10, 10, 20, 20});
    UpdateWindow(window);
    EXPECT_EQ(pixel(15, 15), 0xffffffffu);
    EXPECT_EQ(pixel(25, 15), 0xff000000u);
}

// The drawing of a paint is recorded and put on the surface at its end, in the order of the calls
// whatever DC made them; reading the pixels before the end sees every call made so far.
TEST_F(CoreTest, APaintsDrawingIsOnTheSurfaceWhenItEndsOrItsPixelsAreRead) {
    UpdateWindow(window);
    // Makes the whole client area the update region; without it the paint's DC would be clipped to
    // an empty one after the UpdateWindow above.
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC paintDc = BeginPaint(window, &ps);
    RECT box{10, 10, 40, 40};
    FillRect(paintDc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(pixel(20, 20), 0xff000000u) << "a read-back during the paint sees the call";
    HDC otherDc = GetDC(window);
    FillRect(paintDc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    FillRect(otherDc, &box, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // Its edges lie at 30 and 49. The last fill covers 10 to 39, so row 45 keeps the rectangle:
    // black outline at x = 30, default white brush inside at x = 45.
    Rectangle(paintDc, 30, 30, 50, 50);
    ReleaseDC(window, otherDc);
    EXPECT_EQ(pixel(20, 20), 0xffc0c0c0u) << "the last call wins, whichever DC made it";
    FillRect(paintDc, &box, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    EndPaint(window, &ps);
    EXPECT_EQ(pixel(20, 20), 0xff404040u);
    EXPECT_EQ(pixel(30, 45), 0xff000000u) << "the rectangle's outline";
    EXPECT_EQ(pixel(45, 45), 0xffffffffu) << "and its inside, where nothing came later";
}

// Window cells drawn one under the other are kept as one column while the paint goes on; a cell
// after a change of pen or brush, or from another DC, or after other drawing, is still drawn
// with what its own call had.
TEST_F(CoreTest, EachCellOfAColumnIsDrawnWithItsOwnPenBrushAndOrder) {
    const uint32_t white = 0xffffffffu, black = 0xff000000u, gray = 0xff808080u;
    struct Case {
        const char* edge;
        // Runs between the second and the third cell. In the last two cases something gray or
        // black comes first where the third cell goes; were the third drawn too early, joined to
        // the column before it, that would show at (15, 35).
        std::function<void(HDC paintDc, HDC otherDc)> beforeThirdCell; // the third is drawn on paintDc
        uint32_t inside, outline; // the third cell's pixels
    };
    const Case cases[] = {
        {"nothing between", [](HDC, HDC) {}, white, black},
        {"another brush selected",
         [](HDC dc, HDC) { SelectObject(dc, GetStockObject(GRAY_BRUSH)); }, gray, black},
        {"the null pen selected", [](HDC dc, HDC) { SelectObject(dc, GetStockObject(NULL_PEN)); }, white, white},
        {"another DC's cell in between", [](HDC, HDC other) { Rectangle(other, 10, 30, 20, 40); }, white, black},
        {"a line where the third cell comes", [](HDC dc, HDC) {
             MoveTo(dc, 0, 35);
             LineTo(dc, 40, 35);
         }, white, black},
    };
    UpdateWindow(window);
    for (const Case& c : cases) {
        InvalidateRect(window, nullptr, FALSE);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HDC other = GetDC(window);
        SelectObject(other, GetStockObject(GRAY_BRUSH));
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Rectangle(dc, 10, 10, 20, 20);
        Rectangle(dc, 10, 20, 20, 30);
        c.beforeThirdCell(dc, other);
        Rectangle(dc, 10, 30, 20, 40);
        Rectangle(other, 10, 40, 20, 50); // the other DC's brush below it
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        ReleaseDC(window, other);
        EndPaint(window, &ps);
        EXPECT_EQ(pixel(15, 15), white) << c.edge;
        // Right and bottom are exclusive: the second cell covers rows 20 to 29, so row 29 is its
        // lower outline and the third cell starts at row 30.
        EXPECT_EQ(pixel(15, 29), black) << c.edge << ": the second cell's bottom row";
        EXPECT_EQ(pixel(15, 35), c.inside) << c.edge;
        EXPECT_EQ(pixel(10, 35), c.outline) << c.edge;
        EXPECT_EQ(pixel(15, 45), gray) << c.edge << ": the other DC's cell under the third";
    }
}

// A call whose box lies wholly outside the paint's clip is dropped at the GDI's entry: one that
// reaches a single row or column inside must still draw it. Each case is made once reaching the
// clip's edge by one pixel, and once a pixel short of it; every call is traced either way, and
// without a tracer the DC takes the short paths of the usual calls.
TEST_F(CoreTest, ACallOutsideTheClipDrawsNothingAndOneReachingItDraws) {
    // The region holds columns 100 to 199 and rows 100 to 149. A box's right and bottom are
    // exclusive: with right = 101 - away, away 0 fills up to column 100, away 1 up to column 99.
    const RECT clip{100, 100, 200, 150}; // the update region, which clips the paint's DC
    struct Case {
        const char* what;
        int calls;
        std::function<void(HDC dc, int away)> draw; // away: 0 reaches the clip, 1 falls short
    };
    const Case cases[] = {
        {"FillRect from the left", 1, [](HDC dc, int away) {
             RECT r{60, 120, int16_t(101 - away), 130};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }},
        {"FillRect from the right", 1, [](HDC dc, int away) {
             RECT r{int16_t(199 + away), 120, 240, 130};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }},
        {"Rectangle from the left", 1, [](HDC dc, int away) { Rectangle(dc, 60, 120, 101 - away, 130); }},
        {"Rectangle from below", 1, [](HDC dc, int away) { Rectangle(dc, 120, 149 + away, 130, 170); }},
        {"Rectangle, corners swapped", 1, [](HDC dc, int away) { Rectangle(dc, 130, 170, 120, 149 + away); }},
        {"Ellipse from the left", 1, [](HDC dc, int away) { Ellipse(dc, 60, 110, 101 - away, 141); }},
        {"Polygon with a corner at the edge", 1, [](HDC dc, int away) {
             // A polygon's corner is itself drawn, so it sits at x = 100 to reach the clip, where
             // a rectangle needs right = 101.
             const POINT p[] = {{60, 120}, {int16_t(100 - away), 125}, {60, 130}};
             Polygon(dc, p, 3);
         }},
        {"LineTo from the edge", 2, [](HDC dc, int away) {
             // A line draws its first point but not its last. Here the start lies at the edge, x =
             // 100; in the next case the end does, so y = 101 is needed to draw row 100.
             MoveTo(dc, int16_t(100 - away), 125);
             LineTo(dc, 60, 125);
         }},
        {"LineTo down to the edge", 2, [](HDC dc, int away) {
             MoveTo(dc, 150, 60);
             LineTo(dc, 150, int16_t(101 - away));
         }},
        {"TextOut's cell from the left", 1, [](HDC dc, int away) {
             // The gray background makes the whole character cell visible, not just the letter's
             // strokes. At x = 93 the 8 columns are 93 to 100, at x = 92 they end at 99.
             SetBkColor(dc, RGB(128, 128, 128));
             TextOut(dc, int16_t(93 - away), 120, "L", 1); // "L" is 8 pixels wide
         }},
        {"TextOut's cell from above", 1, [](HDC dc, int away) {
             SetBkColor(dc, RGB(128, 128, 128));
             // The same sum for the height: from y = 85 a cell 16 rows high ends at row 100, from
             // y = 84 at row 99.
             TextOut(dc, 120, int16_t(85 - away), "L", 1);
         }},
    };
    UpdateWindow(window);
    for (const bool traced : {false, true}) {
        int calls = 0;
        if (traced) core::setGdiTracer([&](const core::GdiCall&) { ++calls; });
        for (const Case& c : cases) {
            for (const int away : {0, 1}) {
                calls = 0;
                // Captures the loop's own c and away by reference, which holds because
                // UpdateWindow below runs the paint before the round ends.
                handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
                    PAINTSTRUCT ps;
                    HDC dc = BeginPaint(w, &ps);
                    c.draw(dc, away);
                    EndPaint(w, &ps);
                    return 0;
                };
                core::expose(window, clip); // erased to white, then painted
                UpdateWindow(window);
                int changed = 0;
                for (int y = clip.top; y < clip.bottom; ++y)
                    for (int x = clip.left; x < clip.right; ++x) changed += pixel(x, y) != 0xffffffffu;
                const char* edge = away == 0 ? "reaching the clip" : "a pixel short of it";
                if (away == 0)
                    EXPECT_GT(changed, 0) << c.what << ", " << edge << (traced ? ", traced" : "");
                else
                    EXPECT_EQ(changed, 0) << c.what << ", " << edge << (traced ? ", traced" : "");
                if (traced) {
                    // Calls dropped at the clip are traced as well, so both values of away expect
                    // the same number. A LineTo case counts 2 + 1 = 3: MoveTo, LineTo and the
                    // erase. SetBkColor is not counted, as the TextOut cases expect 1 + 1.
                    EXPECT_EQ(calls, c.calls + 1) << c.what << ", " << edge << ": its calls and the erase";
                }
            }
        }
        // The tracer refers to this round's calls, which is about to go out of scope.
        core::setGdiTracer(nullptr);
    }
}

// RectVisible says FALSE only for a box wholly outside the DC's clip inside the surface, which a
// program may then leave undrawn; while traced, and on a DC not in use, every box is visible.
TEST_F(CoreTest, RectVisibleIsFalseOnlyWhereNothingWouldShow) {
    const RECT clip{100, 100, 200, 150};
    struct Case {
        RECT box;
        // What an untraced RectVisible should answer. The box ending at x = 100 is outside the
        // paint's clip, which starts there, yet inside the 460 x 230 client area, so it has false
        // and true.
        bool inPaint, onWindowDc; // the paint's DC is clipped to the region, a window DC is not
        const char* what;
    };
    const Case cases[] = {
        {{60, 120, 101, 130}, true, true, "reaches the left edge by one column"},
        {{60, 120, 100, 130}, false, true, "a column short of the left edge"},
        {{199, 120, 240, 130}, true, true, "reaches the right edge by one column"},
        {{200, 120, 240, 130}, false, true, "right of the clip"},
        {{120, 60, 130, 101}, true, true, "reaches the top edge by one row"},
        {{120, 149, 130, 170}, true, true, "reaches the bottom edge by one row"},
        {{130, 170, 120, 150}, false, true, "below the clip, corners swapped"},
        {{101, 149, 60, 100}, true, true, "reaching it, corners swapped"},
        {{460, 0, 600, 50}, false, false, "right of the client area"},
        {{-50, -50, 0, 230}, false, false, "left of the client area"},
        {{0, 229, 10, 300}, false, true, "reaches the client's last row"},
    };
    // First index: the case; second: 0 for the paint's DC, 1 for a window DC. The handler
    // overwrites the first column at each paint, so the paint of the exposed clip is the one that
    // counts.
    bool visible[std::size(cases)][2] = {};
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        for (std::size_t i = 0; i < std::size(cases); ++i) visible[i][0] = RectVisible(dc, &cases[i].box);
        EndPaint(w, &ps);
        return 0;
    };
    for (const bool traced : {false, true}) {
        if (traced) core::setGdiTracer([](const core::GdiCall&) {});
        // In the first round this finishes the paint pending from SetUp, whose region is the whole
        // client area; otherwise the exposed box would be joined to it and the clip would be too
        // large.
        UpdateWindow(window);
        core::expose(window, clip);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        for (std::size_t i = 0; i < std::size(cases); ++i) visible[i][1] = RectVisible(dc, &cases[i].box);
        ReleaseDC(window, dc);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(visible[i][0], traced || cases[i].inPaint) << cases[i].what << " in the paint";
            EXPECT_EQ(visible[i][1], traced || cases[i].onWindowDc) << cases[i].what << " on a window DC";
        }
        // A DC released is no longer in use: its calls reach the accounting, so nothing is left out.
        EXPECT_TRUE(RectVisible(dc, &cases[1].box));
        core::setGdiTracer(nullptr);
    }
}

// A paint shows the backend the box of what it may have changed, inside its update region.
TEST_F(CoreTest, APaintPresentsOnlyWhatItChanged) {
    paintBlack(); // the first paint erases the whole client area
    ASSERT_FALSE(backend.presented.empty());
    const RECT first = backend.presented.back();
    EXPECT_EQ(first.right - first.left, 460);
    EXPECT_EQ(first.bottom - first.top, 230);

    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT box{10, 20, 30, 40};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EndPaint(window, &ps);
    const RECT changed = backend.presented.back();
    EXPECT_EQ(changed.left, 10);
    EXPECT_EQ(changed.top, 20);
    EXPECT_EQ(changed.right, 30);
    EXPECT_EQ(changed.bottom, 40);

    InvalidateRect(window, nullptr, FALSE);
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    const RECT nothing = backend.presented.back();
    EXPECT_TRUE(nothing.left >= nothing.right || nothing.top >= nothing.bottom) << "a paint that draws nothing";
}

TEST_F(CoreTest, ResizeKeepsThePixelsThatStillFitAndInvalidatesWithErase) {
    UpdateWindow(window);
    HDC dc = GetDC(window);
    RECT r{0, 0, 460, 230};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    std::vector<WPARAM> sizes;
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // The low word of lParam is the new client width; one entry of 500 shows that the resize
        // sends WM_SIZE once, before resizeClient returns.
        if (m == WM_SIZE) sizes.push_back(WPARAM(LOWORD(lp)));
        return DefWindowProc(w, m, wp, lp);
    };
    core::resizeClient(window, 500, 300);
    EXPECT_EQ(sizes, (std::vector<WPARAM>{500}));
    EXPECT_EQ(pixel(459, 229), 0xff000000u) << "old pixels kept until the paint";
    EXPECT_EQ(pixel(499, 299), 0xffffffffu) << "the new part starts white";
    // The test class has CS_HREDRAW and CS_VREDRAW, so the resize invalidates the old part too and
    // its black pixels at (10, 10) go with the erase.
    UpdateWindow(window);
    EXPECT_EQ(pixel(10, 10), 0xffffffffu) << "the class styles erase the whole client area";
}

TEST_F(CoreTest, InputThenPaint) {
    std::vector<UINT> order;
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_ERASEBKGND) order.push_back(m);
        if (m == WM_LBUTTONDOWN) InvalidateRect(w, nullptr, FALSE);
        if (m == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProc(w, m, wp, lp);
    };
    core::postMouse(window, WM_LBUTTONDOWN, 5, 5);
    core::postMouse(window, WM_MOUSEMOVE, 6, 6);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        if (msg.message == WM_PAINT) DestroyWindow(window);
    }
    // The paint pending since ShowWindow and the press's invalidation make one paint, after
    // both inputs.
    std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_PAINT, WM_DESTROY};
    EXPECT_EQ(order, expected);
}

TEST_F(CoreTest, TranslateMessagePostsTheCharacterBeforeLaterInput) {
    struct Case {
        WORD vk;
        uint8_t ch;
        bool system;
        UINT expectedMessage; // 0: no character message
        const char* edge;
    };
    const Case cases[] = {
        {0x43, 'c', false, WM_CHAR, "a letter"},
        {0xBB, '+', false, WM_CHAR, "a sign"},
        {VK_BACK, 8, false, WM_CHAR, "Backspace"},
        {VK_TAB, 9, false, WM_CHAR, "TAB"},
        {VK_RETURN, 13, false, WM_CHAR, "Enter"},
        {VK_ESCAPE, 27, false, WM_CHAR, "Escape"},
        {VK_F1, 0, false, 0, "function key: none"},
        {VK_LEFT, 0, false, 0, "arrow: none"},
        {0x46, 'f', true, WM_SYSCHAR, "Alt+F"},
    };
    for (const Case& c : cases) {
        std::vector<MSG> seen;
        handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            MSG x{w, m, wp, lp, 0, {0, 0}};
            seen.push_back(x);
            return 0;
        };
        // Both key messages are queued before the loop runs. TranslateMessage on the key-down must
        // therefore put the character ahead of the waiting key-up, so the order seen is down,
        // character, up.
        core::postKey(window, c.vk, c.ch, c.system);
        core::postKeyUp(window, c.vk, c.ch, c.system);
        MSG msg;
        // Takes just the messages expected, two or three. The paint pending since SetUp stays
        // behind the input, and one more GetMessage would fetch it.
        for (int i = 0; i < 2 + (c.expectedMessage ? 1 : 0); ++i) {
            ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        ASSERT_EQ(seen.size(), c.expectedMessage ? 3u : 2u) << c.edge;
        EXPECT_EQ(seen[0].message, c.system ? WM_SYSKEYDOWN : WM_KEYDOWN) << c.edge;
        EXPECT_EQ(seen[0].wParam, c.vk) << c.edge;
        if (c.expectedMessage != 0) {
            EXPECT_EQ(seen[1].message, c.expectedMessage) << c.edge;
            EXPECT_EQ(seen[1].wParam, c.ch) << c.edge;
        }
        EXPECT_EQ(seen.back().message, c.system ? WM_SYSKEYUP : WM_KEYUP) << c.edge;
    }
}

TEST_F(CoreTest, AccountingReportsEachMisuse) {
    struct Case {
        const char* edge;
        std::function<void(HWND)> misuse;
        const char* report;
    };
    const Case cases[] = {
        {"leaked brush",
         [](HWND) {
             LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
             CreateBrushIndirect(&lb);
         },
         "leaked"},
        {"deleted stock object", [](HWND) { DeleteObject(GetStockObject(GRAY_BRUSH)); }, "stock object"},
        {"DC released with a created pen selected",
         [](HWND w) {
             HDC dc = GetDC(w);
             HPEN pen = CreatePen(PS_SOLID, 1, 0);
             SelectObject(dc, pen);
             ReleaseDC(w, dc);
         },
         "created pen still selected"},
    };
    for (const Case& c : cases) {
        core::clearGdiFaults();
        handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // The misuse runs while the window handles a message. A leaked brush has no faulty
            // call of its own, so its report has to appear by the time that handling is over.
            if (m == WM_COMMAND) c.misuse(w);
            return DefWindowProc(w, m, wp, lp);
        };
        SendMessage(window, WM_COMMAND, 1, 0);
        const core::GdiStats& stats = core::gdiStats();
        // Must stop the test: front() on an empty log is undefined. At least one, not exactly one,
        // since a misuse may count twice: the third case also leaves its pen undeleted.
        ASSERT_GE(stats.faults, 1) << c.edge;
        EXPECT_NE(stats.faultLog.front().find(c.report), std::string::npos) << c.edge << ": " << stats.faultLog.front();
    }
}

TEST_F(CoreTest, CleanDrawingLeavesNothingLive) {
    core::clearGdiFaults();
    handler = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        LOGBRUSH lb{BS_SOLID, RGB(0, 0, 255), 0};
        HBRUSH brush = CreateBrushIndirect(&lb);
        HGDIOBJ old = SelectObject(dc, brush);
        Ellipse(dc, 30, 78, 80, 98);
        SelectObject(dc, old);
        DeleteObject(brush);
        EndPaint(w, &ps);
        return 0;
    };
    UpdateWindow(window);
    EXPECT_EQ(core::gdiStats().faults, 0);
    EXPECT_EQ(core::gdiStats().liveBrushes, 0);
    EXPECT_EQ(core::gdiStats().livePens, 0);
    EXPECT_EQ(core::gdiStats().liveDcs, 0);
}

TEST_F(CoreTest, MenusAndIconsComeFromTheResourcesHandedOver) {
    // The template is a flat list: MF_END marks the last item of its level. &File ends the bar and
    // opens a popup, whose one entry &quit, with identifier 7, ends that.
    static const MenuTemplateItem items[] = {{MF_POPUP | MF_END, 0, "&File"}, {MF_END, 7, "&quit"}};
    static const MenuResource menus[] = {{"TESTMENU", items, 2}};
    static const unsigned char png[] = {0x89, 'P', 'N', 'G'};
    static const IconImage images[] = {{16, png, sizeof png}};
    // These tables are static because the core works with the addresses it is given: the icon is
    // later compared with &icons[0], not with a copy.
    static const IconResource icons[] = {{"TESTICON", images, 1}};
    static const ProgramResources resources = {menus, 1, icons, 1};
    WNDCLASS wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszMenuName = "TESTMENU";
    wc.lpszClassName = "WithMenu";
    ASSERT_TRUE(RegisterClass(&wc));
    // Opens a new window at each call, as the class's menu name is looked up for a window made
    // after the resources were handed over; the class itself is registered once, before that.
    const auto open = [] {
        return CreateWindow("WithMenu", "m", WS_OVERLAPPEDWINDOW, 0, 0, 470, 270, nullptr, nullptr, nullptr, nullptr);
    };

    EXPECT_EQ(LoadIcon(nullptr, "TESTICON"), nullptr) << "no resources handed over yet";
    EXPECT_EQ(core::menuBar(open()), nullptr) << "no resources handed over yet";

    core::setProgramResources(&resources);
    EXPECT_EQ(core::iconResource(LoadIcon(nullptr, "TESTICON")), &icons[0]);
    EXPECT_EQ(LoadIcon(nullptr, "OTHER"), nullptr);
    const core::MenuNode* quit = core::findMenuItem(open(), 7);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text, "&quit");

    core::setProgramResources(nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "TESTICON"), nullptr) << "null hands over none";
}

TEST_F(CoreTest, ResetStateForgetsWhatARunLeftBehind) {
    int traced = 0;
    int observed = 0;
    core::setGdiTracer([&](const core::GdiCall&) { ++traced; });
    core::setPaintObserver([&](const core::PaintRecord&) { ++observed; });
    // Seed 77 and one draw move the generator away from its starting state, so the 16838 expected
    // later can only come from the reset.
    seedRandom(77);
    nextRandom();
    core::postKey(window, VK_MENU, 0, true); // Alt is down and alone
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0)); // the key, then the paint
        DispatchMessage(&msg);
        if (msg.message == WM_PAINT) break;
    }
    // Shows that the observer worked before the reset; without this the zero expected afterwards
    // would prove nothing.
    ASSERT_GT(observed, 0);
    LOGBRUSH lb{BS_SOLID, 0, 0};
    CreateBrushIndirect(&lb);

    core::resetState();
    traced = observed = 0;
    EXPECT_EQ(core::mainWindow(), nullptr);
    EXPECT_EQ(core::gdiStats().liveBrushes, 0);
    EXPECT_EQ(nextRandom(), 16838) << "the generator starts again from seed 1";
    // The class of the first window is registered again under the same name, which works only if
    // the reset forgot it too.
    open();
    paintBlack();
    UpdateWindow(window);
    EXPECT_EQ(traced, 0) << "the tracer is gone";
    EXPECT_EQ(observed, 0) << "the paint observer is gone";
    // Alt went down before the reset. Had the core kept that, this release would look like Alt
    // pressed alone and open the menu bar.
    core::postKeyUp(window, VK_MENU, 0, true);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.time, 1u) << "the message clock starts again";
    DispatchMessage(&msg);
    EXPECT_EQ(backend.menuBarActivations(), 0) << "Alt released after the reset was not alone";
}

TEST(DriveMapping, RefusesPathsThatLeaveDriveC) {
    const DriveC drive("/tmp/brenvale-drive");
    struct Case {
        const char* path;
        const char* host; // null: refused
        const char* edge;
    };
    const Case cases[] = {
        {"c:\\brenvale.dat", "/tmp/brenvale-drive/brenvale.dat", "the default path"},
        {"C:\\BRENVALE.DAT", "/tmp/brenvale-drive/brenvale.dat", "DOS names ignore case"},
        {"c:\\dir\\a.dat", "/tmp/brenvale-drive/dir/a.dat", "a directory"},
        {"brenvale.dat", "/tmp/brenvale-drive/brenvale.dat", "relative to the root"},
        {"c:\\..\\etc\\passwd", nullptr, "a .. component"},
        {"c:\\dir\\..\\..\\x", nullptr, "a .. deeper down"},
        {"d:\\brenvale.dat", nullptr, "another drive"},
        {"/etc/passwd", nullptr, "an absolute host path"},
        {"", nullptr, "empty"},
        {"c:\\", nullptr, "no file name"},
        {"c:\\a:b", nullptr, "a colon inside"},
    };
    for (const Case& c : cases) {
        std::string host;
        const bool ok = mapDosPath(c.path, host);
        EXPECT_EQ(ok, c.host != nullptr) << c.edge;
        if (c.host != nullptr) {
            EXPECT_EQ(host, c.host) << c.edge;
        }
    }
}

TEST(Files, WritingReplacesTheTargetOnlyWhenEverythingSucceeded) {
    // A folder of this run's own: another build's tests may run this test at the same time.
    const std::string dir = ::testing::TempDir() + "/brenvale-files-" + std::to_string(::getpid());
    std::system(("rm -rf '" + dir + "'").c_str());
    // The folder was just removed and is not made again: OF_CREATE has to work on a drive whose
    // folder does not exist yet.
    const DriveC drive(dir);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("c:\\x.dat", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile("c:\\x.dat", &of, OF_WRITE), HFILE_ERROR) << "OF_WRITE needs an existing file";
    HFILE f = OpenFile("c:\\x.dat", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "old text", 8), 8);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_NE(OpenFile("c:\\x.dat", &of, OF_EXIST), HFILE_ERROR);

    // Lets the first to the fifth file operation fail in turn. If the open fails there is nothing
    // to close; otherwise the failure has to come out at _lclose at the latest, and the old text
    // must survive. saveSettings relies on this when it closes after a failed write.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        core::failFileOperation(failAt);
        HFILE g = OpenFile("c:\\x.dat", &of, OF_WRITE);
        if (g != HFILE_ERROR) {
            _lwrite(g, "new", 3);
            EXPECT_EQ(_lclose(g), HFILE_ERROR) << "operation " << failAt;
        }
        core::failFileOperation(0);
        EXPECT_EQ(testfiles::readFile(dir + "/x.dat"), "old text") << "operation " << failAt;
    }
    // The new text is shorter on purpose: written over the old one in place, 3 bytes over 8, it
    // would leave "new text".
    HFILE h = OpenFile("c:\\x.dat", &of, OF_WRITE);
    _lwrite(h, "new", 3);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(testfiles::readFile(dir + "/x.dat"), "new") << "no old bytes behind the new text";
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Random, IsThePortableGeneratorOfTheCStandard) {
    // With the C standard's sample generator, the state 1 becomes 1 * 1103515245 + 12345 =
    // 1103527590; divided by 65536 that gives 16838, the first number. Seeding first makes the
    // test independent of draws made before it.
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 16838);
    EXPECT_EQ(nextRandom(), 5758);
    EXPECT_EQ(nextRandom(), 10113);
}

} // namespace
