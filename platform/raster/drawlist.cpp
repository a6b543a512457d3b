// drawlist.cpp: recording, culling and banded rendering. Each record keeps the box of every pixel
// it may write (its extent) and knows the box of pixels it surely writes (its cover); both are
// inside its clip. A band walks its records from the last to the first with a mask of the pixels
// later records cover, drops every record whose extent is covered already, and draws the rest in
// their order, clipped to the band. Every call is opaque, so the dropped ones change no pixel.
#include "platform/raster/drawlist.h"

#include "platform/raster/pixels.h"
#include "platform/raster/threads.h"

#include <algorithm>

namespace raster {

namespace {

Box intersect(const Box& a, const Clip& c) {
    const Box b{std::max(a.left, c.left), std::max(a.top, c.top), std::min(a.right, c.right),
                std::min(a.bottom, c.bottom)};
    return b.empty() ? Box{} : b;
}

// A box of int64 corners as an int box, clamped to the int16 range every surface fits in.
[[gnu::always_inline]] inline Box boxOf(int64_t l, int64_t t, int64_t r, int64_t b) {
    auto clamp = [](int64_t v) { return int(std::clamp<int64_t>(v, -1, 32767)); };
    return Box{clamp(l), clamp(t), clamp(r), clamp(b)};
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

// Asks for a cache line to be brought in ready to be written (on x86, PREFETCHW, a no-op on
// processors without it); elsewhere the compiler's write prefetch.
inline void prefetchForWrite(const void* p) {
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

bool sameClip(const Clip& a, const Clip& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

void DrawList::bind(int width, int height) {
    width_ = std::clamp(width, 0, 32767);
    height_ = std::clamp(height, 0, 32767);
    // A band of about 256 KB of pixels stays in a core's cache while its records are drawn.
    // A power of two, so that finding a record's bands takes shifts.
    bandShift_ = width_ > 2048 ? 4 : 5;
    bandRows_ = 1 << bandShift_;
    bands_.resize(std::size_t((height_ + bandRows_ - 1) / bandRows_));
}

uint32_t DrawList::newClip(const Clip& clip) {
    lastClip_ = clip;
    const Clip c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width_),
                 std::min(clip.bottom, height_)};
    if (clips_.empty() || !sameClip(clips_.back(), c)) clips_.push_back(c);
    return uint32_t(clips_.size() - 1);
}

// Records a call with its extent, the call's box in the clip; false when that is empty. The
// record is built where it is stored: one built aside and copied in would be read back wider
// than it was written, which stalls the processor on every call.
[[gnu::always_inline]] inline bool DrawList::add(const Box& box, Kind kind, uint8_t flags, uint32_t clip, uint32_t pen,
                                                 uint32_t brush, int x0, int y0, int x1, int y1) {
    const Box e = intersect(box, clips_[clip]);
    if (e.empty()) return false;
    const uint32_t index = uint32_t(records_.size());
    records_.emplace_back(kind, flags, clip, pen, brush, x0, y0, x1, y1, e);
    // The records were read by the band threads of the last paint: asking for the lines a little
    // ahead, ready to be written, hides the wait for them to come back from those cores.
    prefetchForWrite(records_.data() + index + 16);
    changed_ = unite(changed_, e);
    const uint32_t id = index | ((flags & coversExtent) ? coversBit : 0u);
    for (int band = e.top >> bandShift_, last = (e.bottom - 1) >> bandShift_; band <= last; ++band) {
        const int top = band << bandShift_;
        const uint32_t rows = rowMask(std::max(e.top, top) - top, std::min(e.bottom, top + bandRows_) - top);
        bands_[std::size_t(band)].push_back(BandEntry{id, int16_t(e.left), int16_t(e.right), rows});
    }
    return true;
}

namespace {

uint8_t nullFlags(const Pen& pen, const Brush& brush, uint8_t penNull, uint8_t brushNull) {
    return uint8_t((pen.null ? penNull : 0) | (brush.null ? brushNull : 0));
}

} // namespace

void DrawList::fillRect(const Clip& clip, int left, int top, int right, int bottom, uint32_t color) {
    if (left >= right || top >= bottom) return;
    add(boxOf(left, top, right, bottom), Kind::Fill, coversExtent, clipIndex(clip), color, 0, left, top, right, bottom);
}

void DrawList::rectangle(const Clip& clip, int left, int top, int right, int bottom, Pen pen, Brush brush) {
    int64_t l = left, t = top, rr = right, b = bottom;
    if (l > rr) std::swap(l, rr);
    if (t > b) std::swap(t, b);
    uint8_t flags = nullFlags(pen, brush, penNull, brushNull);
    Box box;
    if (pen.null) {
        if (brush.null) return;
        box = boxOf(l, t, rr - 1, b - 1);
        flags |= coversExtent;
    } else {
        if (rr - l == 1 && b - t == 1) return;
        box = boxOf(l, t, rr, b);
        // A hollow box writes its outline only, which is all of it when it is two pixels thin.
        if (!brush.null || rr - l <= 2 || b - t <= 2) flags |= coversExtent;
    }
    add(box, Kind::Rectangle, flags, clipIndex(clip), pen.color, brush.color, left, top, right, bottom);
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
    add(boxOf(left, top, right, bottom), Kind::Ellipse, nullFlags(pen, brush, penNull, brushNull), clipIndex(clip),
        pen.color, brush.color, left, top, right, bottom);
}

void DrawList::polygon(const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count <= 0) return;
    if (pen.null && (brush.null || count < 3)) return;
    const auto [xLow, yLow, xHigh, yHigh] = detail::boundsOf(points, count);
    // The fill lies between the outermost crossings and the outline between the vertices.
    if (add(boxOf(xLow, yLow, xHigh + 1, yHigh + 1), Kind::Polygon, nullFlags(pen, brush, penNull, brushNull),
            clipIndex(clip), pen.color, brush.color, int(points_.size()), count, 0, 0))
        points_.insert(points_.end(), points, points + count);
}

void DrawList::line(const Clip& clip, int x0, int y0, int x1, int y1, Pen pen) {
    if (pen.null || (x0 == x1 && y0 == y1)) return;
    add(boxOf(std::min(x0, x1), std::min(y0, y1), int64_t(std::max(x0, x1)) + 1, int64_t(std::max(y0, y1)) + 1),
        Kind::Line, 0, clipIndex(clip), pen.color, 0, x0, y0, x1, y1);
}

void DrawList::textOut(const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
                       uint32_t backgroundColor, bool opaqueBox) {
    if (text == nullptr || length <= 0) return;
    // A glyph's ink is at most sixteen columns from its origin, which may reach past the cell.
    const int64_t width = textWidth(text, length);
    if (add(boxOf(x, y, x + width + 16, int64_t(y) + fontHeight), Kind::Text, opaqueBox ? opaque : uint8_t(0),
            clipIndex(clip), textColor, backgroundColor, x, y, int(text_.size()), length))
        text_.append(text, std::size_t(length));
}

// The box every pixel of which the record writes, or an empty one.
Box DrawList::coverOf(const Record& r) const {
    if (r.flags & coversExtent) return Box{r.left, r.top, r.right, r.bottom};
    if (r.kind != Kind::Text || !(r.flags & opaque)) return Box{};
    // The opaque box of a text covers its cell.
    const int64_t width = textWidth(text_.data() + r.x1, r.y1);
    return intersect(boxOf(r.x0, r.y0, r.x0 + width, int64_t(r.y0) + fontHeight), clips_[r.clip]);
}

void DrawList::draw(Surface& s, const Record& r, int top, int bottom) const {
    Clip c = clips_[r.clip];
    c.top = std::max(c.top, top);
    c.bottom = std::min(c.bottom, bottom);
    const Pen pen{(r.flags & penNull) != 0, r.pen};
    const Brush brush{(r.flags & brushNull) != 0, r.brush};
    switch (r.kind) {
    case Kind::Fill:
        detail::fillBox(s, detail::Area{r.left, std::max<int>(r.top, top), r.right, std::min<int>(r.bottom, bottom)},
                        r.x0, r.y0, r.x1, r.y1, r.pen);
        break;
    case Kind::Rectangle: raster::rectangle(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Ellipse: raster::ellipse(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Polygon: raster::polygon(s, c, points_.data() + r.x0, r.y0, pen, brush); break;
    case Kind::Line: raster::line(s, c, r.x0, r.y0, r.x1, r.y1, pen); break;
    case Kind::Text:
        raster::textOut(s, c, r.x0, r.y0, text_.data() + r.x1, r.y1, r.pen, r.brush, (r.flags & opaque) != 0);
        break;
    }
}

void DrawList::renderBand(Surface& s, int band, Scratch& scratch) const {
    const std::vector<BandEntry>& entries = bands_[std::size_t(band)];
    if (entries.empty()) return;
    const int top = band * bandRows_, bottom = std::min(top + bandRows_, height_);
    scratch.covered.resize(std::size_t(width_));
    uint32_t* const covered = scratch.covered.data();
    std::fill(covered + changed_.left, covered + changed_.right, 0u);
    std::vector<uint32_t>& kept = scratch.kept;
    kept.clear();
    for (std::size_t k = entries.size(); k-- > 0;) {
        const BandEntry& b = entries[k];
        if (allCovered(covered, b.left, b.right, b.rows)) continue;
        const uint32_t index = b.id & ~coversBit;
        kept.push_back(index);
        uint32_t bits = b.rows;
        int left = b.left, right = b.right;
        if (!(b.id & coversBit)) {
            const Box c = coverOf(records_[index]);
            const int coverTop = std::max(c.top, top), coverBottom = std::min(c.bottom, bottom);
            if (c.empty() || coverTop >= coverBottom) continue;
            bits = rowMask(coverTop - top, coverBottom - top);
            left = c.left;
            right = c.right;
        }
        for (int x = left; x < right; ++x) covered[x] |= bits;
    }
    for (std::size_t k = kept.size(); k-- > 0;) {
        // The records drawn are spread over the whole list: the ones a few steps on are fetched
        // while this one is drawn.
        if (k >= 4) __builtin_prefetch(&records_[kept[k - 4]]);
        draw(s, records_[kept[k]], top, bottom);
    }
}

Box DrawList::render(Surface& s) {
    const Box changed = changed_;
    if (records_.empty()) return Box{};
    if (s.width == width_ && s.height == height_ && s.pixels.size() >= std::size_t(width_) * std::size_t(height_)) {
        const int first = changed.top >> bandShift_, last = (changed.bottom - 1) >> bandShift_;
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
    for (int band = changed.top >> bandShift_, last = (changed.bottom - 1) >> bandShift_; band <= last; ++band)
        bands_[std::size_t(band)].clear();
    records_.clear();
    // The band threads have just read these records: the next paint writes the other set, whose
    // lines those threads have long dropped, so the writes wait for no other core.
    std::swap(records_, otherRecords_);
    std::swap(bands_, otherBands_);
    if (otherBands_.size() != bands_.size()) bands_.resize(otherBands_.size());
    clips_.clear();
    points_.clear();
    text_.clear();
    changed_ = Box{};
    return changed;
}

} // namespace raster
