// The SDL2 presenter in a real window: the test runs itself again under Xvfb
// (SDL_VIDEODRIVER=x11), where the child draws frames, reads back what the
// window shows and writes it as PNG files for the parent to check.
#include "platform/display.h"
#include "platform/png.h"
#include "platform/present_sdl.h"
#include "tests/support/fixtures.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace plat;
namespace fs = std::filesystem;

// Two tests share one executable: the child draws the pattern through SdlPresenter and saves what
// the window shows, and the parent starts that child, waits for it and compares the saved
// pictures. This variable carries the output directory to the child and also decides which side
// runs: when it is set the parent test skips, when it is unset the child test does. PatternIndex
// serves both the drawing and the checking, so the two sides agree on which colour belongs at each
// point.
const char* kChildVar = "HALVORN_XVFB_OUT";

struct Picture {
    std::vector<uint8_t> rgb;
    int32_t width = 0, height = 0;
    // Rows are packed without padding, three bytes a pixel, so (10, 10) in a 640-wide picture
    // starts at byte (10 * 640 + 10) * 3 = 19230. Nothing checks the range; callers check the size
    // first.
    std::array<int, 3> At(int32_t x, int32_t y) const {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

// Each channel may be off by up to 8. That lets 248, which is a full five-bit channel shifted up,
// pass for 255.
bool Near(std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 8) return false;
    return true;
}

// Quadrants of four colours; the bottom-right one a one-pixel checkerboard of
// colours 4 and 5, so filtering other than nearest would show mixed colours.
uint32_t PatternIndex(int32_t x, int32_t y) {
    if (y < 240) return x < 320 ? 1 : 2;
    if (x < 320) return 3;
    // Neighbours differ in parity: (400, 300) sums to 700 and gives 5, (401, 300) gives 4.
    return ((x + y) & 1) ? 4 : 5;
}
// The same index must mean the same colour in both tables: this one holds the 16-bit 5-6-5 words,
// kColours the RGB values that also fill the 8-bit palette.
const uint16_t kWords[6] = {0, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000};
const std::array<std::array<int, 3>, 6> kColours = {
    {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}}};

void DrawPattern(Surface& s) {
    SurfaceLock lock;
    ASSERT_EQ(s.Lock(lock, DDLOCK_WAIT), DD_OK);
    for (int32_t y = 0; y < s.Height(); ++y) {
        // Rows are Pitch bytes apart, which may be more than the pixels need.
        uint8_t* row = static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch;
        for (int32_t x = 0; x < s.Width(); ++x) {
            uint32_t i = PatternIndex(x, y);
            if (s.Bpp() == 8)
                row[x] = static_cast<uint8_t>(i);
            else
                std::memcpy(row + x * 2, &kWords[i], 2);
        }
    }
    ASSERT_EQ(s.Unlock(), DD_OK);
}

// A failed assertion here returns to the test body, which carries on, but it still makes the child
// exit with a failure that the parent sees.
void Save(SdlPresenter& presenter, const fs::path& file) {
    Picture p;
    ASSERT_TRUE(presenter.ReadWindowPixels(p.rgb, p.width, p.height)) << SDL_GetError();
    std::string error;
    ASSERT_TRUE(WritePng(file.string(), p.rgb.data(), p.width, p.height, error)) << error;
}

TEST(SdlPresenterChild, DrawsIntoItsWindow) {
    const char* out = std::getenv(kChildVar);
    if (!out) GTEST_SKIP() << "the SdlPresenter test runs this under Xvfb";
    for (int32_t bpp : {16, 8}) {
        auto presenter = std::make_shared<SdlPresenter>(false);
        SetPresenter(presenter);
        DisplayPtr dd;
        ASSERT_EQ(CreateDisplay(dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(1, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, bpp), DD_OK);
        ASSERT_TRUE(presenter->Window());
        ASSERT_EQ(PresenterWindow(), presenter->Window());
        SurfaceDesc d{DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0, 0, 1,
                      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX};
        SurfacePtr front, back;
        ASSERT_EQ(dd->CreateSurface(d, front), DD_OK);
        ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
        PalettePtr palette;
        if (bpp == 8) {
            std::array<PaletteEntry, 256> entries{};
            for (int i = 0; i < 6; ++i)
                entries[i] = PaletteEntry{uint8_t(kColours[i][0]), uint8_t(kColours[i][1]),
                                          uint8_t(kColours[i][2]), 0};
            ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries.data(), palette), DD_OK);
            ASSERT_EQ(front->SetPalette(palette), DD_OK);
        }
        DrawPattern(*back);
        // Both buffers get the pattern, so the second flip of the 16-bit pass, which brings the
        // old front back, still shows the same picture.
        DrawPattern(*front);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        const fs::path dir = out;
        Save(*presenter, dir / (std::to_string(bpp) + ".png"));
        if (bpp == 8) {
            // A palette change shows without a flip.
            PaletteEntry yellow{255, 255, 0, 0};
            // Entry 1 colours the top-left quadrant, so red must turn yellow there and the other
            // quadrants stay.
            ASSERT_EQ(palette->SetEntries(0, 1, 1, &yellow), DD_OK);
            Save(*presenter, dir / "8-palette.png");
        } else {
            // A wider window: letterboxed, scaled by one and a half, nearest.
            SDL_SetWindowSize(presenter->Window(), 1280, 720);
            int w = 0, h = 0;
            // The resize may take effect some time after the call, so poll for up to about two
            // seconds. If it never arrives the loop just ends, and the parent's size check judges
            // the saved picture.
            for (int tries = 0; tries < 200 && (w != 1280 || h != 720); ++tries) {
                SDL_PumpEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                SDL_GetWindowSize(presenter->Window(), &w, &h);
            }
            SDL_PumpEvents();
            // Present again so that the frame is drawn at the new window size.
            ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            Save(*presenter, dir / "16-scaled.png");
        }
        dd.reset();
        SetPresenter(nullptr);
    }
}

// EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. Callers
// then stop at their size checks before reading any pixel.
Picture Load(const fs::path& file) {
    Picture p;
    std::string error;
    EXPECT_TRUE(ReadPng(file.string(), p.rgb, p.width, p.height, error)) << error;
    return p;
}

// Two points in each plain quadrant, ten pixels in from its opposite corners, then two neighbours
// in the checkerboard, one of each colour.
void ExpectPattern(const Picture& p, const std::array<std::array<int, 3>, 6>& colours) {
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    for (auto [x, y] : {std::pair{10, 10},
                        {310, 230},
                        {330, 10},
                        {630, 230},
                        {10, 250},
                        {310, 470},
                        {400, 300},
                        {401, 300}})
        EXPECT_TRUE(Near(p.At(x, y), colours[PatternIndex(x, y)])) << x << "," << y;
}

TEST(SdlPresenter, ShowsFramesInARealWindowUnderXvfb) {
    if (std::getenv(kChildVar)) GTEST_SKIP() << "this is the child run";
    testing_support::TempDir out;
    std::string output;
    const int status = testing_support::RunSelfUnderXvfb(
        {std::string(kChildVar) + "=" + out.str()}, "SdlPresenterChild.*", &output);
    // Only a missing xvfb-run skips the test; any other nonzero status fails it and prints the
    // child's output.
    if (status == -1) GTEST_SKIP() << "xvfb-run is not installed; the real-window test needs it";
    ASSERT_EQ(status, 0) << output;

    ExpectPattern(Load(out.path() / "16.png"), kColours);
    ExpectPattern(Load(out.path() / "8.png"), kColours);
    auto changed = kColours;
    changed[1] = {255, 255, 0};
    ExpectPattern(Load(out.path() / "8-palette.png"), changed);

    Picture wide = Load(out.path() / "16-scaled.png");
    ASSERT_EQ(wide.width, 1280);
    ASSERT_EQ(wide.height, 720);
    // 640 by 480 at one and a half is 960 by 720, centred: bars of 160.
    EXPECT_TRUE(Near(wide.At(80, 360), {0, 0, 0}));
    EXPECT_TRUE(Near(wide.At(1200, 360), {0, 0, 0}));
    // Window points map back by (x - 160) / 1.5 and y / 1.5: (165, 5) falls on source pixel (3,
    // 3), red; (1114, 5) on column 636, green; (165, 715) on row 476, blue.
    EXPECT_TRUE(Near(wide.At(165, 5), kColours[1]));
    EXPECT_TRUE(Near(wide.At(1114, 5), kColours[2]));
    EXPECT_TRUE(Near(wide.At(165, 715), kColours[3]));
    // Nearest filtering: the checkerboard stays pure black and white.
    int mixed = 0;
    // This block covers source columns 360 to 626 and rows 266 to 466, well inside the
    // checkerboard.
    for (int32_t y = 400; y < 700; ++y)
        for (int32_t x = 700; x < 1100; ++x) {
            auto c = wide.At(x, y);
            if (!(Near(c, {0, 0, 0}) || Near(c, {255, 255, 255}))) ++mixed;
        }
    EXPECT_EQ(mixed, 0);
}

} // namespace
