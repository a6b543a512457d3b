// window_test.cpp: the desktop window: its title, size and menu bar placement, the surface shown
// 1:1 in logical pixels (nearest neighbour on a scaled screen), drawing outside a paint, resizing,
// the cursor, the focus and closing.
#include <cmath>

#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QWindow>

#include "platform/qt/text.h"
#include "tests/qt/fixture.h"

namespace qttest {
namespace {

using Window = QtWindowTest;

// Every device pixel of the widget's picture is the surface pixel under it.
void expectShowsSurface(qtbackend::ClientWidget* client, const raster::Surface& surface) {
    // grab() renders the widget at its device pixel ratio, so the picture can be larger than the
    // surface: at 1.5, a surface 460 wide gives 690 device pixels.
    const QPixmap grabbed = client->grab();
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = grabbed.devicePixelRatio();
    ASSERT_EQ(image.width(), int(std::lround(surface.width * ratio)));
    ASSERT_EQ(image.height(), int(std::lround(surface.height * ratio)));
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Rounding down is the nearest neighbour rule expected here: at ratio 1.5 device
            // pixels 0 and 1 show column 0, 2 shows column 1 and 3 shows column 2. The minimum
            // keeps the index inside the surface.
            const int sx = std::min(surface.width - 1, int(std::floor(x / ratio)));
            const int sy = std::min(surface.height - 1, int(std::floor(y / ratio)));
            // The top byte is forced on both sides, so only the colour counts.
            const uint32_t want = surface.at(sx, sy) | 0xff000000u;
            const uint32_t got = image.pixel(x, y) | 0xff000000u;
            // The count goes up for every differing pixel, but only the first five are printed, so
            // a wholly wrong picture does not flood the log.
            if (got != want && wrong++ < 5) {
                ADD_FAILURE() << "device pixel " << x << "," << y << " is " << std::hex << got << ", surface " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ at device pixel ratio " << ratio;
}

TEST_F(Window, opensWithTitleAndClientAreaBelowTheMenuBar) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Test \u20ac window"));
    EXPECT_EQ(client->size(), QSize(460, 230));
    ASSERT_NE(main->menuBar(), nullptr);
    // QRect::bottom() is the last row inside the rectangle, hence the one added to reach the first
    // row below the bar.
    EXPECT_EQ(client->geometry().top(), main->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(main->height(), main->menuBar()->height() + 230);
    RECT r;
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 460);
    EXPECT_EQ(r.bottom, 230);
    ASSERT_NE(LoadIcon(nullptr, "IDI_VORLIX"), nullptr);
    // The icon is decoded once the first frame is on the screen.
    for (int i = 0; i < 100 && main->windowIcon().isNull(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(main->windowIcon().isNull());
    EXPECT_FALSE(main->windowIcon().availableSizes().isEmpty());
}

TEST_F(Window, showsTheSurfacePixelForPixel) {
    recorder().paintPattern = true;
    // The pattern is switched on before the window is invalidated, and pump() then lets the paint
    // run, so the surface holds it when the two are compared.
    InvalidateRect(window, nullptr, TRUE);
    pump();
    const raster::Surface* surface = core::surface(window);
    ASSERT_NE(surface, nullptr);
    // The pattern really is fine: both colours, in cells of one pixel.
    EXPECT_NE(surface->at(0, 0), surface->at(3, 0));
    expectShowsSurface(client, *surface);
}

TEST_F(Window, drawingOutsideAPaintShowsAtOnce) {
    HDC dc = GetDC(window);
    // Right and bottom are exclusive, so this fills the single pixel (100, 50); the neighbours
    // checked below must keep the background.
    RECT r{100, 50, 101, 51};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    pump();
    EXPECT_TRUE(recorder().of(WM_PAINT).empty());
    const QImage image = client->grab().toImage();
    // The first device pixel of each logical pixel.
    const double ratio = client->devicePixelRatioF();
    // Rounding up finds the first device pixel that belongs to a logical one: at ratio 1.5, 101
    // gives 151.5 and so 152, which maps back to 101. Rounding down would give 151, still part of
    // pixel 100.
    auto at = [&](int x, int y) { return image.pixel(int(std::ceil(x * ratio)), int(std::ceil(y * ratio))) & 0xffffffu; };
    EXPECT_EQ(at(100, 50), 0u);
    EXPECT_EQ(at(101, 50), 0x0000ffu);
    EXPECT_EQ(at(100, 51), 0x0000ffu);
}

TEST_F(Window, resizeSendsSizeAndRepaintsEverythingWithErase) {
    std::vector<core::PaintRecord> paints;
    // The observer holds a reference to a local vector. It is removed before the first fatal
    // check, which could leave the test early and let the observer outlive the vector.
    core::setPaintObserver([&paints](const core::PaintRecord& p) { paints.push_back(p); });
    // The menu bar keeps its height, so the whole change goes to the client area: 460 + 40 is 500
    // and 230 - 30 is 200.
    main->resize(main->width() + 40, main->height() - 30);
    pump();
    core::setPaintObserver(nullptr);
    const std::vector<Message> sizes = recorder().of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 500);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 200);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].erase);
    EXPECT_EQ(paints[0].update.right, 500);
    EXPECT_EQ(paints[0].update.bottom, 200);
    // The surface is fetched after the resize, so the helper also checks that it has the new size
    // of the widget.
    expectShowsSurface(client, *core::surface(window));
}

TEST_F(Window, toolkitRepaintSendsNothingToTheProgram) {
    // A forced repaint and a hide and show make Qt redraw the widget; the kept surface has to be
    // enough for that, without asking the program to paint.
    client->repaint();
    main->hide();
    main->show();
    pump();
    EXPECT_TRUE(recorder().of(WM_PAINT).empty());
    EXPECT_TRUE(recorder().of(WM_ERASEBKGND).empty());
}

TEST_F(Window, sizeNsCursorShowsUntilTheProgramRestoresTheOldOne) {
    EXPECT_FALSE(client->testAttribute(Qt::WA_SetCursor)) << "the class sets no cursor";
    // SetCursor returns the cursor it replaces. None was set here, so handing that value back has
    // to clear the widget's own cursor again, which WA_SetCursor shows.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    EXPECT_EQ(client->cursor().shape(), Qt::SizeVerCursor);
    SetCursor(previous);
    EXPECT_FALSE(client->testAttribute(Qt::WA_SetCursor));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Window, focusFollowsTheActiveWindow) {
    main->activateWindow();
    QCoreApplication::processEvents();
    if (!main->isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(GetFocus(), window);
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(other.isActiveWindow());
    EXPECT_EQ(GetFocus(), nullptr) << "another window has the keyboard";
}

TEST_F(Window, closingGoesThroughTheProgram) {
    // Closing only starts the exchange: the program gets SC_CLOSE first, and the window is
    // destroyed while the messages are pumped. After that the handle serves only as a value to
    // look up.
    main->close();
    pump();
    const std::vector<Message> commands = recorder().of(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
    EXPECT_EQ(recorder().of(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(core::isWindow(window));
    EXPECT_EQ(backend.windowOf(window), nullptr);
    EXPECT_FALSE(backend.waitForInput()) << "no window, no input";
}

TEST(Ansi, everyByteSurvivesTheRoundTrip) {
    // Starts at 1 because toAnsi answers 0 for a character it cannot convert, so byte 0 could not
    // be told from a failure.
    for (int b = 1; b < 256; ++b) {
        const QString s = qtbackend::fromAnsi(std::string(1, char(b)));
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(qtbackend::toAnsi(s.at(0).unicode()), b) << "byte " << b;
    }
}

TEST(Ansi, highBytesAreWindowsCharacters) {
    EXPECT_EQ(qtbackend::fromAnsi("\xB4"), QStringLiteral("\u00b4")); // the acute accent of the file error box
    // Bytes from 0x80 to 0x9F are where code page 1252 departs from Latin-1, which has control
    // codes there.
    EXPECT_EQ(qtbackend::fromAnsi("\x80\x85\x93\x9F"), QStringLiteral("\u20ac\u2026\u201c\u0178"));
    EXPECT_EQ(qtbackend::toAnsi(U'\u4e00'), 0) << "a character code page 1252 lacks";
    // A carriage return with its line feed, a lone carriage return and a lone line feed each
    // become one newline.
    EXPECT_EQ(qtbackend::messageText("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd"));
}

} // namespace
} // namespace qttest
