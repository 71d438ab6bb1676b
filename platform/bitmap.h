// Device-independent bitmaps as resource modules and .bmp files store them,
// decoded into plain pictures, and the copy of a picture into a locked pixel
// buffer with the colour conversion of the display.
#pragma once
#include "platform/palette_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// One entry of a DIB colour table, in file order.
struct RGBQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
    friend bool operator==(const RGBQuad&, const RGBQuad&) = default;
};


constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

// The fields of a BITMAPINFOHEADER (the first 40 bytes of every variant).
struct DibHeader {
    uint32_t Size = 0;
    int32_t Width = 0;
    int32_t Height = 0; // negative for a top-down picture
    uint16_t Planes = 0;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

// A decoded picture. Rows run top to bottom whatever the file's order.
// Pictures of 1, 4 and 8 bits keep their palette indexes (one byte a pixel)
// with the colour table; deeper ones hold red, green, blue bytes per pixel.
struct DecodedBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    DibHeader Header;
    bool Indexed = false;
    std::vector<RGBQuad> Colors; // the colour table as stored (may be empty)
    std::vector<uint8_t> Pixels; // Width (indexed) or 3 * Width bytes per row

    // The colour of a pixel inside the picture; an index past the colour
    // table reads as black.
    RGBQuad ColorAt(int32_t x, int32_t y) const;
};

// Reads only the info header of a DIB (at least its first 40 bytes).
bool ReadDibHeader(const uint8_t* data, size_t size, DibHeader& out, std::string& error);

// Decodes a DIB that starts with its info header (BITMAPINFOHEADER, V4 or V5),
// as a bitmap resource stores it. `error` says what is wrong on failure.
bool DecodeDib(const uint8_t* data, size_t size, DecodedBitmap& out, std::string& error);

// Decodes a .bmp file image (a 14-byte file header, then the DIB). The
// pixels are found through the file header's offset.
bool DecodeBmpFile(const uint8_t* data, size_t size, DecodedBitmap& out, std::string& error);
// Reads and decodes a .bmp file; `error` names the file on failure.
bool LoadBmpFile(const std::string& name, DecodedBitmap& out, std::string& error);

// Finds the nearest entry of a 256-entry palette for a colour (smallest
// squared RGB distance, the first of equals) and remembers every answer.
class NearestColorMap {
  public:
    explicit NearestColorMap(const PaletteEntry* palette256);
    uint8_t Match(uint8_t r, uint8_t g, uint8_t b);

  private:
    PaletteEntry palette_[256];
    std::unordered_map<uint32_t, uint8_t> cache_;
};

// A locked surface's memory: 8 (palette indexes) or 16 (RGB565) bits a pixel.
struct PixelBuffer {
    uint8_t* Pixels = nullptr;
    int32_t Pitch = 0; // bytes from one row to the next
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
};

inline uint16_t RGBTo565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Copies the top-left Width x Height pixels of a picture to the top-left of a
// buffer, clipped to both. At 16 bits colours are truncated to RGB565; at 8
// bits each colour becomes the nearest entry of `palette256` (required then).
// False, with `error`, for a depth other than 8 or 16, a missing palette or a
// buffer whose pitch cannot hold its width.
bool CopyBitmapToBuffer(const DecodedBitmap& bmp, const PixelBuffer& dst, int32_t width,
                        int32_t height, const PaletteEntry* palette256, std::string& error);
// The same, with a caller's colour map so that its answers serve many pictures.
bool CopyBitmapToBuffer(const DecodedBitmap& bmp, const PixelBuffer& dst, int32_t width,
                        int32_t height, NearestColorMap* map8, std::string& error);

} // namespace plat
