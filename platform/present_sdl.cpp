#include "platform/present_sdl.h"

#include "platform/form.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace plat {

SdlPresenter::~SdlPresenter() {
    RestoreMode();
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PictureRect FitPicture(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height) {
    if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
    const double fit = std::min(double(outWidth) / width, double(outHeight) / height);
    const double whole = std::floor(fit);
    // Every pixel the same size where that costs little of the screen; on
    // screens where it would leave wide bands, the aspect-kept fit.
    const double scale = whole >= 1 && whole >= kWholeFactorShare * fit ? whole : fit;
    const auto w = std::min<int32_t>(outWidth, int32_t(std::lround(width * scale)));
    const auto h = std::min<int32_t>(outHeight, int32_t(std::lround(height * scale)));
    return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

bool SdlPresenter::Start(std::string& error) {
    if (started_) return true;
    // Without a runtime folder no Wayland compositor can be reached, and
    // trying prints a line of its own: the other drivers are tried instead.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("XDG_RUNTIME_DIR") &&
        !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

bool SdlPresenter::Probe(std::string& error) {
    if (!Start(error)) return false;
    // A driver that shows nothing is no display unless it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!SDL_getenv("SDL_VIDEODRIVER") && (name == "dummy" || name == "offscreen")) {
        error = "only the \"" + name + "\" video driver is available";
        return false;
    }
    // The window and renderer a mode needs, tried once out of sight.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) error = std::string("no renderer: ") + SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return renderer != nullptr;
}

bool SdlPresenter::SetMode(int32_t width, int32_t height, int32_t bpp, std::string& error) {
    RestoreMode();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const FormSettings& form = MainForm();
    if (fullscreen_) {
        // The desktop's own mode, not a mode change: a window covering the
        // whole screen, so that it fills it with or without a window manager
        // (none would be there to make it full screen).
        SDL_Rect screen{0, 0, width, height};
        if (SDL_GetDisplayBounds(0, &screen) != 0) screen = SDL_Rect{0, 0, width, height};
        window_ = SDL_CreateWindow(form.Caption.c_str(), screen.x, screen.y, screen.w, screen.h,
                                   SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    } else {
        window_ = SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    }
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        RestoreMode();
        return false;
    }
    if (fullscreen_) {
        // With no window manager nobody gives the window the keyboard.
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
    }
    Uint32 format = bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        error = SDL_GetError();
        RestoreMode();
        return false;
    }
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    if (fullscreen_ || form.CursorHidden) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void SdlPresenter::RestoreMode() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlPresenter::Draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return;
    const PictureRect r = FitPicture(w, h, width_, height_);
    const SDL_Rect dst{r.X, r.Y, r.Width, r.Height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlPresenter::Present(const FrameView& frame) {
    ShowsFrame(frame);
    if (!texture_ || frame.Width != width_ || frame.Height != height_ || frame.Bpp != bpp_) return;
    // A level load flips for every picture it reads: show its progress at
    // most every 50 ms, and never wait for the display's frame for it.
    const auto now = std::chrono::steady_clock::now();
    if (frame.NoVsync && now - lastShown_ < std::chrono::milliseconds(50)) return;
    lastShown_ = now;
    if (frame.Bpp == 16) {
        SDL_UpdateTexture(texture_, nullptr, frame.Pixels, frame.Pitch);
    } else {
        void* bits = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &bits, &pitch) != 0) return;
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = frame.Palette[i];
            lut[i] = 0xFF000000u | (uint32_t(e.Red) << 16) | (uint32_t(e.Green) << 8) | e.Blue;
        }
        // Straight into the texture through the palette.
        for (int32_t y = 0; y < height_; ++y) {
            const uint8_t* s = frame.Pixels + static_cast<size_t>(y) * frame.Pitch;
            auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) +
                                                  static_cast<size_t>(y) * pitch);
            for (int32_t x = 0; x < width_; ++x)
                d[x] = lut[s[x]];
        }
        SDL_UnlockTexture(texture_);
    }
    Draw();
    SDL_RenderPresent(renderer_);
    // Vsync paces most displays; this keeps faster ones to the mode's 60 Hz.
    if (!frame.NoVsync) pacer_.Wait();
}

bool SdlPresenter::ReadWindowPixels(std::vector<uint8_t>& rgb, int32_t& width, int32_t& height) {
    if (!renderer_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    Draw();
    rgb.resize(static_cast<size_t>(w) * h * 3);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
    SDL_RenderPresent(renderer_);
    if (rc != 0) return false;
    width = w;
    height = h;
    return true;
}

SDL_Window* PresenterWindow() {
    auto* sdl = dynamic_cast<SdlPresenter*>(CurrentPresenter().get());
    return sdl ? sdl->Window() : nullptr;
}

} // namespace plat

#include "platform/present_headless.h"

namespace plat {

std::shared_ptr<Presenter> MakePresenter(bool headless, bool fullscreen) {
    if (headless) return std::make_shared<HeadlessPresenter>();
    return std::make_shared<SdlPresenter>(fullscreen);
}

} // namespace plat
