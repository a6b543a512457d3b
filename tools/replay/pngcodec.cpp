// pngcodec.cpp: PNG encoding and decoding on zlib. The encoder follows libpng's writer step by
// step: the adaptive filter choice per row, deflate level 6 with the filtered strategy, the
// window narrowed for small pictures, IDAT chunks of its 8192-byte buffer.
#include "tools/replay/pngcodec.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace replay {
namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t idatSize = 8192; // libpng's compression buffer, one IDAT each time it fills

void putWord(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

uint32_t getWord(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void putChunk(std::string& out, const char* type, const unsigned char* data, std::size_t length) {
    putWord(out, uint32_t(length));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), length);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(length + 4));
    putWord(out, uint32_t(crc));
}

// The filter's cost as libpng counts it: each byte as a signed distance from zero.
std::size_t cost(const unsigned char* row, std::size_t length) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += row[i] < 128 ? row[i] : 256 - row[i];
    return sum;
}

int paeth(int a, int b, int c) {
    const int p = b - c;
    const int q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = (p + q) < 0 ? -(p + q) : p + q;
    return (pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c;
}

// What filter 0-4 predicts for a byte from the byte to its left (a), above (b) and above left (c).
int predict(int filter, int a, int b, int c) {
    switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: return paeth(a, b, c);
    default: return 0;
    }
}

// Filters row (above: the previous raw row, zeros for the first) with filter 0-4 into out, or,
// when back is true, reverses that in place (out == row); bpp bytes make one pixel.
void filterRow(int filter, const unsigned char* row, const unsigned char* above, std::size_t length,
               std::size_t bpp, unsigned char* out, bool back) {
    for (std::size_t i = 0; i < length; ++i) {
        // Reversing, the byte to the left is already the raw one.
        const int a = i >= bpp ? (back ? out[i - bpp] : row[i - bpp]) : 0;
        const int c = i >= bpp ? above[i - bpp] : 0;
        const int p = predict(filter, a, above[i], c);
        out[i] = (unsigned char)((back ? row[i] + p : row[i] - p) & 0xff);
    }
}

// zlib's window as libpng sizes it: the smallest that still holds the whole data, for data of
// at most 16 KiB; the stream header then names that window.
int windowBitsFor(std::size_t dataSize) {
    int bits = 15;
    if (dataSize <= 16384) {
        unsigned half = 1u << (bits - 1);
        while (dataSize + 262 <= half) {
            half >>= 1;
            --bits;
        }
    }
    return bits; // never below 9: the 262 bytes zlib adds outgrow a window of 256
}

void optimizeHeader(unsigned char* data, std::size_t dataSize) {
    if (dataSize > 16384) return;
    unsigned cmf = data[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70) return;
    unsigned info = cmf >> 4;
    unsigned half = 1u << (info + 7);
    if (dataSize > half) return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && dataSize <= half);
    cmf = (cmf & 0x0f) | (info << 4);
    data[0] = (unsigned char)cmf;
    unsigned flags = data[1] & 0xe0;
    flags += 0x1f - ((cmf << 8) + flags) % 0x1f;
    data[1] = (unsigned char)flags;
}

} // namespace

std::string encodePng(const raster::Surface& picture) {
    const auto width = std::size_t(picture.width);
    const auto height = std::size_t(picture.height);
    const std::size_t rowBytes = width * 3;
    // Each row with its filter byte, as libpng hands it to zlib.
    std::vector<unsigned char> filtered;
    filtered.reserve((rowBytes + 1) * height);
    std::vector<unsigned char> raw(rowBytes), above(rowBytes, 0), trial(rowBytes), best(rowBytes);
    // libpng leaves out the filters that need a row above for a picture one row high, and those
    // that need a pixel to the left for one a pixel wide.
    bool allowed[5] = {true, true, true, true, true};
    if (height == 1) allowed[2] = allowed[3] = allowed[4] = false;
    if (width == 1) allowed[1] = allowed[3] = allowed[4] = false;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const uint32_t p = picture.pixels[y * width + x];
            raw[x * 3] = (unsigned char)(p >> 16);
            raw[x * 3 + 1] = (unsigned char)(p >> 8);
            raw[x * 3 + 2] = (unsigned char)p;
        }
        int chosen = 0;
        std::size_t least = 0;
        for (int filter = 0; filter <= 4; ++filter) {
            if (!allowed[filter]) continue;
            filterRow(filter, raw.data(), above.data(), rowBytes, 3, trial.data(), false);
            const std::size_t sum = cost(trial.data(), rowBytes);
            // The first filter tried sets the mark; a later one must do strictly better.
            if (filter == 0 || sum < least) {
                least = sum;
                chosen = filter;
                best.swap(trial);
            }
        }
        filtered.push_back((unsigned char)chosen);
        filtered.insert(filtered.end(), best.begin(), best.end());
        above.swap(raw);
    }

    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBitsFor(filtered.size()), 8, Z_FILTERED);
    std::vector<unsigned char> stream(deflateBound(&z, uLong(filtered.size())));
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    z.next_out = stream.data();
    z.avail_out = uInt(stream.size());
    deflate(&z, Z_FINISH);
    stream.resize(z.total_out);
    deflateEnd(&z);
    optimizeHeader(stream.data(), filtered.size());

    std::string out(reinterpret_cast<const char*>(signature), sizeof signature);
    unsigned char header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = (unsigned char)(uint32_t(picture.width) >> (24 - 8 * i));
        header[4 + i] = (unsigned char)(uint32_t(picture.height) >> (24 - 8 * i));
    }
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    putChunk(out, "IHDR", header, sizeof header);
    const unsigned char perceptual = 0;
    putChunk(out, "sRGB", &perceptual, 1);
    for (std::size_t at = 0; at < stream.size(); at += idatSize) {
        const std::size_t n = stream.size() - at < idatSize ? stream.size() - at : idatSize;
        putChunk(out, "IDAT", stream.data() + at, n);
    }
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

bool decodePng(const std::string& bytes, raster::Surface& picture, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(data, signature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::string stream;
    bool haveHeader = false, ended = false;
    for (std::size_t at = 8; !ended;) {
        if (bytes.size() - at < 12) {
            error = "the file ends inside a chunk";
            return false;
        }
        const uint32_t length = getWord(data + at);
        if (length > bytes.size() - at - 12) {
            error = "the file ends inside a chunk";
            return false;
        }
        const std::string type(bytes, at + 4, 4);
        const unsigned char* body = data + at + 8;
        if (crc32(crc32(0, data + at + 4, 4), body, length) != getWord(body + length)) {
            error = "a " + type + " chunk is damaged";
            return false;
        }
        if (type == "IHDR" && length == 13) {
            width = getWord(body);
            height = getWord(body + 4);
            const int depth = body[8], color = body[9];
            static const int channelsOf[7] = {1, 0, 3, 0, 2, 0, 4};
            channels = color <= 6 ? channelsOf[color] : 0;
            if (depth != 8 || channels == 0 || body[10] != 0 || body[11] != 0 || body[12] != 0) {
                error = "only 8-bit, non-interlaced grey or RGB pictures are read";
                return false;
            }
            haveHeader = true;
        } else if (type == "IDAT") {
            stream.append(reinterpret_cast<const char*>(body), length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + std::size_t(length);
    }
    // A golden is a picture of a window; anything larger is not one.
    constexpr uint32_t limit = 1u << 14;
    if (!haveHeader || width == 0 || height == 0 || width > limit || height > limit) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
    std::vector<unsigned char> rows((rowBytes + 1) * height);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())) != Z_OK ||
        size != rows.size()) {
        error = "the picture data is damaged";
        return false;
    }
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.assign(std::size_t(width) * height, 0);
    std::vector<unsigned char> zeros(rowBytes, 0);
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = rows.data() + y * (rowBytes + 1) + 1;
        const unsigned char* above = y > 0 ? row - rowBytes - 1 : zeros.data();
        if (row[-1] > 4) {
            error = "a row has an unknown filter";
            return false;
        }
        filterRow(row[-1], row, above, rowBytes, std::size_t(channels), row, true);
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * std::size_t(channels);
            const bool grey = channels <= 2;
            const uint32_t r = p[0], g = grey ? p[0] : p[1], b = grey ? p[0] : p[2];
            picture.pixels[y * width + x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    return true;
}

} // namespace replay
