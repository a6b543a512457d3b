// drawlist.cpp: sorting into bands, culling and banded rendering. Recording stored each call as
// it came; rendering first works out each record's extent (the box of every pixel it may write,
// inside its clip) and its cover (the box of pixels it surely writes), and sorts the records into
// the bands their extents reach, parts of the list on several threads at once. A band then walks
// its records from the last to the first with a mask of the pixels later records cover, drops
// every record whose extent is covered already, and draws the rest in their order, clipped to
// the band. Every call is opaque, so the dropped ones change no pixel. Window cells drawn one
// under the other were recorded as one column of cells (see joinsColumn in drawlist.h).
#include "platform/raster/drawlist.h"

#include "platform/raster/pixels.h"
#include "platform/raster/threads.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace raster {

namespace {

// The part of the box b (left, top, right, bottom) inside the clip, which lies inside the
// surface; empty when none. Worked out in 64 bits: a corner beyond the int range stays on its
// side of the clip.
[[gnu::always_inline]] inline Box inside(const int64_t (&b)[4], const Clip& clip) {
    const int64_t l = std::max<int64_t>(b[0], clip.left), t = std::max<int64_t>(b[1], clip.top);
    const int64_t r = std::min<int64_t>(b[2], clip.right), bottom = std::min<int64_t>(b[3], clip.bottom);
    if (l >= r || t >= bottom) return Box{};
    return Box{int(l), int(t), int(r), int(bottom)};
}

// Bits first..end-1 of a band's column word (a band has 32 rows at most).
uint32_t rowMask(int first, int end) {
    const int n = end - first;
    return (n >= 32 ? ~0u : (1u << n) - 1u) << first;
}

// True when every column l..r-1 has all the rows of mask covered. Wide records are checked a
// run of columns at a time, so one uncovered pixel ends the test early.
bool allCovered(const uint32_t* covered, int l, int r, uint32_t mask) {
    if (r - l <= 32) {
        uint32_t all = mask;
        for (int x = l; x < r; ++x) all &= covered[x];
        return all == mask;
    }
    for (int x = l; x < r;) {
        const int end = std::min(r, x + 32);
        uint32_t all = mask;
        for (; x < end; ++x) all &= covered[x];
        if (all != mask) return false;
    }
    return true;
}

bool sameClip(const Clip& a, const Clip& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A list of sortOnThreads records or more is sorted in parts of at least recordsPerPart records,
// one per thread (which are woken ahead for it when the list before was as long, see wakeAt_).
// A shorter list is sorted on the calling thread: waking the others would cost more than it
// saves.
constexpr std::size_t sortOnThreads = 2048, recordsPerPart = 512;

// Paints that change fewer pixels than this (a quarter of 512 x 512) are drawn on the calling
// thread: waking the others would cost more than it saves.
constexpr int64_t bandsOnThreadsArea = int64_t(1) << 17;

// A band of about 256 KB of pixels stays in a core's cache while its records are drawn: 32 rows,
// or 16 on surfaces wider than this.
constexpr int narrowBandsAbove = 2048;

} // namespace

void DrawList::bind(int width, int height) {
    ++changes_;
    width_ = std::clamp(width, 0, 32767);
    height_ = std::clamp(height, 0, 32767);
    // A power of two, so that finding a record's bands takes shifts.
    bandShift_ = width_ > narrowBandsAbove ? 4 : 5;
    bandRows_ = 1 << bandShift_;
    bandCount_ = (height_ + bandRows_ - 1) / bandRows_;
}

uint32_t DrawList::newClip(const Clip& clip) {
    lastClip_ = clip;
    const Clip c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width_),
                 std::min(clip.bottom, height_)};
    if (clips_.empty() || !sameClip(clips_.back(), c)) clips_.push_back(c);
    return uint32_t(clips_.size() - 1);
}

void DrawList::wakeThreads() {
    wakeAt_ = SIZE_MAX;
    detail::wakeAhead();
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
    push(Kind::Ellipse, nullFlags(pen, brush), clip, pen.color, brush.color, left, top, right, bottom);
}

void DrawList::polygon(const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count <= 0) return;
    if (pen.null && (brush.null || count < 3)) return;
    push(Kind::Polygon, nullFlags(pen, brush), clip, pen.color, brush.color, int(points_.size()), count, 0, 0);
    points_.insert(points_.end(), points, points + count);
}

void DrawList::textOut(const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
                       uint32_t backgroundColor, bool opaqueBox) {
    if (text == nullptr || length <= 0) return;
    push(Kind::Text, opaqueBox ? opaque : uint8_t(0), clip, textColor, backgroundColor, x, y, int(text_.size()),
         length);
    text_.append(text, std::size_t(length));
}

// The box a record may write, before its clip: left, top, right, bottom in b (false when it
// writes nothing). covers says whether it writes every pixel of that box. The frequent kinds are
// worked out here, inline in the sort's loop; the rest in writeBoxOfOtherKinds.
[[gnu::always_inline]] inline bool DrawList::writeBox(const Record& r, int64_t (&b)[4], bool& covers) const {
    switch (r.what()) {
    case Kind::Fill:
        b[0] = r.x0, b[1] = r.y0, b[2] = r.x1, b[3] = r.y1;
        covers = true;
        return true;
    case Kind::Rectangle: {
        int64_t l = r.x0, t = r.y0, rr = r.x1, bb = r.y1;
        if (l > rr) std::swap(l, rr);
        if (t > bb) std::swap(t, bb);
        if (r.flags & penNull) {
            // Without an outline the brush covers the box less its right column and bottom row.
            b[0] = l, b[1] = t, b[2] = rr - 1, b[3] = bb - 1;
            covers = true;
            return true;
        }
        // A 1 x 1 box has an outline of no length, and draws nothing.
        if (rr - l == 1 && bb - t == 1) return false;
        b[0] = l, b[1] = t, b[2] = rr, b[3] = bb;
        // A hollow box writes its outline only, which is all of it when it is two pixels thin.
        covers = !(r.flags & brushNull) || rr - l <= 2 || bb - t <= 2;
        return true;
    }
    case Kind::Cells:
        // Each cell writes all of its box, outline and brush (a 1 x 1 cell never joins).
        b[0] = r.x0, b[1] = r.y0, b[2] = r.x1, b[3] = r.y1;
        covers = true;
        return true;
    case Kind::Line:
        b[0] = std::min(r.x0, r.x1), b[1] = std::min(r.y0, r.y1);
        b[2] = int64_t(std::max(r.x0, r.x1)) + 1, b[3] = int64_t(std::max(r.y0, r.y1)) + 1;
        covers = false;
        return true;
    default: covers = false; return writeBoxOfOtherKinds(r, b);
    }
}

[[gnu::noinline]] bool DrawList::writeBoxOfOtherKinds(const Record& r, int64_t (&b)[4]) const {
    switch (r.what()) {
    case Kind::Polygon: {
        // The fill lies between the outermost crossings and the outline between the vertices.
        const auto [xLow, yLow, xHigh, yHigh] = detail::boundsOf(points_.data() + r.x0, r.y0);
        b[0] = xLow, b[1] = yLow, b[2] = xHigh + 1, b[3] = yHigh + 1;
        return true;
    }
    case Kind::Text:
        // A glyph's ink may reach past the cell (see glyphReach).
        b[0] = r.x0, b[1] = r.y0, b[2] = r.x0 + int64_t(textWidth(text_.data() + r.x1, r.y1)) + glyphReach;
        b[3] = int64_t(r.y0) + fontHeight;
        return true;
    default: // the ellipse, drawn inside its box
        b[0] = r.x0, b[1] = r.y0, b[2] = r.x1, b[3] = r.y1;
        return true;
    }
}

// The box every pixel of which a record that does not cover its extent writes, or an empty one.
Box DrawList::coverOf(const Record& r) const {
    if (r.what() != Kind::Text || !(r.flags & opaque)) return Box{};
    // The opaque box of a text covers its cell.
    const int64_t width = textWidth(text_.data() + r.x1, r.y1);
    const int64_t box[4] = {r.x0, r.y0, r.x0 + width, int64_t(r.y0) + fontHeight};
    return inside(box, clips_[r.clip]);
}

// Sorts the records of a part of the list (part of parts, in the list's order) into the bands
// their extents reach, in their order.
void DrawList::sortPart(int part, int parts) {
    SortedPart& sorted = parts_[std::size_t(part)];
    const std::size_t count = records_.size();
    const std::size_t first = count * std::size_t(part) / std::size_t(parts);
    const std::size_t last = count * std::size_t(part + 1) / std::size_t(parts);
    sorted.bands.resize(std::size_t(bandCount_));
    for (auto& band : sorted.bands) band.clear();
    // The box of the extents, grown with plain minimums and maximums (every extent is non-empty).
    int changedLeft = INT32_MAX, changedTop = INT32_MAX, changedRight = INT32_MIN, changedBottom = INT32_MIN;
    for (std::size_t k = first; k < last; ++k) {
        const Record& r = records_[k];
        int64_t b[4];
        bool covers = false;
        if (!writeBox(r, b, covers)) continue;
        const Box e = inside(b, clips_[r.clip]); // the extent
        if (e.empty()) continue;
        changedLeft = std::min(changedLeft, e.left);
        changedTop = std::min(changedTop, e.top);
        changedRight = std::max(changedRight, e.right);
        changedBottom = std::max(changedBottom, e.bottom);
        // Only an opaque text covers less than its extent but more than nothing.
        const bool coversPart = !covers && r.what() == Kind::Text && (r.flags & opaque);
        const uint32_t id = uint32_t(k) | (covers ? coversBit : 0u) | (coversPart ? coversPartBit : 0u);
        const int16_t left = int16_t(e.left), right = int16_t(e.right);
        for (int band = e.top >> bandShift_, lastBand = (e.bottom - 1) >> bandShift_; band <= lastBand; ++band) {
            const int top = band << bandShift_;
            const uint32_t rows = rowMask(std::max(e.top, top) - top, std::min(e.bottom, top + bandRows_) - top);
            sorted.bands[std::size_t(band)].push_back(BandEntry{id, left, right, rows});
        }
    }
    sorted.changed = changedLeft < changedRight ? Box{changedLeft, changedTop, changedRight, changedBottom} : Box{};
}

void DrawList::draw(Surface& s, const Record& r, int top, int bottom) const {
    Clip c = clips_[r.clip];
    c.top = std::max(c.top, top);
    c.bottom = std::min(c.bottom, bottom);
    const Pen pen{(r.flags & penNull) != 0, r.pen};
    const Brush brush{(r.flags & brushNull) != 0, r.brush};
    switch (r.what()) {
    case Kind::Fill: detail::fillBox(s, detail::drawableArea(s, c), r.x0, r.y0, r.x1, r.y1, r.pen); break;
    case Kind::Rectangle: raster::rectangle(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Cells:
        detail::cellColumn(s, detail::drawableArea(s, c), r.x0, r.y0, r.x1, r.y1, r.cellHeight, r.pen, r.brush);
        break;
    case Kind::Ellipse: raster::ellipse(s, c, r.x0, r.y0, r.x1, r.y1, pen, brush); break;
    case Kind::Polygon: raster::polygon(s, c, points_.data() + r.x0, r.y0, pen, brush); break;
    case Kind::Line: raster::line(s, c, r.x0, r.y0, r.x1, r.y1, pen); break;
    case Kind::Text:
        raster::textOut(s, c, r.x0, r.y0, text_.data() + r.x1, r.y1, r.pen, r.brush, (r.flags & opaque) != 0);
        break;
    }
}

void DrawList::renderBand(int band, Surface& s, Scratch& scratch, const Box& changed) {
    const int top = band * bandRows_, bottom = std::min(top + bandRows_, height_);
    scratch.covered.resize(std::size_t(width_));
    uint32_t* const covered = scratch.covered.data();
    std::fill(covered + changed.left, covered + changed.right, 0u);
    std::vector<uint32_t>& kept = scratch.kept;
    kept.clear();
    // The band's pixels are asked for while culling, which reads little memory, a few lines with
    // each of the band's records: they are then in this core's cache when the records are drawn.
    uintptr_t next = reinterpret_cast<uintptr_t>(s.pixels.data() + std::size_t(top) * std::size_t(width_));
    const uintptr_t end = reinterpret_cast<uintptr_t>(s.pixels.data() + std::size_t(bottom) * std::size_t(width_));
    std::size_t entryCount = 0;
    for (const SortedPart& part : parts_) entryCount += part.bands[std::size_t(band)].size();
    const int linesPerEntry =
        int(std::clamp<uintptr_t>((end - next) / detail::cacheLine / std::max<std::size_t>(entryCount, 1) + 1, 4, 16));
    for (std::size_t part = parts_.size(); part-- > 0;) {
        const std::vector<BandEntry>& entries = parts_[part].bands[std::size_t(band)];
        for (std::size_t k = entries.size(); k-- > 0;) {
            if (next < end) {
                for (int line = 0; line < linesPerEntry; ++line)
                    detail::prefetchForWrite(reinterpret_cast<const void*>(next + detail::cacheLine * uintptr_t(line)));
                next += detail::cacheLine * uintptr_t(linesPerEntry);
            }
            const BandEntry& b = entries[k];
            if (allCovered(covered, b.left, b.right, b.rows)) continue;
            const uint32_t index = b.id & indexBits;
            kept.push_back(index);
            uint32_t bits = b.rows;
            int left = b.left, right = b.right;
            if (!(b.id & coversBit)) {
                if (!(b.id & coversPartBit)) continue;
                const Box c = coverOf(records_[index]);
                const int coverTop = std::max(c.top, top), coverBottom = std::min(c.bottom, bottom);
                if (c.empty() || coverTop >= coverBottom) continue;
                bits = rowMask(coverTop - top, coverBottom - top);
                left = c.left;
                right = c.right;
            }
            for (int x = left; x < right; ++x) covered[x] |= bits;
        }
    }
    for (std::size_t k = kept.size(); k-- > 0;) {
        // The records drawn are spread over the whole list: the ones a few steps on are fetched
        // while this one is drawn.
        if (k >= 4) __builtin_prefetch(&records_[kept[k - 4]]);
        draw(s, records_[kept[k]], top, bottom);
    }
}

void DrawList::growScratch() {
    // A scratch for each worker a run may use; one that is never used allocates nothing.
    scratch_.resize(std::max(scratch_.size(), std::size_t(detail::workerCount())));
}

Box DrawList::render(Surface& s) {
    Box changed;
    if (!records_.empty() && s.width == width_ && s.height == height_ &&
        s.pixels.size() >= std::size_t(width_) * std::size_t(height_) && bandCount_ > 0) {
        // Long lists are sorted in a part per thread, the parts in the order of the list.
        const std::size_t n = records_.size();
        const int parts =
            n >= sortOnThreads ? int(std::min<std::size_t>(std::size_t(detail::workerCount()), n / recordsPerPart)) : 1;
        parts_.resize(std::size_t(parts));
        Rendering rendering{this, &s, parts, Box{}};
        auto sort = [](void* context, int part, int) {
            const Rendering& r = *static_cast<const Rendering*>(context);
            r.list->sortPart(part, r.parts);
        };
        // The bands follow at once: the threads look for them before they sleep.
        if (parts > 1)
            detail::runTasks(parts, sort, &rendering, detail::Then::nextRunFollows);
        else
            sortPart(0, 1);
        for (const SortedPart& part : parts_) changed = unite(changed, part.changed);

        if (!changed.empty()) {
            rendering.changed = changed;
            growScratch();
            auto band = [](void* context, int i, int worker) {
                const Rendering& r = *static_cast<const Rendering*>(context);
                const Box& c = r.changed;
                const int shift = r.list->bandShift_;
                if (i >= (c.top >> shift) && i <= ((c.bottom - 1) >> shift))
                    r.list->renderBand(i, *r.surface, r.list->scratch_[std::size_t(worker)], c);
            };
            const int first = changed.top >> bandShift_, last = (changed.bottom - 1) >> bandShift_;
            const int64_t area = int64_t(changed.right - changed.left) * (changed.bottom - changed.top);
            // A task for every band, even those the paint leaves alone, so that each band falls
            // to the thread that drew it last time (see Pool::run).
            if (area >= bandsOnThreadsArea && last > first)
                detail::runTasks(bandCount_, band, &rendering);
            else
                for (int i = first; i <= last; ++i) band(&rendering, i, 0);
        }
        // A long list wakes the threads once the next is half as long, so that they are at work
        // when it is rendered: they wake one after another (see Pool::wakeFrom), and the last
        // of eight is up three wakes later.
        wakeAt_ = parts > 1 ? n / 2 : SIZE_MAX;
    }
    records_.clear();
    ++changes_;
    clips_.clear();
    points_.clear();
    text_.clear();
    return changed;
}

} // namespace raster
