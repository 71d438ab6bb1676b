/*
 * Decodes DIBs built in memory and compares them with pictures computed from simple formulas. The
 * parameterised test writes one picture in a range of depths, row orders and header sizes; the RLE
 * tests put hand-made code streams behind a normal header and table; the error tests damage a good
 * DIB and look for a phrase in the message. The file tests add a BMP file header. Byte offsets in
 * the later tests depend on the 40-byte header and table size that the helpers produce.
 */
#include "platform/bitmap.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/dib_writer.h"

#include <gtest/gtest.h>

#include <fstream>

using plat::RGBQuad;
using sampledata::Bytes;
using sampledata::DibLayout;

namespace {

constexpr int W = 5, H = 3; // an odd width, so that every depth pads its rows

// The casts wrap modulo 256: at i = 20 the second channel is 255 - 260 = -5, stored as 251. Since
// 7 is odd, i * 7 differs for all 256 indexes, so each entry is a distinct colour.
std::vector<RGBQuad> Table(int n) {
    std::vector<RGBQuad> t;
    for (int i = 0; i < n; ++i)
        t.push_back(RGBQuad{uint8_t(i * 7), uint8_t(255 - i * 13), uint8_t(i * 31), 0});
    return t;
}

// Within 5 x 3 no channel exceeds a byte, so none spills into its neighbour: Rgb(4, 2) is 200,
// 160, 42, or 0xC8A02A.
uint32_t Rgb(int x, int y) {
    return uint32_t((x * 50) << 16 | (y * 80) << 8 | (x * 10 + y));
}

struct Variant {
    const char* name;
    uint32_t headerSize;
    uint16_t bits;
    uint32_t compression;
    bool topDown;
    uint32_t masks[3];
};

// Every variant is written with its own layout and must decode to the same
// picture: indexes (x + 2y) mod colours, or the colours of Rgb() as the
// format can carry them.
class DibVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(DibVariant, DecodesToKnownPixels) {
    const Variant& v = GetParam();
    DibLayout l;
    l.HeaderSize = v.headerSize;
    l.BitCount = v.bits;
    l.Compression = v.compression;
    l.TopDown = v.topDown;
    std::copy(v.masks, v.masks + 3, l.Masks);
    const int colours = v.bits <= 8 ? (1 << v.bits) : 0;
    l.Colors = Table(colours);
    // Gives the raw value to store, packed as the variant's format wants it. Rgb(1, 1) is 50, 80,
    // 11: with bit fields 6 << 11 | 20 << 5 | 1 = 0x3281, as plain 16-bit 6 << 10 | 10 << 5 | 1 =
    // 0x1941.
    auto pixel = [&](int32_t x, int32_t y) -> uint32_t {
        if (colours) return uint32_t((x + 2 * y) % colours);
        uint32_t c = Rgb(x, y), r = c >> 16, g = (c >> 8) & 255, b = c & 255;
        switch (v.bits) {
        case 16:
            return v.compression == plat::BI_BITFIELDS ? ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                                                       : ((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        case 32:
            // Red in the low byte is the reverse of the plain 32-bit layout, so a decoder that
            // ignored the masks would swap red and blue.
            return v.compression == plat::BI_BITFIELDS ? (b << 16 | g << 8 | r) // red lowest
                                                       : c;
        default:
            return c;
        }
    };
    Bytes dib = sampledata::WriteDib(l, W, H, pixel);
    plat::DecodedBitmap bmp;
    std::string error;
    ASSERT_TRUE(plat::DecodeDib(dib.data(), dib.size(), bmp, error)) << error;
    EXPECT_EQ(bmp.Width, W);
    EXPECT_EQ(bmp.Height, H);
    EXPECT_EQ(bmp.Indexed, colours != 0);
    EXPECT_EQ(bmp.Colors.size(), size_t(colours));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            RGBQuad got = bmp.ColorAt(x, y);
            if (colours) {
                EXPECT_EQ(got, l.Colors[(x + 2 * y) % colours]) << x << "," << y;
                continue;
            }
            uint32_t c = Rgb(x, y);
            int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
            // 5- and 6-bit channels come back within one step of the source.
            int tol = v.bits == 16 ? 8 : 0;
            EXPECT_NEAR(got.Red, r, tol) << x << "," << y;
            EXPECT_NEAR(got.Green, g, tol) << x << "," << y;
            EXPECT_NEAR(got.Blue, b, tol) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    AllLayouts, DibVariant,
    ::testing::Values(
        Variant{"bits1", 40, 1, plat::BI_RGB, false, {}},
        Variant{"bits4", 40, 4, plat::BI_RGB, false, {}},
        Variant{"bits8", 40, 8, plat::BI_RGB, false, {}},
        Variant{"bits8TopDown", 40, 8, plat::BI_RGB, true, {}},
        Variant{"bits8V4", 108, 8, plat::BI_RGB, false, {}},
        Variant{"bits8V5", 124, 8, plat::BI_RGB, false, {}},
        Variant{"bits16", 40, 16, plat::BI_RGB, false, {}},
        Variant{"bits16Fields565", 40, 16, plat::BI_BITFIELDS, false, {0xF800, 0x07E0, 0x001F}},
        Variant{"bits24", 40, 24, plat::BI_RGB, false, {}},
        Variant{"bits24TopDown", 40, 24, plat::BI_RGB, true, {}},
        Variant{"bits32", 40, 32, plat::BI_RGB, false, {}},
        Variant{"bits32FieldsV5TopDown",
                124,
                32,
                plat::BI_BITFIELDS,
                true,
                {0x0000FF, 0x00FF00, 0xFF0000}},
        Variant{"bits32Fields", 40, 32, plat::BI_BITFIELDS, false, {0x0000FF, 0x00FF00, 0xFF0000}}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit RLE header with a 4 x 3 picture and a 4-colour table.
Bytes RleDib(const Bytes& stream) {
    DibLayout l;
    l.Compression = plat::BI_RLE8;
    l.Colors = Table(4);
    // The zeros are placeholders, cut off by the resize to a 40-byte header and four 4-byte table
    // entries.
    Bytes b = sampledata::WriteDib(l, 4, 3, [](int32_t, int32_t) { return 0u; });
    b.resize(40 + 16); // keep header and table, the stream replaces the pixels
    b.insert(b.end(), stream.begin(), stream.end());
    for (int i = 0; i < 4; ++i)
        b[20 + i] = uint8_t(stream.size() >> (8 * i)); // image size
    return b;
}

std::vector<int> Indexes(const plat::DecodedBitmap& bmp) {
    return std::vector<int>(bmp.Pixels.begin(), bmp.Pixels.end());
}

TEST(DibRle8, RunsDeltaEndOfLineAndAbsoluteRuns) {
    // Bottom row: a run of two 1s, then an absolute run 3 2 1 (odd, padded).
    // Delta (0, +1) to the middle row at x 3... then end of line, top row:
    // one 2 and end of bitmap. Pixels the stream skips stay index 0.
    const Bytes stream = {2, 1, 0, 3, 3, 2, 1, 0, // row 0 (bottom): 1 1 3 2 -> clipped to 4
                          0, 0,                   // end of line
                          0, 2, 3, 0,             // delta: x += 3
                          1, 2,                   // row 1 at x 3: 2
                          0, 0,                   // end of line
                          1, 2,                   // row 2 (top) at x 0: 2
                          0, 1};
    // The absolute run starts at x 2, so its 3 and 2 fill the row and its last value falls outside
    // the width of 4. The decoder must drop that value yet still consume it and the padding byte,
    // or the next code would be read out of step. The end of line returns x to 0, from where the
    // delta reaches x 3.
    Bytes dib = RleDib(stream);
    plat::DecodedBitmap bmp;
    std::string error;
    ASSERT_TRUE(plat::DecodeDib(dib.data(), dib.size(), bmp, error)) << error;
    // Rows top to bottom.
    EXPECT_EQ(Indexes(bmp), (std::vector<int>{2, 0, 0, 0, //
                                              0, 0, 0, 2, //
                                              1, 1, 3, 2}));
}

TEST(DibRle8, DeltaDownSkipsRowsAndEndsCleanlyWithoutEndMarker) {
    const Bytes stream = {0, 2, 1, 2, 4, 3}; // delta (+1, +2) to the top row, then four 3s
    Bytes dib = RleDib(stream);
    plat::DecodedBitmap bmp;
    std::string error;
    ASSERT_TRUE(plat::DecodeDib(dib.data(), dib.size(), bmp, error)) << error;
    // From x 1 the run of four has room for three; the fourth is dropped, not wrapped to another
    // row.
    EXPECT_EQ(Indexes(bmp), (std::vector<int>{0, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DibRle8, WriterRoundTrip) {
    // Each row opens with twelve equal values, then has runs of 17 + y broken by pixels holding x:
    // in row 0, x 15 ends a run of three and x 20 a run of four. The encoder thus meets long runs,
    // short runs and lone values.
    sampledata::Picture8 pic(37, 9, 0);
    for (int y = 0; y < pic.Height; ++y)
        for (int x = 0; x < pic.Width; ++x)
            pic.Set(x, y, uint8_t(x < 12 ? 253 : (x * 7 + y * 3) % 5 == 0 ? x : 17 + y));
    Bytes dib = sampledata::WriteDib8(pic, Table(256), true);
    plat::DecodedBitmap bmp;
    std::string error;
    ASSERT_TRUE(plat::DecodeDib(dib.data(), dib.size(), bmp, error)) << error;
    // Without this check an uncompressed DIB would pass the pixel comparison as well.
    EXPECT_EQ(bmp.Header.Compression, plat::BI_RLE8);
    EXPECT_EQ(bmp.Pixels, pic.Pixels);
}

// Makes 40 header bytes, 1024 of table and three rows of 5 pixels padded to 8, 1088 bytes in all,
// so that losing even the last byte leaves the pixels short.
Bytes Good8() {
    DibLayout l;
    l.Colors = Table(256);
    return sampledata::WriteDib(l, W, H, [](int32_t x, int32_t y) { return uint32_t(x + y); });
}

// Stores the lowest byte first, as DIB headers are laid out; the four bytes at the offset must
// already exist, since b is not grown.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

TEST(DibErrors, DamagedHeadersAndDataAreReported) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* expect;
    };
    // The offsets used are 0 for header size, 4 width, 8 height, 12 planes, 14 bit count and 16
    // compression. A negative height marks rows stored top-down.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "cut short"},
        {"header cut", [](Bytes& b) { b.resize(30); }, "cut short"},
        {"header size", [](Bytes& b) { Put32(b, 0, 41); }, "header size 41"},
        {"zero width", [](Bytes& b) { Put32(b, 4, 0); }, "bad picture size"},
        {"huge", [](Bytes& b) { Put32(b, 4, 30000), Put32(b, 8, 30000); }, "too large"},
        {"planes", [](Bytes& b) { b[12] = 2; }, "plane"},
        {"bit count", [](Bytes& b) { b[14] = 7; }, "bit count 7"},
        {"rle4", [](Bytes& b) { Put32(b, 16, plat::BI_RLE4); }, "compression 2"},
        {"rle8 at 24 bits", [](Bytes& b) { b[14] = 24, Put32(b, 16, plat::BI_RLE8); }, "RLE8"},
        {"rle8 top-down", [](Bytes& b) { Put32(b, 8, uint32_t(-H)), Put32(b, 16, plat::BI_RLE8); },
         "top-down"},
        {"fields at 8 bits", [](Bytes& b) { Put32(b, 16, plat::BI_BITFIELDS); }, "bit fields"},
        {"table past end", [](Bytes& b) { b.resize(40 + 100); }, "colour table"},
        {"pixels short", [](Bytes& b) { b.pop_back(); }, "pixel data needs"},
        {"rle run cut",
         [](Bytes& b) {
             // Drops the pixels so that the stream starts right after the table; it announces nine
             // literal values but brings two.
             b.resize(40 + 1024);
             Put32(b, 16, plat::BI_RLE8);
             b.insert(b.end(), {0, 9, 1, 2});
         },
         "absolute run"},
        {"rle code cut",
         [](Bytes& b) {
             b.resize(40 + 1024);
             Put32(b, 16, plat::BI_RLE8);
             // The run 2 1 is whole; the 0 after it lacks the second byte that gives it a meaning.
             b.insert(b.end(), {2, 1, 0});
         },
         "inside a code"},
    };
    for (const Case& c : cases) {
        Bytes b = Good8();
        c.damage(b);
        plat::DecodedBitmap bmp;
        std::string error;
        EXPECT_FALSE(plat::DecodeDib(b.data(), b.size(), bmp, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BmpFile, ReadsThroughTheFileHeaderOffset) {
    Bytes dib = Good8();
    Bytes file = sampledata::BmpFile(dib);
    // Move the pixels 6 bytes further and say so in the file header.
    file.insert(file.begin() + 14 + 40 + 1024, 6, 0xEE);
    // The pixel offset, at byte 10 of the file header, becomes 1084; a reader that assumed the
    // pixels follow the table would take the 0xEE filler as picture.
    Put32(file, 10, 14 + 40 + 1024 + 6);
    plat::DecodedBitmap fromFile, fromDib;
    std::string error;
    ASSERT_TRUE(plat::DecodeBmpFile(file.data(), file.size(), fromFile, error)) << error;
    ASSERT_TRUE(plat::DecodeDib(dib.data(), dib.size(), fromDib, error)) << error;
    EXPECT_EQ(fromFile.Pixels, fromDib.Pixels);
    EXPECT_EQ(fromFile.Colors, fromDib.Colors);

    file[0] = 'X';
    EXPECT_FALSE(plat::DecodeBmpFile(file.data(), file.size(), fromFile, error));
    EXPECT_NE(error.find("BM"), std::string::npos);
    // Offset 20 lies inside the 40-byte header that begins at 14. The signature is repaired as
    // well, or its check would fail first.
    Put32(file, 10, 20);
    file[0] = 'B';
    EXPECT_FALSE(plat::DecodeBmpFile(file.data(), file.size(), fromFile, error));
    EXPECT_NE(error.find("inside the headers"), std::string::npos);
}

TEST(BmpFile, LoadNamesTheFileAtFault) {
    testing_support::TempDir dir;
    std::string path = (dir.path() / "SystemPalette").string();
    plat::DecodedBitmap bmp;
    std::string error;
    EXPECT_FALSE(plat::LoadBmpFile(path, bmp, error));
    EXPECT_NE(error.find("SystemPalette"), std::string::npos) << error;

    Bytes file = sampledata::BmpFile(Good8());
    // 60 bytes hold the 14-byte file header, the 40-byte DIB header and just 6 bytes of the table.
    file.resize(60);
    // The stream is a temporary, closed and flushed at the end of this statement, before the file
    // is read back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 60);
    EXPECT_FALSE(plat::LoadBmpFile(path, bmp, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("colour table"), std::string::npos) << error;
}

} // namespace
