// resources_test.cpp: the menu bar built from VORLIXMAIN, item by item with its place, text and
// initial state, and the icon IDI_VORLIX with one valid PNG image per size.
#include <cstring>

#include "input_fixture.h"

namespace {

using inputtest::InputTest;

// "Popup/Nested|id|text|state": one row per item in menu order; separators have id 0 and the
// text "-"; the state is "checked", "grayed" or empty.
void flatten(const core::MenuNode& node, const std::string& path, std::vector<std::string>& rows) {
    // Walks depth first and joins popup texts with a slash, so item 301 gives "&Edit/set number of
    // &side buildings|301|&no side building|". A popup adds no row of its own, so one without
    // items leaves no trace in rows. The empty path of the first call keeps a slash from leading
    // the top names.
    for (const core::MenuNode& child : node.children) {
        if (child.popup) {
            flatten(child, path.empty() ? child.text : path + "/" + child.text, rows);
            continue;
        }
        // Checked wins: an item that is both checked and grayed is reported as "checked" only.
        const std::string state = child.checked ? "checked" : child.grayed ? "grayed" : "";
        rows.push_back(path + "|" + std::to_string(child.id) + "|" +
                       (child.separator ? "-" : child.text) + "|" + state);
    }
}

// The rows are compared as one list, so a missing, additional or moved item fails as surely as a
// wrong text or state.
TEST_F(InputTest, MenuBarHoldsEveryItemInOrderWithItsInitialState) {
    // The shared prefixes are plain character pointers, so the rows wrap them in std::string
    // before adding the rest with +.
    const char* const side = "&Edit/set number of &side buildings";
    const char* const param = "&Edit/select &parameter to edit";
    const char* const reps = "&Options/userdrawn &objects/number of building &repetitions";
    const std::vector<std::string> expected = {
        "&File|200|&load settings|",
        "&File|201|&save settings|",
        "&File|0|-|",
        "&File|105|&quit|",
        "&Edit|104|select &next object\tTAB|",
        "&Edit|0|-|",
        "&Edit|101|delete &all objects\tF5|",
        "&Edit|102|&delete last object\tDEL|",
        "&Edit|0|-|",
        std::string(side) + "|301|&no side building|",
        std::string(side) + "|302|&1|",
        std::string(side) + "|303|&2|checked",
        "&Edit|0|-|",
        std::string(param) + "|400|&lake x- and y-dimension|checked",
        std::string(param) + "|401|horizontal &street distance|",
        std::string(param) + "|0|-|",
        std::string(param) + "|402|building &height|",
        std::string(param) + "|403|&building location|",
        "&Edit|0|-|",
        "&Edit|103|&copy to clipboard|grayed",
        "&View/number of &horizontal streets|317|1|",
        "&View/number of &horizontal streets|318|2|checked",
        "&View/number of &vertical streets|319|1|",
        "&View/number of &vertical streets|320|2|checked",
        "&View/&draw ...|314|... &background|checked",
        "&View/&draw ...|0|-|",
        "&View/&draw ...|316|... s&un|checked",
        "&View/&draw ...|313|... &lake|checked",
        "&View/&draw ...|315|... &streets|checked",
        "&Options|322|small sun|checked",
        "&Options|323|large sun|",
        "&Options/userdrawn &objects|300|include a &tall building|checked",
        "&Options/userdrawn &objects|321|random &size of tall building|checked",
        "&Options/userdrawn &objects|0|-|",
        std::string(reps) + "|304|1|checked",
        std::string(reps) + "|305|2|",
        std::string(reps) + "|306|3|",
        std::string(reps) + "|307|4|",
        std::string(reps) + "|308|5|",
        std::string(reps) + "|309|6|",
        std::string(reps) + "|310|7|",
        std::string(reps) + "|311|8|",
        std::string(reps) + "|312|9|",
        "&Help|510|&main help text|",
        "&Help|511|&drawing lakes and changing horizon|",
        "&Help|512|changing &sizes and object locations|",
        "&Help|0|-|",
        "&Help|120|&copyright|",
    };
    // The menu is read inside a step because window is set just before a step runs. No input has
    // been posted by then, so the marks are the initial ones.
    then([&] {
        const core::MenuNode* bar = core::menuBar(window);
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> popups;
        for (const core::MenuNode& p : bar->children) popups.push_back(p.text);
        // Checked separately because flatten() would not show a popup that has no items.
        EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "&View", "&Options", "&Help"}));
        std::vector<std::string> rows;
        flatten(*bar, "", rows);
        EXPECT_EQ(rows, expected);
    });
    run();
}

// Width and height from a PNG's header chunk, or -1 when the bytes are no PNG.
std::pair<int, int> pngSize(const IconImage& image) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test comes first so that the later reads stay inside the data: 8 signature bytes,
    // 4 of chunk length, 4 of chunk type, then width and height with 4 each make 24.
    if (image.length < 24 || std::memcmp(image.png, signature, 8) != 0 ||
        std::memcmp(image.png + 12, "IHDR", 4) != 0)
        return {-1, -1};
    // PNG numbers have their highest byte first: the bytes 0, 0, 1, 0 give 256.
    auto be32 = [&](std::size_t at) {
        return int(image.png[at]) << 24 | int(image.png[at + 1]) << 16 | int(image.png[at + 2]) << 8 |
               int(image.png[at + 3]);
    };
    return {be32(16), be32(20)};
}

// Needs no run(): SetUp has already registered the program's resources, and LoadIcon works without
// a window.
TEST_F(InputTest, IconLoadsByNameWithOnePngPerSize) {
    const IconResource* icon = core::iconResource(LoadIcon(nullptr, "IDI_VORLIX"));
    ASSERT_NE(icon, nullptr);
    std::vector<int> sizes;
    for (int i = 0; i < icon->count; ++i) {
        const IconImage& image = icon->images[i];
        sizes.push_back(image.size);
        // The size stated in the table must match both width and height in the image's own header,
        // so a picture that is not square fails too.
        EXPECT_EQ(pngSize(image), std::make_pair(image.size, image.size)) << image.size << " px";
    }
    // The order counts as well as the sizes.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
    // An unknown name must give null instead of falling back to the one icon there is.
    EXPECT_EQ(LoadIcon(nullptr, "IDI_OTHER"), nullptr);
}

} // namespace
