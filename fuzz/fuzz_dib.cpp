// Bitmaps from outside, as resources (a DIB) and as .bmp files, decoded and
// copied into 8- and 16-bit buffers.
#include "fuzz/fuzz_target.h"
#include "platform/bitmap.h"
#include "tools/sampledata/dib_writer.h"
#include "tools/sampledata/graphics.h"

namespace {

// Copies one bitmap into a 48 by 40 target at both depths. The bitmap's own width and height are
// passed unchanged, so they may exceed the target, which the copy has to cope with.
void Copy(const plat::DecodedBitmap& bmp) {
    static plat::PaletteEntry pal[256];
    for (int i = 0; i < 256; ++i)
        pal[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
    // Sized for the 16-bit pass, 48 * 40 * 2 = 3840 bytes; the 8-bit pass, with rows of 48 bytes,
    // needs only the first 1920.
    std::vector<uint8_t> buf(48 * 40 * 2);
    std::string error;
    plat::CopyBitmapToBuffer(bmp, {buf.data(), 48, 48, 40, 8}, bmp.Width, bmp.Height, pal, error);
    plat::CopyBitmapToBuffer(bmp, {buf.data(), 96, 48, 40, 16}, bmp.Width, bmp.Height, pal, error);
}

} // namespace

// Both readers get the same bytes, and only a bitmap that one accepts is copied. Refused input is
// a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::DecodedBitmap bmp;
    std::string error;
    if (plat::DecodeDib(data, size, bmp, error)) Copy(bmp);
    if (plat::DecodeBmpFile(data, size, bmp, error)) Copy(bmp);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    using sampledata::DibLayout;
    sampledata::Picture8 pic(13, 6, sampledata::kKeyIndex);
    // Draws a wrapping diagonal: column 7 lands in row 1 with index 133. The largest index, 12 *
    // 19 = 228, still fits a byte.
    for (int x = 0; x < 13; ++x)
        pic.Set(x, x % 6, uint8_t(x * 19));
    const auto& pal = sampledata::GamePalette();
    std::vector<std::vector<uint8_t>> seeds = {
        sampledata::WriteDib8(pic, pal, false), sampledata::WriteDib8(pic, pal, true),
        sampledata::BmpFile(sampledata::WriteDib8(pic, pal, true)),
        sampledata::WriteDib24(3, 2, {0xFF00FF, 0, 0x123456, 0xFFFFFF, 1, 2})};
    auto pattern = [](int32_t x, int32_t y) { return uint32_t(x * 977 + y * 131); };
    for (uint16_t bits : {1, 4, 16, 32}) {
        DibLayout l;
        l.BitCount = bits;
        // Palette depths get a full colour table, 2 entries for 1 bit and 16 for 4 bits.
        if (bits <= 8) l.Colors.assign(size_t(1) << bits, plat::RGBQuad{1, 2, 3, 0});
        seeds.push_back(sampledata::WriteDib(l, 7, 3, pattern));
    }
    // Covers explicit channel masks (5-6-5) together with top-down rows.
    DibLayout fields;
    fields.HeaderSize = 124;
    fields.BitCount = 16;
    fields.Compression = plat::BI_BITFIELDS;
    fields.TopDown = true;
    fields.Masks[0] = 0xF800, fields.Masks[1] = 0x07E0, fields.Masks[2] = 0x001F;
    seeds.push_back(sampledata::WriteDib(fields, 5, 4, pattern));
    return seeds;
}
