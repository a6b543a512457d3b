// help.cpp: the three help topics and the About box, each shown in a modal message box with the
// single button OK, owned by the main window. The texts are constants shown as they stand; the
// About text is not formatted and not bound by the size of textBuffer.
#include "help/help.h"

namespace {

struct HelpTopic {
    const char* title;
    const char* text;
};

const HelpTopic helpTopics[3] = {
    {"main help text",
     "Click with left mouse-button inside window to position building image(s)\n"
     "Use the right mouse-button to toggle zoom factor or the keys '+'/'-'\n"
     "for zooming in and out step by step.\n"
     "The key 'n' toggles display of tall building and the\n"
     "keys '0','1' or '2' set the number of smaller buildings right to it.\n"
     "Cursor LEFT or RIGHT adjusts their distance to the tall building.\n"
     "Function keys F2 - F9 set the number of building sets drawn with\n"
     "each mouse-click."},
    {"help on drawing lakes and changing horizon",
     "The following adaptions should be performed before drawing the buildings :\n"
     "- change lake size and street position by clicking on arrow keys < and >\n"
     "  (deactivate automatic lake or sun drawing via 'options' menu)\n"
     "- change height of horizon (and perspective) by dragging it with mouse\n"
     "  (or using UP/DOWN cursor keys, if these keys aren't used otherwise in\n"
     "   current mode ; see next help item 'changing sizes and...').\n"},
    {"help on changing sizes and object locations",
     "click on the letter within the 4-arrow region or use the 'edit' menu to select\n"
     "the parameter that is to be changed :\n"
     "  'L' : lake x- and y-dimension (changed by clicking at arrows)\n"
     "  'S' : horizontal street distance (changed by right/left arrows)\n"
     "  'H' : building height (changed by up/down arrows)\n"
     "  'B' : building location (changed by using the cursor keys +\n"
     "        TAB-key to select desired building)\n"},
};

const char* const aboutTitle = "Copyright-Info / 'About'";
const char* const aboutText =
    "Brenvale, a town landscape in false perspective\n"
    "Copyright (c) 2026 the Brenvale authors";

} // namespace

void showHelp(HWND window, int16_t topic) {
    // Topics 0 and 1 are themselves; every other value shows topic 2.
    const HelpTopic& shown = helpTopics[topic == 0 ? 0 : topic == 1 ? 1 : 2];
    MessageBox(window, shown.text, shown.title, MB_OK);
}

void showAbout(HWND window) {
    MessageBox(window, aboutText, aboutTitle, MB_OK);
}
