// The SDL2 presenter: a window covering the desktop (or a window of its own)
// with a streaming texture, scaled to fit with nearest filtering and the
// rest left black, paced by vsync and never faster than 60 frames a second. At 8 bits the palette is
// applied here, at present time. It never reads SDL's event queue; the input
// layer does.
#pragma once
#include "platform/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

// Where a picture of `width` by `height` goes in an output of `outWidth` by
// `outHeight`, centred: scaled by the largest whole factor that fits when
// that keeps at least kWholeFactorShare of the largest aspect-kept size
// (every picture pixel then the same size on screen), otherwise by that
// aspect-kept size itself.
struct PictureRect {
    int32_t X, Y, Width, Height;
};
constexpr double kWholeFactorShare = 0.85;
PictureRect FitPicture(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height);

class SdlPresenter : public Presenter {
  public:
    explicit SdlPresenter(bool fullscreen) : fullscreen_(fullscreen) {}
    ~SdlPresenter() override;

    bool Start(std::string& error) override;
    // Whether a display can be used: the video driver starts, is not one
    // that shows nothing, and gives a window and a renderer.
    bool Probe(std::string& error);
    bool SetMode(int32_t width, int32_t height, int32_t bpp, std::string& error) override;
    void RestoreMode() override;
    void Present(const FrameView& frame) override;

    SDL_Window* Window() const { return window_; }
    // Draws the last frame again and reads back what the window shows, as
    // RGB bytes at the window's own size.
    bool ReadWindowPixels(std::vector<uint8_t>& rgb, int32_t& width, int32_t& height);

  private:
    void Draw();

    bool fullscreen_;
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t width_ = 0, height_ = 0, bpp_ = 0;
    FramePacer pacer_;
    std::chrono::steady_clock::time_point lastShown_{};
};

// The window of the installed SDL presenter, or null (for the input layer's
// relative mouse mode).
SDL_Window* PresenterWindow();

} // namespace plat

namespace plat {

// The presenter a run asks for: headless, or an SDL2 window (full screen
// unless a window is asked for).
std::shared_ptr<Presenter> MakePresenter(bool headless, bool fullscreen);

} // namespace plat
