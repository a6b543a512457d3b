// drawlist.h: drawing recorded for later, as compact records with colours and clip resolved.
// Rendering a list culls every record whose pixels later records all overwrite, then draws the
// rest band by band (horizontal strips that stay in cache), the bands spread over a few threads.
// The pixels are the same as drawing each call at once, whatever the number of threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

namespace raster {

class DrawList {
public:
    // The calls of raster.h, recorded for a surface of width x height (32767 at most). Every
    // record of a list is for a surface of that size: render the list before the surface changes.
    void fillRect(const Clip& clip, int left, int top, int right, int bottom, uint32_t color);
    void rectangle(const Clip& clip, int left, int top, int right, int bottom, Pen pen, Brush brush);
    void ellipse(const Clip& clip, int left, int top, int right, int bottom, const Pen& pen, const Brush& brush);
    void polygon(const Clip& clip, const Point* points, int count, const Pen& pen, const Brush& brush);
    void line(const Clip& clip, int x0, int y0, int x1, int y1, Pen pen);
    void textOut(const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
                 uint32_t backgroundColor, bool opaque);

    // Makes an empty list record for a surface of this size.
    void bind(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return records_.empty(); }
    // True when the list holds so many records that it should be rendered now (a paint that never
    // ends would otherwise grow it without bound).
    bool full() const { return records_.size() >= (std::size_t(1) << 20); }

    // Draws the records into s (of the bound size) and empties the list. Returns the box of the
    // pixels the list may have changed (empty when none).
    Box render(Surface& s);

private:
    enum class Kind : uint8_t { Fill, Rectangle, Ellipse, Polygon, Line, Text };
    // 40 bytes: a paint records tens of thousands, each read again by every band it reaches.
    struct Record {
        Kind kind;
        uint8_t flags;      // the bits below
        uint32_t clip;      // index in clips_
        uint32_t pen;       // fill and text: the colour
        uint32_t brush;     // text: the background colour
        int x0, y0, x1, y1; // polygon: first point and count in x0, y0; text: offset and length in x1, y1
        int16_t left, top, right, bottom; // every pixel the call may write lies here (inside the clip)

        Record(Kind kind, uint8_t flags, uint32_t clip, uint32_t pen, uint32_t brush, int x0, int y0, int x1, int y1,
               const Box& e)
            : kind(kind), flags(flags), clip(clip), pen(pen), brush(brush), x0(x0), y0(y0), x1(x1), y1(y1),
              left(int16_t(e.left)), top(int16_t(e.top)), right(int16_t(e.right)), bottom(int16_t(e.bottom)) {}
    };
    static constexpr uint8_t penNull = 1, brushNull = 2, opaque = 4;
    static constexpr uint8_t coversExtent = 8; // every pixel of the extent is written
    // A record as a band sees it: culling reads these in a row and fetches a record only when
    // it is drawn. The top bit of id says that the record writes every pixel of its extent.
    struct BandEntry {
        uint32_t id;
        int16_t left, right; // the extent's columns
        uint32_t rows;       // the rows of the band the extent reaches, a bit each
    };
    static constexpr uint32_t coversBit = 1u << 31;
    // One per thread, each on cache lines of its own: the threads grow their lists at once.
    struct alignas(64) Scratch {
        std::vector<uint32_t> covered; // per column, a bit per row of the band
        std::vector<uint32_t> kept;
    };

    // The index of clip in clips_; a DC's calls share its clip, so the last one is tried first.
    uint32_t clipIndex(const Clip& clip) {
        if (!clips_.empty() && std::memcmp(&clip, &lastClip_, sizeof clip) == 0) return uint32_t(clips_.size() - 1);
        return newClip(clip);
    }
    uint32_t newClip(const Clip& clip);
    bool add(const Box& box, Kind kind, uint8_t flags, uint32_t clip, uint32_t pen, uint32_t brush, int x0, int y0,
             int x1, int y1);
    void renderBand(Surface& s, int band, Scratch& scratch) const;
    void draw(Surface& s, const Record& r, int top, int bottom) const;
    Box coverOf(const Record& r) const;

    int width_ = 0;
    int height_ = 0;
    int bandShift_ = 5;
    int bandRows_ = 32; // 1 << bandShift_
    std::vector<Record> records_, otherRecords_;
    std::vector<Clip> clips_; // the clips of the records (inside the surface), each once in a row
    Clip lastClip_;           // the last clip as it was passed
    std::vector<Point> points_;
    std::string text_;
    std::vector<std::vector<BandEntry>> bands_; // per band, the records that reach it in order
    std::vector<std::vector<BandEntry>> otherBands_;
    std::vector<Scratch> scratch_;             // per thread
    Box changed_;
};

// The number of threads rendering may use: 0 is one per core up to eight (the default), 1 draws
// on the calling thread only. A build without threads always draws on the calling thread.
void setRenderThreads(int count);
int renderThreads();

} // namespace raster
