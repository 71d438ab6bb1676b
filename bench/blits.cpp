// Keyed blits of one sprite set onto a clipped 640 by 480 screen, at 8 and 16
// bits: through our display, through SDL_BlitSurface with a colour key (with
// and without RLE), and a plain memcpy of the same rows as the floor. Prints
// the ratios at the end.
#include "platform/display.h"
#include "platform/present_headless.h"
#include "ratios.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace {

using namespace plat;

// A frame in every benchmark draws all of these sprites once, so the times compare the same number
// of blits.
constexpr int kSprites = 300;
constexpr int kSide = 48;

// One depth's fixture, shared by the benchmarks at that depth. The sprites, at, sdlPlain and
// sdlRle arrays run in parallel: index i is the same picture and place in each, so they must grow
// together.
struct Scene {
    int bpp = 16;
    uint32_t key = 0;
    DisplayPtr dd;
    SurfacePtr screen;
    std::vector<SurfacePtr> sprites;
    std::vector<TPoint> at;
    SDL_Surface* sdlScreen = nullptr;
    std::vector<SDL_Surface*> sdlPlain, sdlRle;
    std::vector<uint8_t> memScreen;
};

// Returns the stored value, a palette index at 8 bits and a packed 16-bit colour otherwise. It
// checks no bounds: x and y must lie within the surface.
uint32_t Pixel(const Surface& s, int x, int y) {
    const PixelStore& p = s.Pixels();
    const uint8_t* row = p.Bytes.data() + static_cast<size_t>(y) * p.Pitch;
    if (p.Bpp == 8) return row[x];
    uint16_t v;
    std::memcpy(&v, row + x * 2, 2);
    return v;
}

// Copies row by row because the two surfaces may have different pitches. The pixels go in before
// RLE is asked for, since SDL wants an RLE surface locked before its pixels are touched. The
// palette is null at 16 bits, and the caller owns the result.
SDL_Surface* SdlCopy(const Surface& s, uint32_t key, bool rle, SDL_Palette* palette) {
    Uint32 format = s.Bpp() == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.Width(), s.Height(), s.Bpp(), format);
    if (palette) SDL_SetSurfacePalette(out, palette);
    for (int y = 0; y < s.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(out->pixels) + y * out->pitch,
                    s.Pixels().Bytes.data() + static_cast<size_t>(y) * s.Pitch(),
                    static_cast<size_t>(s.Width()) * (s.Bpp() / 8));
    SDL_SetColorKey(out, SDL_TRUE, key);
    if (rle) SDL_SetSurfaceRLE(out, 1);
    return out;
}

// Builds the scene on the first call for a depth and hands back the same one afterwards. The
// library may enter a benchmark function several times while it settles the iteration count, and
// the building must not be repeated then.
Scene& MakeScene(int bpp) {
    static std::map<int, Scene> scenes;
    Scene& sc = scenes[bpp];
    // A display already present marks this depth's scene as built.
    if (sc.dd) return sc;
    sc.bpp = bpp;
    sc.key = bpp == 8 ? 0xE3 : 0xF81F;
    SetPresenter(std::make_shared<HeadlessPresenter>());
    CreateDisplay(sc.dd);
    sc.dd->SetCooperativeLevel(1, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    sc.dd->SetDisplayMode(640, 480, bpp);
    SurfaceDesc d{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 640, 480, 0, DDSCAPS_OFFSCREENPLAIN};
    sc.dd->CreateSurface(d, sc.screen);
    ClipperPtr clipper;
    sc.dd->CreateClipper(0, clipper);
    // The window handle is the 1 given to SetCooperativeLevel above. Sprites are placed across the
    // screen's edges, so their blits depend on this clipper.
    clipper->SetHWnd(0, 1);
    sc.screen->SetClipper(clipper);

    SDL_Palette* palette = nullptr;
    if (bpp == 8) {
        palette = SDL_AllocPalette(256);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
        SDL_SetPaletteColors(palette, colours, 0, 256);
    }
    // The fixed seed, and the same number of draws at either depth, give both depths the same
    // discs and positions on every run.
    std::mt19937 rng(1);
    const ColorKey key{sc.key, sc.key};
    for (int i = 0; i < kSprites; ++i) {
        SurfaceDesc sd{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, kSide, kSide, 0,
                       DDSCAPS_OFFSCREENPLAIN};
        SurfacePtr s;
        sc.dd->CreateSurface(sd, s);
        SurfaceLock lock;
        s->Lock(lock, DDLOCK_WAIT);
        // A disc with the corners transparent: about a fifth of the pixels.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Doubled coordinates measure from the disc's centre, which falls between pixels,
                // without fractions. At x = y = 0 both are -47 and 4418 exceeds 2304, so the
                // corner lies outside; at x = y = 24 both are 1, well inside.
                int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1;
                // Values inside the disc run from 1 to 128, so at 8 bits none can equal the key,
                // 0xE3 or 227.
                uint32_t v = dx * dx + dy * dy > kSide * kSide ? sc.key : (rng() & 0x7F) + 1;
                uint8_t* row = static_cast<uint8_t*>(lock.Bits) + y * lock.Pitch;
                if (bpp == 8)
                    row[x] = static_cast<uint8_t>(v);
                else {
                    uint16_t w = static_cast<uint16_t>(v * 0x0101);
                    if (w == sc.key) w = 1;
                    std::memcpy(row + x * 2, &w, 2);
                }
            }
        s->Unlock();
        s->SetColorKey(DDCKEY_SRCBLT, &key);
        sc.sprites.push_back(s);
        // x runs from -24 to 663 and y from -24 to 503. The braces fix the order of the two draws,
        // x first.
        sc.at.push_back(TPoint{int32_t(rng() % 688) - 24, int32_t(rng() % 528) - 24});
        sc.sdlPlain.push_back(SdlCopy(*s, sc.key, false, palette));
        sc.sdlRle.push_back(SdlCopy(*s, sc.key, true, palette));
    }
    sc.sdlScreen = SDL_CreateRGBSurfaceWithFormat(
        0, 640, 480, bpp, bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565);
    // The screen shares the sprites' palette, so SDL copies indices unchanged. With another
    // palette it would translate them to matching colours, and the raw comparison below would no
    // longer hold.
    if (palette) SDL_SetSurfacePalette(sc.sdlScreen, palette);
    // Two bytes a pixel is enough for either depth; the 8-bit copies use only the first half.
    sc.memScreen.assign(640 * 480 * 2, 0);

    // SDL maps a surface for its destination (and RLE-encodes it) on the
    // first blit there: that happens for both sets now, outside the timing.
    for (int i = 0; i < kSprites; ++i) {
        SDL_BlitSurface(sc.sdlPlain[i], nullptr, sc.sdlScreen, nullptr);
        SDL_BlitSurface(sc.sdlRle[i], nullptr, sc.sdlScreen, nullptr);
    }
    // The blits above all landed in the top left corner of SDL's screen alone, and must not be
    // left to count as differences.
    SDL_FillRect(sc.sdlScreen, nullptr, 0);

    // The same picture from both: the comparison is of equal work.
    for (int i = 0; i < kSprites; ++i) {
        TRect r{sc.at[i].X, sc.at[i].Y, sc.at[i].X + kSide, sc.at[i].Y + kSide};
        sc.screen->Blt(&r, sc.sprites[i].get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
        SDL_Rect dr{sc.at[i].X, sc.at[i].Y, kSide, kSide};
        // Only the RLE set is checked against our picture; the plain set is not drawn here.
        SDL_BlitSurface(sc.sdlRle[i], nullptr, sc.sdlScreen, &dr);
    }
    long differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* row =
                static_cast<uint8_t*>(sc.sdlScreen->pixels) + y * sc.sdlScreen->pitch;
            uint32_t v = bpp == 8 ? row[x] : reinterpret_cast<const uint16_t*>(row)[x];
            // Raw values are compared, not colours, and each unequal pixel adds one. A difference
            // only prints a warning; the benchmarks still run.
            differ += v != Pixel(*sc.screen, x, y);
        }
    if (differ) std::fprintf(stderr, "warning: %ld pixels differ at %d bits\n", differ, bpp);
    return sc;
}

// The scene is fetched before the loop, so building it is never timed. Frames are drawn over one
// another without clearing, in index order.
void Ours(benchmark::State& state, int bpp) {
    Scene& sc = MakeScene(bpp);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            TRect r{sc.at[i].X, sc.at[i].Y, sc.at[i].X + kSide, sc.at[i].Y + kSide};
            sc.screen->Blt(&r, sc.sprites[i].get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
        }
        benchmark::DoNotOptimize(sc.screen->Pixels().Bytes.data());
    }
}

void Sdl(benchmark::State& state, int bpp, bool rle) {
    Scene& sc = MakeScene(bpp);
    auto& set = rle ? sc.sdlRle : sc.sdlPlain;
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            // SDL writes the clipped rectangle back into dr, so it is made afresh for each blit; a
            // kept one would carry the clipped values into the next frame.
            SDL_Rect dr{sc.at[i].X, sc.at[i].Y, kSide, kSide};
            SDL_BlitSurface(set[i], nullptr, sc.sdlScreen, &dr);
        }
        benchmark::DoNotOptimize(sc.sdlScreen->pixels);
    }
}

// Copies every pixel of a row, key or not, with no test, into a buffer whose rows are packed at
// 640 pixels.
void Memcpy(benchmark::State& state, int bpp) {
    Scene& sc = MakeScene(bpp);
    const int bytes = bpp / 8;
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            int x0 = std::max(0, sc.at[i].X), x1 = std::min(640, sc.at[i].X + kSide);
            // A sprite at Y = -10 gets y0 = 0 and y1 = 38, and its copy starts from source row 10.
            int y0 = std::max(0, sc.at[i].Y), y1 = std::min(480, sc.at[i].Y + kSide);
            const PixelStore& p = sc.sprites[i]->Pixels();
            for (int y = y0; y < y1; ++y)
                std::memcpy(sc.memScreen.data() + (y * 640 + x0) * bytes,
                            p.Bytes.data() + (y - sc.at[i].Y) * p.Pitch + (x0 - sc.at[i].X) * bytes,
                            static_cast<size_t>(x1 - x0) * bytes);
        }
        benchmark::DoNotOptimize(sc.memScreen.data());
    }
}

} // namespace

// Registration has to come before RunAll. The names end in the depth, and the summary looks the
// times up by those same names.
int main(int argc, char** argv) {
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        benchmark::RegisterBenchmark(("Keyed/ours/" + b).c_str(), Ours, bpp);
        benchmark::RegisterBenchmark(("Keyed/SDL/" + b).c_str(), Sdl, bpp, false);
        benchmark::RegisterBenchmark(("Keyed/SDL_RLE/" + b).c_str(), Sdl, bpp, true);
        benchmark::RegisterBenchmark(("Copy/memcpy/" + b).c_str(), Memcpy, bpp);
    }
    bench::RatioReporter reporter;
    bench::RunAll(argc, argv, reporter);
    std::printf("\n%d sprites of %dx%d, about a fifth transparent, clipped to 640x480\n", kSprites,
                kSide, kSide);
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        auto t = [&](const std::string& name) { return reporter.Time(name + "/" + b); };
        double ours = t("Keyed/ours");
        // Without a time for our blit there is nothing to divide by, so that depth's line is left
        // out.
        if (ours <= 0) continue;
        // The first two ratios are above 1 when ours is faster, the last when ours is slower than
        // the plain copy. Times of 300 for SDL, 200 for ours and 100 for memcpy would print 1.50
        // and 2.00.
        std::printf("%2d bits: SDL keyed / ours = %.2f, SDL keyed RLE / ours = %.2f, "
                    "ours / memcpy = %.2f\n",
                    bpp, t("Keyed/SDL") / ours, t("Keyed/SDL_RLE") / ours,
                    t("Copy/memcpy") > 0 ? ours / t("Copy/memcpy") : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
