/*
 * Emulates a DirectDraw-style display in memory and hands finished frames to a Presenter. A
 * display and the objects it makes share one DisplayState, which must get a cooperative level
 * before a mode or a primary surface. Blits between two surfaces are only recorded in the target's
 * journal, and Settle draws them when the pixels are needed. So code that changes a surface first
 * calls WillChange, which draws what others still take from it, and calls WillWrite before
 * touching the bytes, so the presenter can save the frame it shows. Flips and palette changes
 * reach the screen through PresentFront.
 */
#include "platform/display.h"

#include "platform/png.h"
#include "platform/present_headless.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <type_traits>

namespace plat {

// What a display and everything it made share: the presenter, the mode and
// the flip chain.
struct DisplayState {
    std::shared_ptr<Presenter> presenter;
    HWND window = 0;
    uint32_t cooperation = 0;
    bool modeSet = false;
    int32_t modeWidth = 640;
    int32_t modeHeight = 480;
    int32_t modeBpp = 16;
    // Weak because the surface itself holds this state; an owning pointer would form a cycle and
    // neither would be freed. It also lets CreateSurface see that the old primary is gone and
    // permit a new one.
    std::weak_ptr<Surface> primary;
    bool flippedOdd = false; // the chain's buffers are swapped against their start

    DisplayFaults* Faults() const { return presenter->Faults(); }

    // Numbers the creations from 1 across everything that uses this presenter, and a failed one
    // uses up its number too. With failCreation at 3 the third call returns creationError and the
    // fourth succeeds again. Callers check their arguments first where they have any to check, so
    // a rejected request is not counted.
    HRESULT CountCreation() const {
        uint32_t n = ++presenter->stats.creations;
        if (DisplayFaults* f = Faults(); f && f->failCreation == n) return f->creationError;
        return DD_OK;
    }

    // Each call uses up one pending busy answer, whether or not the caller waits. With
    // stillDrawing at 2, two calls without the wait flag get DDERR_WASSTILLDRAWING and the third
    // goes through; a waiting call takes one off and proceeds at once.
    HRESULT StillDrawing(bool waits) const {
        DisplayFaults* f = Faults();
        if (!f || f->stillDrawing == 0) return DD_OK;
        --f->stillDrawing;
        if (waits) return DD_OK;
        ++presenter->stats.stillDrawingAnswers;
        return DDERR_WASSTILLDRAWING;
    }

    // Callers test modeSet before calling this, so nothing is presented before a mode is set or
    // after it is restored.
    void PresentFront(bool noVsync = false);
};

namespace {

// Holds weak pointers so that listing a surface never keeps it alive. Register drops the expired
// ones, and whoever walks the list must still lock each entry and skip the empty ones. It covers
// the surfaces of all displays, so a walk meant for one display has to compare state_.
std::vector<std::weak_ptr<Surface>>& Registry() {
    static std::vector<std::weak_ptr<Surface>> surfaces;
    return surfaces;
}

void Register(const SurfacePtr& s) {
    auto& r = Registry();
    std::erase_if(r, [](const std::weak_ptr<Surface>& w) { return w.expired(); });
    r.push_back(s);
}

const std::array<PaletteEntry, 256>& DefaultPalette() {
    // Until the program sets a palette, an 8-bit screen shows a 3-3-2 ramp.
    static const std::array<PaletteEntry, 256> ramp = [] {
        std::array<PaletteEntry, 256> p{};
        // Red comes from the top three bits, green from the next three and blue from the last two,
        // each scaled to 0..255. Index 0x25 is 001 001 01 in binary and gives 36, 36, 85.
        for (int i = 0; i < 256; ++i)
            p[i] = PaletteEntry{static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7),
                                static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                                static_cast<uint8_t>((i & 3) * 255 / 3), 0};
        return p;
    }();
    return ramp;
}

std::shared_ptr<Presenter>& PresenterSlot() {
    static std::shared_ptr<Presenter> presenter;
    return presenter;
}

bool Overlap(const TRect& a, const TRect& b) {
    return !Empty(Intersect(a, b));
}

} // namespace

void DisplayState::PresentFront(bool noVsync) {
    SurfacePtr front = primary.lock();
    if (!front) return;
    // Blits recorded for the front are drawn before its address is taken; otherwise the presenter
    // would show pixels that lack them.
    front->Settle();
    FrameView view;
    view.NoVsync = noVsync;
    view.Pixels = front->px_.Bytes.data();
    view.Pitch = front->px_.Pitch;
    view.Width = front->px_.Width;
    view.Height = front->px_.Height;
    view.Bpp = front->px_.Bpp;
    if (view.Bpp == 8)
        view.Palette =
            front->palette_ ? front->palette_->Entries().data() : DefaultPalette().data();
    ++presenter->stats.presents;
    presenter->Present(view);
}

// ---- The display object ----------------------------------------------------

HRESULT CreateDisplay(DisplayPtr& out) {
    out.reset();
    auto state = std::make_shared<DisplayState>();
    state->presenter = CurrentPresenter();
    if (HRESULT hr = state->CountCreation(); hr != DD_OK) return hr;
    std::string error;
    if (!state->presenter->Start(error)) {
        std::fprintf(stderr, "halvorn: no display: %s\n", error.c_str());
        return DDERR_NODIRECTDRAWHW;
    }
    out = std::make_shared<DisplayDevice>(std::move(state));
    return DD_OK;
}

DisplayDevice::DisplayDevice(std::shared_ptr<DisplayState> state) : state_(std::move(state)) {}

DisplayDevice::~DisplayDevice() {
    // A display that goes away gives the screen back.
    if (state_->modeSet) RestoreDisplayMode();
}

int32_t DisplayDevice::ModeWidth() const {
    return state_->modeWidth;
}
int32_t DisplayDevice::ModeHeight() const {
    return state_->modeHeight;
}
int32_t DisplayDevice::ModeBpp() const {
    return state_->modeBpp;
}

HRESULT DisplayDevice::QueryVideoMemoryInterface(DisplayPtr& out) {
    out.reset();
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    // Hands out the same object and not a second one, so the display mode is restored only when
    // the last pointer of either kind goes. shared_from_this needs the device to be owned by a
    // shared_ptr, as CreateDisplay arranges.
    out = shared_from_this();
    return DD_OK;
}

HRESULT DisplayDevice::GetAvailableVidMem(uint32_t, uint32_t& total, uint32_t& free) const {
    uint64_t used = 0;
    for (const auto& w : Registry())
        if (SurfacePtr s = w.lock(); s && s->state_ == state_ && s->InVideoMemory())
            used += s->px_.Bytes.size();
    total = state_->presenter->VideoMemoryTotal();
    // The sum is kept in 64 bits and the answer stops at 0, so surfaces that together exceed the
    // total cannot wrap it round to a huge free amount.
    free = used >= total ? 0 : static_cast<uint32_t>(total - used);
    return DD_OK;
}

HRESULT DisplayDevice::SetCooperativeLevel(HWND window, uint32_t flags) {
    if ((flags & DDSCL_EXCLUSIVE) && (window == 0 || !(flags & DDSCL_FULLSCREEN)))
        return DDERR_INVALIDPARAMS;
    state_->window = window;
    state_->cooperation = flags;
    return DD_OK;
}

HRESULT DisplayDevice::SetDisplayMode(int32_t width, int32_t height, int32_t bpp) {
    // SetCooperativeLevel with the exclusive flag has to come first.
    if (!(state_->cooperation & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    DisplayFaults* f = state_->Faults();
    if ((f && f->refuseDisplayMode) || (bpp != 8 && bpp != 16) || width <= 0 || height <= 0 ||
        width > 4096 || height > 4096)
        return DDERR_INVALIDMODE;
    std::string error;
    if (!state_->presenter->SetMode(width, height, bpp, error)) {
        std::fprintf(stderr, "halvorn: display mode %dx%dx%d: %s\n", width, height, bpp,
                     error.c_str());
        return DDERR_INVALIDMODE;
    }
    // The shared state changes only after the presenter has accepted the mode, so a refusal leaves
    // the previous one in force. Existing surfaces keep their size and depth; only those created
    // later take the new depth, and a blit between the two depths returns
    // DDERR_INVALIDPIXELFORMAT.
    state_->modeSet = true;
    state_->modeWidth = width;
    state_->modeHeight = height;
    state_->modeBpp = bpp;
    DisplayStats& st = state_->presenter->stats;
    st.modeSet = true;
    st.modeWidth = width;
    st.modeHeight = height;
    st.modeBpp = bpp;
    return DD_OK;
}

HRESULT DisplayDevice::RestoreDisplayMode() {
    if (state_->modeSet) state_->presenter->RestoreMode();
    state_->modeSet = false;
    state_->presenter->stats.modeSet = false;
    return DD_OK;
}

HRESULT DisplayDevice::FlipToGDISurface() {
    SurfacePtr front = state_->primary.lock();
    if (!front || !front->backBuffer_) return DDERR_NOTFOUND;
    // After an odd number of flips the buffers are exchanged against their start, so one more swap
    // puts the first one back in front. After an even number there is nothing to do.
    if (state_->flippedOdd) {
        SwapBuffers(*front, *front->backBuffer_);
        state_->flippedOdd = false;
        if (state_->modeSet) state_->PresentFront();
    }
    return DD_OK;
}

HRESULT DisplayDevice::CreateSurface(const SurfaceDesc& desc, SurfacePtr& out) {
    out.reset();
    const uint32_t caps = (desc.Flags & DDSD_CAPS) ? desc.Caps : 0;
    const bool primary = caps & DDSCAPS_PRIMARYSURFACE;
    int64_t width, height;
    // A primary takes its size from the mode and must not name one; any other surface must name
    // both sides.
    if (primary) {
        if (!(state_->cooperation & (DDSCL_NORMAL | DDSCL_EXCLUSIVE)))
            return DDERR_NOCOOPERATIVELEVELSET;
        if (!state_->primary.expired()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (desc.Flags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        width = state_->modeWidth;
        height = state_->modeHeight;
    } else {
        if (!(desc.Flags & DDSD_WIDTH) || !(desc.Flags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        width = desc.Width;
        height = desc.Height;
        if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
        if (width > kMaxSurfaceSide) return DDERR_TOOBIGWIDTH;
        if (height > kMaxSurfaceSide) return DDERR_TOOBIGHEIGHT;
    }
    const bool chain = primary && (caps & DDSCAPS_FLIP);
    if (chain && (!(caps & DDSCAPS_COMPLEX) || !(desc.Flags & DDSD_BACKBUFFERCOUNT) ||
                  desc.BackBufferCount != 1))
        return DDERR_INVALIDCAPS; // the chain has a front and one back buffer
    // A flip chain counts as one creation: the back buffer made below takes no number of its own.
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    auto s = std::make_shared<Surface>(state_, caps, static_cast<int32_t>(width),
                                       static_cast<int32_t>(height), state_->modeBpp);
    if (chain) {
        s->backBuffer_ = std::make_shared<Surface>(state_, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP,
                                                   s->Width(), s->Height(), state_->modeBpp);
        Register(s->backBuffer_);
    }
    if (primary) {
        state_->primary = s;
        state_->flippedOdd = false;
    }
    Register(s);
    out = std::move(s);
    return DD_OK;
}

HRESULT DisplayDevice::CreateClipper(uint32_t, ClipperPtr& out) {
    out.reset();
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    out = std::make_shared<Clipper>(state_);
    return DD_OK;
}

HRESULT DisplayDevice::CreatePalette(uint32_t caps, const PaletteEntry* entries256,
                                     PalettePtr& out) {
    out.reset();
    if (!(caps & DDPCAPS_8BIT) || !entries256) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    out = std::make_shared<Palette>(state_, entries256);
    return DD_OK;
}

// ---- Surfaces --------------------------------------------------------------

Surface::Surface(std::shared_ptr<DisplayState> state, uint32_t caps, int32_t width, int32_t height,
                 int32_t bpp)
    : state_(std::move(state)), caps_(caps) {
    px_.Resize(width, height, bpp);
    Untracked();
}

HRESULT Surface::Restore() {
    ++state_->presenter->stats.restores;
    // Grants are used up before refusals, and both are counted even for a surface that is not
    // lost. With grantRestores 2 and refuseRestores 1, the first two calls go through, the third
    // returns DDERR_WRONGMODE and the fourth goes through again.
    if (DisplayFaults* f = state_->Faults()) {
        if (f->grantRestores) {
            --f->grantRestores;
        } else if (f->refuseRestores) {
            --f->refuseRestores;
            return DDERR_WRONGMODE;
        }
    }
    if (!lost_) return DD_OK;
    WillChange();
    WillWrite();
    // What video memory holds after a loss is undefined; make that visible.
    std::fill(px_.Bytes.begin(), px_.Bytes.end(), uint8_t{0xCD});
    px_.Touch();
    Untracked();
    lost_ = false;
    return DD_OK;
}

Surface::~Surface() {
    WillChange(); // what was drawn from it is drawn while it is here
    journal_.Done = journal_.Drawn;
    NoteGap();
    WillWrite(); // the pixels go
}

// Must run while the bytes still hold their old values. The presenter matches the buffer by its
// address and copies it if it is the frame on show, so a write without this call would alter what
// LastFrameRGB returns.
void Surface::WillWrite() {
    state_->presenter->PixelsWillChange(px_.Bytes.data());
}

HRESULT Surface::Lock(const TRect* area, SurfaceLock& out, uint32_t flags) {
    if (lost_) return DDERR_SURFACELOST;
    if (locked_) return DDERR_SURFACEBUSY;
    TRect r{0, 0, px_.Width, px_.Height};
    if (area) {
        if (area->Left < 0 || area->Top < 0 || area->Right > px_.Width ||
            area->Bottom > px_.Height || area->Left >= area->Right || area->Top >= area->Bottom)
            return DDERR_INVALIDRECT;
        r = *area;
    }
    lockReadOnly_ = (flags & DDLOCK_READONLY) != 0;
    // WillChange comes first so that blits recorded from this surface use its pixels as they were
    // before the caller writes. A read-only lock leaves the pixels alone and skips this, but still
    // needs Settle.
    if (!lockReadOnly_) WillChange();
    Settle(); // the caller sees what was drawn
    if (!lockReadOnly_) WillWrite();
    locked_ = true;
    lockArea_ = r;
    // Points at the area's top left pixel, while Pitch stays that of the whole surface. With 16
    // bits per pixel, a pitch of 1280 and an area starting at column 10, row 2, the offset is 2 *
    // 1280 + 10 * 2 = 2580 bytes.
    out.Bits = px_.Bytes.data() + static_cast<size_t>(r.Top) * px_.Pitch +
               static_cast<size_t>(r.Left) * (px_.Bpp / 8);
    out.Pitch = px_.Pitch;
    return DD_OK;
}

HRESULT Surface::Unlock() {
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    // The caller may have written anything in the rows it locked.
    if (!lockReadOnly_) {
        px_.TouchArea(lockArea_.Top, lockArea_.Bottom, lockArea_.Left, lockArea_.Right);
        Untracked();
    }
    return DD_OK;
}

HRESULT Surface::SetColorKey(uint32_t flags, const ColorKey* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (key) {
        // Bits beyond the pixel depth are dropped, since no pixel could match them: on an 8-bit
        // surface a key of 0x1FF is stored as 0xFF. The comparison with the current key uses the
        // masked value.
        uint32_t mask = px_.Bpp == 8 ? 0xFFu : 0xFFFFu;
        const ColorKey k{key->LowValue & mask, key->HighValue & mask};
        if (px_.HasKey && px_.Key == k) return DD_OK; // the runs still hold
        WillChange();
        Settle();
        px_.Key = k;
        px_.HasKey = true;
    } else {
        if (!px_.HasKey) return DD_OK;
        // Blits already recorded from this surface were asked for under the old key, so they are
        // drawn before it goes.
        WillChange();
        Settle();
        px_.HasKey = false;
    }
    px_.KeyChanged();
    // What is drawn from it looks different now.
    Untracked();
    return DD_OK;
}

HRESULT Surface::GetColorKey(uint32_t flags, ColorKey& out) const {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (!px_.HasKey) return DDERR_NOCOLORKEY;
    out = px_.Key;
    return DD_OK;
}

HRESULT Surface::SetClipper(ClipperPtr clipper) {
    clipper_ = std::move(clipper);
    return DD_OK;
}

HRESULT Surface::SetPalette(PalettePtr palette) {
    if (px_.Bpp != 8) return DDERR_NOTPALETTIZED;
    palette_ = std::move(palette);
    if (state_->primary.lock().get() == this && state_->modeSet) state_->PresentFront();
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(uint32_t caps, SurfacePtr& out) {
    out.reset();
    if (!backBuffer_ || !(caps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    out = backBuffer_;
    return DD_OK;
}

HRESULT Surface::QueryGammaControl(GammaControlPtr& out) {
    out.reset();
    DisplayFaults* f = state_->Faults();
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || (f && f->noGammaControl)) return E_NOINTERFACE;
    if (HRESULT hr = state_->CountCreation(); hr != DD_OK) return hr;
    out = std::make_shared<GammaControl>(state_->primary.lock());
    return DD_OK;
}

HRESULT Surface::Blt(const TRect* dstRect, Surface* src, const TRect* srcRect, uint32_t flags,
                     const BltFx*) {
    if (!src) return DDERR_INVALIDPARAMS;
    if (lost_ || src->lost_) return DDERR_SURFACELOST;
    if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
    // Asked after the lost and locked tests but before the format and rectangle tests, so a blit
    // refused for a bad rectangle still uses up a pending busy answer.
    if (HRESULT hr = state_->StillDrawing(flags & DDBLT_WAIT); hr != DD_OK) return hr;
    if (src->px_.Bpp != px_.Bpp) return DDERR_INVALIDPIXELFORMAT;
    const bool keyed = flags & DDBLT_KEYSRC;
    if (keyed && !src->px_.HasKey) return DDERR_NOCOLORKEY;

    BlitPlan p;
    p.src = srcRect ? *srcRect : TRect{0, 0, src->px_.Width, src->px_.Height};
    p.dst = dstRect ? *dstRect : TRect{0, 0, px_.Width, px_.Height};
    if (Empty(p.src) || p.src.Left < 0 || p.src.Top < 0 || p.src.Right > src->px_.Width ||
        p.src.Bottom > src->px_.Height)
        return DDERR_INVALIDRECT;
    if (Empty(p.dst)) return DDERR_INVALIDRECT;
    // Sizes past 32 bits cannot be stretched onto anything real.
    if (static_cast<int64_t>(p.dst.Right) - p.dst.Left > INT32_MAX ||
        static_cast<int64_t>(p.dst.Bottom) - p.dst.Top > INT32_MAX)
        return DDERR_INVALIDRECT;
    TRect bounds{0, 0, px_.Width, px_.Height};
    if (clipper_) {
        if (HRESULT hr = clipper_->ClipRect(px_.Width, px_.Height, bounds); hr != DD_OK) return hr;
    } else if (p.dst.Left < 0 || p.dst.Top < 0 || p.dst.Right > px_.Width ||
               p.dst.Bottom > px_.Height) {
        return DDERR_INVALIDRECT;
    }
    // Only clip is cut down; src and dst stay whole so that the stretch between them keeps its
    // scale. On a 640x480 surface with a clipper in a mode of that size, a dst of {-10, 0, 30, 40}
    // gives a clip of {0, 0, 30, 40}. Without a clipper the same dst has already been refused.
    p.clip = Intersect(p.dst, bounds);
    if (Empty(p.clip)) return DD_OK;
    if (src != this) {
        DrawStep step;
        // The step refers to the source by plain pointer. That holds because a surface calls
        // WillChange in its destructor, which draws such steps while its pixels still exist.
        step.From = src;
        step.FromContent = src->Content();
        step.Keyed = keyed;
        step.Plan = p;
        Record(step);
        return DD_OK;
    }

    // A copy within the surface reads what it writes: drawn at once, and the
    // journal starts again.
    WillChange();
    Settle();
    WillWrite();
    auto copyFrom = [&](const PixelStore& from) {
        if (keyed)
            CopyKeyed(px_, from, p);
        else
            CopyPlain(px_, from, p);
    };
    if (Overlap(p.src, p.dst)) {
        // The copy would read pixels it has already written: work from a
        // snapshot. Kept inside this branch so the common blit builds none.
        PixelStore snapshot;
        snapshot.Width = px_.Width;
        snapshot.Height = px_.Height;
        snapshot.Pitch = px_.Pitch;
        snapshot.Bpp = px_.Bpp;
        snapshot.Bytes = px_.Bytes;
        snapshot.HasKey = px_.HasKey;
        snapshot.Key = px_.Key;
        copyFrom(snapshot);
    } else {
        copyFrom(px_);
    }
    px_.TouchArea(p.clip.Top, p.clip.Bottom, p.clip.Left, p.clip.Right);
    Untracked();
    return DD_OK;
}

void SwapBuffers(Surface& a, Surface& b) {
    // The journals go with the bytes they describe.
    a.Settle();
    b.Settle();
    a.WillChange();
    b.WillChange();
    // Bytes and journal trade places while the Surface objects stay put, so a caller's pointer to
    // the back buffer remains the back buffer after a flip. Palette, clipper and color key stay
    // with their surface. Both sides are settled beforehand, so no recorded blit is left to land
    // in the wrong buffer.
    std::swap(a.px_.Bytes, b.px_.Bytes);
    std::swap(a.journal_, b.journal_);
    a.px_.Touch();
    b.px_.Touch();
    // A buffer drawn from the other would now be drawn from itself; and the
    // keys stay: a content keyed by one is not the same under the other.
    if (a.DependsOn(&a) || a.DependsOn(&b) || b.DependsOn(&a) || b.DependsOn(&b) ||
        a.px_.HasKey != b.px_.HasKey || (a.px_.HasKey && !(a.px_.Key == b.px_.Key))) {
        a.Untracked();
        b.Untracked();
    }
}

HRESULT Surface::Flip(Surface*, uint32_t flags) {
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !backBuffer_) return DDERR_NOTFLIPPABLE;
    if (lost_ || backBuffer_->lost_) return DDERR_SURFACELOST;
    if (locked_ || backBuffer_->locked_) return DDERR_SURFACEBUSY;
    if (HRESULT hr = state_->StillDrawing(flags & DDFLIP_WAIT); hr != DD_OK) return hr;
    SwapBuffers(*this, *backBuffer_);
    state_->flippedOdd = !state_->flippedOdd;
    if (state_->modeSet) state_->PresentFront((flags & DDFLIP_NOVSYNC) != 0);
    return DD_OK;
}

void LoseVideoSurfaces() {
    for (const auto& w : Registry())
        if (SurfacePtr s = w.lock(); s && s->InVideoMemory()) {
            // The order matters: blits from and into the surface are drawn while it still counts
            // as present, and only then is it marked lost. From there Lock, Blt and Flip return
            // DDERR_SURFACELOST until Restore succeeds.
            s->WillChange();
            s->Settle(); // until restored, the bytes hold what was drawn
            s->lost_ = true;
            s->px_.Touch();
            s->Untracked();
        }
}

// ---- Clipper and palette ---------------------------------------------------

HRESULT Clipper::SetHWnd(uint32_t, HWND window) {
    if (window == 0) return DDERR_INVALIDPARAMS;
    window_ = window;
    bound_ = true;
    return DD_OK;
}

HRESULT Clipper::ClipRect(int32_t surfaceWidth, int32_t surfaceHeight, TRect& out) const {
    if (!bound_) return DDERR_NOCLIPLIST;
    // The clip is the part of the surface that lies within the display mode, whichever window was
    // bound: a 1024x768 surface in a 640x480 mode is clipped to 640x480.
    out = Intersect(TRect{0, 0, surfaceWidth, surfaceHeight},
                    TRect{0, 0, state_->modeWidth, state_->modeHeight});
    return DD_OK;
}

Palette::Palette(std::shared_ptr<DisplayState> state, const PaletteEntry* entries256)
    : state_(std::move(state)) {
    std::copy_n(entries256, 256, entries_.begin());
}

HRESULT Palette::GetEntries(uint32_t, uint32_t start, uint32_t count, PaletteEntry* out) const {
    // Written as a subtraction because start + count could wrap: 1 + 0xFFFFFFFF is 0 and would
    // pass. A start of 250 allows a count of up to 6, and start 256 with count 0 is valid and
    // copies nothing.
    if (!out || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy_n(entries_.begin() + start, count, out);
    return DD_OK;
}

HRESULT Palette::SetEntries(uint32_t, uint32_t start, uint32_t count, const PaletteEntry* entries) {
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy_n(entries, count, entries_.begin() + start);
    // A palette change shows at once: fades run without flips.
    SurfacePtr front = state_->primary.lock();
    if (front && front->palette_.get() == this && state_->modeSet) state_->PresentFront();
    return DD_OK;
}

// ---- Presentation ----------------------------------------------------------

void FramePacer::Wait() {
    using namespace std::chrono;
    constexpr auto frame = microseconds(1000000 / 60);
    auto now = steady_clock::now();
    // The first call has no earlier frame and does not wait. Later calls sleep only for what is
    // left of 16666 microseconds; a frame that took longer goes on at once, and the next is timed
    // from now, so lost time is not made up by shorter frames.
    if (last_.time_since_epoch().count() != 0 && now - last_ < frame) {
        std::this_thread::sleep_until(last_ + frame);
        now = steady_clock::now();
    }
    last_ = now;
}

void Presenter::ShowsFrame(const FrameView& frame) {
    shown_ = frame;
    // The caller's palette pointer is not kept; its colors are copied below, so later palette
    // changes do not recolor the remembered frame. The pixels are only borrowed, which is what
    // viewing_ records.
    shown_.Palette = nullptr;
    viewing_ = true;
    kept_.clear();
    if (frame.Palette) std::copy_n(frame.Palette, 256, lastPalette_.begin());
}

void Presenter::PixelsWillChange(const uint8_t* pixels) {
    if (!viewing_ || pixels != shown_.Pixels) return;
    // Rows are packed without padding, so 640 pixels at 16 bits take 1280 bytes whatever the
    // surface's pitch. Once the copy is made shown_ points into kept_ and viewing_ is false, so
    // further writes to the surface cost nothing until the next frame is shown.
    const size_t row = static_cast<size_t>(shown_.Width) * (shown_.Bpp / 8);
    kept_.resize(row * shown_.Height);
    for (int32_t y = 0; y < shown_.Height; ++y)
        std::memcpy(kept_.data() + row * y, shown_.Pixels + static_cast<size_t>(y) * shown_.Pitch,
                    row);
    shown_.Pixels = kept_.data();
    shown_.Pitch = static_cast<int32_t>(row);
    viewing_ = false;
}

bool Presenter::LastFrameRGB(std::vector<uint8_t>& rgb, int32_t& width, int32_t& height) const {
    if (!shown_.Pixels) return false;
    width = shown_.Width;
    height = shown_.Height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    uint8_t* o = rgb.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = shown_.Pixels + static_cast<size_t>(y) * shown_.Pitch;
        for (int32_t x = 0; x < width; ++x, o += 3) {
            if (shown_.Bpp == 8) {
                const PaletteEntry& e = lastPalette_[row[x]];
                o[0] = e.Red;
                o[1] = e.Green;
                o[2] = e.Blue;
            } else {
                uint16_t v;
                std::memcpy(&v, row + x * 2, 2);
                uint8_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                // Repeats the top bits in the empty low ones so that full intensity reaches 255:
                // red 31 gives 248 | 7 = 255, and 15 gives 120 | 3 = 123. A plain shift would
                // leave white at 248.
                o[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
                o[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
                o[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
            }
        }
    }
    return true;
}

std::shared_ptr<Presenter> CurrentPresenter() {
    auto& slot = PresenterSlot();
    // A headless presenter is made on first use when none is installed, and again after
    // SetPresenter was given null, so callers never get an empty pointer.
    if (!slot) slot = std::make_shared<HeadlessPresenter>();
    return slot;
}

void SetPresenter(std::shared_ptr<Presenter> presenter) {
    // A display takes its presenter when it is created and keeps it, so a new one affects only
    // displays created afterwards. CapturePresentedFrame, however, reads from the new one at once.
    PresenterSlot() = std::move(presenter);
}

bool CapturePresentedFrame(const std::string& file, std::string* error) {
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    if (!CurrentPresenter()->LastFrameRGB(rgb, w, h)) {
        if (error) *error = "no frame has been presented yet";
        return false;
    }
    std::string why;
    if (!WritePng(file, rgb.data(), w, h, why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

} // namespace plat
