// Writers of device-independent bitmaps as resource modules store them (the
// info header, the colour table, the pixels) and of .bmp files around them.
#pragma once
#include "platform/bitmap.h"
#include "tools/sampledata/sampledata.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sampledata {

// An 8-bit picture being drawn: palette indexes, rows top to bottom.
struct Picture8 {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
    Picture8() = default;
    Picture8(int32_t w, int32_t h, uint8_t fill)
        : Width(w), Height(h), Pixels(size_t(w) * h, fill) {}
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    void Set(int32_t x, int32_t y, uint8_t v) {
        if (Inside(x, y)) Pixels[size_t(y) * Width + x] = v;
    }
    uint8_t Get(int32_t x, int32_t y) const { return Pixels[size_t(y) * Width + x]; }
};

// The layout of a DIB to write. Pixel values come from a function: the
// palette index at 1, 4 and 8 bits, the raw pixel word at 16 and 32 bits
// (shaped by the masks under BI_BITFIELDS, else 5-5-5 and X8R8G8B8), and
// 0xRRGGBB at 24 bits.
struct DibLayout {
    uint32_t HeaderSize = 40; // 40, 108 (V4) or 124 (V5)
    uint16_t BitCount = 8;
    uint32_t Compression = plat::BI_RGB; // BI_RLE8 needs 8 bits
    bool TopDown = false;
    std::vector<plat::RGBQuad> Colors;
    uint32_t Masks[3] = {0, 0, 0}; // red, green, blue for BI_BITFIELDS
};

Bytes WriteDib(const DibLayout& layout, int32_t width, int32_t height,
               const std::function<uint32_t(int32_t x, int32_t y)>& pixel);

// An 8-bit picture with its colour table, RLE8-compressed when `rle` is set.
Bytes WriteDib8(const Picture8& pic, const std::vector<plat::RGBQuad>& colors, bool rle = false);
// A 24-bit picture from 0xRRGGBB values, rows top to bottom.
Bytes WriteDib24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

// The RLE8 stream of a picture: runs, absolute runs, end of line, end of bitmap.
Bytes EncodeRle8(const Picture8& pic);

// A .bmp file: the 14-byte file header in front of a packed DIB.
Bytes BmpFile(const Bytes& dib);

} // namespace sampledata
