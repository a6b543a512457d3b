// png_zlib.cpp: the replay tool's PNG files where there is no libpng (the Windows build): the
// zlib codec of pngcodec.cpp, with the file read and written whole.
#include <fstream>
#include <iterator>

#include "platform/core/hostfiles.h"
#include "tools/replay/png.h"
#include "tools/replay/pngcodec.h"

namespace replay {

bool writePng(const std::string& path, const raster::Surface& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    const std::string bytes = encodePng(picture);
    std::ofstream file(hostfiles::pathOf(path), std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

bool readPng(const std::string& path, raster::Surface& picture, std::string& error) {
    std::ifstream file(hostfiles::pathOf(path), std::ios::binary);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePng(bytes, picture, error);
}

} // namespace replay
