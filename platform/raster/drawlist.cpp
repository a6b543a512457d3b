// drawlist.cpp: recording, culling and banded rendering. Each record keeps the box of every pixel
// it may write (its extent) and the box of pixels it surely writes (its cover); both are inside
// its clip. A band walks its records from the last to the first with a mask of the pixels later
// records cover, drops every record whose extent is covered already, and draws the rest in their
// order, clipped to the band. Every call is opaque, so the dropped ones change no pixel.
#include "platform/raster/drawlist.h"

#include "platform/raster/pixels.h"
#include "platform/raster/threads.h"

#include <algorithm>

namespace raster {

namespace {

// The part of the pixel box l..r-1 by t..b-1 inside the clip; any int64 box is fine.
Box clipped(const Clip& c, int64_t l, int64_t t, int64_t r, int64_t b) {
    const Box box{int(std::max<int64_t>(l, c.left)), int(std::max<int64_t>(t, c.top)),
                  int(std::min<int64_t>(r, c.right)), int(std::min<int64_t>(b, c.bottom))};
    return box.empty() ? Box{} : box;
}

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    return Box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// Bits first..end-1 of a band's column word (a band has 32 rows at most).
uint32_t rowMask(int first, int end) {
    const int n = end - first;
    return (n >= 32 ? ~0u : (1u << n) - 1u) << first;
}

// True when every column l..r-1 has all the rows of mask covered. Wide records are checked a
// run of columns at a time, so one uncovered pixel ends the test early.
bool allCovered(const uint32_t* covered, int l, int r, uint32_t mask) {
    for (int x = l; x < r;) {
        const int end = std::min(r, x + 32);
        uint32_t all = mask;
        for (; x < end; ++x) all &= covered[x];
        if (all != mask) return false;
    }
    return true;
}

} // namespace

void DrawList::bind(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // A band of about 256 KB of pixels stays in a core's cache while its records are drawn.
    bandRows_ = std::clamp(65536 / std::max(width_, 1), 8, 32);
    bands_.resize(std::size_t((height_ + bandRows_ - 1) / bandRows_));
}

void DrawList::add(const Record& r) {
    const uint32_t index = uint32_t(records_.size());
    records_.push_back(r);
    changed_ = unite(changed_, r.extent);
    for (int band = r.extent.top / bandRows_, last = (r.extent.bottom - 1) / bandRows_; band <= last; ++band)
        bands_[std::size_t(band)].push_back(index);
}

namespace {

// A record's clip, inside the bound surface.
Clip inside(const Clip& c, int width, int height) {
    return Clip{std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, width), std::min(c.bottom, height)};
}

} // namespace

void DrawList::fillRect(const Clip& clip, int left, int top, int right, int bottom, uint32_t color) {
    if (left >= right || top >= bottom) return;
    Record r{Kind::Fill, false, false, false, color, 0, inside(clip, width_, height_), left, top, right, bottom, {}, {}};
    r.extent = clipped(r.clip, left, top, right, bottom);
    if (r.extent.empty()) return;
    r.cover = r.extent;
    add(r);
}

void DrawList::rectangle(const Clip& clip, int left, int top, int right, int bottom, const Pen& pen,
                         const Brush& brush) {
    Record r{Kind::Rectangle, pen.null, brush.null, false, pen.color, brush.color, inside(clip, width_, height_),
             left, top, right, bottom, {}, {}};
    int64_t l = left, t = top, rr = right, b = bottom;
    if (l > rr) std::swap(l, rr);
    if (t > b) std::swap(t, b);
    if (pen.null) {
        if (brush.null) return;
        r.extent = clipped(r.clip, l, t, rr - 1, b - 1);
        r.cover = r.extent;
    } else {
        if (rr - l == 1 && b - t == 1) return;
        r.extent = clipped(r.clip, l, t, rr, b);
        // A hollow box writes its outline only, which is all of it when it is two pixels thin.
        if (!brush.null || rr - l <= 2 || b - t <= 2) r.cover = r.extent;
    }
    if (r.extent.empty()) return;
    add(r);
}

void DrawList::ellipse(const Clip& clip, int left, int top, int right, int bottom, const Pen& pen,
                       const Brush& brush) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // A box two pixels or less across is drawn as a rectangle.
    if (int64_t(right) - left <= 2 || int64_t(bottom) - top <= 2) {
        rectangle(clip, left, top, right, bottom, pen, brush);
        return;
    }
    if (pen.null && brush.null) return;
    Record r{Kind::Ellipse, pen.null, brush.null, false, pen.color, brush.color, inside(clip, width_, height_),
             left, top, right, bottom, {}, {}};
    r.extent = clipped(r.clip, left, top, right, bottom);
    if (r.extent.empty()) return;
    add(r);
}

void DrawList::polygon(const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count <= 0) return;
    if (pen.null && (brush.null || count < 3)) return;
    const auto [xLow, yLow, xHigh, yHigh] = detail::boundsOf(points, count);
    Record r{Kind::Polygon, pen.null, brush.null, false, pen.color, brush.color, inside(clip, width_, height_),
             int(points_.size()), count, 0, 0, {}, {}};
    // The fill lies between the outermost crossings and the outline between the vertices.
    r.extent = clipped(r.clip, xLow, yLow, xHigh + 1, yHigh + 1);
    if (r.extent.empty()) return;
    points_.insert(points_.end(), points, points + count);
    add(r);
}

void DrawList::line(const Clip& clip, int x0, int y0, int x1, int y1, const Pen& pen) {
    if (pen.null || (x0 == x1 && y0 == y1)) return;
    Record r{Kind::Line, false, false, false, pen.color, 0, inside(clip, width_, height_), x0, y0, x1, y1, {}, {}};
    r.extent = clipped(r.clip, std::min(x0, x1), std::min(y0, y1), int64_t(std::max(x0, x1)) + 1,
                       int64_t(std::max(y0, y1)) + 1);
    if (r.extent.empty()) return;
    add(r);
}

void DrawList::textOut(const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
                       uint32_t backgroundColor, bool opaque) {
    if (text == nullptr || length <= 0) return;
    Record r{Kind::Text, false, false, opaque, textColor, backgroundColor, inside(clip, width_, height_),
             x, y, int(text_.size()), length, {}, {}};
    const int64_t width = textWidth(text, length);
    // A glyph's ink is at most sixteen columns from its origin, which may reach past the cell.
    r.extent = clipped(r.clip, x, y, x + width + 16, int64_t(y) + fontHeight);
    if (r.extent.empty()) return;
    if (opaque) r.cover = clipped(r.clip, x, y, x + width, int64_t(y) + fontHeight);
    text_.append(text, std::size_t(length));
    add(r);
}

void DrawList::draw(Surface& s, const Record& r, int top, int bottom) const {
    Clip c = r.clip;
    c.top = std::max(c.top, top);
    c.bottom = std::min(c.bottom, bottom);
    const Pen pen{r.penNull, r.pen};
    const Brush brush{r.brushNull, r.brush};
    switch (r.kind) {
    case Kind::Fill: raster::fillRect(s, c, r.x0, r.y0, r.x1, r.y1, r.pen); break;
    case Kind::Rectangle: raster::rectangle(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Ellipse: raster::ellipse(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Polygon: raster::polygon(s, c, points_.data() + r.x0, r.y0, pen, brush); break;
    case Kind::Line: raster::line(s, c, r.x0, r.y0, r.x1, r.y1, pen); break;
    case Kind::Text:
        raster::textOut(s, c, r.x0, r.y0, text_.data() + r.x1, r.y1, r.pen, r.brush, r.opaque);
        break;
    }
}

void DrawList::renderBand(Surface& s, int band, Scratch& scratch) const {
    const std::vector<uint32_t>& ids = bands_[std::size_t(band)];
    if (ids.empty()) return;
    const int top = band * bandRows_, bottom = std::min(top + bandRows_, height_);
    scratch.covered.resize(std::size_t(width_));
    uint32_t* const covered = scratch.covered.data();
    std::fill(covered + changed_.left, covered + changed_.right, 0u);
    std::vector<uint32_t>& kept = scratch.kept;
    kept.clear();
    for (std::size_t k = ids.size(); k-- > 0;) {
        const Record& r = records_[ids[k]];
        const Box& e = r.extent;
        const uint32_t mask = rowMask(std::max(e.top, top) - top, std::min(e.bottom, bottom) - top);
        if (allCovered(covered, e.left, e.right, mask)) continue;
        kept.push_back(ids[k]);
        const Box& c = r.cover;
        const int coverTop = std::max(c.top, top), coverBottom = std::min(c.bottom, bottom);
        if (c.empty() || coverTop >= coverBottom) continue;
        const uint32_t bits = rowMask(coverTop - top, coverBottom - top);
        for (int x = c.left; x < c.right; ++x) covered[x] |= bits;
    }
    for (std::size_t k = kept.size(); k-- > 0;) draw(s, records_[kept[k]], top, bottom);
}

Box DrawList::render(Surface& s) {
    const Box changed = changed_;
    if (records_.empty()) return Box{};
    if (s.width == width_ && s.height == height_ && s.pixels.size() >= std::size_t(width_) * std::size_t(height_)) {
        const int first = changed.top / bandRows_, last = (changed.bottom - 1) / bandRows_;
        // Small paints are drawn on this thread: waking others would cost more than it saves.
        const int64_t area = int64_t(changed.right - changed.left) * (changed.bottom - changed.top);
        const bool spread = area >= (int64_t(1) << 17) && last > first;
        scratch_.resize(std::size_t(spread ? detail::workerCount() : 1));
        struct Job {
            DrawList* list;
            Surface* surface;
            int first;
        } job{this, &s, first};
        auto task = [](void* context, int i, int worker) {
            const Job& j = *static_cast<const Job*>(context);
            j.list->renderBand(*j.surface, j.first + i, j.list->scratch_[std::size_t(worker)]);
        };
        if (spread)
            detail::runTasks(last - first + 1, task, &job);
        else
            for (int i = 0; i <= last - first; ++i) task(&job, i, 0);
    }
    for (int band = changed.top / bandRows_, last = (changed.bottom - 1) / bandRows_; band <= last; ++band)
        bands_[std::size_t(band)].clear();
    records_.clear();
    points_.clear();
    text_.clear();
    changed_ = Box{};
    return changed;
}

} // namespace raster
