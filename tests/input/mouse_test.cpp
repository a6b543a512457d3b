// mouse_test.cpp: what each mouse message repaints: the right button and a release never do, a
// move repaints only while dragging, and a press repaints through the pad, the horizon or the
// new set (the positions and cursors themselves are checked by the input scenarios).
#include "input_fixture.h"

namespace {

using inputtest::InputTest;

struct Mouse {
    UINT message;
    int x, y;
};

struct MouseCase {
    const char* what;
    std::function<void()> prepare;
    std::vector<Mouse> actions;
    int paints;
    bool erase; // whether the last paint erased
};

TEST_F(InputTest, MouseMessagesRepaintOnlyWhatTheyChange) {
    const MouseCase cases[] = {
        {"the right button toggles the zoom without a paint", [] {},
         {{WM_RBUTTONDOWN, 100, 100}, {WM_RBUTTONUP, 100, 100}}, 0, false},
        {"a release ends a drag without a paint", [] { scene.draggingHorizon = 1; },
         {{WM_LBUTTONUP, 100, 55}}, 0, false},
        {"a move over the band only sets the cursor", [] {}, {{WM_MOUSEMOVE, 100, 55}}, 0, false},
        {"each move of a drag repaints with erasing", [] { scene.draggingHorizon = 1; },
         {{WM_MOUSEMOVE, 100, 70}, {WM_MOUSEMOVE, 100, 90}}, 2, true},
        {"a move of a drag with sky and ground off does nothing",
         [] { scene.draggingHorizon = 1; scene.showBackground = 0; }, {{WM_MOUSEMOVE, 100, 70}}, 0, false},
        {"grabbing the horizon repaints with erasing", [] {}, {{WM_LBUTTONDOWN, 100, 57}}, 1, true},
        {"a new set is painted over the old picture", [] {}, {{WM_LBUTTONDOWN, 100, 150}}, 1, false},
        {"a pad press repaints with erasing", [] {}, {{WM_LBUTTONDOWN, 455, 225}}, 1, true},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        then([&] {
            c.prepare();
            record();
            for (const Mouse& m : c.actions) core::postMouse(window, m.message, m.x, m.y);
        });
        then([&] {
            ASSERT_EQ(int(paints.size()), c.paints);
            if (!paints.empty()) {
                EXPECT_EQ(paints.back().erase, c.erase);
            }
        });
        run();
    }
}

} // namespace
