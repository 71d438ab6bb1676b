// Keyed blits against a pixel-by-pixel reference: runs of every length cut by
// every edge, cells of a wide sheet, stretches, key ranges, and runs that must
// follow changed pixels and keys.
#include "tests/platform/headless_display_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using namespace plat;

// The columns of the run index's tiles, which cut runs need to meet.
constexpr int32_t kT = PixelStore::kRunTile;

class KeyedBlitTest : public HeadlessDisplayTest {
  protected:
    uint32_t Key() const { return GetParam() == 8 ? 0xE3 : 0xF81F; }
    uint32_t Mask() const { return GetParam() == 8 ? 0xFF : 0xFFFF; }

    SurfacePtr Make(int32_t w, int32_t h) { return Plain(w, h); }

    // A destination smaller than the screen, clipped to its own edges.
    SurfacePtr Clipped(int32_t w, int32_t h) {
        SurfacePtr s = Make(w, h);
        ClipperPtr clipper;
        EXPECT_EQ(dd->CreateClipper(0, clipper), DD_OK);
        EXPECT_EQ(clipper->SetHWnd(0, 1), DD_OK);
        EXPECT_EQ(s->SetClipper(clipper), DD_OK);
        return s;
    }

    static void Fill(Surface& s, const std::function<uint32_t(int32_t, int32_t)>& f) {
        SurfaceLock lock;
        ASSERT_EQ(s.Lock(lock, DDLOCK_WAIT), DD_OK);
        for (int32_t y = 0; y < s.Height(); ++y) {
            uint8_t* row = static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch;
            for (int32_t x = 0; x < s.Width(); ++x) {
                const uint32_t v = f(x, y);
                if (s.Bpp() == 8) {
                    row[x] = static_cast<uint8_t>(v);
                } else {
                    const uint16_t w = static_cast<uint16_t>(v);
                    std::memcpy(row + x * 2, &w, 2);
                }
            }
        }
        ASSERT_EQ(s.Unlock(), DD_OK);
    }

    static std::vector<uint32_t> Snapshot(const Surface& s) {
        const PixelStore& p = s.Pixels();
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < p.Height; ++y) {
            const uint8_t* row = p.Bytes.data() + static_cast<size_t>(y) * p.Pitch;
            for (int32_t x = 0; x < p.Width; ++x) {
                uint16_t w = row[x];
                if (p.Bpp == 16) std::memcpy(&w, row + x * 2, 2);
                v.push_back(w);
            }
        }
        return v;
    }

    static void Background(Surface& dst) {
        Fill(dst, [](int32_t x, int32_t y) { return 0x40u + ((x * 7 + y * 3) & 0x1F); });
    }

    // What the keyed blit must leave: every source pixel outside the key
    // range, nearest neighbour when stretched, inside the destination's edges.
    static std::vector<uint32_t> Reference(const Surface& dst, const Surface& src, const TRect& d,
                                           const TRect& s, ColorKey key) {
        std::vector<uint32_t> out = Snapshot(dst);
        const std::vector<uint32_t> from = Snapshot(src);
        const int32_t dw = dst.Width(), dh = dst.Height(), sw = src.Width();
        for (int32_t y = std::max(d.Top, 0); y < std::min(d.Bottom, dh); ++y)
            for (int32_t x = std::max(d.Left, 0); x < std::min(d.Right, dw); ++x) {
                const int64_t sx = s.Left + int64_t(x - d.Left) * s.Width() / d.Width();
                const int64_t sy = s.Top + int64_t(y - d.Top) * s.Height() / d.Height();
                const uint32_t v = from[sy * sw + sx];
                if (v >= key.LowValue && v <= key.HighValue) continue;
                out[static_cast<size_t>(y) * dw + x] = v;
            }
        return out;
    }

    // Blits onto a fresh background and compares the whole destination, so a
    // move that spills past a run shows as well as a missing pixel.
    void Check(Surface& dst, Surface& src, const TRect& d, const TRect& s, ColorKey key,
               const std::string& what) {
        Background(dst);
        const auto expected = Reference(dst, src, d, s, key);
        ASSERT_EQ(dst.Blt(&d, &src, &s, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK) << what;
        const auto got = Snapshot(dst);
        if (got == expected) return;
        size_t i = 0;
        while (got[i] == expected[i])
            ++i;
        ADD_FAILURE() << what << ": first difference at (" << i % dst.Width() << ", "
                      << i / dst.Width() << "): " << got[i] << " instead of " << expected[i];
    }

    static std::string Describe(const TRect& d, const TRect& s) {
        std::ostringstream o;
        o << "src (" << s.Left << "," << s.Top << ")-(" << s.Right << "," << s.Bottom << ") dst ("
          << d.Left << "," << d.Top << ")-(" << d.Right << "," << d.Bottom << ")";
        return o.str();
    }

    // A sheet wide enough for several index tiles, whose rows hold: nothing
    // opaque, everything opaque, single pixels, runs of every length from 1 to
    // 150 (past 256 bytes at 16 bits), runs that end and start on the tile
    // columns, and noise with a fifth of it transparent.
    SurfacePtr Sheet() {
        constexpr int32_t kW = 300, kH = 12;
        SurfacePtr s = Make(kW, kH);
        const uint32_t key = Key(), mask = Mask();
        std::mt19937 rng(11);
        std::vector<uint32_t> px(kW * kH, key);
        auto opaque = [&](int32_t x, int32_t y) {
            uint32_t v = (rng() & mask) | 1;
            px[y * kW + x] = v == key ? 1 : v;
        };
        for (int32_t x = 0; x < kW; ++x)
            opaque(x, 1);
        for (int32_t x = 0; x < kW; x += 2)
            opaque(x, 2);
        for (int32_t x = 1, len = 1; x < kW; x += len + 1 + len % 3, ++len)
            for (int32_t i = x; i < std::min(kW, x + len); ++i)
                opaque(i, 3);
        for (int32_t x = 0, len = 150; x < kW; x += len + 2, len = len / 2 + 1)
            for (int32_t i = x; i < std::min(kW, x + len); ++i)
                opaque(i, 4);
        for (int32_t x = 0; x < kW; ++x) {
            // Gaps either side of each tile column, runs of exactly one tile,
            // and runs across the tile columns.
            if (x % kT < kT - 1 && x % kT > 0) opaque(x, 5);
            if ((x / kT) % 2) opaque(x, 6);
            if (x % (2 * kT) >= 2 * kT - 4 || x % (2 * kT) < 3) opaque(x, 7);
        }
        for (int32_t y = 8; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (rng() % 5) opaque(x, y);
        Fill(*s, [&](int32_t x, int32_t y) { return px[y * kW + x]; });
        const ColorKey ck{key, key};
        EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
        return s;
    }

};

TEST_P(KeyedBlitTest, RunsCutByEveryEdgeMatchTheReference) {
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(320, 30);
    const ColorKey key{Key(), Key()};
    const TRect whole{0, 0, 300, 12};
    const struct {
        TRect dst, src;
    } cases[] = {
        {{5, 4, 305, 16}, whole},                      // all of it, unclipped
        {{0, 0, 300, 12}, whole},                      // at the origin
        {{-37, 2, 263, 14}, whole},                    // cut on the left
        {{61, 3, 361, 15}, whole},                     // cut on the right
        {{-1, -5, 299, 7}, whole},                     // cut at the top and on the left
        {{20, 24, 320, 36}, whole},                    // cut at the bottom, flush right
        {{-2 * kT, -1, 300 - 2 * kT, 11}, whole},      // cut on a tile column
        {{-kT - 1, 0, 299 - kT, 12}, whole},           // cut one past a tile column
        {{10, 10, 11, 22}, {0, 0, 1, 12}},             // one column
        {{10, 10, 11, 22}, {299, 0, 300, 12}},         // the last column
        {{0, 0, 300, 1}, {0, 3, 300, 4}},              // one row
        {{3, 3, 3 + kT, 15}, {kT, 0, 2 * kT, 12}},     // one tile
        {{3, 3, 4 + kT, 15}, {kT - 1, 0, 2 * kT, 12}}, // from one before a tile column
        {{3, 3, 2 + kT, 15}, {kT + 1, 0, 2 * kT, 12}}, // from one after it
        {{100, 5, 117, 17}, {250, 0, 267, 12}},        // a cell far right on the sheet
        {{-5, 0, 12, 12}, {250, 0, 267, 12}},          // the same cell cut on the left
        {{310, 0, 327, 12}, {250, 0, 267, 12}},        // and on the right
        {{0, 0, 150, 6}, {150, 3, 300, 9}},            // the right half of the long runs
        {{-300, 0, 0, 12}, whole},                     // wholly outside
    };
    for (const auto& c : cases)
        Check(*dst, *sheet, c.dst, c.src, key, Describe(c.dst, c.src));
}

TEST_P(KeyedBlitTest, ASweepOfCellsAndPositionsMatchesTheReference) {
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(160, 20);
    const ColorKey key{Key(), Key()};
    std::mt19937 rng(5);
    for (int i = 0; i < 400; ++i) {
        const int32_t l = rng() % 300, r = l + 1 + rng() % (300 - l);
        const int32_t t = rng() % 12, b = t + 1 + rng() % (12 - t);
        const int32_t x = int32_t(rng() % 220) - 40, y = int32_t(rng() % 40) - 12;
        const TRect s{l, t, r, b}, d{x, y, x + (r - l), y + (b - t)};
        Check(*dst, *sheet, d, s, key, Describe(d, s));
        if (HasFailure()) return;
    }
}

TEST_P(KeyedBlitTest, StretchedCellsOfTheSheetMatchTheReference) {
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(320, 30);
    const ColorKey key{Key(), Key()};
    const struct {
        TRect dst, src;
    } cases[] = {
        {{0, 0, 320, 30}, {0, 0, 300, 12}},     // grown
        {{-20, -4, 60, 20}, {240, 2, 280, 10}}, // a cell doubled and cut
        {{5, 5, 25, 11}, {100, 0, 160, 12}},    // a cell shrunk
    };
    for (const auto& c : cases)
        Check(*dst, *sheet, c.dst, c.src, key, Describe(c.dst, c.src));
}

TEST_P(KeyedBlitTest, AKeyRangeMakesEveryValueInsideItTransparent) {
    const uint32_t lo = Key() - 2, hi = Key() + 2;
    SurfacePtr sprite = Make(40, 3);
    // Every value from two below the range to two above it, in short runs.
    Fill(*sprite, [&](int32_t x, int32_t y) { return lo - 2 + (x + y) % 9; });
    const ColorKey range{lo, hi};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &range), DD_OK);
    SurfacePtr dst = Clipped(64, 8);
    Check(*dst, *sprite, TRect{3, 2, 43, 5}, TRect{0, 0, 40, 3}, range, "range");
    Check(*dst, *sprite, TRect{-1, 2, 15, 5}, TRect{20, 0, 36, 3}, range, "range, cut");
    // Nothing of the sprite is opaque under the widest range.
    const ColorKey all{0, Mask()};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &all), DD_OK);
    Background(*dst);
    const auto before = Snapshot(*dst);
    TRect at{3, 2, 43, 5};
    ASSERT_EQ(dst->Blt(&at, sprite.get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Snapshot(*dst), before);
}

TEST_P(KeyedBlitTest, RunsFollowANewKeyAndNewPixelsAfterABlit) {
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(320, 30);
    const TRect d{-10, 3, 290, 15}, s{0, 0, 300, 12};
    const TRect cellD{40, 2, 73, 14}, cellS{31, 0, 64, 12};
    Check(*dst, *sheet, d, s, ColorKey{Key(), Key()}, "before");

    // A new key: the old key colour now shows and the new one is cut out.
    const std::vector<uint32_t> px = Snapshot(*sheet);
    const ColorKey other{px[1 * 300 + 5], px[1 * 300 + 5]};
    ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &other), DD_OK);
    Check(*dst, *sheet, d, s, other, "new key");
    Check(*dst, *sheet, cellD, cellS, other, "new key, one cell");

    // New pixels written through a lock.
    Fill(*sheet, [&](int32_t x, int32_t y) { return (x / 3 + y) % 4 ? other.LowValue : 2u + x; });
    Check(*dst, *sheet, d, s, other, "new pixels");
    Check(*dst, *sheet, cellD, cellS, other, "new pixels, one cell");

    // New pixels that arrive by a blit onto the sheet.
    SurfacePtr patch = Make(50, 4);
    Fill(*patch, [](int32_t x, int32_t) { return 3u + x; });
    TRect into{20, 4, 70, 8};
    ASSERT_EQ(sheet->Blt(&into, patch.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Check(*dst, *sheet, d, s, other, "blitted pixels");
    Check(*dst, *sheet, cellD, cellS, other, "blitted pixels, one cell");
}

TEST_P(KeyedBlitTest, RunsOfRowsWrittenSinceTheLastBlitAreRebuiltInTheirPlace) {
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(320, 30);
    const TRect d{-10, 3, 290, 15}, s{0, 0, 300, 12};
    const TRect cellD{40, 2, 73, 14}, cellS{31, 0, 64, 12};
    // Rectangles of rows at the top, the bottom and between, written through
    // a lock of the rectangle and by blits onto the sheet, which leave their
    // rows with more runs or fewer than before, or none. The first blit after
    // a write compares the written rows with the key, the next one rebuilds
    // their runs; both must match the reference, with one key value and with
    // a range.
    std::mt19937 rng(9);
    SurfacePtr patch = Make(300, 12);
    auto rounds = [&](ColorKey key) {
        ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        Check(*dst, *sheet, d, s, key, "before");
        for (int round = 0; round < 30; ++round) {
            const int32_t top = round % 5 == 0 ? 0 : static_cast<int32_t>(rng() % 12);
            const int32_t bottom =
                round % 5 == 1 ? 12 : top + 1 + static_cast<int32_t>(rng() % (12 - top));
            const int32_t left = static_cast<int32_t>(rng() % 250);
            const int32_t right = left + 1 + static_cast<int32_t>(rng() % (300 - left));
            const TRect area{left, top, right, bottom};
            const uint32_t density = rng() % 4; // 0: all key ... 3: mostly opaque
            auto pixel = [&] {
                const uint32_t v = (rng() & Mask()) | 1;
                return rng() % 4 < density && v != Key() ? v : Key();
            };
            if (round % 2) {
                SurfaceLock lock;
                ASSERT_EQ(sheet->Lock(&area, lock, DDLOCK_WAIT), DD_OK);
                for (int32_t y = 0; y < bottom - top; ++y)
                    for (int32_t x = 0; x < right - left; ++x) {
                        uint8_t* at = static_cast<uint8_t*>(lock.Bits) +
                                      static_cast<size_t>(y) * lock.Pitch + x * (GetParam() / 8);
                        const uint32_t v = pixel();
                        std::memcpy(at, &v, GetParam() / 8);
                    }
                ASSERT_EQ(sheet->Unlock(), DD_OK);
            } else {
                Fill(*patch, [&](int32_t, int32_t) { return pixel(); });
                const TRect from{0, 0, right - left, bottom - top};
                ASSERT_EQ(sheet->Blt(&area, patch.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
            }
            const std::string what = "round " + std::to_string(round) + ", " + Describe(area, area);
            Check(*dst, *sheet, d, s, key, what);
            Check(*dst, *sheet, cellD, cellS, key, what + ", one cell");
        }
    };
    rounds(ColorKey{Key(), Key()});
    rounds(ColorKey{Key() - 40, Key() + 3});
    // Reading through a lock changes nothing the runs hold.
    SurfaceLock lock;
    ASSERT_EQ(sheet->Lock(nullptr, lock, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
    ASSERT_EQ(sheet->Unlock(), DD_OK);
    EXPECT_TRUE(sheet->Pixels().RunsCurrent());
    Check(*dst, *sheet, d, s, ColorKey{Key() - 40, Key() + 3}, "after a read");
}

TEST_P(KeyedBlitTest, AKeyedBlitOntoItsOwnSurfaceReadsTheOldPixels) {
    SurfacePtr sheet = Sheet();
    // Shifted by one column and one row, over the pixels it reads.
    const TRect s{0, 0, 299, 11}, d{1, 1, 300, 12};
    std::vector<uint32_t> expected = Snapshot(*sheet);
    const std::vector<uint32_t> old = expected;
    for (int32_t y = 1; y < 12; ++y)
        for (int32_t x = 1; x < 300; ++x)
            if (uint32_t v = old[(y - 1) * 300 + x - 1]; v != Key()) expected[y * 300 + x] = v;
    ASSERT_EQ(sheet->Blt(&d, sheet.get(), &s, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Snapshot(*sheet), expected);
}

TEST_P(KeyedBlitTest, ARepeatedStretchFollowsEveryChangeOfItsSource) {
    // The same stretches drawn again and again, as a dialog draws its body
    // every frame, between changes of the source: each change must show at
    // the very next blit, and again at the ones after it, whole or cut by the
    // destination's edges.
    SurfacePtr sheet = Sheet();
    SurfacePtr dst = Clipped(320, 30);
    const struct {
        TRect dst, src;
    } stretches[] = {
        {{4, 2, 214, 26}, {10, 1, 153, 11}},     // grown
        {{-30, 3, 180, 27}, {10, 1, 153, 11}},   // the same size, cut on the left
        {{200, -5, 410, 19}, {10, 1, 153, 11}},  // and on the right and the top
        {{7, 4, 69, 25}, {64, 2, 71, 12}},       // a narrow cell widened
        {{1, 1, 41, 9}, {100, 0, 180, 12}},      // shrunk
    };
    auto draws = [&](ColorKey key, const std::string& what) {
        for (int n = 0; n < 3; ++n)
            for (const auto& c : stretches)
                Check(*dst, *sheet, c.dst, c.src, key,
                      what + ", draw " + std::to_string(n) + ", " + Describe(c.dst, c.src));
    };
    ColorKey key{Key(), Key()};
    draws(key, "first");

    // Pixels written through a lock of a few rows.
    SurfaceLock lock;
    const TRect rows{0, 3, 300, 6};
    ASSERT_EQ(sheet->Lock(&rows, lock, DDLOCK_WAIT), DD_OK);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint32_t v = x % 7 < 3 ? Key() : 5u + x % 50;
            std::memcpy(static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch +
                            x * (GetParam() / 8),
                        &v, GetParam() / 8);
        }
    ASSERT_EQ(sheet->Unlock(), DD_OK);
    draws(key, "after a lock");

    // Pixels blitted onto the source.
    SurfacePtr patch = Make(60, 5);
    Fill(*patch, [](int32_t x, int32_t y) { return 9u + x + y; });
    const TRect into{40, 6, 100, 11};
    ASSERT_EQ(sheet->Blt(&into, patch.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    draws(key, "after a blit onto it");

    // A new key, and a range.
    const std::vector<uint32_t> px = Snapshot(*sheet);
    key = ColorKey{px[1 * 300 + 20], px[1 * 300 + 20]};
    ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    draws(key, "a new key");
    key = ColorKey{Key() - 40, Key() + 3};
    ASSERT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    draws(key, "a key range");

    // Lost and restored: the restored pixels show, then the redrawn ones.
    LoseVideoSurfaces();
    ASSERT_EQ(sheet->Restore(), DD_OK);
    ASSERT_EQ(dst->Restore(), DD_OK);
    draws(key, "restored");
    Fill(*sheet, [&](int32_t x, int32_t y) { return (x + y) % 5 ? 3u + x % 90 : Key(); });
    draws(key, "redrawn");

    // More stretches of one source than it keeps copies of, in turn.
    for (int n = 0; n < 2; ++n)
        for (int32_t w = 20; w < 32; ++w)
            Check(*dst, *sheet, TRect{0, 0, w, 20}, TRect{0, 0, 300, 12}, key,
                  "width " + std::to_string(w));
}

TEST_P(KeyedBlitTest, TheWidestSurfaceKeepsItsRunPositions) {
    // The last columns of the widest surface sit at the top of the run
    // header's range at 16 bits.
    constexpr int32_t kW = 16384;
    SurfacePtr wide = Make(kW, 2);
    Fill(*wide, [&](int32_t x, int32_t y) { return y == 0 || x % 5 ? 1u + (x & 0x7F) : Key(); });
    const ColorKey key{Key(), Key()};
    ASSERT_EQ(wide->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    SurfacePtr dst = Clipped(100, 2);
    Check(*dst, *wide, TRect{0, 0, 100, 2}, TRect{kW - 100, 0, kW, 2}, key, "the last columns");
    Check(*dst, *wide, TRect{-16300, 0, 84, 2}, TRect{0, 0, kW, 2}, key, "all of it, cut");
}

INSTANTIATE_TEST_SUITE_P(Depths, KeyedBlitTest, ::testing::Values(8, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

} // namespace
