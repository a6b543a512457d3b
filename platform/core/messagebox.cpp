// messagebox.cpp: the modal message box. The backend shows it and returns once it is closed,
// letting pending paints run meanwhile; every box has the single button OK.
#include "platform/core/backend.h"

int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT) {
    if (platform::Backend* b = platform::backend())
        b->messageBox(owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error");
    return IDOK;
}
