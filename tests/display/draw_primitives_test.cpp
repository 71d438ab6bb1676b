// Pixels, lines, frames, filled rectangles and the keyed, plain and
// translucent copies onto the back buffer and the text buffer.
#include "display/geometry.h"
#include "tests/display/dd_fixture.h"
#include "tests/support/recovery_recorder.h"

#include <set>
#include <utility>

namespace {

using namespace plat;
using dd_test::Paint;
using dd_test::PixelOf;
using Points = std::set<std::pair<int, int>>;

constexpr uint16_t kKey = 0xF81F;

class DrawTest : public dd_test::ServiceTest {
protected:
    // Every pixel of the back buffer that is not 0.
    Points Lit() const {
        Points lit;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (PixelOf(*dd.BackBuffer, x, y) != 0) lit.insert({x, y});
        return lit;
    }
    // Main picture n, w by h, keyed on the key colour, its pixels from `pixel`.
    template <class F> void Picture(uint8_t n, int w, int h, F&& pixel) {
        ASSERT_TRUE(dd.CreateResourceSurface(n, w, h, 0));
        Paint(dd.MainSurfaces[n], pixel);
        ColorKey key{kKey, kKey};
        ASSERT_EQ(dd.MainSurfaces[n]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    }
};

TEST_F(DrawTest, LinesPlotEveryStepAndEndOnTheirLastPoint) {
    const struct {
        TRect line; // X1, Y1, X2, Y2
        Points lit;
    } cases[] = {
        {{10, 10, 10, 10}, {{10, 10}}},
        {{1, 1, 4, 2}, {{1, 1}, {2, 1}, {3, 1}, {4, 2}}},
        // Backwards the steps fall elsewhere: the error terms are not symmetric.
        {{4, 2, 1, 1}, {{4, 2}, {3, 2}, {2, 2}, {1, 1}}},
        {{5, 3, 5, 6}, {{5, 3}, {5, 4}, {5, 5}, {5, 6}}},
        // The first row and column are never written.
        {{0, 0, 3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{637, 477, 642, 482}, {{637, 477}, {638, 478}, {639, 479}}},
    };
    Start(16);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.Left << "," << c.line.Top << " to "
                                        << c.line.Right << "," << c.line.Bottom);
        dd.FillRect(TRect{0, 0, 639, 479}, 0, 0, 0);
        dd.DrawLine(c.line.Left, c.line.Top, c.line.Right, c.line.Bottom, 0x07E0);
        EXPECT_EQ(Lit(), c.lit);
    }
    // A line no screen could show is not walked for billions of steps.
    dd.FillRect(TRect{0, 0, 639, 479}, 0, 0, 0);
    dd.DrawLine(INT32_MIN, 5, INT32_MAX, 5, 0x07E0);
    EXPECT_TRUE(Lit().empty());
}

TEST_F(DrawTest, PixelsKeepOffTheFirstRowAndColumn) {
    for (int32_t bpp : {8, 16}) {
        SCOPED_TRACE(bpp);
        Start(bpp);
        void* bits = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(dd.LockBackBuffer(bits, pitch));
        const struct {
            int x, y;
            bool written;
        } cases[] = {{0, 5, false},   {5, 0, false}, {640, 5, false}, {5, 480, false},
                     {-1, -1, false}, {1, 1, true},  {639, 479, true}};
        for (const auto& c : cases) {
            dd.PutPixel(bits, pitch, c.x, c.y, 0x1234);
            if (c.written) {
                EXPECT_EQ(dd.GetPixel(bits, pitch, c.x, c.y), bpp == 8 ? 0x34u : 0x1234u);
            }
        }
        // Reading allows row and column 0; outside the screen it reads 0.
        static_cast<uint8_t*>(bits)[0] = 0x56;
        EXPECT_EQ(dd.GetPixel(bits, pitch, 0, 0) & 0xFF, 0x56u);
        EXPECT_EQ(dd.GetPixel(bits, pitch, 640, 0), 0u);
        EXPECT_EQ(dd.GetPixel(bits, pitch, 0, -1), 0u);
        dd.UnlockBackBuffer();
        static_cast<uint8_t*>(bits)[0] = 0;
        EXPECT_EQ(Lit(), (Points{{1, 1}, {639, 479}}));
        dd.Done();
    }
}

TEST_F(DrawTest, FilledRectanglesIncludeTheirRightAndBottomEdges) {
    Start(16);
    dd.FillRect(TRect{270, 460, 270, 465}, 0xFFFF, 0, 0);
    Points column;
    for (int y = 460; y <= 465; ++y)
        column.insert({270, y});
    EXPECT_EQ(Lit(), column);

    dd.FillRect(TRect{0, 0, 639, 479}, 0, 0, 0);
    dd.FillRect(TRect{10, 10, 9, 20}, 0xFFFF, 0, 0); // right below left
    dd.FillRect(TRect{10, 10, 20, 9}, 0xFFFF, 0, 0); // bottom below top
    EXPECT_TRUE(Lit().empty());
    // Far past the screen it fills what the screen has, without walking the rest.
    dd.FillRect(TRect{630, 470, 65535, 65535}, 0xFFFF, 0, 0);
    EXPECT_EQ(Lit().size(), 10u * 10u);
}

TEST_F(DrawTest, BevelledFrames) {
    Start(16);
    const TRect r{10, 20, 30, 40};
    auto edges = [&] {
        return std::vector<uint32_t>{
            PixelOf(*dd.BackBuffer, 20, 20), PixelOf(*dd.BackBuffer, 10, 30),
            PixelOf(*dd.BackBuffer, 30, 30), PixelOf(*dd.BackBuffer, 20, 40),
            PixelOf(*dd.BackBuffer, 30, 40)};
    };
    dd.FillRect(TRect{0, 0, 639, 479}, 0x1111, 0, 0);
    dd.DrawFrame(r, 0x2222, 0x3333); // raised: ColorB top and left, 0 right and bottom
    EXPECT_EQ(edges(), (std::vector<uint32_t>{0x3333, 0x3333, 0, 0, 0}));
    dd.DrawFrame(r, 0x2222, 255); // sunken: 0 top and left, ColorA right and bottom
    EXPECT_EQ(edges(), (std::vector<uint32_t>{0, 0, 0x2222, 0x2222, 0x2222}));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 20, 30), 0x1111u); // inside untouched
}

TEST_F(DrawTest, KeyedCopiesOfPicturesGlyphsAndTheTextBuffer) {
    Start(16);
    dd.SetActive(true);
    // Picture 10: a 4x2 sheet whose right half is the key.
    Picture(10, 4, 2, [](int x, int) { return x < 2 ? 0x1234u : kKey; });
    EXPECT_TRUE(dd.DrawResource(10, TRect{100, 100, 104, 102}, TRect{0, 0, 4, 2}, 77));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 101, 101), 0x1234u);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 102, 101), 0u);
    // Stretched when the sizes differ.
    EXPECT_TRUE(dd.DrawResource(10, TRect{200, 200, 208, 204}, TRect{0, 0, 4, 2}, 0));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 203, 203), 0x1234u);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 204, 203), 0u);
    // A picture that has no surface draws nothing and is done.
    const Points before = Lit();
    EXPECT_TRUE(dd.DrawResource(11, TRect{300, 300, 304, 302}, TRect{0, 0, 4, 2}, 0));
    EXPECT_EQ(Lit(), before);

    // Glyphs go into the text buffer: font 0 from picture 4, font 1 from 55.
    Picture(4, 2, 2, [](int, int) { return 0x0101u; });
    Picture(55, 2, 2, [](int, int) { return 0x0202u; });
    dd.ClearTextBuffer();
    EXPECT_TRUE(dd.DrawGlyph(TRect{5, 5, 7, 7}, TRect{0, 0, 2, 2}, 0));
    EXPECT_TRUE(dd.DrawGlyph(TRect{9, 5, 11, 7}, TRect{0, 0, 2, 2}, 1));
    EXPECT_TRUE(dd.DrawGlyph(TRect{13, 5, 15, 7}, TRect{0, 0, 2, 2}, 2));
    EXPECT_EQ(PixelOf(*dd.TextBuffer, 6, 6), 0x0101u);
    EXPECT_EQ(PixelOf(*dd.TextBuffer, 10, 6), 0x0202u);
    EXPECT_EQ(PixelOf(*dd.TextBuffer, 14, 6), kKey); // font 2 drew nothing
    // The text buffer over the frame, keyed.
    ColorKey key{kKey, kKey};
    dd.TextBuffer->SetColorKey(DDCKEY_SRCBLT, &key);
    EXPECT_TRUE(dd.DrawTextBuffer());
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 6, 6), 0x0101u);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 101, 101), 0x1234u); // key elsewhere: frame kept

    // Planes are copied without key.
    Paint(dd.Planes[1], [](int, int y) { return y < 1000 ? kKey : 0x4444u; });
    EXPECT_TRUE(dd.DrawPlane(1, TRect{0, 0, 640, 480}, TRect{0, 800, 640, 1280}));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 101, 101), kKey);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 101, 300), 0x4444u);
}

TEST_F(DrawTest, ClearingTheTextBufferLeavesTheKeyEverywhere) {
    Start(16);
    dd.SetActive(true);
    Picture(4, 2, 2, [](int, int) { return 0x0101u; });
    auto keyEverywhere = [&] {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (PixelOf(*dd.TextBuffer, x, y) != kKey) return false;
        return true;
    };
    dd.ClearTextBuffer();
    EXPECT_TRUE(keyEverywhere());
    // Glyphs, a glyph cut by the bottom edge, and pixels written into the
    // buffer by other means, far from them.
    EXPECT_TRUE(dd.DrawGlyph(TRect{5, 5, 7, 7}, TRect{0, 0, 2, 2}, 0));
    EXPECT_TRUE(dd.DrawGlyph(TRect{300, 479, 302, 481}, TRect{0, 0, 2, 2}, 0));
    Paint(dd.TextBuffer, [](int x, int y) { return x == 600 && y == 400 ? 0x0202u : kKey; });
    dd.ClearTextBuffer();
    EXPECT_TRUE(keyEverywhere());
    EXPECT_TRUE(dd.DrawGlyph(TRect{10, 200, 12, 202}, TRect{0, 0, 2, 2}, 0));
    dd.ClearTextBuffer();
    EXPECT_TRUE(keyEverywhere());
    // Glyphs apart in rows and in columns, a few rows apart or far, drawn
    // over and over: the clear reaches each of them, and the buffer drawn
    // over the frame shows them where they are now and nothing where they
    // were.
    const ColorKey key{kKey, kKey};
    ASSERT_EQ(dd.TextBuffer->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(dd.DrawGlyph(TRect{620, 20 + n, 622, 22 + n}, TRect{0, 0, 2, 2}, 0));
        EXPECT_TRUE(dd.DrawGlyph(TRect{3 + n, 40, 5 + n, 42}, TRect{0, 0, 2, 2}, 0));
        EXPECT_TRUE(dd.DrawGlyph(TRect{300 - n, 300, 302 - n, 302}, TRect{0, 0, 2, 2}, 0));
        dd.FillRect(TRect{0, 0, 639, 479}, 0x1234, 0, 0);
        EXPECT_TRUE(dd.DrawTextBuffer());
        EXPECT_EQ(PixelOf(*dd.BackBuffer, 621, 21 + n), 0x0101u) << n;
        EXPECT_EQ(PixelOf(*dd.BackBuffer, 4 + n, 41), 0x0101u) << n;
        EXPECT_EQ(PixelOf(*dd.BackBuffer, 300 - n, 301), 0x0101u) << n;
        if (n > 0) {
            EXPECT_EQ(PixelOf(*dd.BackBuffer, 620, 20 + n - 1), 0x1234u) << n;
            EXPECT_EQ(PixelOf(*dd.BackBuffer, 3 + n - 1, 40), 0x1234u) << n;
            EXPECT_EQ(PixelOf(*dd.BackBuffer, 301 - n + 1, 300), 0x1234u) << n;
        }
        dd.ClearTextBuffer();
        EXPECT_TRUE(keyEverywhere()) << n;
    }

    // A clear image filled anew (the key of another level) reaches every row.
    std::fill_n(&ClearBuffer16[0], 640 * 480, uint16_t{0x1234});
    ++ClearImagesVersion;
    dd.ClearTextBuffer();
    EXPECT_EQ(PixelOf(*dd.TextBuffer, 0, 0), 0x1234u);
    EXPECT_EQ(PixelOf(*dd.TextBuffer, 639, 479), 0x1234u);
    std::fill_n(&ClearBuffer16[0], 640 * 480, kKey);
    ++ClearImagesVersion;
    dd.ClearTextBuffer();
    EXPECT_TRUE(keyEverywhere());
}

TEST_F(DrawTest, TranslucentCopiesMixAtTheirPercentage) {
    Start(16);
    dd.SetActive(true);
    const uint16_t red = 0xF800, blue = 0x001F;
    ColorKey key{kKey, kKey}; // as the loading gives it
    dd.AlphaBuffer->SetColorKey(DDCKEY_SRCBLT, &key);
    Picture(20, 3, 2, [&](int x, int) { return x == 2 ? kKey : red; });
    dd.FillRect(TRect{0, 0, 639, 479}, blue, 0, 0);
    EXPECT_TRUE(dd.DrawResourceAlpha(20, TRect{50, 60, 53, 62}, TRect{0, 0, 3, 2}, 40));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 50, 60), BlendRGB565(red, blue, 40));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 51, 61), BlendRGB565(red, blue, 40));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 52, 60), blue); // the key leaves the frame as it was
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 53, 60), blue);

    // The alpha buffer's key decides what shows, as its keyed copy did: a mix
    // that comes out as that key leaves the frame as it was.
    const uint16_t mixed = BlendRGB565(red, blue, 40);
    ColorKey mixKey{mixed, mixed};
    dd.AlphaBuffer->SetColorKey(DDCKEY_SRCBLT, &mixKey);
    dd.FillRect(TRect{0, 0, 639, 479}, blue, 0, 0);
    EXPECT_TRUE(dd.DrawResourceAlpha(20, TRect{50, 60, 53, 62}, TRect{0, 0, 3, 2}, 40));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 50, 60), blue);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 52, 60), kKey); // the picture's key is a colour now
    dd.AlphaBuffer->SetColorKey(DDCKEY_SRCBLT, &key);

    // A source rectangle outside the picture, or no picture, draws nothing.
    dd.FillRect(TRect{0, 0, 639, 479}, blue, 0, 0);
    Paint(dd.AlphaBuffer, [](int, int) { return 0x0700u; });
    EXPECT_TRUE(dd.DrawResourceAlpha(20, TRect{200, 200, 210, 210}, TRect{0, 0, 10, 10}, 40));
    EXPECT_TRUE(dd.DrawResourceAlpha(20, TRect{200, 200, 203, 202}, TRect{-1, 0, 2, 2}, 40));
    EXPECT_TRUE(dd.DrawResourceAlpha(21, TRect{200, 200, 203, 202}, TRect{0, 0, 3, 2}, 40));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 201, 201), blue);
    EXPECT_EQ(PixelOf(*dd.AlphaBuffer, 201, 201), 0x0700u);
}

TEST_F(DrawTest, TranslucentCopiesAcrossAScreenEdgeShowTheirPartOnTheScreen) {
    Start(16);
    dd.SetActive(true);
    const uint16_t blue = 0x001F;
    ColorKey key{kKey, kKey};
    dd.AlphaBuffer->SetColorKey(DDCKEY_SRCBLT, &key);
    // Every pixel of the picture its own colour, so a shifted source shows.
    auto colour = [](int x, int y) { return static_cast<uint16_t>(0x0800u * (x + 1) + y * 2); };
    Picture(20, 8, 6, [&](int x, int y) { return colour(x, y); });
    const struct {
        const char* edge;
        TRect dst;
    } cases[] = {
        {"left", TRect{-3, 100, 5, 106}},     {"top", TRect{200, -2, 208, 4}},
        {"right", TRect{635, 300, 643, 306}}, {"bottom", TRect{300, 476, 308, 482}},
        {"corner", TRect{-5, -4, 3, 2}},
    };
    for (const auto& c : cases) {
        // Row 0 and column 0 too, which a fill leaves alone.
        Paint(dd.BackBuffer, [&](int, int) { return blue; });
        EXPECT_TRUE(dd.DrawResourceAlpha(20, c.dst, TRect{0, 0, 8, 6}, 50)) << c.edge;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const int X = c.dst.Left + x, Y = c.dst.Top + y;
                if (X < 0 || Y < 0 || X >= 640 || Y >= 480) continue;
                ASSERT_EQ(PixelOf(*dd.BackBuffer, X, Y), BlendRGB565(colour(x, y), blue, 50))
                    << c.edge << " at (" << X << ", " << Y << ")";
            }
    }
}

TEST_F(DrawTest, TranslucentCopiesDrawNothingAtEightBits) {
    Start(8);
    dd.SetActive(true);
    Picture(20, 640, 480, [](int, int) { return 7u; });
    dd.FillRect(TRect{0, 0, 639, 479}, 3, 0, 0);
    EXPECT_TRUE(dd.DrawResourceAlpha(20, TRect{0, 0, 640, 480}, TRect{0, 0, 640, 480}, 50));
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 639, 479), 3u);
    EXPECT_EQ(PixelOf(*dd.BackBuffer, 320, 240), 3u);
}

TEST_F(DrawTest, ALostBackBufferDrawsNothingAndRecoversOnce) {
    Start(16);
    dd.SetActive(true);
    int recoveries = 0;
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService&) { ++recoveries; };
    const struct {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"line", [&] { dd.DrawLine(5, 5, 50, 5, 0xFFFF); }},
        {"fill",
         [&] {
             dd.FillRect(TRect{5, 5, 50, 50}, 0xFFFF, 0, 0);
         }},
        {"frame",
         [&] {
             dd.DrawFrame(TRect{5, 5, 50, 50}, 0xFFFF, 0xFFFF);
         }},
        {"text buffer clear", [&] { dd.ClearTextBuffer(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recoveries = 0;
        presenter->LoseVideoSurfaces();
        c.draw();
        EXPECT_EQ(recoveries, 1); // a frame's four lines: the first recovers
        EXPECT_EQ(PixelOf(*dd.BackBuffer, 20, 5), 0xCDCDu); // restored, not drawn on
    }
}

TEST_F(DrawTest, NothingIsDrawnWithoutTheService) {
    TRect r{0, 0, 4, 4};
    EXPECT_FALSE(dd.DrawResource(0, r, r, 0));
    EXPECT_FALSE(dd.DrawResourceAlpha(0, r, r, 50));
    EXPECT_FALSE(dd.DrawGlyph(r, r, 0));
    EXPECT_FALSE(dd.DrawTextBuffer());
    EXPECT_FALSE(dd.DrawPlane(0, r, r));
    dd.DrawLine(1, 1, 5, 5, 1);
    dd.FillRect(r, 1, 0, 0);
    dd.DrawFrame(r, 1, 1);
    dd.ClearPixelBuffer();
    EXPECT_EQ(presenter->stats.creations, 0u);
}

} // namespace
