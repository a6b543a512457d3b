// polygon.cpp: Polygon with the ALTERNATE fill. Each row y is sampled at y exactly: an edge
// with ymin <= y < ymax crosses it at an exact x, and pixels from ceil(xLeft) to
// ceil(xRight) - 1 between pairs of crossings are filled (top and left edges in, bottom and
// right edges out). The outline goes on top, one line per edge, the polygon closed.

#include "platform/raster/pixels.h"

#include <vector>

namespace raster {

namespace {

using detail::Area;

// One non-horizontal edge, walked downwards a row at a time: x is ceil of the exact crossing
// and rem tracks the exact remainder (crossing = x + rem / dy, rem in (-dy, 0]).
struct Edge {
    int64_t yTop;      // first row crossed
    int64_t yEnd;      // first row no longer crossed
    int64_t x;
    int64_t rem;
    int64_t dy;
    int64_t step;      // floor(dx / dy)
    int64_t stepRem;   // dx - step * dy, in [0, dy)

    // Places the edge on row y of the line from (xa, ya) to (xb, yb), ya < yb.
    void start(int64_t xa, int64_t ya, int64_t xb, int64_t y) {
        const int64_t dx = xb - xa;
        const __int128 num = __int128(y - ya) * dx;
        const int64_t q = detail::ceilDiv(num, dy);
        x = xa + q;
        rem = int64_t(num - __int128(q) * dy);
        step = detail::floorDiv(dx, dy);
        stepRem = dx - step * dy;
    }
    void advance() {
        x += step;
        rem += stepRem;
        if (rem > 0) {
            rem -= dy;
            ++x;
        }
    }
};

void fillAlternate(Surface& s, const Area& a, const Point* points, int count, int64_t yLow, int64_t yHigh,
                   uint32_t color) {
    const int64_t rowFirst = std::max<int64_t>(yLow, a.top), rowEnd = std::min<int64_t>(yHigh, a.bottom);
    if (rowFirst >= rowEnd) return;
    // Kept from call to call on each thread: a paint draws its polygons band by band.
    thread_local std::vector<Edge> edges;
    thread_local std::vector<Edge*> active;
    thread_local std::vector<int64_t> crossings;
    edges.clear();
    active.clear();
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        const Point& upper = p.y < q.y ? p : q;
        const Point& lower = p.y < q.y ? q : p;
        Edge e{};
        e.yTop = std::max<int64_t>(upper.y, rowFirst);
        e.yEnd = std::min<int64_t>(lower.y, rowEnd);
        if (e.yTop >= e.yEnd) continue;
        e.dy = int64_t(lower.y) - upper.y;
        e.start(upper.x, upper.y, lower.x, e.yTop);
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });

    std::size_t next = 0;
    for (int64_t y = rowFirst; y < rowEnd; ++y) {
        while (next < edges.size() && edges[next].yTop == y) active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->yEnd <= y; });
        if (active.empty()) {
            if (next == edges.size()) break;
            continue;
        }
        if (active.size() == 2) {
            // The usual row: two crossings, ordered as they are read (gathering them in the
            // list to sort them would store them one by one and load them as a pair, which the
            // processor cannot forward from its pending stores).
            const int64_t left = active[0]->x, right = active[1]->x;
            detail::fillSpan(s, a, y, std::min(left, right), std::max(left, right), color);
            for (Edge* e : active) e->advance();
            continue;
        }
        crossings.clear();
        for (Edge* e : active) crossings.push_back(e->x);
        // A few crossings are sorted by insertion, which costs next to nothing.
        if (crossings.size() <= 8) {
            for (std::size_t i = 1; i < crossings.size(); ++i)
                for (std::size_t j = i; j > 0 && crossings[j - 1] > crossings[j]; --j) std::swap(crossings[j - 1], crossings[j]);
        } else {
            std::sort(crossings.begin(), crossings.end());
        }
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            detail::fillSpan(s, a, y, crossings[k], crossings[k + 1], color);
        for (Edge* e : active) e->advance();
    }
}

} // namespace

void polygon(Surface& s, const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count <= 0) return;
    const Area a = detail::drawableArea(s, clip);
    if (a.empty()) return;
    const auto [xLow, yLow, xHigh, yHigh] = detail::boundsOf(points, count);
    if (xHigh < a.left || xLow >= a.right || yHigh < a.top || yLow >= a.bottom) return;
    if (!brush.null && count >= 3) fillAlternate(s, a, points, count, yLow, yHigh, brush.color);
    if (pen.null) return;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % count];
        detail::drawLine(s, a, p.x, p.y, q.x, q.y, pen.color);
    }
}

} // namespace raster
