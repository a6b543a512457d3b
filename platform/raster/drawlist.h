// drawlist.h: drawing recorded for later, as compact records with colours and clip resolved.
// Rendering a list culls every record whose pixels later records all overwrite, then draws the
// rest band by band (horizontal strips that stay in cache), the bands spread over a few threads.
// The pixels are the same as drawing each call at once, whatever the number of threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/raster/pixels.h"
#include "platform/raster/raster.h"

namespace raster {

namespace detail {
// Asks for a cache line to be brought in ready to be written (on x86, PREFETCHW, a no-op on
// processors without it); elsewhere the compiler's write prefetch.
inline void prefetchForWrite(const void* p) {
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}
} // namespace detail

class DrawList {
public:
    DrawList() = default;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;
    ~DrawList() = default;
    // The calls of raster.h, recorded for a surface of width x height (32767 at most). Every
    // record of a list is for a surface of that size: render the list before the surface changes.
    // Recording only stores the call: what it may touch is worked out when the list is rendered,
    // on the render threads.
    void fillRect(const Clip& clip, int left, int top, int right, int bottom, uint32_t color) {
        if (left >= right || top >= bottom) return;
        push(Kind::Fill, 0, clip, color, 0, left, top, right, bottom);
    }
    // True when the rectangle is the list's last record now, on its own or joined to a column.
    bool rectangle(const Clip& clip, int left, int top, int right, int bottom, Pen pen, Brush brush) {
        if (pen.null && brush.null) return false;
        const uint32_t c = clipIndex(clip);
        if (joinsColumn(c, left, top, right, bottom, pen, brush)) {
            extendColumn();
            return true;
        }
        push(Kind::Rectangle, nullFlags(pen, brush), c, pen.color, brush.color, left, top, right, bottom);
        return true;
    }
    // The column of cells the last record can grow into: a rectangle with pen and brush, or a
    // column of them, which a cell of its columns and height right under it joins when it has
    // the same colours and clip (see joinsColumn).
    struct OpenColumn {
        int left, right, nextTop, height;
    };
    bool openColumn(OpenColumn& column) const {
        if (records_.empty()) return false;
        const Record& last = records_.back();
        if (last.flags != 0 || last.x0 >= last.x1) return false;
        if (last.kind == Kind::Cells) {
            column = OpenColumn{last.x0, last.x1, last.y1, last.cellHeight};
            return true;
        }
        const int64_t height = int64_t(last.y1) - last.y0;
        if (last.kind != Kind::Rectangle || height <= 0 || height > 0xffff ||
            (int64_t(last.x1) - last.x0 == 1 && height == 1))
            return false;
        column = OpenColumn{last.x0, last.x1, last.y1, int(height)};
        return true;
    }
    // Joins the next cell of the open column to it, as rectangle() would with that cell drawn
    // with the last record's colours and clip. For a caller that knows those are unchanged and
    // that no record came since openColumn was true (changes() is the same).
    void extendColumn() {
        Record& last = records_.back();
        if (last.kind == Kind::Rectangle) {
            last.kind = Kind::Cells;
            last.cellHeight = uint16_t(last.y1 - last.y0);
        }
        last.y1 += last.cellHeight;
    }
    // Counts the records added and the renders: the same count means the same last record.
    uint64_t changes() const { return changes_; }
    void ellipse(const Clip& clip, int left, int top, int right, int bottom, const Pen& pen, const Brush& brush);
    void polygon(const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush);
    void line(const Clip& clip, int x0, int y0, int x1, int y1, Pen pen) {
        if (pen.null || (x0 == x1 && y0 == y1)) return;
        push(Kind::Line, 0, clip, pen.color, 0, x0, y0, x1, y1);
    }
    void textOut(const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
                 uint32_t backgroundColor, bool opaque);

    // Sets the size of surface the list records for. Bind an empty list only (a new one, or
    // one just rendered): the records already in it were worked out for the size before.
    void bind(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return records_.empty(); }
    // True when the list holds so much that it should be rendered now (a paint that never ends
    // would otherwise grow it without bound).
    bool full() const {
        return records_.size() >= (std::size_t(1) << 20) || points_.size() >= (std::size_t(1) << 24) ||
               text_.size() >= (std::size_t(1) << 24);
    }

    // Draws the records into s (of the bound size) and empties the list. Returns the box of the
    // pixels the list may have changed (empty when none).
    Box render(Surface& s);

private:
    // Cells: a column of rectangles one under the other, as a building's window cells are drawn
    // (see joinsColumn).
    enum class Kind : uint8_t { Fill, Rectangle, Ellipse, Polygon, Line, Text, Cells };
    // 32 bytes: a heavy paint records thousands, on the program's thread.
    struct Record {
        int x0, y0, x1, y1; // the call's coordinates; polygon: first point and count in x0, y0;
                            // text: offset and length in x1, y1; cells: the column's box
        uint32_t pen;       // fill and text: the colour
        uint32_t brush;     // text: the background colour
        uint32_t clip;      // index in clips_
        Kind kind;
        uint8_t flags;       // the bits below
        uint16_t cellHeight; // cells: the height of each

        Record(Kind kind, uint8_t flags, uint32_t clip, uint32_t pen, uint32_t brush, int x0, int y0, int x1, int y1)
            : x0(x0), y0(y0), x1(x1), y1(y1), pen(pen), brush(brush), clip(clip), kind(kind), flags(flags),
              cellHeight(0) {}
        Kind what() const { return kind; }
    };
    static_assert(sizeof(Record) == 32);
    static constexpr uint8_t penNull = 1, brushNull = 2, opaque = 4;
    static uint8_t nullFlags(const Pen& pen, const Brush& brush) {
        return uint8_t((pen.null ? penNull : 0) | (brush.null ? brushNull : 0));
    }
    // A record as a band sees it: culling reads these in a row and fetches a record only when
    // it is drawn. The top bit of id says that the record writes every pixel of its extent (the
    // box of every pixel it may write, inside its clip).
    struct BandEntry {
        uint32_t id;
        int16_t left, right; // the extent's columns
        uint32_t rows;       // the rows of the band the extent reaches, a bit each
    };
    static constexpr uint32_t coversBit = 1u << 31;
    // The next bit says that the record covers a part of its extent that coverOf works out; the
    // bits below are the record's index (a list holds at most 2^20 records when it is rendered).
    static constexpr uint32_t coversPartBit = 1u << 30, indexBits = coversPartBit - 1;
    // The records of a part of the list, sorted into bands: each part is sorted on one thread
    // while the others sort theirs.
    struct SortedPart {
        std::vector<std::vector<BandEntry>> bands;
        Box changed; // the box of the part's extents
    };
    // One per thread, each on cache lines of its own: the threads grow their lists at once.
    struct alignas(detail::cacheLine) Scratch {
        std::vector<uint32_t> covered; // per column, a bit per row of the band
        std::vector<uint32_t> kept;
    };

    // The index of clip in clips_; a DC's calls share its clip, so the last one is tried first.
    uint32_t clipIndex(const Clip& clip) {
        if (!clips_.empty() && std::memcmp(&clip, &lastClip_, sizeof clip) == 0) return uint32_t(clips_.size() - 1);
        return newClip(clip);
    }
    uint32_t newClip(const Clip& clip);
    void push(Kind kind, uint8_t flags, const Clip& clip, uint32_t pen, uint32_t brush, int x0, int y0, int x1,
              int y1) {
        push(kind, flags, clipIndex(clip), pen, brush, x0, y0, x1, y1);
    }
    // A rectangle with an outline and a brush, directly under the last record, a rectangle or a
    // column of them of the same columns, height, colours and clip, joins that record as a column
    // of cells. The cells do not overlap and nothing is drawn between them, so drawing the column
    // cell by cell gives the same pixels; it is sorted and culled once instead of cell by cell.
    bool joinsColumn(uint32_t clip, int left, int top, int right, int bottom, const Pen& pen,
                     const Brush& brush) const {
        OpenColumn column;
        if (pen.null || brush.null || !openColumn(column)) return false;
        const Record& last = records_.back();
        return last.clip == clip && last.pen == pen.color && last.brush == brush.color && column.left == left &&
               column.right == right && column.nextTop == top && int64_t(bottom) - top == column.height;
    }
    void push(Kind kind, uint8_t flags, uint32_t c, uint32_t pen, uint32_t brush, int x0, int y0, int x1, int y1) {
        records_.emplace_back(kind, flags, c, pen, brush, x0, y0, x1, y1);
        ++changes_;
        if (records_.size() == wakeAt_) [[unlikely]] wakeThreads();
        // The render threads have read these lines: asking for the ones a few records on, ready
        // to be written, hides the wait for them to come back from those cores.
        const uintptr_t end = reinterpret_cast<uintptr_t>(records_.data() + records_.size());
        detail::prefetchForWrite(reinterpret_cast<const void*>(end + 24 * sizeof(Record)));
    }
    // At wakeAt_ records: the render threads are woken ahead of the render.
    [[gnu::noinline]] void wakeThreads();

    // What the tasks of a render share: the list, the surface and the box of what it changes.
    struct Rendering {
        DrawList* list;
        Surface* surface;
        int parts;  // the list is sorted in this many parts, in its order
        Box changed; // once sorted, the box of every extent
    };
    // The box a record may write before its clip, and whether it writes every pixel of it; the
    // frequent kinds inline, the others out of line.
    bool writeBox(const Record& r, int64_t (&box)[4], bool& covers) const;
    bool writeBoxOfOtherKinds(const Record& r, int64_t (&box)[4]) const;
    Box coverOf(const Record& r) const;
    void sortPart(int part, int parts);
    void renderBand(int band, Surface& s, Scratch& scratch, const Box& changed);
    void draw(Surface& s, const Record& r, int top, int bottom) const;
    // Grows the scratch to one for every worker a render may use.
    void growScratch();

    int width_ = 0;
    int height_ = 0;
    int bandShift_ = 5;
    int bandRows_ = 32; // 1 << bandShift_
    int bandCount_ = 0;
    std::vector<Record> records_;
    std::vector<Clip> clips_; // the clips of the records (inside the surface), each once in a row
    Clip lastClip_;           // the last clip as it was passed
    std::vector<Point> points_;
    std::string text_;
    std::vector<SortedPart> parts_; // the sorted parts of a render, in the list's order
    std::vector<Scratch> scratch_;  // per thread
    // The threads take tens of microseconds to wake: when the list's last render was long
    // enough to be sorted on them, they are woken once this list is half as long.
    std::size_t wakeAt_ = SIZE_MAX;
    uint64_t changes_ = 0;
};

// The most threads rendering may use, the calling thread included.
constexpr int maxRenderThreads = 64;
// What the host allows, as the core tells it (the rasterizer knows no operating system): the
// threads rendering uses when no count is set, and the CPUs the process may use; threads poll
// for each other only while each has a CPU of its own. Until told, one thread and one CPU.
void setHostThreads(int threads, int cpus);
// The threads rendering uses, the calling thread included: count (up to maxRenderThreads), or the
// host's when 0 (the default). 1 draws on the calling thread only; so does a build without
// threads, whatever the count.
void setRenderThreads(int count);
int renderThreads();

} // namespace raster
