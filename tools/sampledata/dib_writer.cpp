/*
 * Serialises pictures as packed DIBs: header, masks and colour table, then padded rows or an RLE8
 * stream. WriteDib asks a callback for pixels with y counted from the top and settles the storage
 * order itself; WriteDib8 and WriteDib24 wrap it for ready-made arrays. In the compressed case the
 * stream is made before the header, which records its size. BmpFile puts a file header before a
 * finished DIB, reading the sizes it needs back out of the bytes.
 */
#include "tools/sampledata/dib_writer.h"

#include <algorithm>

namespace sampledata {

namespace {

// Counts the bytes between header and pixels, for the reserve in WriteDib. Masks add 12 bytes only
// after a 40-byte header; the longer headers hold them inside.
size_t TableAndMasks(const DibLayout& l) {
    size_t n = l.Colors.size() * 4;
    if (l.Compression == plat::BI_BITFIELDS && l.HeaderSize == 40) n += 12;
    return n;
}

void PutHeader(Bytes& b, const DibLayout& l, int32_t width, int32_t height, uint32_t imageSize) {
    PutU32(b, l.HeaderSize);
    PutI32(b, width);
    // A negative height is how a DIB says that its rows run from the top down.
    PutI32(b, l.TopDown ? -height : height);
    PutU16(b, 1);
    PutU16(b, l.BitCount);
    PutU32(b, l.Compression);
    PutU32(b, imageSize);
    PutI32(b, 2835);
    PutI32(b, 2835);
    PutU32(b, static_cast<uint32_t>(l.Colors.size()));
    PutU32(b, 0);
    // The sizes must come out exactly: 40 + 12 for masks + 4 + 4 + 48 = 108, and four more values
    // make 124.
    if (l.HeaderSize >= 108) {
        for (uint32_t m : l.Masks)
            PutU32(b, m);
        PutU32(b, 0);          // alpha mask
        PutU32(b, 0x73524742); // 'sRGB'
        for (int i = 0; i < 12; ++i)
            PutU32(b, 0); // endpoints and gamma
        if (l.HeaderSize >= 124)
            for (int i = 0; i < 4; ++i)
                PutU32(b, 0); // intent, profile, reserved
    } else if (l.Compression == plat::BI_BITFIELDS) {
        for (uint32_t m : l.Masks)
            PutU32(b, m);
    }
    for (const plat::RGBQuad& q : l.Colors) {
        PutU8(b, q.Blue);
        PutU8(b, q.Green);
        PutU8(b, q.Red);
        PutU8(b, q.Reserved);
    }
}

} // namespace

Bytes WriteDib(const DibLayout& l, int32_t width, int32_t height,
               const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, rounded up to 128, so 16
    // bytes with one spare.
    const size_t stride = ((size_t(width) * l.BitCount + 31) / 32) * 4;
    Bytes rows(stride * size_t(height), 0);
    for (int32_t row = 0; row < height; ++row) {
        // In the bottom-up order the first stored row is the picture's last.
        int32_t y = l.TopDown ? row : height - 1 - row;
        uint8_t* d = rows.data() + size_t(row) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            switch (l.BitCount) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 9 goes to byte 1, bit 6. The bits
                // are OR-ed in, which relies on the rows starting as zeros.
                d[x >> 3] |= uint8_t((v & 1) << (7 - (x & 7)));
                break;
            case 4:
                d[x >> 1] |= uint8_t((v & 15) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                d[x] = uint8_t(v);
                break;
            case 16:
                d[2 * x] = uint8_t(v), d[2 * x + 1] = uint8_t(v >> 8);
                break;
            case 24:
                // Low byte first, so 0xRRGGBB is stored as blue, green, red.
                d[3 * x] = uint8_t(v), d[3 * x + 1] = uint8_t(v >> 8),
                      d[3 * x + 2] = uint8_t(v >> 16);
                break;
            case 32:
                for (int k = 0; k < 4; ++k)
                    d[4 * x + k] = uint8_t(v >> (8 * k));
                break;
            }
        }
    }
    Bytes b;
    b.reserve(l.HeaderSize + TableAndMasks(l) + rows.size());
    PutHeader(b, l, width, height, static_cast<uint32_t>(rows.size()));
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

Bytes EncodeRle8(const Picture8& pic) {
    Bytes out;
    for (int32_t y = pic.Height - 1; y >= 0; --y) {
        const uint8_t* row = pic.Pixels.data() + size_t(y) * pic.Width;
        const int32_t w = pic.Width;
        int32_t x = 0;
        // Counts equal pixels from i on, staying within the row and within 255, the largest count
        // one byte holds.
        auto runAt = [&](int32_t i) {
            int32_t n = 1;
            while (i + n < w && n < 255 && row[i + n] == row[i])
                ++n;
            return n;
        };
        while (x < w) {
            int32_t run = runAt(x);
            if (run >= 2) {
                PutU8(out, uint8_t(run));
                PutU8(out, row[x]);
                x += run;
                continue;
            }
            // A literal stretch lasts until a run of three begins.
            int32_t end = x;
            // The pixel at x has a run of 1 here, so end moves at least one step and the outer
            // loop cannot stall. For 5 6 7 8 8 8 it stops at 3: the stream gets 0 3 5 6 7 0, then
            // 3 8.
            while (end < w && end - x < 255 && runAt(end) < 3)
                ++end;
            int32_t n = end - x;
            // After a zero byte, the counts 0, 1 and 2 mean end of line, end of bitmap and a jump,
            // so stretches this short go out as runs of one.
            if (n < 3) {
                for (int32_t i = 0; i < n; ++i) {
                    PutU8(out, 1);
                    PutU8(out, row[x + i]);
                }
            } else {
                PutU8(out, 0);
                PutU8(out, uint8_t(n));
                out.insert(out.end(), row + x, row + end);
                // A literal stretch must fill whole 16-bit words, hence the extra byte after an
                // odd count.
                if (n & 1) PutU8(out, 0);
            }
            x = end;
        }
        PutU8(out, 0);
        // Row 0 is stored last, so its end mark is the end of the bitmap.
        PutU8(out, y == 0 ? 1 : 0);
    }
    if (pic.Height == 0) {
        PutU8(out, 0);
        PutU8(out, 1);
    }
    return out;
}

Bytes WriteDib8(const Picture8& pic, const std::vector<plat::RGBQuad>& colors, bool rle) {
    DibLayout l;
    l.BitCount = 8;
    l.Colors = colors;
    if (!rle)
        return WriteDib(l, pic.Width, pic.Height,
                        [&](int32_t x, int32_t y) { return uint32_t(pic.Get(x, y)); });
    l.Compression = plat::BI_RLE8;
    Bytes stream = EncodeRle8(pic);
    Bytes b;
    PutHeader(b, l, pic.Width, pic.Height, static_cast<uint32_t>(stream.size()));
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

Bytes WriteDib24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
    DibLayout l;
    l.BitCount = 24;
    return WriteDib(l, width, height,
                    [&](int32_t x, int32_t y) { return rgb[size_t(y) * width + x]; });
}

Bytes BmpFile(const Bytes& dib) {
    // The pixels follow the info header, its masks and its colour table.
    uint32_t headerSize = dib.size() >= 4 ? dib[0] | (dib[1] << 8) | (dib[2] << 16) : 0;
    // Fields are read at their places in the info header: bit count at 14, compression at 16,
    // colours used at 32. A DIB too short for a field counts it as zero.
    uint32_t colors = dib.size() >= 36 ? dib[32] | (dib[33] << 8) | (dib[34] << 16) : 0;
    uint16_t bits = dib.size() >= 16 ? uint16_t(dib[14] | (dib[15] << 8)) : 0;
    uint32_t comp = dib.size() >= 20 ? dib[16] : 0;
    // A zero count at up to 8 bits stands for a full table, 256 colours at 8 bits.
    if (colors == 0 && bits <= 8) colors = 1u << bits;
    uint32_t masks = (comp == plat::BI_BITFIELDS && headerSize == 40) ? 12 : 0;
    Bytes b;
    PutU8(b, 'B');
    PutU8(b, 'M');
    PutU32(b, static_cast<uint32_t>(14 + dib.size()));
    PutU32(b, 0);
    // Offset of the pixels from the start of the file: 14 + 40 + 4 * 256 = 1078 for a plain 8-bit
    // picture with a full table.
    PutU32(b, 14 + headerSize + masks + 4 * colors);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

} // namespace sampledata
