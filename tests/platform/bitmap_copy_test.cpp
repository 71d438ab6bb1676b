/*
 * Checks how decoded bitmaps are copied into caller-owned pixel buffers at 16 and 8 bits a pixel.
 * Each test writes a small DIB in memory, decodes it through Decode, copies it and compares the
 * buffer with worked-out values. The buffer description in braces runs data, pitch in bytes,
 * width, height, depth; the width and height after it are what the caller asks for.
 */
#include "platform/bitmap.h"
#include "tools/sampledata/dib_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

plat::DecodedBitmap Decode(const sampledata::Bytes& dib) {
    plat::DecodedBitmap bmp;
    std::string error;
    EXPECT_TRUE(plat::DecodeDib(dib.data(), dib.size(), bmp, error)) << error;
    return bmp;
}

// An odd pitch can put a row at an odd address, where reading through a uint16_t pointer would be
// undefined; memcpy needs no alignment.
uint16_t Pixel16(const std::vector<uint8_t>& buf, int pitch, int x, int y) {
    uint16_t v;
    std::memcpy(&v, buf.data() + y * pitch + 2 * x, 2);
    return v;
}

TEST(CopyBitmap, SixteenBitsTruncateToRgb565) {
    struct Case {
        uint32_t rgb;
        uint16_t want;
    };
    // Each channel drops its low bits: 0x123456 gives red 0x12 >> 3 = 2, green 0x34 >> 2 = 13 and
    // blue 0x56 >> 3 = 10, packed as 2 << 11 | 13 << 5 | 10 = 0x11AA.
    const Case cases[] = {
        {0xFFFFFF, 0xFFFF}, {0xFF00FF, 0xF81F}, {0x070307, 0x0000}, // below one step: nothing
        {0x080408, 0x0821}, {0xFF0000, 0xF800}, {0x00FC00, 0x07E0}, {0x123456, 0x11AA},
    };
    const int n = int(std::size(cases));
    std::vector<uint32_t> rgb;
    for (const Case& c : cases)
        rgb.push_back(c.rgb);
    plat::DecodedBitmap bmp = Decode(sampledata::WriteDib24(n, 1, rgb));
    // An odd pitch, wider than the row, with a sentinel after the pixels.
    const int pitch = 2 * n + 3;
    std::vector<uint8_t> buf(size_t(pitch) * 2, 0xAB);
    std::string error;
    ASSERT_TRUE(plat::CopyBitmapToBuffer(bmp, {buf.data(), pitch, n, 2, 16}, n, 1,
                                         static_cast<const plat::PaletteEntry*>(nullptr), error))
        << error;
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(Pixel16(buf, pitch, i, 0), cases[i].want) << i;
    for (int i = 2 * n; i < pitch; ++i)
        EXPECT_EQ(buf[i], 0xAB);
    for (int i = pitch; i < 2 * pitch; ++i)
        EXPECT_EQ(buf[i], 0xAB); // row 1 not asked for
}

TEST(CopyBitmap, IndexedPictureAtSixteenBitsGoesThroughItsColourTable) {
    sampledata::Picture8 pic(2, 2, 0);
    pic.Set(1, 0, 1), pic.Set(0, 1, 2), pic.Set(1, 1, 3); // index 3 lies past the table
    plat::DecodedBitmap bmp =
        Decode(sampledata::WriteDib8(pic, {{0, 0, 255, 0}, {255, 0, 255, 0}, {8, 252, 0, 0}}));
    std::vector<uint8_t> buf(8, 0);
    std::string error;
    ASSERT_TRUE(plat::CopyBitmapToBuffer(bmp, {buf.data(), 4, 2, 2, 16}, 2, 2,
                                         static_cast<const plat::PaletteEntry*>(nullptr), error));
    EXPECT_EQ(Pixel16(buf, 4, 0, 0), 0xF800); // red (the table is blue, green, red)
    EXPECT_EQ(Pixel16(buf, 4, 1, 0), 0xF81F);
    // Table entry 2 is blue 8, green 252: 252 >> 2 = 63 fills the green bits and 8 >> 3 = 1 sets
    // the lowest blue bit.
    EXPECT_EQ(Pixel16(buf, 4, 0, 1), 0x07E1);
    EXPECT_EQ(Pixel16(buf, 4, 1, 1), 0x0000);
}

TEST(CopyBitmap, EightBitsTakeTheNearestPaletteEntryFirstOfEquals) {
    plat::PaletteEntry pal[256];
    for (auto& e : pal)
        e = {0, 0, 0, 0};                               // all black: index 0 wins ties
    pal[1] = {10, 10, 10, 0}, pal[2] = {10, 10, 10, 0}; // equal entries: 1 wins
    pal[3] = {250, 0, 0, 0}, pal[200] = {255, 0, 255, 0}, pal[201] = {255, 0, 255, 0};
    pal[7] = {0, 0, 200, 0}, pal[9] = {0, 0, 210, 0};
    struct Case {
        uint32_t rgb;
        uint8_t want;
    };
    // 0xCD is 205, five away from both 200 and 210, so the lower index 7 wins; 0xCE is 206 and
    // closer to entry 9. Likewise grey 4 is nearer to 0 than to 10, and grey 6 is nearer to 10.
    const Case cases[] = {{0x0B0B0B, 1}, {0xC80000, 3}, {0xFF00FF, 200}, {0x0000CD, 7},
                          {0x0000CE, 9}, {0x000000, 0}, {0x040404, 0},   {0x060606, 1}};
    const int n = int(std::size(cases));
    std::vector<uint32_t> rgb;
    for (const Case& c : cases)
        rgb.push_back(c.rgb);
    plat::DecodedBitmap bmp = Decode(sampledata::WriteDib24(n, 1, rgb));
    std::vector<uint8_t> buf(n, 0xEE);
    std::string error;
    ASSERT_TRUE(plat::CopyBitmapToBuffer(bmp, {buf.data(), n, n, 1, 8}, n, 1, pal, error));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(buf[i], cases[i].want) << std::hex << cases[i].rgb;

    // An indexed picture whose table differs from the screen's palette.
    sampledata::Picture8 pic(3, 1, 0);
    // Index 0 is magenta in the picture's table, 1 a red of 240 and 2 a grey of 11; they match
    // screen entries 200, 3 and 1, so the indexes themselves must not be copied through.
    pic.Set(1, 0, 1), pic.Set(2, 0, 2);
    plat::DecodedBitmap ind =
        Decode(sampledata::WriteDib8(pic, {{255, 0, 255, 0}, {0, 0, 240, 0}, {11, 11, 11, 0}}));
    std::vector<uint8_t> out(3, 0xEE);
    ASSERT_TRUE(plat::CopyBitmapToBuffer(ind, {out.data(), 3, 3, 1, 8}, 3, 1, pal, error));
    EXPECT_EQ(out, (std::vector<uint8_t>{200, 3, 1}));
}

TEST(CopyBitmap, ClipsToPictureAndBufferAndRefusesBadBuffers) {
    sampledata::Picture8 pic(4, 4, 1);
    plat::DecodedBitmap bmp =
        Decode(sampledata::WriteDib8(pic, {{0, 0, 0, 0}, {255, 255, 255, 0}}));
    plat::PaletteEntry pal[256] = {};
    // White sits at entry 5 alone, so a 5 in the buffer marks a copied pixel and a 0 an untouched
    // one.
    pal[5] = {255, 255, 255, 0};
    std::vector<uint8_t> buf(6 * 6, 0);
    std::string error;
    // Asked for more than the picture holds: only its 4 x 4 arrive.
    ASSERT_TRUE(plat::CopyBitmapToBuffer(bmp, {buf.data(), 6, 6, 6, 8}, 100, 100, pal, error));
    int copied = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(buf[y * 6 + x], (x < 4 && y < 4) ? 5 : 0) << x << "," << y;
            copied += buf[y * 6 + x] == 5;
        }
    EXPECT_EQ(copied, 16);
    // A buffer smaller than the picture takes what fits.
    std::vector<uint8_t> small(2 * 2, 0);
    // The width asked for is the largest signed 32-bit value, so clipping has to come before
    // arithmetic that could overflow.
    ASSERT_TRUE(
        plat::CopyBitmapToBuffer(bmp, {small.data(), 2, 2, 2, 8}, 0x7FFFFFFF, 4, pal, error));
    EXPECT_EQ(small, (std::vector<uint8_t>{5, 5, 5, 5}));

    EXPECT_FALSE(plat::CopyBitmapToBuffer(bmp, {buf.data(), 6, 6, 6, 24}, 4, 4, pal, error));
    EXPECT_NE(error.find("depth 24"), std::string::npos);
    EXPECT_FALSE(plat::CopyBitmapToBuffer(bmp, {buf.data(), 6, 6, 6, 8}, 4, 4,
                                          static_cast<const plat::PaletteEntry*>(nullptr), error));
    EXPECT_NE(error.find("palette"), std::string::npos);
    // Three 16-bit pixels need 6 bytes a row, one more than the pitch of 5, so consecutive rows
    // would overlap.
    EXPECT_FALSE(plat::CopyBitmapToBuffer(bmp, {buf.data(), 5, 3, 6, 16}, 4, 4, pal, error));
    EXPECT_NE(error.find("pitch"), std::string::npos);
}

} // namespace
