// winmain.cpp: the program's entry: seeds the generator, registers the window class (first
// copy only), creates and shows the main window and runs the message loop until it is destroyed.
#include "app/wndproc.h"
#include "platform/win16.h"

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine,
                int16_t showCommand) {
    (void)commandLine;
    seedRandom(unsigned(currentTime()) & 0xffffu);

    if (previous == nullptr) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = instance;
        wc.hIcon = LoadIcon(instance, "IDI_VORLIX");
        wc.hCursor = nullptr;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = "VORLIXMAIN";
        wc.lpszClassName = "Brenvale";
        if (!RegisterClass(&wc)) return 0;
    }

    HWND window = CreateWindow("Brenvale", "'Brenvale' tool -  press key <F1> for Help",
                               WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 470, 270, nullptr, nullptr,
                               instance, nullptr);
    if (window == nullptr) return 0;

    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
