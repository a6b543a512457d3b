// fixture.cpp: the test window, its recording window procedure and the event helpers.
#include "tests/qt/fixture.h"

#include "resources/resources.h"
#include "tests/common/window.h"

namespace qttest {
namespace {

const char* const className = "QtBackendTest";

// A message goes into the log before the hook runs and before it is handled, so a hook that reads
// the log finds its own message last. The cases that return 0 keep WM_PAINT and WM_DESTROY from
// DefWindowProc; the rest, WM_CLOSE among them, get the default handling, which the Alt+F4 test
// relies on.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder& r = recorder();
    r.messages.push_back(Message{message, wParam, lParam});
    if (r.onMessage) r.onMessage(r.messages.back());
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        LOGBRUSH lb{BS_SOLID, r.paintColor, 0};
        HBRUSH brush = CreateBrushIndirect(&lb);
        if (r.paintPattern) {
            // Cells of 1 to 3 pixels in three colours: a scaled copy that smooths shows it.
            HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            // Cells start every 3 pixels, and their width changes by row: from x 0, row 0 has
            // cells 1 wide, row 1 cells 2 wide and row 2 cells 3 wide. Neighbours alternate
            // between the two brushes, and the gaps keep what the erase left, which is the third
            // colour.
            for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y) {
                for (int x = ps.rcPaint.left; x < ps.rcPaint.right; x += 3) {
                    RECT cell{INT16(x), INT16(y), INT16(x + 1 + (x + y) % 3), INT16(y + 1)};
                    FillRect(dc, &cell, ((x / 3 + y) % 2) ? black : brush);
                }
            }
        } else {
            FillRect(dc, &ps.rcPaint, brush);
        }
        // The solid brush is made anew for each paint and has to be freed here; the stock black
        // brush is not owned and is left alone.
        DeleteObject(brush);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// WM_COMMAND counts as input so that takeInput shows where a posted command falls among the keys
// and mouse messages.
bool isInputMessage(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_COMMAND ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP);
}

} // namespace

// A window procedure is a plain function with no way to the fixture object, so the log is one
// static shared by the whole process. SetUp has to replace it, or messages and hooks would carry
// over between tests.
Recorder& recorder() {
    static Recorder r;
    return r;
}

std::vector<Message> Recorder::of(UINT message) const {
    std::vector<Message> result;
    for (const Message& m : messages)
        if (m.message == message) result.push_back(m);
    return result;
}

// The recorder is fresh before the window exists because creating it already sends messages
// through recordingProc. Resources and backend come before the class, which names a menu and an
// icon.
void QtWindowTest::SetUp() {
    core::resetState();
    recorder() = Recorder{};
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    const testwindow::Options options{.className = className,
                                      .procedure = recordingProc,
                                      .menu = "VORLIXMAIN",
                                      .icon = LoadIcon(nullptr, "IDI_VORLIX"),
                                      .title = "Test \x80 window"};
    ASSERT_TRUE(testwindow::registerClass(options));
    window = testwindow::open(options);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    main = backend.windowOf(window);
    ASSERT_NE(main, nullptr);
    client = main->client();
    main->activateWindow();
    pump();
    // Creation, first paint and activation are dropped here, so a test's log starts with what the
    // test itself causes.
    recorder().messages.clear();
}

void QtWindowTest::TearDown() {
    // A test may have closed the window already, as the Alt+F4 one does.
    if (core::isWindow(window)) DestroyWindow(window);
    pump();
    // processEvents leaves deferred deletions alone when no event loop is running, so they are
    // flushed by hand while the backend is still set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::setBackend(nullptr);
    core::resetState();
}

// Each round lets Qt work, then takes one message of the program, and offers waiting input only
// once the core is idle. The limit turns a program that never settles into a failure instead of a
// hang.
void QtWindowTest::pump() {
    for (int rounds = 0; rounds < 10000; ++rounds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (core::hasPendingWork()) {
            MSG msg;
            // GetMessage gives 0 for the quit message that WM_DESTROY posts; it is taken off the
            // queue without being dispatched and pumping goes on.
            if (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (backend.deliverWaitingInput()) continue;
        return;
    }
    ADD_FAILURE() << "the message pump did not come to rest";
}

// The whole log is cleared, not just the messages returned, so recorder().of() must be asked
// before this call.
std::vector<Message> QtWindowTest::takeInput() {
    std::vector<Message> result;
    for (const Message& m : recorder().messages)
        if (isInputMessage(m.message)) result.push_back(m);
    recorder().messages.clear();
    return result;
}

void QtWindowTest::mouse(QEvent::Type type, Qt::MouseButton button, QPointF position, Qt::MouseButtons held) {
    Qt::MouseButtons buttons = held;
    // Qt counts the button of a press among those held but not the button of a release, so callers
    // pass only the other buttons in held.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    QMouseEvent event(type, position, client->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(client, &event);
}

void QtWindowTest::key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, bool release) {
    // The override and the press share one target, while keyRelease looks it up again because the
    // press may have moved the focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : client;
    QKeyEvent overrideEvent(QEvent::ShortcutOverride, qtKey, modifiers, text);
    QApplication::sendEvent(target, &overrideEvent);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (release) keyRelease(qtKey, modifiers, text);
}

void QtWindowTest::keyRelease(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : client;
    QKeyEvent event(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &event);
}

} // namespace qttest
