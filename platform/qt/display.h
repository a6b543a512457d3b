// display.h: starting without a display. The toolkit aborts when it finds none to open; the
// program finds out first, or catches the toolkit's failure, and ends with one clear line.
#pragma once

namespace qtbackend {

// The exit status when there is no display to open.
constexpr int exitNoDisplay = 1;

// False, after printing the reason on standard error, when neither the command line chooses a
// platform or a display, nor QT_QPA_PLATFORM a platform, nor DISPLAY or WAYLAND_DISPLAY a display.
bool displayNamed(bool chosenOnCommandLine);

// Brackets the making of the QApplication: while armed, the toolkit's fatal failure to open its
// platform ends the program with exitNoDisplay and one line, instead of an abort and the
// toolkit's own lines; the toolkit's messages are held back until the disarm shows them.
void armDisplayGuard();
void disarmDisplayGuard();

} // namespace qtbackend
