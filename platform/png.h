// PNG files of presented frames (RGB, 8 bits a channel), through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Writes width x height RGB pixels, rows top to bottom; false with `error`
// naming the file when it cannot be written.
bool WritePng(const std::string& file, const uint8_t* rgb, int32_t width, int32_t height,
              std::string& error);
// Reads a PNG file as RGB pixels; false with `error` naming the file.
bool ReadPng(const std::string& file, std::vector<uint8_t>& rgb, int32_t& width, int32_t& height,
             std::string& error);

} // namespace plat
