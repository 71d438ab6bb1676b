// Frames drawn again as they were drawn last time only walk the surfaces'
// journals: the pixels, the presented frames and every read must be those of
// drawing each blit at once. Long random runs of menu-like frames (a base
// picture, sprites, text through a buffer that is cleared, a cursor, the
// flip), changing a little from frame to frame and disturbed by everything
// that can touch a surface, are played with the journals and without, and
// compared at every read.
#include "tests/platform/headless_display_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace plat;

class DrawJournalTest : public HeadlessDisplayTest {
  protected:
    void TearDown() override {
        SetDrawJournals(true);
        HeadlessDisplayTest::TearDown();
    }

    uint32_t Key() const { return GetParam() == 8 ? 0xE3 : 0xF81F; }

    // The flip chain's front and back.
    std::pair<SurfacePtr, SurfacePtr> Chain() {
        SurfacePtr front = Primary(), back;
        EXPECT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
        return {front, back};
    }

    // Writes f(x, y) over the area through a lock.
    static void Paint(Surface& s, const TRect& area, const std::function<uint32_t(int32_t, int32_t)>& f) {
        SurfaceLock lock;
        ASSERT_EQ(s.Lock(&area, lock, DDLOCK_WAIT), DD_OK);
        for (int32_t y = area.Top; y < area.Bottom; ++y) {
            uint8_t* row = static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y - area.Top) * lock.Pitch;
            for (int32_t x = area.Left; x < area.Right; ++x) {
                const uint32_t v = f(x, y);
                if (s.Bpp() == 8)
                    row[x - area.Left] = static_cast<uint8_t>(v);
                else
                    std::memcpy(row + (x - area.Left) * 2, &v, 2);
            }
        }
        ASSERT_EQ(s.Unlock(), DD_OK);
    }

    static uint64_t Hash(const Surface& s) {
        const PixelStore& p = s.Pixels();
        uint64_t h = 1469598103934665603ull;
        const size_t row = static_cast<size_t>(p.Width) * (p.Bpp / 8);
        for (int32_t y = 0; y < p.Height; ++y)
            for (size_t i = 0; i < row; ++i)
                h = (h ^ p.Bytes[static_cast<size_t>(y) * p.Pitch + i]) * 1099511628211ull;
        return h;
    }

    uint64_t ShownHash() const {
        std::vector<uint8_t> rgb;
        int32_t w = 0, h = 0;
        if (!presenter->LastFrameRGB(rgb, w, h)) return 0;
        uint64_t x = 1469598103934665603ull;
        for (uint8_t b : rgb)
            x = (x ^ b) * 1099511628211ull;
        return x;
    }

    struct Reads {
        std::vector<uint64_t> hashes;
        std::vector<size_t> at; // the step of the run each hash was taken at
        // Content ids of the back buffer after each frame, for the journal run.
        std::vector<ContentId> frames;
    };

    // One run of the script of `seed`; the same seed plays the same draws.
    Reads Play(uint32_t seed, bool journals, int32_t frames);
};

struct Sprite {
    TRect dst, src;
    bool stretched = false;
};

DrawJournalTest::Reads DrawJournalTest::Play(uint32_t seed, bool journals, int32_t frames) {
    SetDrawJournals(journals);
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    const uint32_t key = Key();
    const ColorKey ck{key, key};
    const size_t px = GetParam() / 8;

    Reads out;
    size_t step = 0;
    auto [front, back] = Chain();
    SurfacePtr title = Plain(640, 480), sheet = Plain(256, 64), font = Plain(128, 32);
    SurfacePtr text = Plain(640, 480), copy = Plain(200, 200), panel = Plain(160, 120);
    auto fillSheet = [&](Surface& s, uint32_t salt) {
        Paint(s, TRect{0, 0, s.Width(), s.Height()}, [&](int32_t x, int32_t y) {
            const bool hole = ((x / 5 + y / 3 + salt) % 4) == 0;
            return hole ? key : 0x20u + ((x * 3 + y * 5 + salt) & 0x3F);
        });
        EXPECT_EQ(s.SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    };
    Paint(*title, TRect{0, 0, 640, 480}, [](int32_t x, int32_t y) { return 0x10u + ((x + 2 * y) & 0x7F); });
    EXPECT_EQ(title->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    fillSheet(*sheet, 0);
    fillSheet(*font, 7);
    EXPECT_EQ(text->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    std::vector<uint8_t> clear(640 * 480 * px);
    for (size_t i = 0; i < clear.size(); i += px)
        std::memcpy(&clear[i], &key, px);
    uint64_t clearVersion = 1;
    auto reset = [&] { EXPECT_EQ(text->ResetTo(clear.data(), 640 * px, 640, 480, clearVersion), DD_OK); };
    reset();

    auto rect = [&](int32_t w, int32_t h) {
        const int32_t x = pick(640 - w), y = pick(480 - h);
        return TRect{x, y, x + w, y + h};
    };
    auto cell = [&](int32_t w, int32_t h, int32_t sw, int32_t sh) {
        const int32_t x = pick(sw - w), y = pick(sh - h);
        return TRect{x, y, x + w, y + h};
    };
    std::vector<Sprite> sprites(6), glyphs(12);
    for (Sprite& s : sprites)
        s = Sprite{rect(64, 40), cell(48, 40, 256, 64)};
    for (Sprite& g : glyphs)
        g = Sprite{rect(10, 14), cell(10, 14, 128, 32)};
    TRect cursor = rect(16, 16);
    // A panel composed every frame and drawn onto the frame: a journal drawn
    // from another.
    TRect panelAt = rect(160, 120), badge = TRect{10, 10, 42, 42};
    bool badgeKeyed = false; // the panel has no key: refused, and nothing drawn
    std::vector<Sprite> marks(3);
    for (Sprite& m : marks)
        m = Sprite{TRect{}, cell(20, 20, 256, 64)};
    auto placeMark = [&](Sprite& m) {
        const int32_t x = pick(140), y = pick(100);
        m.dst = TRect{x, y, x + 20, y + 20};
    };
    for (Sprite& m : marks)
        placeMark(m);
    bool plainBase = false;
    auto read = [&](const Surface& s) {
        out.hashes.push_back(Hash(s));
        out.at.push_back(step);
    };
    // Something outside the frame's own draws, now and then.
    auto disturb = [&] {
        ++step;
        switch (pick(14)) {
        case 0: Paint(*back, rect(8, 8), [&](int32_t x, int32_t) { return 0x55u + x % 3; }); break;
        case 1: Paint(*text, rect(20, 6), [](int32_t, int32_t) { return 0x66u; }); break;
        case 2: Paint(*sheet, cell(30, 20, 256, 64), [&](int32_t x, int32_t y) { return (x + y) % 5 ? 0x77u : key; }); break;
        case 3: Paint(*font, cell(12, 12, 128, 32), [](int32_t, int32_t) { return 0x44u; }); break;
        case 4: read(*(chance(50) ? back : text)); break;
        case 5: {
            SurfaceLock lock;
            ASSERT_EQ(back->Lock(lock, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
            out.hashes.push_back(static_cast<uint8_t*>(lock.Bits)[pick(480) * lock.Pitch + pick(640)]);
            out.at.push_back(step);
            ASSERT_EQ(back->Unlock(), DD_OK);
            break;
        }
        case 6: {
            const ColorKey other{key, key + (chance(50) ? 1u : 0u)};
            EXPECT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, &other), DD_OK);
            break;
        }
        case 7: {
            const TRect d = rect(40, 30), s = rect(40, 30);
            EXPECT_EQ(back->Blt(&d, back.get(), &s, 0, nullptr), DD_OK);
            break;
        }
        case 8: {
            const TRect s = rect(200, 200);
            EXPECT_EQ(copy->Blt(nullptr, back.get(), &s, 0, nullptr), DD_OK);
            read(*copy);
            break;
        }
        case 9:
            sheet = Plain(256, 64);
            fillSheet(*sheet, static_cast<uint32_t>(pick(5)));
            break;
        case 10:
            if (chance(30)) {
                LoseVideoSurfaces();
                for (const SurfacePtr& s : {front, back, title, sheet, font, text, copy, panel})
                    EXPECT_EQ(s->Restore(), DD_OK);
            }
            break;
        case 11:
            ++clearVersion;
            reset();
            break;
        case 12: EXPECT_EQ(text->ResetTo(clear.data(), 640 * px, 300, 200, clearVersion), DD_OK); break;
        default: read(*sheet); break;
        }
    };
    auto blit = [&](Surface& to, Surface& from, const TRect& d, const TRect& s, bool keyed) {
        ++step;
        const HRESULT hr = to.Blt(&d, &from, &s, keyed ? DDBLT_KEYSRC | DDBLT_WAIT : DDBLT_WAIT, nullptr);
        EXPECT_TRUE(hr == DD_OK || hr == DDERR_NOCOLORKEY) << std::hex << hr << " at step " << step;
    };

    for (int32_t f = 0; f < frames; ++f) {
        // The frame changes a little, now and then.
        if (chance(15)) sprites[pick(6)].dst = rect(64, 40);
        if (chance(8)) sprites[pick(6)].stretched = chance(50);
        if (chance(15)) glyphs[pick(12)].src = cell(10, 14, 128, 32);
        if (chance(10)) cursor = rect(16, 16);
        if (chance(5)) plainBase = !plainBase;
        if (chance(4)) placeMark(marks[pick(3)]);
        if (chance(5)) panelAt = rect(160, 120);
        if (chance(4)) badge = rect(32, 32);
        if (chance(4)) badgeKeyed = !badgeKeyed;
        const TRect all{0, 0, 640, 480};
        blit(*panel, *title, TRect{0, 0, 160, 120}, TRect{100, 100, 260, 220}, false);
        for (const Sprite& m : marks)
            blit(*panel, *sheet, m.dst, m.src, true);
        blit(*back, *title, all, all, !plainBase);
        blit(*back, *panel, panelAt, TRect{0, 0, 160, 120}, false);
        blit(*back, *panel, badge, TRect{20, 20, 52, 52}, badgeKeyed);
        for (const Sprite& s : sprites) {
            TRect d = s.dst; // room for the stretch
            if (!s.stretched) d.Right = d.Left + 48;
            blit(*back, *sheet, d, s.src, true);
            if (chance(2)) disturb();
        }
        for (const Sprite& g : glyphs) {
            blit(*text, *font, g.dst, g.src, true);
            if (chance(2)) disturb();
        }
        blit(*back, *text, all, all, true);
        if (chance(3)) disturb();
        ++step;
        reset();
        blit(*back, *sheet, cursor, TRect{0, 0, 16, 16}, true);
        if (chance(3)) disturb();
        ++step;
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        out.hashes.push_back(ShownHash());
        out.at.push_back(step);
        out.frames.push_back(front->Content());
    }
    read(*back);
    read(*text);
    return out;
}

TEST_P(DrawJournalTest, RepeatedFramesShowWhatDrawingEachBlitShows) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Reads plain = Play(seed, false, 120);
        const Reads noted = Play(seed, true, 120);
        ASSERT_EQ(plain.hashes.size(), noted.hashes.size()) << "seed " << seed;
        for (size_t i = 0; i < plain.hashes.size(); ++i)
            ASSERT_EQ(plain.hashes[i], noted.hashes[i])
                << "seed " << seed << ": read " << i << " after step " << plain.at[i];
        // The journals did their work: frames drawn as two frames before
        // stand for the same pixels without having been drawn again.
        int32_t repeated = 0;
        for (size_t f = 2; f < noted.frames.size(); ++f)
            repeated += noted.frames[f] == noted.frames[f - 2];
        EXPECT_GT(repeated, 10) << "seed " << seed;
    }
}

// A buffer reset every frame copies back only what was written on it since,
// everything after a new image version, and only what fits of a smaller
// image.
TEST_P(DrawJournalTest, ResetToBringsBackTheImage) {
    const size_t px = GetParam() / 8;
    SurfacePtr buffer = Plain(64, 32);
    std::vector<uint8_t> image(64 * 32 * px, 0x21);
    ASSERT_EQ(buffer->ResetTo(image.data(), 64 * px, 64, 32, 1), DD_OK);
    EXPECT_EQ(buffer->Pixels().Bytes[0], 0x21);
    Paint(*buffer, TRect{10, 5, 20, 9}, [](int32_t, int32_t) { return 0x5Au; });
    // Pixels nothing wrote are taken as holding the image still.
    image[0] = 0x99;
    ASSERT_EQ(buffer->ResetTo(image.data(), 64 * px, 64, 32, 1), DD_OK);
    const PixelStore& p = buffer->Pixels();
    EXPECT_EQ(p.Bytes[0], 0x21);
    EXPECT_EQ(p.Bytes[6 * p.Pitch + 12 * px], 0x21);
    ASSERT_EQ(buffer->ResetTo(image.data(), 64 * px, 64, 32, 2), DD_OK);
    EXPECT_EQ(buffer->Pixels().Bytes[0], 0x99);
    // A smaller image leaves the rest.
    Paint(*buffer, TRect{0, 0, 64, 32}, [](int32_t, int32_t) { return 0x33u; });
    ASSERT_EQ(buffer->ResetTo(image.data(), 64 * px, 16, 8, 2), DD_OK);
    EXPECT_EQ(buffer->Pixels().Bytes[1 * px], 0x21);
    EXPECT_EQ(buffer->Pixels().Bytes[20 * buffer->Pixels().Pitch], 0x33);
    EXPECT_EQ(buffer->ResetTo(nullptr, 64, 64, 32, 2), DDERR_INVALIDPARAMS);
    LoseVideoSurfaces();
    EXPECT_EQ(buffer->ResetTo(image.data(), 64 * px, 64, 32, 2), DDERR_SURFACELOST);
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawJournalTest, ::testing::Values(8, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bpp"; });

// Short sequences, each drawn with the journals and without, that once left
// different pixels.
class JournalCaseTest : public DrawJournalTest {
  protected:
    // A surface whose every pixel is f(x, y), written through a lock.
    SurfacePtr Painted(int32_t w, int32_t h, uint32_t salt) {
        SurfacePtr s = Plain(w, h);
        SurfaceLock lock;
        EXPECT_EQ(s->Lock(lock, DDLOCK_WAIT), DD_OK);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t v = 0x10u + ((x * 7 + y * 13 + salt * 29) & 0x7F);
                uint8_t* row = static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch;
                if (GetParam() == 8)
                    row[x] = static_cast<uint8_t>(v);
                else
                    std::memcpy(row + 2 * x, &v, 2);
            }
        EXPECT_EQ(s->Unlock(), DD_OK);
        return s;
    }
    static std::vector<uint8_t> Bytes(const Surface& s) {
        const PixelStore& p = s.Pixels();
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < p.Height; ++y)
            out.insert(out.end(), p.Bytes.begin() + static_cast<ptrdiff_t>(y) * p.Pitch,
                       p.Bytes.begin() + static_cast<ptrdiff_t>(y) * p.Pitch + p.Width * (p.Bpp / 8));
        return out;
    }
    // The pixels of the surface `draw` gives back, drawn with the journals
    // and without, must be the same.
    void ExpectSameEitherWay(const std::function<SurfacePtr()>& draw) {
        std::vector<uint8_t> got[2];
        for (bool journals : {false, true}) {
            SetDrawJournals(journals);
            got[journals] = Bytes(*draw());
        }
        EXPECT_EQ(got[0], got[1]);
    }
    static void Copy(Surface& to, Surface& from, TRect d, TRect s, bool keyed = false) {
        ASSERT_EQ(to.Blt(&d, &from, &s, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0u), nullptr), DD_OK);
    }
};

// A surface brought back over small places reads a source that must itself
// be brought back over its own places: each keeps its own.
TEST_P(JournalCaseTest, NestedUndoKeepsEachSurfacesPlaces) {
    ExpectSameEitherWay([&] {
        SurfacePtr t = Painted(100, 100, 1), t2 = Painted(100, 100, 2), t3 = Painted(100, 100, 3);
        SurfacePtr s = Plain(100, 100), d = Plain(100, 100);
        const TRect all{0, 0, 100, 100};
        const TRect s1d{10, 10, 30, 30}, s1s{0, 0, 20, 20};
        Copy(*s, *t, all, all);
        Copy(*s, *t3, s1d, s1s);
        Copy(*s, *t, all, all); // s starts again: its bytes still hold s1
        Copy(*d, *t2, all, all);
        Copy(*d, *s, TRect{40, 40, 60, 60}, s1d);               // reads s over s1
        Copy(*d, *t3, TRect{45, 45, 55, 55}, TRect{50, 50, 60, 60});
        Copy(*d, *t, TRect{42, 42, 58, 58}, TRect{0, 0, 16, 16}); // d's next frame leaves this out
        // s again: s1, read, then its base (bytes hold s1, s stands for the base).
        Copy(*s, *t3, s1d, s1s);
        (void)s->Pixels();
        Copy(*s, *t, all, all);
        // d's frame again without its last step.
        Copy(*d, *t2, all, all);
        Copy(*d, *s, TRect{40, 40, 60, 60}, s1d);
        Copy(*d, *t3, TRect{45, 45, 55, 55}, TRect{50, 50, 60, 60});
        return d;
    });
}

// The colour key stays with the surface when a flip swaps the bytes: a
// keyed copy from a flipped buffer whose key changed meanwhile is drawn
// with the new key.
TEST_P(JournalCaseTest, FlipBuffersKeepTheirKeyApartFromTheirContent) {
    ExpectSameEitherWay([&] {
        auto [front, back] = Chain();
        SurfacePtr pic = Painted(640, 480, 4), under = Painted(640, 480, 5);
        SurfacePtr d = Plain(640, 480);
        const TRect all{0, 0, 640, 480};
        // Keys that are values the picture holds.
        const ColorKey k1{0x10, 0x40}, k2{0x41, 0x70};
        EXPECT_EQ(front->SetColorKey(DDCKEY_SRCBLT, &k1), DD_OK);
        EXPECT_EQ(back->SetColorKey(DDCKEY_SRCBLT, &k1), DD_OK);
        Copy(*back, *pic, all, all);
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK); // the picture is in front
        Copy(*d, *under, all, all);
        Copy(*d, *front, TRect{0, 0, 200, 200}, TRect{0, 0, 200, 200}, true);
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK); // the picture is behind
        EXPECT_EQ(front->SetColorKey(DDCKEY_SRCBLT, &k2), DD_OK);
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK); // in front again, keyed k2
        Copy(*d, *under, all, all);
        Copy(*d, *front, TRect{0, 0, 200, 200}, TRect{0, 0, 200, 200}, true);
        return d;
    });
}

// A reset to part of a new image, then to all of it, leaves all of the
// surface holding that image.
TEST_P(JournalCaseTest, ResetToAllAfterResetToPartOfANewImage) {
    const size_t px = GetParam() / 8;
    for (bool journals : {false, true}) {
        SetDrawJournals(journals);
        SurfacePtr buffer = Plain(64, 32);
        std::vector<uint8_t> a(64 * 32 * px, 0x21), b(64 * 32 * px, 0x42);
        ASSERT_EQ(buffer->ResetTo(a.data(), 64 * px, 64, 32, 1), DD_OK);
        ASSERT_EQ(buffer->ResetTo(b.data(), 64 * px, 16, 8, 1), DD_OK);
        ASSERT_EQ(buffer->ResetTo(b.data(), 64 * px, 64, 32, 1), DD_OK);
        const PixelStore& p = buffer->Pixels();
        EXPECT_EQ(p.Bytes[20 * p.Pitch + 40 * px], 0x42) << "journals " << journals;
    }
}

// Until it is restored, a lost buffer's bytes are those it held.
TEST_P(JournalCaseTest, LostBufferHoldsWhatWasDrawn) {
    ExpectSameEitherWay([&] {
        auto [front, back] = Chain();
        SurfacePtr pic = Painted(640, 480, 4), spr = Painted(64, 64, 6);
        const TRect all{0, 0, 640, 480};
        Copy(*back, *pic, all, all);
        Copy(*back, *spr, TRect{10, 10, 74, 74}, TRect{0, 0, 64, 64});
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        Copy(*back, *pic, all, all); // only noted: the bytes still hold the sprite
        LoseVideoSurfaces();
        return back;
    });
}
INSTANTIATE_TEST_SUITE_P(Depths, JournalCaseTest, ::testing::Values(8, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bpp"; });

} // namespace
