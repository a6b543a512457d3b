// events.cpp: the paint, gdi, box and fault events of the replay tool's output.
#include "tools/replay/events.h"

#include <cstdio>

namespace replay {

// Builds one JSON object per happening, with an "event" member that tells the kinds apart. The
// functions print nothing and keep no state, so the caller decides when a line is written. toText
// prints members in the order listed here, so moving one changes the output. colorJson serves the
// pen, brush and background colours; its buffer holds exactly '#', six hex digits and the closing
// zero.
Json colorJson(COLORREF c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return Json::of(buffer);
}

Json paintEvent(const core::PaintRecord& p) {
    const RECT& r = p.update;
    return Json::object({{"event", Json::of("paint")},
                         {"erase", Json::of(p.erase)},
                         {"update", Json::array({Json::of(r.left), Json::of(r.top), Json::of(r.right),
                                                 Json::of(r.bottom)})}});
}

Json gdiEvent(const core::GdiCall& call) {
    std::vector<Json> args;
    for (int a : call.args) args.push_back(Json::of(a));
    // Only TextOut mixes a string into the integer arguments; for other functions call.text is
    // left out of the event.
    if (call.fn == "TextOut") args.push_back(Json::of(call.text));
    return Json::object({{"event", Json::of("gdi")},
                         {"dc", Json::of(call.paintDc ? "paint" : "window")},
                         {"fn", Json::of(call.fn)},
                         {"args", Json::array(std::move(args))},
                         {"pen", call.nullPen ? Json::null() : colorJson(call.pen)},
                         {"brush", call.nullBrush ? Json::null() : colorJson(call.brush)},
                         {"bk", colorJson(call.bk)}});
}

Json boxEvent(const std::string& title, const std::string& text) {
    return Json::object({{"event", Json::of("box")}, {"title", Json::of(title)}, {"text", Json::of(text)}});
}

Json faultEvent(int line, const std::vector<std::string>& faults, const core::GdiStats& stats) {
    std::vector<Json> messages;
    // Each fault stays a string of its own, in the order given; no faults print as an empty array.
    for (const std::string& f : faults) messages.push_back(Json::of(f));
    return Json::object({{"event", Json::of("fault")},
                         {"line", Json::of(line)},
                         {"faults", Json::array(std::move(messages))},
                         {"liveBrushes", Json::of(stats.liveBrushes)},
                         {"livePens", Json::of(stats.livePens)},
                         {"liveDcs", Json::of(stats.liveDcs)}});
}

} // namespace replay
