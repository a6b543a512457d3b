// help_test.cpp: the help topics and the About box: titles and texts byte for byte, every other
// topic number showing the third topic, and no box changing the scene or the menu.
#include "help/help.h"
#include "tests/input/input_fixture.h"

namespace {

using inputtest::InputTest;

// Adjacent literals join into one string, so a line of the text ends only where \n is written.
// This text has no \n after its last line, while the other two end with one; the comparison is
// exact, so adding or dropping one fails the test.
const char* const mainHelp =
    "Click with left mouse-button inside window to position building image(s)\n"
    "Use the right mouse-button to toggle zoom factor or the keys '+'/'-'\n"
    "for zooming in and out step by step.\n"
    "The key 'n' toggles display of tall building and the\n"
    "keys '0','1' or '2' set the number of smaller buildings right to it.\n"
    "Cursor LEFT or RIGHT adjusts their distance to the tall building.\n"
    "Function keys F2 - F9 set the number of building sets drawn with\n"
    "each mouse-click.";
const char* const lakesHelp =
    "The following adaptions should be performed before drawing the buildings :\n"
    "- change lake size and street position by clicking on arrow keys < and >\n"
    "  (deactivate automatic lake or sun drawing via 'options' menu)\n"
    "- change height of horizon (and perspective) by dragging it with mouse\n"
    "  (or using UP/DOWN cursor keys, if these keys aren't used otherwise in\n"
    "   current mode ; see next help item 'changing sizes and...').\n";
const char* const sizesHelp =
    "click on the letter within the 4-arrow region or use the 'edit' menu to select\n"
    "the parameter that is to be changed :\n"
    "  'L' : lake x- and y-dimension (changed by clicking at arrows)\n"
    "  'S' : horizontal street distance (changed by right/left arrows)\n"
    "  'H' : building height (changed by up/down arrows)\n"
    "  'B' : building location (changed by using the cursor keys +\n"
    "        TAB-key to select desired building)\n";

TEST_F(InputTest, HelpTopicsShowTheirTitlesAndTexts) {
    struct Row {
        int16_t topic;
        const char* title;
        const char* text;
    };
    // Topics 0 and 1 have texts of their own; 2 shares its title and text with all the rest. The
    // rows 3 and -1 sit just outside 0 to 2, and 32767 and -32768 are the limits of int16_t.
    const Row rows[] = {
        {0, "main help text", mainHelp},
        {1, "help on drawing lakes and changing horizon", lakesHelp},
        {2, "help on changing sizes and object locations", sizesHelp},
        {3, "help on changing sizes and object locations", sizesHelp},   // any other topic
        {-1, "help on changing sizes and object locations", sizesHelp},  // negative
        {32767, "help on changing sizes and object locations", sizesHelp},
        {-32768, "help on changing sizes and object locations", sizesHelp},
    };
    then([&] {
        // Taken once before the loop and compared after it, so a lasting change by any of the
        // topics shows up.
        const std::string sceneBefore = sceneText();
        const std::string menuBefore = menuText();
        for (const Row& row : rows) {
            // Needed on every pass: the checks below expect exactly one box and read it at index
            // 0, so boxes from the previous topic must not remain.
            record();
            showHelp(window, row.topic);
            // ASSERT because boxes[0] is read next. On failure it leaves only the lambda, skipping
            // the remaining topics and the two comparisons after the loop.
            ASSERT_EQ(boxes.size(), 1u) << "topic " << row.topic;
            EXPECT_EQ(boxes[0].caption, row.title) << "topic " << row.topic;
            EXPECT_EQ(boxes[0].text, row.text) << "topic " << row.topic;
            EXPECT_TRUE(paints.empty());
        }
        EXPECT_EQ(sceneText(), sceneBefore) << "a help box changes no field";
        EXPECT_EQ(menuText(), menuBefore);
    });
    run();
}

TEST_F(InputTest, AboutBoxNamesTheProgramFirstThenTheCopyright) {
    then([&] {
        const std::string sceneBefore = sceneText();
        record();
        showAbout(window);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Copyright-Info / 'About'");
        const std::string& text = boxes[0].text;
        const std::size_t firstBreak = text.find('\n');
        // Stops here because npos would mislead the checks below: substr(0, npos) is the whole
        // text, and a search starting at npos finds nothing.
        ASSERT_NE(firstBreak, std::string::npos) << "more than one line";
        // For "ab\ncd" firstBreak is 2 and the substring is "ab", so a name found only on a later
        // line fails.
        EXPECT_NE(text.substr(0, firstBreak).find("Brenvale"), std::string::npos);
        EXPECT_NE(text.find("Copyright (c)", firstBreak), std::string::npos);
        EXPECT_EQ(sceneText(), sceneBefore) << "the About box changes no field";
    });
    run();
}

} // namespace
