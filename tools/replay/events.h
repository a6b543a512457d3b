// events.h: the JSON Lines events brenvale-replay prints for what the program does: paints,
// GDI drawing calls, message boxes and faults of the object accounting. Checks and dumps build
// theirs in the session.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "tools/replay/json.h"

namespace replay {

// "#rrggbb" of a COLORREF.
Json colorJson(COLORREF color);
// {"event":"paint","erase":true,"update":[l,t,r,b]}
Json paintEvent(const core::PaintRecord& paint);
// {"event":"gdi","dc":"paint"|"window","fn":...,"args":[...],"pen":...,"brush":...,"bk":...};
// TextOut's text is its last argument; the null pen and the null brush are null.
Json gdiEvent(const core::GdiCall& call);
// {"event":"box","title":...,"text":...}
Json boxEvent(const std::string& title, const std::string& text);
// {"event":"fault","line":N,"faults":[...],"liveBrushes":B,"livePens":P,"liveDcs":D}: the faults
// the accounting reported since the last such event, and the objects live after the line.
Json faultEvent(int line, const std::vector<std::string>& faults, const core::GdiStats& stats);

} // namespace replay
