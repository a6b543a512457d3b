// scenejson.h: the program's state as JSON: every Scene field under its own name, the menu
// model's marks, and the field paths (`horizonY`, `buildingSets[2].x`, `clientRect[3]`) that
// `expect` names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "tools/replay/json.h"

namespace replay {

// Every field of the global scene, in the record's order: arrays for the tables (all 100
// building sets), clientRect as [l,t,r,b], textBuffer as a string up to its first zero,
// savedCursor as null or the number of the system cursor it shows (32512 arrow, 32645 SIZENS).
Json sceneJson();

// {"101":{"checked":false,"grayed":false},...}: every command item of a menu tree, by
// identifier in ascending order.
Json menuItemsJson(const core::MenuNode& bar);

// A field path: names joined by "." and indexes in brackets.
struct PathStep {
    std::string name; // empty for an index step
    int index = 0;
};
using FieldPath = std::vector<PathStep>;

// Parses a path and checks it against the Scene's fields: it must name one value or table
// (not a whole building set record). Returns false with a message otherwise.
bool parseFieldPath(std::string_view text, FieldPath& path, std::string& error);

// The value a path names in a JSON tree, or null when it has none.
const Json* lookup(const Json& root, const FieldPath& path);

} // namespace replay
