// scenejson.cpp: the Scene field by field, the menu marks, and field-path lookup.
#include "tools/replay/scenejson.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <type_traits>

#include "scene/scene.h"
#include "tools/replay/text.h"

namespace replay {
namespace {

// A nested table recurses one level at a time, so a two-dimensional one becomes an array of
// arrays, outer index first, and name[i][j] in a path picks the same element as in C++.
template <typename T, std::size_t N>
Json tableJson(const T (&table)[N]) {
    std::vector<Json> items;
    for (const T& v : table) {
        if constexpr (std::is_array_v<T>)
            items.push_back(tableJson(v));
        else
            items.push_back(Json::of(v));
    }
    return Json::array(std::move(items));
}

// The result is an object, which is why parseFieldPath refuses a path that stops at
// buildingSets[2] and wants one of these members after it.
Json setJson(const BuildingSet& s) {
    return Json::object({{"buildingCount", Json::of(s.buildingCount)},
                         {"floorHeight", Json::of(s.floorHeight)},
                         {"tallFloors", Json::of(s.tallFloors)},
                         {"x", Json::of(s.x)},
                         {"y", Json::of(s.y)}});
}

Json cursorJson(HCURSOR cursor) {
    if (cursor == nullptr) return Json::null();
    // A cursor of any shape but SizeNS is reported as 32512.
    return Json::of(core::cursorShape(cursor) == platform::CursorShape::SizeNS ? 32645 : 32512);
}

// Walks the tree depth first. A popup contributes its children but not itself. emplace doesn't
// overwrite, so of two items with one identifier the first met is kept. The map holds pointers
// into the tree, which must stay alive and unchanged while it is used.
void collectItems(const core::MenuNode& node, std::map<UINT, const core::MenuNode*>& items) {
    for (const core::MenuNode& child : node.children) {
        if (child.popup)
            collectItems(child, items);
        else if (!child.separator && child.id != 0)
            items.emplace(child.id, &child);
    }
}

} // namespace

// Builds a new tree of copies at each call. parseFieldPath checks paths against it, so a field
// left out here can't be named by a script, and renaming a member breaks the scripts that use it.
Json sceneJson() {
    const Scene& s = scene;
    std::vector<Json> sets;
    for (const BuildingSet& b : s.buildingSets) sets.push_back(setJson(b));
    // Without a zero in the buffer, find gives its end, so a full buffer yields its whole length
    // and nothing beyond it is read.
    const char* textEnd = std::find(std::begin(s.textBuffer), std::end(s.textBuffer), '\0');
    const RECT& r = s.clientRect;
    return Json::object({
        {"draggingHorizon", Json::of(s.draggingHorizon)},
        {"backgroundDirty", Json::of(s.backgroundDirty)},
        {"randomTallFloors", Json::of(s.randomTallFloors)},
        {"sunSize", Json::of(s.sunSize)},
        {"referenceHeight", Json::of(s.referenceHeight)},
        {"sizeCursorShown", Json::of(s.sizeCursorShown)},
        {"horizonY", Json::of(s.horizonY)},
        {"hoverPart", Json::of(s.hoverPart)},
        {"editParameter", Json::of(s.editParameter)},
        {"selectedSet", Json::of(s.selectedSet)},
        {"streetSpacing", Json::of(s.streetSpacing)},
        {"showStreets", Json::of(s.showStreets)},
        {"showBackground", Json::of(s.showBackground)},
        {"showLake", Json::of(s.showLake)},
        {"showSun", Json::of(s.showSun)},
        {"lakeWidthSteps", Json::of(s.lakeWidthSteps)},
        {"lakeDepthSteps", Json::of(s.lakeDepthSteps)},
        {"horizontalStreets", Json::of(s.horizontalStreets)},
        {"verticalStreets", Json::of(s.verticalStreets)},
        {"windowColumns", Json::of(s.windowColumns)},
        {"sideGap", Json::of(s.sideGap)},
        {"sideFloors", tableJson(s.sideFloors)},
        {"buildingWidths", tableJson(s.buildingWidths)},
        {"buildingDepths", tableJson(s.buildingDepths)},
        {"lastClickX", Json::of(s.lastClickX)},
        {"lastClickY", Json::of(s.lastClickY)},
        {"omitTallBuilding", Json::of(s.omitTallBuilding)},
        {"setsPerClick", Json::of(s.setsPerClick)},
        {"groundScale", Json::of(s.groundScale)},
        {"zoom", Json::of(s.zoom)},
        {"perspective", Json::of(s.perspective)},
        {"streetBands", tableJson(s.streetBands)},
        {"lastSetIndex", Json::of(s.lastSetIndex)},
        {"buildingSets", Json::array(std::move(sets))},
        {"previousHorizonY", Json::of(s.previousHorizonY)},
        {"padTop", Json::of(s.padTop)},
        {"padLeft", Json::of(s.padLeft)},
        {"previousHoverPart", Json::of(s.previousHoverPart)},
        {"lakeTopY", Json::of(s.lakeTopY)},
        {"textBuffer", Json::of(std::string(s.textBuffer, textEnd))},
        {"savedCursor", cursorJson(s.savedCursor)},
        {"clientRect", Json::array({Json::of(r.left), Json::of(r.top), Json::of(r.right), Json::of(r.bottom)})},
    });
}

// The map sorts by number before the identifiers become text, so 99 comes before 101; sorted as
// strings they would be reversed.
Json menuItemsJson(const core::MenuNode& bar) {
    std::map<UINT, const core::MenuNode*> items;
    collectItems(bar, items);
    std::vector<std::pair<std::string, Json>> members;
    for (const auto& [id, item] : items)
        members.emplace_back(std::to_string(id), Json::object({{"checked", Json::of(item->checked)},
                                                               {"grayed", Json::of(item->grayed)}}));
    return Json::object(std::move(members));
}

// Returns a pointer into root, valid only while that tree is alive and unchanged; an empty path
// gives root itself.
const Json* lookup(const Json& root, const FieldPath& path) {
    const Json* at = &root;
    for (const PathStep& step : path) {
        if (!step.name.empty()) {
            at = at->member(step.name);
        } else {
            if (at->kind != Json::Kind::Array || step.index < 0 || std::size_t(step.index) >= at->items.size())
                return nullptr;
            at = &at->items[std::size_t(step.index)];
        }
        if (at == nullptr) return nullptr;
    }
    return at;
}

// Walks the text and a sample of the scene together, so each step is checked against the value the
// steps before it reached. "buildingSets[2].x" gives three steps: the name buildingSets, the index
// 2, the name x.
bool parseFieldPath(std::string_view text, FieldPath& path, std::string& error) {
    path.clear();
    const Json sample = sceneJson();
    const Json* at = &sample;
    std::string shown; // the path so far, for messages
    std::size_t pos = 0;
    const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The second condition runs the body once for an empty text, which then fails as an unknown
    // field; text[pos] isn't read while path is empty.
    while (pos < text.size() || path.empty()) {
        PathStep step;
        if (!path.empty() && text[pos] == '[') {
            const std::size_t close = text.find(']', pos);
            const std::string_view digits = text.substr(pos + 1, close == text.npos ? text.npos : close - pos - 1);
            // At most five digits keeps the value at 99999 or less, so stoi below can't overflow;
            // a sign or a blank is refused as well.
            if (close == text.npos || digits.empty() || digits.size() > 5 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                error = "bad index in field " + quoted(text);
                return false;
            }
            step.index = std::stoi(std::string(digits));
            if (at->kind != Json::Kind::Array) {
                error = shown + " is not a table";
                return false;
            }
            if (std::size_t(step.index) >= at->items.size()) {
                error = shown + " index " + std::string(digits) + " out of range (0 to " +
                        std::to_string(at->items.size() - 1) + ")";
                return false;
            }
            at = &at->items[std::size_t(step.index)];
            shown += '[';
            shown += digits;
            shown += ']';
            pos = close + 1;
        } else {
            if (!path.empty()) {
                if (text[pos] != '.') {
                    error = "bad field " + quoted(text);
                    return false;
                }
                ++pos;
            }
            const std::size_t start = pos;
            while (pos < text.size() && isName(text[pos])) ++pos;
            step.name = std::string(text.substr(start, pos - start));
            // A name is looked up in records only, so "horizonY.x" fails here. An empty name, as
            // in "a..b" or after a trailing dot, fails too.
            const Json* next = at->kind == Json::Kind::Object ? at->member(step.name) : nullptr;
            if (next == nullptr) {
                error = "no field " + (shown.empty() ? step.name : shown + "." + step.name) + " in the scene";
                return false;
            }
            at = next;
            shown += (shown.empty() ? "" : ".") + step.name;
        }
        // Moving the step empties its name, so this must come after shown has taken it.
        path.push_back(std::move(step));
    }
    // A table may be the end of a path, so "buildingSets" passes where "buildingSets[2]" does not.
    if (at->kind == Json::Kind::Object) {
        error = shown + " is a record: name one of its fields";
        return false;
    }
    return true;
}

} // namespace replay
