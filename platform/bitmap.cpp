/*
 * Decodes DIB bytes into top-down pictures and copies pictures into 8- or 16-bit pixel buffers.
 * LoadBmpFile reads a file for DecodeBmpFile, which steps over the 14-byte file header; that and
 * DecodeDib both end in DecodeDibAt, where the header is checked and the rows are unpacked. Sizes
 * are tested before the memory they describe is read or allocated. A failure returns false with
 * the reason in error, and the output may by then be partly filled. CopyBitmapToBuffer clips a
 * picture and converts its colours, through a NearestColorMap when the buffer is 8-bit.
 */
#include "platform/bitmap.h"

#include "platform/files.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace plat {

namespace {

// Pictures larger than this are taken for damaged headers: an RLE stream of
// a few bytes could otherwise ask for gigabytes.
constexpr int64_t kMaxDimension = 32767;
// The side limit alone would still admit over a billion pixels. This one stops at 67,108,864,
// which is 192 MiB at three bytes a pixel.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// Surfaces hold 16-bit pixels in the machine's order; a locked buffer's
// pitch need not keep them aligned.
void Store16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

// A channel mask of a bit-field picture: where its bits are and how many.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        // An absent channel keeps max at 0, for which Take returns 0. Without this return the
        // shift would be 32, which is undefined for a 32-bit value.
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint8_t Take(uint32_t v) const {
        if (max == 0) return 0;
        // Scales the channel to 0..255, rounded to nearest: with mask 0x7C00 the value 16 of 31
        // gives (4080 + 15) / 31 = 132. A mask may be up to 32 bits wide, so the product needs 64
        // bits.
        uint64_t c = (v & mask) >> shift;
        return static_cast<uint8_t>((c * 255 + max / 2) / max);
    }
};

// Needs Width and Height set and Pixels already zeroed, because the stream may skip pixels and
// those keep index 0.
bool DecodeRle8(const uint8_t* src, size_t size, DecodedBitmap& out, std::string& error) {
    const int64_t w = out.Width, h = out.Height;
    int64_t x = 0, y = 0; // y counts rows from the bottom, as the stream does
    size_t at = 0;
    auto put = [&](uint8_t v) {
        // Pixels beyond the right edge are dropped, not wrapped to the next row, while x goes on
        // counting until a line end resets it. Stream row 0 lands in the last picture row: with h
        // = 10 that is row 9.
        if (x < w && y < h) out.Pixels[static_cast<size_t>((h - 1 - y) * w + x)] = v;
        ++x;
    };
    while (at < size && y < h) {
        if (size - at < 2) {
            error = "RLE8 data ends inside a code at byte " + std::to_string(at);
            return false;
        }
        uint8_t count = src[at], value = src[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (size - at < 2) {
                error = "RLE8 delta cut short at byte " + std::to_string(at);
                return false;
            }
            // Both distances are unsigned, so a delta moves only right and up. It may leave the
            // picture: put then discards the pixels, and the loop ends once y reaches h.
            x += src[at];
            y += src[at + 1];
            at += 2;
            break;
        default: { // absolute run, padded to a whole word
            size_t n = value, padded = n + (n & 1);
            if (size - at < n) {
                error = "RLE8 absolute run of " + std::to_string(n) + " bytes cut short at byte " +
                        std::to_string(at);
                return false;
            }
            for (size_t i = 0; i < n; ++i)
                put(src[at + i]);
            // A run of 5 takes 6 bytes, but the pad byte may be missing at the very end of the
            // data. The smaller value keeps at from passing size; otherwise size - at would wrap
            // and the length tests would fail to stop the reads.
            at += std::min(padded, size - at);
            break;
        }
        }
    }
    // Data that ends between two codes, without an end-of-bitmap code, is accepted, as is a stream
    // that runs past the top row.
    return true;
}

// Decodes the DIB at `data`; `pixelOffset` (from `data`) overrides the packed
// layout's place of the pixels when the file header gives one.
bool DecodeDibAt(const uint8_t* data, size_t size, int64_t pixelOffset, DecodedBitmap& out,
                 std::string& error) {
    out = DecodedBitmap{};
    DibHeader& hd = out.Header;
    if (!ReadDibHeader(data, size, hd, error)) return false;
    const uint32_t bits = hd.BitCount;
    // A negative height is legal and means top-down; INT32_MIN is refused because it has no
    // positive int32_t counterpart.
    if (hd.Width <= 0 || hd.Height == 0 || hd.Height == INT32_MIN) {
        error = "bad picture size " + std::to_string(hd.Width) + " x " + std::to_string(hd.Height);
        return false;
    }
    const bool topDown = hd.Height < 0;
    const int64_t w = hd.Width, h = topDown ? -int64_t(hd.Height) : hd.Height;
    if (w > kMaxDimension || h > kMaxDimension || w * h > kMaxPixels) {
        error = "picture size " + std::to_string(w) + " x " + std::to_string(h) + " is too large";
        return false;
    }
    if (hd.Planes != 1) {
        error = "bad plane count " + std::to_string(hd.Planes);
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported bit count " + std::to_string(bits);
        return false;
    }
    const uint32_t comp = hd.Compression;
    if (comp == BI_RLE8) {
        if (bits != 8) {
            error = "RLE8 compression needs 8 bits per pixel, not " + std::to_string(bits);
            return false;
        }
        // DecodeRle8 places rows from the bottom up only.
        if (topDown) {
            error = "a compressed picture cannot be top-down";
            return false;
        }
    } else if (comp == BI_BITFIELDS) {
        if (bits != 16 && bits != 32) {
            error = "bit fields need 16 or 32 bits per pixel, not " + std::to_string(bits);
            return false;
        }
    } else if (comp != BI_RGB) {
        // BI_RLE4 is refused here too.
        error = "unsupported compression " + std::to_string(comp);
        return false;
    }

    // Bit-field masks: inside the header from the 52-byte variant on, else
    // three words right after it.
    size_t tableAt = hd.Size;
    // Masks for uncompressed 16-bit pixels: five bits per channel, with the top bit ignored. The
    // 32-bit set in the next line ignores the top byte.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    if (comp == BI_BITFIELDS) {
        // One offset serves all variants: the masks follow a 40-byte header directly, and longer
        // headers hold them as fields at the same place.
        size_t maskAt = 40;
        if (hd.Size == 40) {
            if (size < 52) {
                error = "bit-field masks past the end of the data";
                return false;
            }
            // The colour table starts after the three mask words, 12 bytes further on.
            tableAt = 52;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLE32(data + maskAt + 4 * i);
    }

    uint64_t colors = hd.ClrUsed;
    if (bits <= 8) {
        uint64_t full = uint64_t(1) << bits;
        // Zero stands for a full table, 16 entries at 4 bits, and a larger count is cut to that.
        // Deeper pictures keep ClrUsed as it is, since a table they carry still has to be stepped
        // over to find packed pixels.
        if (colors == 0 || colors > full) colors = full;
    }
    // size is at least tableAt by now, so the subtraction cannot wrap. The test also bounds the
    // resize below by the data actually present.
    if (colors > (size - tableAt) / 4) {
        error = "colour table of " + std::to_string(colors) + " entries past the end of the data";
        return false;
    }
    out.Colors.resize(static_cast<size_t>(colors));
    for (size_t i = 0; i < out.Colors.size(); ++i) {
        const uint8_t* q = data + tableAt + 4 * i;
        out.Colors[i] = RGBQuad{q[0], q[1], q[2], q[3]};
    }

    // A negative pixelOffset selects the packed layout, where the pixels follow the colour table.
    int64_t start = pixelOffset >= 0 ? pixelOffset : int64_t(tableAt + 4 * colors);
    if (start > int64_t(size)) {
        error = "pixel data offset " + std::to_string(start) + " past the end of the data (" +
                std::to_string(size) + " bytes)";
        return false;
    }
    const uint8_t* px = data + start;
    const size_t avail = size - static_cast<size_t>(start);

    out.Width = static_cast<int32_t>(w);
    out.Height = static_cast<int32_t>(h);
    out.Indexed = bits <= 8;
    // Bytes per pixel in the decoded picture, not in the file.
    const size_t bpp = out.Indexed ? 1 : 3;
    out.Pixels.assign(static_cast<size_t>(w * h) * bpp, 0);

    if (comp == BI_RLE8) {
        size_t len = avail;
        // SizeImage can only shorten the stream; zero or a value beyond the data leaves all the
        // remaining bytes.
        if (hd.SizeImage != 0 && hd.SizeImage < len) len = hd.SizeImage;
        return DecodeRle8(px, len, out, error);
    }

    // Stored rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, so (240 + 31) / 32 = 8
    // words or 32 bytes, two of them padding. Checking stride * h once here is what lets the loop
    // below read without further tests.
    const int64_t stride = ((w * bits + 31) / 32) * 4;
    if (stride * h > int64_t(avail)) {
        error = "pixel data needs " + std::to_string(stride * h) + " bytes, only " +
                std::to_string(avail) + " present";
        return false;
    }
    const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    for (int64_t row = 0; row < h; ++row) {
        // In a bottom-up picture the top row is stored last, so row 0 reads stored row h - 1.
        const uint8_t* s = px + (topDown ? row : h - 1 - row) * stride;
        uint8_t* d = out.Pixels.data() + static_cast<size_t>(row * w) * bpp;
        for (int64_t x = 0; x < w; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 10 reads byte 1 shifted right by
                // 5.
                d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                // Even x takes the high half of the byte, odd x the low half.
                d[x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                break;
            case 8:
                d[x] = s[x];
                break;
            case 16: {
                uint32_t v = ReadLE16(s + 2 * x);
                d[3 * x] = cr.Take(v), d[3 * x + 1] = cg.Take(v), d[3 * x + 2] = cb.Take(v);
                break;
            }
            case 24:
                // The file stores blue, green, red; the picture keeps red first.
                d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
                break;
            case 32: {
                uint32_t v = ReadLE32(s + 4 * x);
                d[3 * x] = cr.Take(v), d[3 * x + 1] = cg.Take(v), d[3 * x + 2] = cb.Take(v);
                break;
            }
            }
        }
    }
    return true;
}

} // namespace

// The caller must keep x and y inside the picture; they are not checked.
RGBQuad DecodedBitmap::ColorAt(int32_t x, int32_t y) const {
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
    if (Indexed) {
        uint8_t i = Pixels[at];
        return i < Colors.size() ? Colors[i] : RGBQuad{};
    }
    const uint8_t* p = Pixels.data() + 3 * at;
    return RGBQuad{p[2], p[1], p[0], 0};
}

bool ReadDibHeader(const uint8_t* data, size_t size, DibHeader& hd, std::string& error) {
    if (data == nullptr || size < 4) {
        error = "info header cut short (" + std::to_string(size) + " bytes)";
        return false;
    }
    hd.Size = ReadLE32(data);
    if (hd.Size != 40 && hd.Size != 52 && hd.Size != 56 && hd.Size != 108 && hd.Size != 124) {
        error = "unsupported info header size " + std::to_string(hd.Size);
        return false;
    }
    // The shortest accepted header has 40 bytes, so past this test the fixed offsets below lie
    // within the data. They are the same in all the accepted variants.
    if (size < hd.Size) {
        error = "info header of " + std::to_string(hd.Size) + " bytes cut short (" +
                std::to_string(size) + " bytes)";
        return false;
    }
    hd.Width = static_cast<int32_t>(ReadLE32(data + 4));
    hd.Height = static_cast<int32_t>(ReadLE32(data + 8));
    hd.Planes = ReadLE16(data + 12);
    hd.BitCount = ReadLE16(data + 14);
    hd.Compression = ReadLE32(data + 16);
    hd.SizeImage = ReadLE32(data + 20);
    hd.XPelsPerMeter = static_cast<int32_t>(ReadLE32(data + 24));
    hd.YPelsPerMeter = static_cast<int32_t>(ReadLE32(data + 28));
    hd.ClrUsed = ReadLE32(data + 32);
    hd.ClrImportant = ReadLE32(data + 36);
    return true;
}

bool DecodeDib(const uint8_t* data, size_t size, DecodedBitmap& out, std::string& error) {
    return DecodeDibAt(data, size, -1, out, error);
}

bool DecodeBmpFile(const uint8_t* data, size_t size, DecodedBitmap& out, std::string& error) {
    if (data == nullptr || size < 14) {
        error = "file header cut short (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (data[0] != 'B' || data[1] != 'M') {
        error = "not a bitmap file (no BM signature)";
        return false;
    }
    // The offset counts from the start of the file, while DecodeDibAt counts from the DIB, hence
    // the 14 taken off: 54 becomes 40.
    uint32_t off = ReadLE32(data + 10);
    // An offset of 0 (seen from careless writers) means the packed layout.
    int64_t pixelOffset = off == 0 ? -1 : int64_t(off) - 14;
    if (off != 0 && off < 14 + 40) {
        error = "pixel data offset " + std::to_string(off) + " lies inside the headers";
        return false;
    }
    return DecodeDibAt(data + 14, size - 14, pixelOffset, out, error);
}

bool LoadBmpFile(const std::string& name, DecodedBitmap& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes, error)) return false;
    // Decoding reports into its own string so that the file name can be put in front; a read error
    // is passed on as ReadWholeFile gave it.
    std::string why;
    if (!DecodeBmpFile(bytes.data(), bytes.size(), out, why)) {
        error = name + ": " + why;
        return false;
    }
    return true;
}

// Takes a copy of 256 entries, which palette256 must supply. Remembered answers belong to that
// copy, so a changed palette needs a new map.
NearestColorMap::NearestColorMap(const PaletteEntry* palette256) {
    std::copy(palette256, palette256 + 256, palette_);
}

uint8_t NearestColorMap::Match(uint8_t r, uint8_t g, uint8_t b) {
    uint32_t key = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    int best = 0;
    int32_t bestDist = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        int32_t dr = int32_t(r) - palette_[i].Red, dg = int32_t(g) - palette_[i].Green,
                db = int32_t(b) - palette_[i].Blue;
        // At most 3 * 255 * 255 = 195,075, well within int32_t and below the starting bestDist, so
        // entry 0 is always accepted first.
        int32_t d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries.
        if (d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0) break;
        }
    }
    cache_.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}

bool CopyBitmapToBuffer(const DecodedBitmap& bmp, const PixelBuffer& dst, int32_t width,
                        int32_t height, NearestColorMap* map8, std::string& error) {
    if (dst.BitsPerPixel != 8 && dst.BitsPerPixel != 16) {
        error = "unsupported buffer depth " + std::to_string(dst.BitsPerPixel);
        return false;
    }
    const int64_t bytes = dst.BitsPerPixel / 8;
    // The pitch must cover a whole row, 200 bytes for 100 pixels at 16 bits; this also refuses a
    // negative pitch.
    if (dst.Pixels == nullptr || dst.Width < 0 || dst.Height < 0 ||
        int64_t(dst.Pitch) < int64_t(dst.Width) * bytes) {
        error = "bad pixel buffer (pitch " + std::to_string(dst.Pitch) + ", width " +
                std::to_string(dst.Width) + ")";
        return false;
    }
    if (dst.BitsPerPixel == 8 && map8 == nullptr) {
        error = "an 8-bit copy needs a palette";
        return false;
    }
    // A negative width or height becomes 0, and an empty copy counts as success.
    const int32_t w = std::max(0, std::min({width, bmp.Width, dst.Width}));
    const int32_t h = std::max(0, std::min({height, bmp.Height, dst.Height}));
    if (w == 0 || h == 0) return true;

    // Indexed pictures convert through their colour table once, not per pixel.
    uint8_t index8[256] = {};
    // All 256 entries are filled whatever the table's length, so any index byte in Pixels has a
    // conversion; those past the table convert as black.
    uint16_t index16[256] = {};
    if (bmp.Indexed) {
        for (int i = 0; i < 256; ++i) {
            RGBQuad c = i < int(bmp.Colors.size()) ? bmp.Colors[i] : RGBQuad{};
            if (dst.BitsPerPixel == 8)
                index8[i] = map8->Match(c.Red, c.Green, c.Blue);
            else
                index16[i] = RGBTo565(c.Red, c.Green, c.Blue);
        }
    }
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = dst.Pixels + int64_t(y) * dst.Pitch;
        if (bmp.Indexed) {
            // Source rows advance by the picture's full width, not the clipped w, or a clipped
            // copy would come out skewed.
            const uint8_t* s = bmp.Pixels.data() + size_t(y) * size_t(bmp.Width);
            if (dst.BitsPerPixel == 8) {
                for (int32_t x = 0; x < w; ++x)
                    row[x] = index8[s[x]];
            } else {
                for (int32_t x = 0; x < w; ++x)
                    Store16(row + 2 * x, index16[s[x]]);
            }
        } else {
            const uint8_t* s = bmp.Pixels.data() + 3 * size_t(y) * size_t(bmp.Width);
            if (dst.BitsPerPixel == 8) {
                for (int32_t x = 0; x < w; ++x)
                    row[x] = map8->Match(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
            } else {
                for (int32_t x = 0; x < w; ++x)
                    Store16(row + 2 * x, RGBTo565(s[3 * x], s[3 * x + 1], s[3 * x + 2]));
            }
        }
    }
    return true;
}

bool CopyBitmapToBuffer(const DecodedBitmap& bmp, const PixelBuffer& dst, int32_t width,
                        int32_t height, const PaletteEntry* palette256, std::string& error) {
    // Must come before the map is built, as its constructor reads 256 entries from the pointer.
    if (dst.BitsPerPixel == 8 && palette256 == nullptr) {
        error = "an 8-bit copy needs a palette";
        return false;
    }
    // The cast selects the NearestColorMap overload; a bare nullptr would fit both overloads
    // equally and not compile.
    if (dst.BitsPerPixel != 8)
        return CopyBitmapToBuffer(bmp, dst, width, height, static_cast<NearestColorMap*>(nullptr),
                                  error);
    NearestColorMap map(palette256);
    return CopyBitmapToBuffer(bmp, dst, width, height, &map, error);
}

} // namespace plat
