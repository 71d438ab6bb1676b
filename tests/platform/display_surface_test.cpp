// Surfaces, blits, the flip chain, palettes, losses and the fault injection of
// the display, through the headless presenter.
#include "platform/display.h"
#include "platform/png.h"
#include "platform/present_headless.h"
#include "tests/platform/headless_display_fixture.h"
#include "tests/support/fixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace plat;

// Runs the display code at 8 and 16 bits a pixel against a headless presenter, which counts
// presents, keeps the last frame and injects faults on request. Tests usually write pixels through
// Fill, which takes a surface lock, and read them back through Get or Snapshot, which look
// straight into the pixel store. Copies are judged against Reference, a plain per-pixel model, or
// against values worked out by hand. The capture test at the end stands outside the fixture and
// installs and removes its own presenter.
class DisplayTest : public HeadlessDisplayTest {
  protected:
    int Bpp() const { return GetParam(); }

    // Gives the raw stored value, a palette index at 8 bits or a 16-bit word otherwise, not a
    // colour. It needs no lock.
    static uint32_t Get(const Surface& s, int32_t x, int32_t y) {
        const PixelStore& p = s.Pixels();
        const uint8_t* row = p.Bytes.data() + static_cast<size_t>(y) * p.Pitch;
        if (p.Bpp == 8) return row[x];
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }

    // Calls f once for each pixel, row by row from the left, so a function with state, such as a
    // seeded random generator, gives the same picture on each run. Values are cut to the pixel
    // size: at 8 bits just the low byte is kept.
    static void Fill(Surface& s, const std::function<uint32_t(int32_t, int32_t)>& f) {
        SurfaceLock lock;
        ASSERT_EQ(s.Lock(lock, DDLOCK_WAIT), DD_OK);
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x) {
                uint8_t* row =
                    static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch;
                uint32_t v = f(x, y);
                if (s.Bpp() == 8)
                    row[x] = static_cast<uint8_t>(v);
                else {
                    uint16_t w = static_cast<uint16_t>(v);
                    std::memcpy(row + x * 2, &w, 2);
                }
            }
        ASSERT_EQ(s.Unlock(), DD_OK);
    }

    // Leaves out the pitch padding, so pixel (x, y) is at y * width + x, the layout Reference
    // indexes.
    static std::vector<uint32_t> Snapshot(const Surface& s) {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x)
                v.push_back(Get(s, x, y));
        return v;
    }

};

// What a blit must produce, pixel by pixel, to compare the run copier with.
std::vector<uint32_t> Reference(std::vector<uint32_t> dst, int32_t dw, int32_t dh,
                                const std::vector<uint32_t>& src, int32_t sw, const TRect& d,
                                const TRect& s, const TRect& clip, bool keyed, uint32_t key) {
    (void)dh;
    // Visits the part of the destination that lies inside the clip; pixels outside it keep their
    // old values.
    for (int32_t y = std::max(d.Top, clip.Top); y < std::min(d.Bottom, clip.Bottom); ++y)
        for (int32_t x = std::max(d.Left, clip.Left); x < std::min(d.Right, clip.Right); ++x) {
            // Positions are measured from the unclipped destination, so clipping cuts the picture
            // without shifting or rescaling it. With the destination starting at -20 and no
            // stretch, screen column 0 shows source column 20. Shrinking 37 columns to 15, offset
            // 14 reads column 14 * 37 / 15 = 34, rounded down.
            int64_t sx = s.Left + int64_t(x - d.Left) * s.Width() / d.Width();
            int64_t sy = s.Top + int64_t(y - d.Top) * s.Height() / d.Height();
            uint32_t v = src[sy * sw + sx];
            if (keyed && v == key) continue;
            dst[y * dw + x] = v;
        }
    return dst;
}

TEST_P(DisplayTest, KeyedAndPlainBlitsMatchAPixelByPixelCopy) {
    const uint32_t key = Bpp() == 8 ? 0xE3 : 0xF81F;
    const uint32_t mask = Bpp() == 8 ? 0xFF : 0xFFFF;
    // A fixed seed keeps the sprite the same on each run.
    std::mt19937 rng(7);
    SurfacePtr sprite = Plain(37, 29);
    // A fifth transparent, in runs and single pixels, with the key at both edges.
    Fill(*sprite, [&](int32_t x, int32_t y) {
        // Rows 11 to 13 are transparent from column 9 to the right edge, giving long runs beside
        // the scattered single pixels.
        if (x == 0 || x == 36 || (x + y) % 5 == 0 || (y > 10 && y < 14 && x > 8)) return key;
        uint32_t v = rng() & mask;
        // A random value that happens to equal the key becomes 1, so transparency comes just from
        // the rule above.
        return v == key ? 1u : v;
    });
    ColorKey ck{key, key};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    const auto src = Snapshot(*sprite);

    SurfacePtr screen = Plain(640, 480);
    ClipperPtr clipper;
    ASSERT_EQ(dd->CreateClipper(0, clipper), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, 1), DD_OK);
    // With a clipper attached, rectangles that hang over the edge are cut to the surface; without
    // one they are refused, as RefusedBlitsLeaveTheDestinationAlone shows.
    ASSERT_EQ(screen->SetClipper(clipper), DD_OK);

    const struct {
        TRect dst, src;
    } cases[] = {
        {{100, 100, 137, 129}, {0, 0, 37, 29}}, // whole sprite
        {{-20, -9, 17, 20}, {0, 0, 37, 29}},    // clipped top-left
        {{620, 470, 657, 499}, {0, 0, 37, 29}}, // clipped bottom-right
        {{50, 60, 61, 70}, {5, 3, 16, 13}},     // part of the sprite
        {{10, 10, 84, 68}, {0, 0, 37, 29}},     // stretched twice
        {{-30, 400, 60, 505}, {2, 1, 35, 28}},  // stretched and clipped
        {{300, 200, 315, 210}, {0, 0, 37, 29}}, // shrunk
    };
    // The unkeyed pass copies the key colour like any other pixel.
    for (bool keyed : {true, false})
        for (const auto& c : cases) {
            // The background is redrawn for each case so that no earlier result remains. Its
            // values stay below 64, so a key pixel copied by mistake always differs from what it
            // covers.
            Fill(*screen, [&](int32_t x, int32_t y) { return (x * 3 + y) & 0x3F; });
            auto expected = Reference(Snapshot(*screen), 640, 480, src, 37, c.dst, c.src,
                                      TRect{0, 0, 640, 480}, keyed, key);
            ASSERT_EQ(screen->Blt(&c.dst, sprite.get(), &c.src,
                                  DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr),
                      DD_OK);
            // Comparing the whole screen also catches writes outside the destination rectangle.
            EXPECT_EQ(Snapshot(*screen), expected)
                << "keyed " << keyed << " dst " << c.dst.Left << "," << c.dst.Top;
        }
}

// A keyed blit must use the source's present pixels and key, even after earlier blits from the
// same surface. Each step changes one of them and blits again.
TEST_P(DisplayTest, KeyedBlitsFollowChangedPixelsAndKeys) {
    SurfacePtr sprite = Plain(4, 1);
    Fill(*sprite, [](int32_t x, int32_t) { return x == 1 ? 9u : 5u; });
    ColorKey nine{9, 9};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &nine), DD_OK);
    SurfacePtr dst = Plain(4, 1);
    // Clears the destination first, so a 0 in the result marks a transparent pixel. Null
    // rectangles cover the whole surface.
    auto blit = [&] {
        Fill(*dst, [](int32_t, int32_t) { return 0u; });
        EXPECT_EQ(dst->Blt(nullptr, sprite.get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr),
                  DD_OK);
        return Snapshot(*dst);
    };
    EXPECT_EQ(blit(), (std::vector<uint32_t>{5, 0, 5, 5}));
    Fill(*sprite, [](int32_t x, int32_t) { return x >= 2 ? 9u : 6u; }); // new pixels
    EXPECT_EQ(blit(), (std::vector<uint32_t>{6, 6, 0, 0}));
    ColorKey six{6, 6}; // new key
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &six), DD_OK);
    // The sprite now holds 6, 6, 9, 9 and the key is 6, so the nines that were transparent a
    // moment ago are copied.
    EXPECT_EQ(blit(), (std::vector<uint32_t>{0, 0, 9, 9}));
    // Pixels the source received from a blit count too.
    SurfacePtr ones = Plain(1, 1);
    Fill(*ones, [](int32_t, int32_t) { return 1u; });
    TRect at{0, 0, 1, 1};
    // Just pixel 0 changes, making the sprite 1, 6, 9, 9; with key 6 the second pixel alone is
    // skipped.
    ASSERT_EQ(sprite->Blt(&at, ones.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(blit(), (std::vector<uint32_t>{1, 0, 9, 9}));
}

TEST_P(DisplayTest, RefusedBlitsLeaveTheDestinationAlone) {
    SurfacePtr plane = Plain(64, 32); // no clipper, like the background planes
    SurfacePtr sprite = Plain(16, 16);
    Fill(*sprite, [](int32_t, int32_t) { return 3u; });
    Fill(*plane, [](int32_t, int32_t) { return 1u; });
    const auto before = Snapshot(*plane);
    // The plane is 64 by 32 and the sprite 16 by 16. The first case ends at column 66, two past
    // the edge, and the whole blit is refused rather than trimmed.
    const struct {
        TRect dst;
        TRect src;
        HRESULT expected;
    } cases[] = {
        {{50, 0, 66, 16}, {0, 0, 16, 16}, DDERR_INVALIDRECT}, // past the right edge
        {{0, 20, 16, 36}, {0, 0, 16, 16}, DDERR_INVALIDRECT}, // past the bottom
        {{-1, 0, 15, 16}, {0, 0, 16, 16}, DDERR_INVALIDRECT}, // before the left edge
        {{0, 0, 16, 16}, {8, 0, 24, 16}, DDERR_INVALIDRECT},  // source past its edge
        {{10, 0, 10, 16}, {0, 0, 16, 16}, DDERR_INVALIDRECT}, // empty destination
        {{0, 0, 16, 16}, {4, 4, 2, 8}, DDERR_INVALIDRECT},    // inverted source
    };
    for (const auto& c : cases)
        EXPECT_EQ(plane->Blt(&c.dst, sprite.get(), &c.src, DDBLT_WAIT, nullptr), c.expected)
            << c.dst.Left << "," << c.dst.Top;
    // The rectangle itself is valid, so these refusals come from the missing source and from a
    // keyed blit whose source has no key.
    TRect fine{0, 0, 16, 16};
    EXPECT_EQ(plane->Blt(&fine, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(plane->Blt(&fine, sprite.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr),
              DDERR_NOCOLORKEY);
    // One comparison covers all the refused calls above, since none of them may write a pixel.
    EXPECT_EQ(Snapshot(*plane), before);
}

TEST_P(DisplayTest, OverlappingBlitWithinOneSurfaceCopiesTheOldPixels) {
    SurfacePtr s = Plain(8, 8);
    // The values 0 to 63 are all different and fit in 8 bits, so each row can be told apart at
    // both depths.
    Fill(*s, [](int32_t x, int32_t y) { return static_cast<uint32_t>(y * 8 + x); });
    TRect src{0, 0, 8, 7}, dst{0, 1, 8, 8}; // scroll down by one row
    // Copying rows from the top down in place would read rows already overwritten and spread row 0
    // over the surface. Row 1 must end up with 0 to 7 and row 7 with 48 to 55.
    ASSERT_EQ(s->Blt(&dst, s.get(), &src, DDBLT_WAIT, nullptr), DD_OK);
    for (int32_t y = 1; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(Get(*s, x, y), uint32_t((y - 1) * 8 + x));
}

TEST_P(DisplayTest, SurfacesHaveAPitchOfTheirOwn) {
    SurfacePtr s = Plain(45, 3);
    SurfaceLock lock;
    ASSERT_EQ(s->Lock(lock, DDLOCK_WAIT), DD_OK);
    // A row needs 45 bytes at 8 bits and 90 at 16; being a multiple of 8 as well, the pitch is at
    // least 48 or 96.
    EXPECT_GE(lock.Pitch, 45 * Bpp() / 8);
    EXPECT_EQ(lock.Pitch % 8, 0);
    // A locked surface can neither be locked again nor serve as the source of a blit.
    EXPECT_EQ(s->Lock(lock, DDLOCK_WAIT), DDERR_SURFACEBUSY);
    SurfacePtr other = Plain(45, 3);
    EXPECT_EQ(other->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(), DD_OK);
    // The refused second lock was not counted, so a single Unlock released the surface.
    EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
}

TEST_P(DisplayTest, FlipSwapsTheBuffersAndPresentsTheNewFront) {
    SurfacePtr front = Primary();
    SurfacePtr back;
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
    Fill(*front, [](int32_t, int32_t) { return 1u; });
    // Two values split at column 320 let the opposite corners of the new front be checked
    // separately.
    Fill(*back, [](int32_t x, int32_t) { return x < 320 ? 2u : 3u; });
    const uint32_t presents = presenter->stats.presents;
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(presenter->stats.presents, presents + 1);
    // The handles keep their roles while the pixels change places: front now reads what was drawn
    // through back.
    EXPECT_EQ(Get(*front, 0, 0), 2u);
    EXPECT_EQ(Get(*front, 639, 479), 3u);
    EXPECT_EQ(Get(*back, 100, 100), 1u); // the old front, not a copy
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(presenter->LastFrameRGB(rgb, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Back to the buffer the chain started with.
    ASSERT_EQ(dd->FlipToGDISurface(), DD_OK);
    // The single flip had put the starting buffer, filled with 1, behind; this call brings it to
    // the front again.
    EXPECT_EQ(Get(*front, 0, 0), 1u);
}

TEST_P(DisplayTest, ThePresentedFrameOutlivesWritesToItsBufferAndTheBufferItself) {
    SurfacePtr front = Primary();
    SurfacePtr back;
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
    Fill(*back, [](int32_t x, int32_t y) { return (x + y) % 3 + 1u; });
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint8_t> shown, now;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(presenter->LastFrameRGB(shown, w, h));
    // Fetches the frame afresh and compares it with the copy taken right after the flip, so a
    // frame that merely pointed into a surface would show the later writes.
    auto same = [&](const char* what) {
        ASSERT_TRUE(presenter->LastFrameRGB(now, w, h)) << what;
        EXPECT_TRUE(now == shown) << what;
    };
    // The next frame drawn into the back buffer; then the front written by a
    // lock and by a blit, without a flip; then every surface gone.
    Fill(*back, [](int32_t, int32_t) { return 7u; });
    same("drawing the next frame");
    Fill(*front, [](int32_t, int32_t) { return 8u; });
    same("a lock of the front");
    SurfacePtr patch = Plain(4, 4);
    TRect at{10, 10, 14, 14};
    ASSERT_EQ(front->Blt(&at, patch.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    same("a blit onto the front");
    // With both handles dropped, the presenter must still be able to give the frame.
    back.reset();
    front.reset();
    same("the surfaces released");
}

TEST_P(DisplayTest, LostVideoSurfacesRefuseWorkUntilRestored) {
    SurfacePtr front = Primary();
    SurfacePtr back;
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
    SurfacePtr video = Plain(8, 8);
    SurfacePtr system = Plain(8, 8, DDSCAPS_SYSTEMMEMORY);
    Fill(*system, [](int32_t, int32_t) { return 4u; });
    // Loss strikes the video surfaces, including the flip chain. The system-memory surface stays
    // usable, and restoring it is harmless.
    presenter->LoseVideoSurfaces();
    SurfaceLock lock;
    EXPECT_EQ(video->Lock(lock, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(video->Blt(nullptr, system.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(system->IsLost(), DD_OK);
    EXPECT_EQ(system->Restore(), DD_OK);
    EXPECT_EQ(Get(*system, 3, 3), 4u); // system memory keeps its pixels

    // Refuses one restore: the first call fails and leaves the surface lost, the second succeeds.
    presenter->faults.refuseRestores = 1;
    EXPECT_EQ(video->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(video->Restore(), DD_OK);
    // The restored surface is drawn again from the system copy, so the test does not count on its
    // old pixels.
    EXPECT_EQ(video->Blt(nullptr, system.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(*video, 7, 7), 4u);
}

TEST_P(DisplayTest, StillDrawingIsWaitedForOnlyWhenTheCallerAsks) {
    SurfacePtr a = Plain(4, 4), b = Plain(4, 4);
    // Two busy answers are queued. The first blit, without DDBLT_WAIT, hands one to its caller;
    // the second waits through the other and succeeds; the third finds none left. The count is
    // therefore 1, as it covers just answers returned to a caller.
    presenter->faults.stillDrawing = 2;
    EXPECT_EQ(a->Blt(nullptr, b.get(), nullptr, 0, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(a->Blt(nullptr, b.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(a->Blt(nullptr, b.get(), nullptr, 0, nullptr), DD_OK);
    EXPECT_EQ(presenter->stats.stillDrawingAnswers, 1u);
}

TEST_P(DisplayTest, AChangedPalettePresentsAtOnce) {
    if (Bpp() != 8) GTEST_SKIP() << "palettes belong to the 8-bit mode";
    SurfacePtr front = Primary();
    std::array<PaletteEntry, 256> entries{};
    entries[5] = PaletteEntry{10, 20, 30, 0};
    PalettePtr pal;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries.data(), pal), DD_OK);
    ASSERT_EQ(front->SetPalette(pal), DD_OK);
    SurfacePtr back;
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
    // Every pixel uses entry 5, so the first three bytes of the frame show that entry's colour.
    Fill(*back, [](int32_t, int32_t) { return 5u; });
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint8_t> rgb;
    int32_t w, h;
    ASSERT_TRUE(presenter->LastFrameRGB(rgb, w, h));
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
              (std::vector<uint8_t>{10, 20, 30}));
    const uint32_t presents = presenter->stats.presents;
    PaletteEntry red{200, 0, 0, 0};
    // Changes one entry, starting at 5, and no pixel data; the shown frame must be recoloured from
    // the same indices.
    ASSERT_EQ(pal->SetEntries(0, 5, 1, &red), DD_OK);
    EXPECT_EQ(presenter->stats.presents, presents + 1); // without a flip
    ASSERT_TRUE(presenter->LastFrameRGB(rgb, w, h));
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
              (std::vector<uint8_t>{200, 0, 0}));
    // Entries 250 to 256 would run one past the last valid index, 255.
    EXPECT_EQ(pal->SetEntries(0, 250, 7, entries.data()), DDERR_INVALIDPARAMS);
}

TEST_P(DisplayTest, QueriesAndCreationFaults) {
    uint32_t total = 0, free = 0;
    ASSERT_EQ(dd->GetAvailableVidMem(DDSCAPS_TEXTURE, total, free), DD_OK);
    SurfacePtr big = Plain(640, 2000);
    SurfacePtr sys = Plain(640, 2000, DDSCAPS_SYSTEMMEMORY);
    uint32_t total2 = 0, free2 = 0;
    ASSERT_EQ(dd->GetAvailableVidMem(DDSCAPS_TEXTURE, total2, free2), DD_OK);
    EXPECT_EQ(total2, total);
    // Free memory falls by the full size of the pixel store, row padding included.
    EXPECT_EQ(free - free2, big->Pixels().Bytes.size()); // system memory is not counted

    SurfacePtr front = Primary();
    GammaControlPtr gamma;
    EXPECT_EQ(front->QueryGammaControl(gamma), DD_OK);
    // An ordinary surface has no gamma control; the primary does, until the fault takes it away.
    EXPECT_EQ(big->QueryGammaControl(gamma), E_NOINTERFACE);
    presenter->faults.noGammaControl = true;
    EXPECT_EQ(front->QueryGammaControl(gamma), E_NOINTERFACE);
    // The first query filled this pointer, so a failed query has to leave it empty.
    EXPECT_FALSE(gamma);

    // Creations are counted from here: the first succeeds, the second gets the chosen error, and
    // the third works again because the fault names one creation, not all later ones.
    presenter->faults.failCreation = presenter->stats.creations + 2;
    presenter->faults.creationError = DDERR_OUTOFVIDEOMEMORY;
    SurfacePtr ok = Plain(4, 4);
    // Described by hand because Plain hands back a surface, while this check needs the result
    // code.
    SurfaceDesc d{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 4, 4, 0, DDSCAPS_OFFSCREENPLAIN};
    SurfacePtr failed;
    EXPECT_EQ(dd->CreateSurface(d, failed), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(failed);
    EXPECT_EQ(dd->CreateSurface(d, failed), DD_OK);

    SurfaceDesc second{DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0, 0, 1,
                       DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX};
    // The front surface is still held, so a second primary is refused.
    EXPECT_EQ(dd->CreateSurface(second, failed), DDERR_PRIMARYSURFACEALREADYEXISTS);
}

TEST_P(DisplayTest, ModesTheDisplayRefuses) {
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 24), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 32), DDERR_INVALIDMODE);
    // From here even a supported depth is refused.
    presenter->faults.refuseDisplayMode = true;
    EXPECT_EQ(dd->SetDisplayMode(640, 480, Bpp()), DDERR_INVALIDMODE);
    DisplayPtr other;
    ASSERT_EQ(CreateDisplay(other), DD_OK);
    // This display never took the exclusive level. The refusing fault is still set, yet the answer
    // is about the level, so that check has to come first.
    EXPECT_EQ(other->SetDisplayMode(640, 480, Bpp()), DDERR_NOEXCLUSIVEMODE);
    // Exclusive fullscreen needs a window; 0 is refused.
    EXPECT_EQ(other->SetCooperativeLevel(0, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
              DDERR_INVALIDPARAMS);
}

// Get and Fill treat any depth other than 8 as two bytes a pixel, so a new depth here needs
// changes there too.
INSTANTIATE_TEST_SUITE_P(Depths, DisplayTest, ::testing::Values(8, 16),
                         [](const auto& info) { return std::to_string(info.param) + "bpp"; });

TEST(DisplayCapture, PresentedFrameRoundTripsThroughPng) {
    testing_support::TempDir dir;
    auto presenter = std::make_shared<HeadlessPresenter>();
    SetPresenter(presenter);
    const std::string file = (dir.path() / "frame.png").string();
    std::string error;
    // Nothing has been presented yet, so the capture must fail and give a reason.
    EXPECT_FALSE(CapturePresentedFrame(file, &error));
    EXPECT_FALSE(error.empty());
    {
        // The display and its surfaces live in this inner scope and are gone before the capture,
        // which must work from the frame the presenter kept.
        DisplayPtr dd;
        ASSERT_EQ(CreateDisplay(dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(1, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
        SurfaceDesc d{DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0, 0, 1,
                      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX};
        SurfacePtr front, back;
        ASSERT_EQ(dd->CreateSurface(d, front), DD_OK);
        ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
        SurfaceLock lock;
        ASSERT_EQ(back->Lock(lock, DDLOCK_WAIT), DD_OK);
        auto* px = static_cast<uint8_t*>(lock.Bits);
        const uint16_t magenta = 0xF81F, green = 0x07E0;
        std::memcpy(px, &magenta, 2);                            // (0, 0)
        // The last pixel starts 479 pitches down and 1278 bytes across, so a wrong pitch or a
        // wrong row order would show in the picture.
        std::memcpy(px + 479 * lock.Pitch + 639 * 2, &green, 2); // (639, 479)
        ASSERT_EQ(back->Unlock(), DD_OK);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    ASSERT_TRUE(CapturePresentedFrame(file, &error)) << error;
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPng(file, rgb, w, h, error)) << error;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // Full channels must come back as exactly 255, not 248 as a bare shift of five bits would
    // give.
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
              (std::vector<uint8_t>{255, 0, 255}));
    // (479 * 640 + 639) * 3 = 921597, the start of the final three bytes of 921600.
    const size_t last = (479 * 640 + 639) * 3;
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + last, rgb.begin() + last + 3)),
              (std::vector<uint8_t>{0, 255, 0}));
    // The directory does not exist, so writing fails, and the message must name the file.
    EXPECT_FALSE(
        WritePng((dir.path() / "no" / "such" / "x.png").string(), rgb.data(), w, h, error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
    // The presenter is global, so it is removed here to keep later tests from inheriting it.
    SetPresenter(nullptr);
}

} // namespace
