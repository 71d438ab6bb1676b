// Presentation: the SDL presenter showing a 640 x 480 frame at 16 and 8 bits,
// against a bare SDL program that streams the same texture (at 8 bits through
// the same palette lookup), in one run. Processor time of the main thread.
// Without SDL_VIDEODRIVER set it runs on SDL's dummy driver, so it needs no
// display. Both are paced to 60 frames a second, so the run takes a while.
#include "ratios.h"
#include "platform/present_sdl.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using namespace plat;

constexpr int kW = 640, kH = 480;

struct Frame {
    std::vector<uint8_t> pixels;
    int32_t pitch = 0;
    std::array<PaletteEntry, 256> palette{};
};

Frame MakeFrame(int bpp) {
    Frame f;
    // Rows padded as the display's surfaces pad them.
    f.pitch = (kW * (bpp / 8) + 7) & ~7;
    f.pixels.resize(static_cast<size_t>(f.pitch) * kH);
    std::mt19937 rng(3);
    for (auto& b : f.pixels) b = static_cast<uint8_t>(rng());
    for (int i = 0; i < 256; ++i)
        f.palette[i] = PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    return f;
}

void Ours(benchmark::State& state, int bpp) {
    SdlPresenter presenter(false);
    std::string error;
    if (!presenter.Start(error) || !presenter.SetMode(kW, kH, bpp, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Frame f = MakeFrame(bpp);
    FrameView view{f.pixels.data(), f.pitch, kW, kH, bpp, bpp == 8 ? f.palette.data() : nullptr};
    for (auto _ : state) presenter.Present(view);
}

void Bare(benchmark::State& state, int bpp) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kW, kH, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1,
                                                         SDL_RENDERER_ACCELERATED |
                                                             SDL_RENDERER_PRESENTVSYNC)
                                    : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer,
                                     bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kW, kH)
                 : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_RenderSetLogicalSize(renderer, kW, kH);
        Frame f = MakeFrame(bpp);
        // Where vsync does not hold the program to the display's refresh (the
        // dummy driver), the same pacer as ours does: both then sleep alike.
        FramePacer pacer;
        for (auto _ : state) {
            if (bpp == 16) {
                SDL_UpdateTexture(texture, nullptr, f.pixels.data(), f.pitch);
            } else {
                void* bits = nullptr;
                int pitch = 0;
                SDL_LockTexture(texture, nullptr, &bits, &pitch);
                uint32_t lut[256];
                for (int i = 0; i < 256; ++i)
                    lut[i] = 0xFF000000u | uint32_t(f.palette[i].Red) << 16 |
                             uint32_t(f.palette[i].Green) << 8 | f.palette[i].Blue;
                for (int y = 0; y < kH; ++y) {
                    const uint8_t* s = f.pixels.data() + static_cast<size_t>(y) * f.pitch;
                    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) +
                                                          static_cast<size_t>(y) * pitch);
                    for (int x = 0; x < kW; ++x) d[x] = lut[s[x]];
                }
                SDL_UnlockTexture(texture);
            }
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            pacer.Wait();
        }
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (int bpp : {16, 8}) {
        const std::string b = "/" + std::to_string(bpp);
        benchmark::RegisterBenchmark(("Present/ours" + b).c_str(), Ours, bpp)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Present/bare_SDL" + b).c_str(), Bare, bpp)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    bench::RatioReporter r;
    bench::RunAll(argc, argv, r, 5);
    std::printf("\nmain-thread processor time, medians, one run (video driver %s)\n",
                std::getenv("SDL_VIDEODRIVER"));
    for (int bpp : {16, 8}) {
        const std::string b = "/" + std::to_string(bpp);
        std::printf("%2d bits: ours %.0f us = %.2f x the bare SDL program\n", bpp,
                    r.Time("Present/ours" + b), r.Ratio("Present/ours" + b, "Present/bare_SDL" + b));
    }
    benchmark::Shutdown();
    return 0;
}
