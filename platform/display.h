// The display: software surfaces in 8-bit indexed or RGB565 format, the flip
// chain, colour keys, clippers, palettes and blits, with result codes that
// keep DirectDraw's numbers so the failure log can name them. What reaches
// the screen goes through a presenter (SDL2 window or headless).
#pragma once
#include "platform/app.h"
#include "platform/ddraw_result.h"
#include "platform/keyed_blit.h"
#include "platform/palette_entry.h"
#include "platform/types.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Surface description flags: which members of SurfaceDesc are given.
constexpr uint32_t DDSD_CAPS = 1u << 0;
constexpr uint32_t DDSD_HEIGHT = 1u << 1;
constexpr uint32_t DDSD_WIDTH = 1u << 2;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 1u << 3;

// Surface capabilities.
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 1u << 0;
constexpr uint32_t DDSCAPS_BACKBUFFER = 1u << 1;
constexpr uint32_t DDSCAPS_FLIP = 1u << 2;
constexpr uint32_t DDSCAPS_COMPLEX = 1u << 3;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 1u << 4;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 1u << 5;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 1u << 6;
constexpr uint32_t DDSCAPS_TEXTURE = 1u << 7;

// Cooperative levels.
constexpr uint32_t DDSCL_NORMAL = 1u << 0;
constexpr uint32_t DDSCL_FULLSCREEN = 1u << 1;
constexpr uint32_t DDSCL_EXCLUSIVE = 1u << 2;

// Blit, flip and lock flags. Without a WAIT flag a busy display answers
// DDERR_WASSTILLDRAWING and the caller may try again.
constexpr uint32_t DDBLT_WAIT = 1u << 0;
constexpr uint32_t DDBLT_KEYSRC = 1u << 1;
constexpr uint32_t DDFLIP_WAIT = 1u << 0;
constexpr uint32_t DDLOCK_WAIT = 1u << 0;
// The caller only reads: the unlock leaves the surface's runs as they are.
constexpr uint32_t DDLOCK_READONLY = 1u << 1;
// Presents without waiting for the display's next frame (level loads).
constexpr uint32_t DDFLIP_NOVSYNC = 1u << 1;

constexpr uint32_t DDCKEY_SRCBLT = 1u << 0;
constexpr uint32_t DDPCAPS_8BIT = 1u << 0;

struct SurfaceDesc {
    uint32_t Flags = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t BackBufferCount = 0;
    uint32_t Caps = 0;
};

// Blit effects; no effect is implemented, the record is only passed along.
struct BltFx {
    uint32_t Size = 0;
};

struct SurfaceLock {
    void* Bits = nullptr;
    int32_t Pitch = 0; // bytes from one row to the next
};

class DisplayDevice;
class Surface;
class Clipper;
class Palette;
class GammaControl;
class Presenter;
struct DisplayState;

using DisplayPtr = std::shared_ptr<DisplayDevice>;
using SurfacePtr = std::shared_ptr<Surface>;
using ClipperPtr = std::shared_ptr<Clipper>;
using PalettePtr = std::shared_ptr<Palette>;
using GammaControlPtr = std::shared_ptr<GammaControl>;

// Opens the display, in place of DirectDrawCreate with the default driver.
HRESULT CreateDisplay(DisplayPtr& out);

class DisplayDevice : public std::enable_shared_from_this<DisplayDevice> {
  public:
    explicit DisplayDevice(std::shared_ptr<DisplayState> state);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // The interface that answers video-memory queries (the same object).
    HRESULT QueryVideoMemoryInterface(DisplayPtr& out);
    HRESULT GetAvailableVidMem(uint32_t caps, uint32_t& total, uint32_t& free) const;
    HRESULT SetCooperativeLevel(HWND window, uint32_t flags);
    // 8 or 16 bits; needs the exclusive level.
    HRESULT SetDisplayMode(int32_t width, int32_t height, int32_t bpp);
    HRESULT RestoreDisplayMode();
    // Shows the front buffer of the chain as it was before any flip.
    HRESULT FlipToGDISurface();
    HRESULT CreateSurface(const SurfaceDesc& desc, SurfacePtr& out);
    HRESULT CreateClipper(uint32_t flags, ClipperPtr& out);
    HRESULT CreatePalette(uint32_t caps, const PaletteEntry* entries256, PalettePtr& out);

    int32_t ModeWidth() const;
    int32_t ModeHeight() const;
    int32_t ModeBpp() const;

  private:
    std::shared_ptr<DisplayState> state_;
};

// Which pixels a surface stands for: the same id, the same pixels.
struct ContentId {
    uint64_t Journal = 0;
    uint32_t Step = 0;
    friend bool operator==(const ContentId&, const ContentId&) = default;
};

// A draw in a surface's journal: a copy from another surface or, without
// one, a reset to an image in memory.
struct DrawStep {
    const Surface* From = nullptr;
    ContentId FromContent;
    bool Keyed = false;
    const uint8_t* Image = nullptr;
    int32_t ImagePitch = 0;
    uint64_t ImageVersion = 0;
    BlitPlan Plan;
    friend bool operator==(const DrawStep&, const DrawStep&) = default;
};

// The draws that made a surface's pixels, from the last one that covered all
// of them (the base). A frame drawn again as it was drawn last time into the
// same bytes only walks its journal: nothing is copied while each draw is
// the step that came next last time, from sources that still hold what they
// held. The bytes then hold more steps than the program has drawn, or fewer;
// they are brought to what was drawn (settled) before anything reads or
// changes them, and before anything a step still needs changes.
struct DrawJournal {
    std::vector<DrawStep> Steps;
    // Each surface the steps copy from, with the first step that does.
    std::vector<std::pair<const Surface*, uint32_t>> Sources;
    uint64_t Id = 0;
    uint32_t Done = 0;  // the steps the bytes hold
    uint32_t Drawn = 0; // the steps drawn: what the surface stands for
    bool Based = false; // the first step covers the surface
};

// Off, every draw is made at once and no journal is kept: a reference for
// tests and benchmarks.
void SetDrawJournals(bool on);

class Surface {
  public:
    Surface(std::shared_ptr<DisplayState> state, uint32_t caps, int32_t width, int32_t height,
            int32_t bpp);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int32_t Width() const { return px_.Width; }
    int32_t Height() const { return px_.Height; }
    int32_t Pitch() const { return px_.Pitch; }
    int32_t Bpp() const { return px_.Bpp; }
    uint32_t Caps() const { return caps_; }
    bool InVideoMemory() const { return (caps_ & DDSCAPS_SYSTEMMEMORY) == 0; }

    HRESULT IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }
    // Brings a lost surface back; its contents are then undefined.
    HRESULT Restore();
    // Locks the whole surface, or the rectangle `area` of it (Bits then
    // points at its first pixel); the unlock counts the locked rows as
    // written unless the lock was DDLOCK_READONLY.
    HRESULT Lock(SurfaceLock& out, uint32_t flags) { return Lock(nullptr, out, flags); }
    HRESULT Lock(const TRect* area, SurfaceLock& out, uint32_t flags);
    HRESULT Unlock();
    // The pixels become those of `image`, width x height pixels in rows
    // `pitch` bytes apart, as far as it covers the surface. Only what was
    // written since the last reset to the same image and version is copied:
    // a buffer cleared every frame costs what was drawn on it.
    HRESULT ResetTo(const uint8_t* image, int32_t pitch, int32_t width, int32_t height,
                    uint64_t version);
    // A null key removes it.
    HRESULT SetColorKey(uint32_t flags, const ColorKey* key);
    HRESULT GetColorKey(uint32_t flags, ColorKey& out) const;
    HRESULT SetClipper(ClipperPtr clipper);
    HRESULT SetPalette(PalettePtr palette);
    PalettePtr GetPalette() const { return palette_; }
    HRESULT GetAttachedSurface(uint32_t caps, SurfacePtr& out);
    HRESULT QueryGammaControl(GammaControlPtr& out);

    // Copies srcRect of src (null: all of it) onto dstRect of this surface
    // (null: all of it), stretching by nearest neighbour when the sizes
    // differ. With a clipper the destination is clipped; without one a
    // rectangle past the edge is refused with DDERR_INVALIDRECT.
    HRESULT Blt(const TRect* dstRect, Surface* src, const TRect* srcRect, uint32_t flags,
                const BltFx* fx);
    // On the primary surface of a flip chain: swaps front and back buffer and
    // shows the new front.
    HRESULT Flip(Surface* override, uint32_t flags);

    // The pixels as drawn.
    const PixelStore& Pixels() const;
    // What the pixels stand for.
    ContentId Content() const { return ContentId{journal_.Id, journal_.Drawn}; }

  private:
    friend class DisplayDevice;
    friend struct DisplayState;
    friend class Palette;
    friend void LoseVideoSurfaces();
    friend void SwapBuffers(Surface& a, Surface& b);

    std::shared_ptr<DisplayState> state_;
    uint32_t caps_;
    PixelStore px_;
    // Before the pixels change: a presenter that shows them keeps a copy.
    void WillWrite();

    // The journal: see DrawJournal.
    DrawJournal journal_;
    const uint8_t* resetImage_ = nullptr;
    uint64_t resetVersion_ = 0;
    void Record(const DrawStep& step);
    void Draw(const DrawStep& step, const TRect* within);
    void ResetPixels(const DrawStep& step, const TRect* within);
    bool Covers(const DrawStep& step) const;
    void Settle();
    void SettleOver(const TRect& area);
    void WillChange();
    void Untracked();
    void NoteGap();
    bool DependsOn(const Surface* source) const;

    bool lost_ = false;
    bool locked_ = false;
    bool lockReadOnly_ = false;
    TRect lockArea_{};
    ClipperPtr clipper_;
    PalettePtr palette_;
    SurfacePtr backBuffer_; // on the primary of a chain
};

class Clipper {
  public:
    explicit Clipper(std::shared_ptr<DisplayState> state) : state_(std::move(state)) {}
    // Clips to the window's client area, which is the display mode's size.
    HRESULT SetHWnd(uint32_t flags, HWND window);
    HWND GetHWnd() const { return window_; }
    // The rectangle that blits onto a surface of the given size are clipped to.
    HRESULT ClipRect(int32_t surfaceWidth, int32_t surfaceHeight, TRect& out) const;

  private:
    std::shared_ptr<DisplayState> state_;
    HWND window_ = 0;
    bool bound_ = false;
};

// 256 entries; a change to the palette of the primary surface shows at once,
// without a flip.
class Palette {
  public:
    Palette(std::shared_ptr<DisplayState> state, const PaletteEntry* entries256);
    HRESULT GetEntries(uint32_t flags, uint32_t start, uint32_t count, PaletteEntry* out) const;
    HRESULT SetEntries(uint32_t flags, uint32_t start, uint32_t count, const PaletteEntry* entries);
    const std::array<PaletteEntry, 256>& Entries() const { return entries_; }

  private:
    std::shared_ptr<DisplayState> state_;
    std::array<PaletteEntry, 256> entries_{};
};

// The game only asks whether the primary surface offers gamma control.
class GammaControl {
  public:
    explicit GammaControl(SurfacePtr surface) : surface_(std::move(surface)) {}

  private:
    SurfacePtr surface_;
};

// Marks every live video-memory surface lost, as a switch away from the
// full-screen program does.
void LoseVideoSurfaces();

// ---- Presentation ----------------------------------------------------------

// The front buffer as the presenter sees it; Palette is set at 8 bits.
struct FrameView {
    const uint8_t* Pixels = nullptr;
    int32_t Pitch = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Bpp = 16;
    const PaletteEntry* Palette = nullptr;
    // A flip of a level load: shown without waiting for the display.
    bool NoVsync = false;
};

// Faults a test can ask of the display (headless presenter).
struct DisplayFaults {
    bool refuseDisplayMode = false; // SetDisplayMode answers DDERR_INVALIDMODE
    bool noGammaControl = false;    // the primary offers no gamma control
    // The creation with this number fails (display, interfaces, surfaces,
    // attached surfaces, clippers, palettes and gamma controls are counted
    // from 1 in DisplayStats::creations); 0: none.
    uint32_t failCreation = 0;
    HRESULT creationError = DDERR_OUTOFVIDEOMEMORY;
    // After grantRestores more Restore calls, the next refuseRestores fail
    // with DDERR_WRONGMODE.
    uint32_t grantRestores = 0;
    uint32_t refuseRestores = 0;
    // The next N blits and flips are refused as still drawing when they do
    // not wait, and are waited for when they do.
    uint32_t stillDrawing = 0;
};

struct DisplayStats {
    uint32_t creations = 0;
    uint32_t restores = 0;
    uint32_t presents = 0;
    uint32_t stillDrawingAnswers = 0;
    uint32_t pacedPresents = 0; // presents held to the display's rate
    bool modeSet = false;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    int32_t modeBpp = 0;
};

// Keeps a loop to at most 60 presents a second.
class FramePacer {
  public:
    void Wait();

  private:
    std::chrono::steady_clock::time_point last_{};
};

class Presenter {
  public:
    virtual ~Presenter() = default;
    // Called when a display is opened; false with `error` when it cannot be.
    virtual bool Start(std::string& error) = 0;
    virtual bool SetMode(int32_t width, int32_t height, int32_t bpp, std::string& error) = 0;
    virtual void RestoreMode() = 0;
    // Shows a frame; called on every flip and on every change of the
    // primary's palette.
    virtual void Present(const FrameView& frame) = 0;
    virtual uint32_t VideoMemoryTotal() const { return 64u << 20; }
    virtual DisplayFaults* Faults() { return nullptr; }

    DisplayStats stats;

    // The last presented frame as RGB bytes, with its palette as it is now.
    bool LastFrameRGB(std::vector<uint8_t>& rgb, int32_t& width, int32_t& height) const;
    // The pixels at `pixels` are about to change or go away: when they are
    // the last presented frame's, a copy of them is kept for LastFrameRGB.
    void PixelsWillChange(const uint8_t* pixels);

  protected:
    // Remembers the frame for captures. No copy is made: the front buffer
    // holds the frame until the surface that owns it writes to it again.
    void ShowsFrame(const FrameView& frame);

  private:
    FrameView shown_;          // points into a surface while `viewing_`
    bool viewing_ = false;
    std::vector<uint8_t> kept_; // rows of shown_, once the surface moved on
    std::array<PaletteEntry, 256> lastPalette_{};
};

// The program's presenter; a headless one until the program installs another.
std::shared_ptr<Presenter> CurrentPresenter();
void SetPresenter(std::shared_ptr<Presenter> presenter);
// Writes the current presenter's last frame as a PNG file.
bool CapturePresentedFrame(const std::string& file, std::string* error = nullptr);

} // namespace plat
