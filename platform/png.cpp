/*
 * Writes and reads whole PNG files through libpng's simplified png_image calls, with pixels as
 * packed RGB, three bytes each. Both functions report failure by returning false and filling
 * error.
 */
#include "platform/png.h"

#include <cstring>
#include <png.h>

namespace plat {

bool WritePng(const std::string& file, const uint8_t* rgb, int32_t width, int32_t height,
              std::string& error) {
    if (!rgb || width <= 0 || height <= 0) {
        error = "cannot write " + file + ": no picture";
        return false;
    }
    png_image image;
    // The simplified calls need a zeroed struct with its version set before first use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb, width * 3, nullptr)) {
        error = "cannot write " + file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& file, std::vector<uint8_t>& rgb, int32_t& width, int32_t& height,
             std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read " + file + ": " + image.message;
        return false;
    }
    // Set after the header is read, because that step fills in the file's own format;
    // PNG_IMAGE_SIZE and the final read both go by this one.
    image.format = PNG_FORMAT_RGB;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        error = "cannot read " + file + ": unusable size";
        png_image_free(&image);
        return false;
    }
    // At the largest size let through this is 16384 * 16384 * 3 = 805306368 bytes. rgb changes
    // even if the next step fails; width and height do not.
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = "cannot read " + file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    return true;
}

} // namespace plat
