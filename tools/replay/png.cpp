// png.cpp: PNG through libpng's simplified interface, which reports errors by return value
// (no longjmp reaches this code).
#include "tools/replay/png.h"

#include <png.h>

#include <vector>

namespace replay {

// Saves raster surfaces as PNG files and loads them back. writePng drops the top byte of each
// pixel and passes libpng tightly packed RGB rows, relying on pixels holding width times height
// entries. readPng asks for RGBA, whatever the file holds, and builds opaque pixels from the first
// three bytes. Both return false with a reason in error, and readPng changes picture only once
// decoding has succeeded.
bool writePng(const std::string& path, const raster::Surface& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    std::vector<png_byte> rgb(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        rgb[i * 3] = png_byte(p >> 16);
        rgb[i * 3 + 1] = png_byte(p >> 8);
        rgb[i * 3 + 2] = png_byte(p);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = image.message[0] != '\0' ? image.message : "cannot write the file";
        png_image_free(&image);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, raster::Surface& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size can be checked before memory is set aside for the pixels.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // A golden is a picture of a window; anything larger is not one.
    constexpr png_uint_32 limit = 1u << 14;
    // The limit is 16384 a side, which caps the RGBA buffer below at 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > limit || image.height > limit) {
        error = "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height);
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format: four
    // bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = 0xff000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) |
                            uint32_t(rgba[i * 4 + 2]);
    return true;
}

} // namespace replay
