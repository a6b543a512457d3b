// commandline.cpp: the desktop program's command line: the shared rules (core/commandline.h)
// with the toolkit options that pass on to Qt. Qt takes its options with one dash or two.
#include "platform/qt/commandline.h"

#include <string_view>

namespace qtbackend {
namespace {

// One row of the table below, which decides how many arguments an option uses up and in which
// forms it is accepted.
struct ToolkitOption {
    const char* name;     // without its dashes
    bool takesValue;      // the next argument is its value
    bool valueAfterEqual; // Qt also reads it as name=value
};

// The options QApplication reads from the command line (those of every platform plugin and the
// X11 ones); they are passed on untouched.
constexpr ToolkitOption toolkitOptions[] = {
    {"platform", true, false},      {"platformpluginpath", true, false},
    {"platformtheme", true, false}, {"plugin", true, false},
    {"display", true, false},       {"geometry", true, false},
    {"qwindowgeometry", true, false}, {"qwindowicon", true, false},
    {"qwindowtitle", true, false},  {"session", true, false},
    {"style", true, true},          {"stylesheet", true, true},
    {"qmljsdebugger", false, true}, {"reverse", false, false},
    {"widgetcount", false, false},  {"nograb", false, false},
    {"dograb", false, false},       {"sync", false, false},
};

// How many arguments a toolkit option takes (commandline.h's toolkitOption): 2 for an option
// with a value not given as name=value, 0 for anything that is not one.
int toolkitArguments(std::string_view arg) {
    if (!arg.starts_with('-')) return 0;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    for (const ToolkitOption& option : toolkitOptions) {
        const std::string_view name = option.name;
        if (arg == name) return option.takesValue ? 2 : 1;
        if (option.valueAfterEqual && arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
            return 1;
    }
    return 0;
}

} // namespace

const core::CommandLineRules commandLineRules = {
    .program = "brenvale",
    .replay = "brenvale-replay",
    .record = true,
    .slashHelp = false,
    .toolkitOption = toolkitArguments,
    .toolkitHelp = "The toolkit's options (-platform NAME, -display NAME, -style NAME, ...) pass on to Qt.\n\n",
    .toolkitUsage = " [TOOLKIT OPTION]...",
};

// Tells only whether a platform or display was named, not which one. The loop stops before the
// last argument, because an option there has no value after it: "brenvale -platform" alone gives
// false.
bool displayChosen(int argc, const char* const* argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform" || arg == "-display" || arg == "--display")
            return true;
    }
    return false;
}

} // namespace qtbackend
