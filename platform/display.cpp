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
    std::weak_ptr<Surface> primary;
    bool flippedOdd = false; // the chain's buffers are swapped against their start

    DisplayFaults* Faults() const { return presenter->Faults(); }

    HRESULT CountCreation() const {
        uint32_t n = ++presenter->stats.creations;
        if (DisplayFaults* f = Faults(); f && f->failCreation == n) return f->creationError;
        return DD_OK;
    }

    HRESULT StillDrawing(bool waits) const {
        DisplayFaults* f = Faults();
        if (!f || f->stillDrawing == 0) return DD_OK;
        --f->stillDrawing;
        if (waits) return DD_OK;
        ++presenter->stats.stillDrawingAnswers;
        return DDERR_WASSTILLDRAWING;
    }

    void PresentFront();
};

namespace {

constexpr int32_t kMaxSide = 16384; // runs keep 16-bit positions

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

bool Empty(const TRect& r) {
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

bool Overlap(const TRect& a, const TRect& b) {
    return !Empty(Intersect(a, b));
}

// Source column (or row) of destination position p for a stretch of sn
// source pixels over dn destination pixels.
inline int32_t MapBack(int64_t p, int64_t dstStart, int64_t sn, int64_t dn, int64_t srcStart) {
    return static_cast<int32_t>(srcStart + (p - dstStart) * sn / dn);
}

// First destination position whose source lies at or after source position s.
inline int64_t MapForward(int64_t s, int64_t srcStart, int64_t sn, int64_t dn, int64_t dstStart) {
    int64_t num = (s - srcStart) * dn;
    return dstStart + (num + sn - 1) / sn;
}

template <class P>
void StretchRow(uint8_t* dstRow, const uint8_t* srcRow, int32_t x0, int32_t x1,
                const std::vector<int32_t>& xmap, int32_t xmapBase) {
    P* d = reinterpret_cast<P*>(dstRow);
    const P* s = reinterpret_cast<const P*>(srcRow);
    for (int32_t x = x0; x < x1; ++x)
        d[x] = s[xmap[x - xmapBase]];
}

struct BlitPlan {
    TRect dst;  // the whole destination rectangle, before clipping
    TRect src;  // the whole source rectangle
    TRect clip; // the part of dst that is drawn
};

void CopyPlain(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    const int32_t bpp = to.Bpp / 8;
    const int64_t dw = p.dst.Width(), dh = p.dst.Height();
    const int64_t sw = p.src.Width(), sh = p.src.Height();
    const bool stretch = dw != sw || dh != sh;
    if (!stretch) {
        const size_t bytes = static_cast<size_t>(p.clip.Width()) * bpp;
        for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
            int32_t sy = p.src.Top + (y - p.dst.Top);
            int32_t sx = p.src.Left + (p.clip.Left - p.dst.Left);
            std::memcpy(to.Bytes.data() + static_cast<size_t>(y) * to.Pitch +
                            static_cast<size_t>(p.clip.Left) * bpp,
                        from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch +
                            static_cast<size_t>(sx) * bpp,
                        bytes);
        }
        return;
    }
    std::vector<int32_t> xmap(static_cast<size_t>(p.clip.Width()));
    for (int32_t x = p.clip.Left; x < p.clip.Right; ++x)
        xmap[x - p.clip.Left] = MapBack(x, p.dst.Left, sw, dw, p.src.Left);
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
        int32_t sy = MapBack(y, p.dst.Top, sh, dh, p.src.Top);
        uint8_t* d = to.Bytes.data() + static_cast<size_t>(y) * to.Pitch;
        const uint8_t* s = from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch;
        if (bpp == 1)
            StretchRow<uint8_t>(d, s, p.clip.Left, p.clip.Right, xmap, p.clip.Left);
        else
            StretchRow<uint16_t>(d, s, p.clip.Left, p.clip.Right, xmap, p.clip.Left);
    }
}

// Sprite runs are short: copy them with a few overlapping moves instead of a
// library call per run, as few moves as the length allows, since stores that
// wait for their cache lines are what a blit spends its time on. Source and
// destination never overlap.
template <size_t W> inline void Move(uint8_t* d, const uint8_t* s) {
    struct Block {
        uint8_t bytes[W];
    } v;
    std::memcpy(&v, s, W);
    std::memcpy(d, &v, W);
}

inline void CopyRun(uint8_t* d, const uint8_t* s, size_t n) {
    if (n > 32) {
        if (n <= 48) {
            Move<16>(d, s);
            Move<16>(d + 16, s + 16);
            Move<16>(d + n - 16, s + n - 16);
        } else if (n <= 256) {
            for (size_t i = 0; i < n - 16; i += 16)
                Move<16>(d + i, s + i);
            Move<16>(d + n - 16, s + n - 16);
        } else {
            std::memcpy(d, s, n);
        }
    } else if (n >= 16) {
        Move<16>(d, s);
        Move<16>(d + n - 16, s + n - 16);
    } else if (n >= 8) {
        Move<8>(d, s);
        Move<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        Move<4>(d, s);
        Move<4>(d + n - 4, s + n - 4);
    } else if (n) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// Run headers and index entries are read and written by copy, as the block
// is plain bytes.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

constexpr size_t kRunHeader = 4;
static_assert(int64_t{kMaxSide} * 2 <= 0xFFFF, "run positions and lengths are kept in 16 bits");
// The largest block: both indexes, and rows of one-pixel runs at 16 bits.
static_assert((int64_t{kMaxSide} + 1) * 4 + int64_t{kMaxSide} * (kMaxSide / 32) * 4 +
                      int64_t{kMaxSide} * (kMaxSide * 2 + (kMaxSide / 2) * kRunHeader) <=
                  UINT32_MAX,
              "offsets into a block of runs are kept in 32 bits");

// Where the tile entries of a block start, for a surface of the given height.
inline size_t TileIndexAt(int32_t height) {
    return (static_cast<size_t>(height) + 1) * 4;
}

// Unstretched keyed copy. B is the bytes per pixel.
template <int B> void CopyKeyedRuns(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    const uint8_t* runs = from.Runs.data();
    // The source columns that land inside the clipped destination.
    const int32_t sx0 = p.src.Left + (p.clip.Left - p.dst.Left);
    const int32_t sx1 = p.src.Left + (p.clip.Right - p.dst.Left);
    const size_t dPitch = static_cast<size_t>(to.Pitch);
    uint8_t* dRow = to.Bytes.data() + static_cast<size_t>(p.clip.Top) * dPitch;
    const size_t sy0 = static_cast<size_t>(p.src.Top + (p.clip.Top - p.dst.Top));
    const size_t sy1 = sy0 + static_cast<size_t>(p.clip.Bottom - p.clip.Top);

    if (sx0 == 0 && sx1 == from.Width) {
        // Whole rows: every run lands. Each row starts from the index rather
        // than where the walk of the row before ended, so rows do not wait on
        // each other's loads.
        uint8_t* d = dRow + static_cast<size_t>(p.dst.Left) * B;
        for (size_t sy = sy0; sy < sy1; ++sy, d += dPitch) {
            const uint8_t* r = runs + Load32(runs + 4 * sy);
            const uint8_t* e = runs + Load32(runs + 4 * (sy + 1));
            while (r != e) {
                const uint32_t h = Load32(r);
                const size_t n = h >> 16;
                CopyRun(d + (h & 0xFFFF), r + kRunHeader, n);
                r += kRunHeader + n;
            }
        }
        return;
    }

    // Part of each row: start at the tile of the first column and cut the
    // runs at both ends. Offsets are kept as integers since the source's
    // column 0 may lie left of the destination's.
    const size_t tile = static_cast<size_t>(sx0 / PixelStore::kRunTile);
    const uint8_t* entry = tile == 0 ? runs : runs + TileIndexAt(from.Height) + (tile - 1) * 4;
    const size_t stride = tile == 0 ? 4 : static_cast<size_t>(from.TilesPerRow - 1) * 4;
    const size_t b0 = static_cast<size_t>(sx0) * B, b1 = static_cast<size_t>(sx1) * B;
    const ptrdiff_t shift = static_cast<ptrdiff_t>(p.dst.Left - p.src.Left) * B;
    for (size_t sy = sy0; sy < sy1; ++sy, dRow += dPitch) {
        const uint8_t* r = runs + Load32(entry + sy * stride);
        const uint8_t* e = runs + Load32(runs + 4 * (sy + 1));
        while (r != e) {
            const uint32_t h = Load32(r);
            const size_t a = h & 0xFFFF, n = h >> 16;
            const uint8_t* px = r + kRunHeader;
            r += kRunHeader + n;
            if (a + n <= b0) continue;
            if (a >= b1) break;
            const size_t from0 = std::max(a, b0), to1 = std::min(a + n, b1);
            CopyRun(dRow + (static_cast<ptrdiff_t>(from0) + shift), px + (from0 - a), to1 - from0);
        }
    }
}

void CopyKeyed(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    if (!from.RunsValid) from.BuildRuns();
    const int32_t bpp = to.Bpp / 8;
    const int64_t dw = p.dst.Width(), dh = p.dst.Height();
    const int64_t sw = p.src.Width(), sh = p.src.Height();
    if (dw == sw && dh == sh) {
        if (bpp == 1)
            CopyKeyedRuns<1>(to, from, p);
        else
            CopyKeyedRuns<2>(to, from, p);
        return;
    }
    std::vector<int32_t> xmap(static_cast<size_t>(p.clip.Width()));
    for (int32_t x = p.clip.Left; x < p.clip.Right; ++x)
        xmap[x - p.clip.Left] = MapBack(x, p.dst.Left, sw, dw, p.src.Left);
    const uint8_t* runs = from.Runs.data();
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
        int32_t sy = MapBack(y, p.dst.Top, sh, dh, p.src.Top);
        uint8_t* d = to.Bytes.data() + static_cast<size_t>(y) * to.Pitch;
        const uint8_t* s = from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch;
        const uint8_t* r = runs + Load32(runs + 4 * static_cast<size_t>(sy));
        const uint8_t* e = runs + Load32(runs + 4 * (static_cast<size_t>(sy) + 1));
        for (; r != e; r += kRunHeader + (Load32(r) >> 16)) {
            const uint32_t h = Load32(r);
            int64_t a = (h & 0xFFFF) / bpp, b = a + (h >> 16) / bpp;
            if (b <= p.src.Left) continue;
            if (a >= p.src.Right) break;
            a = std::max<int64_t>(a, p.src.Left);
            b = std::min<int64_t>(b, p.src.Right);
            int64_t x0 =
                std::max<int64_t>(MapForward(a, p.src.Left, sw, dw, p.dst.Left), p.clip.Left);
            int64_t x1 =
                std::min<int64_t>(MapForward(b, p.src.Left, sw, dw, p.dst.Left), p.clip.Right);
            if (x0 >= x1) continue;
            if (bpp == 1)
                StretchRow<uint8_t>(d, s, static_cast<int32_t>(x0), static_cast<int32_t>(x1), xmap,
                                    p.clip.Left);
            else
                StretchRow<uint16_t>(d, s, static_cast<int32_t>(x0), static_cast<int32_t>(x1), xmap,
                                     p.clip.Left);
        }
    }
}

// Bit x of mask is set where pixel x of the row is opaque; bits past the
// row's end stay clear. Eight bytes are looked at at once when the key is a
// single value, which is the common case.
template <int B>
inline void OpaqueMask(const uint8_t* row, int32_t width, uint32_t lo, uint32_t hi,
                       uint64_t* mask) {
    using P = std::conditional_t<B == 1, uint8_t, uint16_t>;
    constexpr int32_t kLanes = 8 / B;
    constexpr uint64_t kOnes = B == 1 ? 0x0101010101010101u : 0x0001000100010001u;
    constexpr uint64_t kHigh = kOnes << (8 * B - 1), kLow = kHigh - kOnes;
    // Multiplying the lanes' low bits by this gathers them, in order, into
    // the top kLanes bits.
    constexpr uint64_t kGather = B == 1 ? 0x0102040810204080u : 0x1000200040008000u;
    const uint64_t key = lo * kOnes;
    for (int32_t x0 = 0; x0 < width; x0 += 64) {
        const int32_t x1 = std::min(width, x0 + 64);
        uint64_t bits = 0;
        int32_t x = x0;
        if (lo == hi) {
            for (; x + kLanes <= x1; x += kLanes) {
                uint64_t w;
                std::memcpy(&w, row + static_cast<size_t>(x) * B, 8);
                w ^= key; // a lane is zero where the pixel is the key
                const uint64_t set = (((w & kLow) + kLow) | w) & kHigh;
                bits |= ((set >> (8 * B - 1)) * kGather >> (64 - kLanes)) << (x - x0);
            }
        }
        for (; x < x1; ++x) {
            P v;
            std::memcpy(&v, row + static_cast<size_t>(x) * B, B);
            bits |= uint64_t{v < lo || v > hi} << (x - x0);
        }
        mask[x0 / 64] = bits;
    }
}

// The first position from x on (below end) whose bit equals `set`, or end.
inline int32_t NextBit(const uint64_t* mask, int32_t x, int32_t end, bool set) {
    const uint64_t flip = set ? 0 : ~uint64_t{0};
    size_t i = static_cast<size_t>(x) / 64;
    uint64_t m = (mask[i] ^ flip) & (~uint64_t{0} << (x % 64));
    const size_t words = (static_cast<size_t>(end) + 63) / 64;
    while (m == 0) {
        if (++i == words) return end;
        m = mask[i] ^ flip;
    }
    return std::min(end, static_cast<int32_t>(i * 64 + std::countr_zero(m)));
}

template <int B> void BuildRunsOf(const PixelStore& px) {
    const uint32_t lo = px.Key.LowValue, hi = px.Key.HighValue;
    const int32_t width = px.Width, tile = PixelStore::kRunTile, tiles = px.TilesPerRow;
    const size_t words = static_cast<size_t>(width + 63) / 64;
    const size_t tileIndex = TileIndexAt(px.Height);
    const size_t runsAt = tileIndex + static_cast<size_t>(px.Height) * (tiles - 1) * 4;
    auto rowOf = [&](int32_t y) { return px.Bytes.data() + static_cast<size_t>(y) * px.Pitch; };
    // The opaque pixels of every row as bits, looked at once.
    std::vector<uint64_t> masks(words * static_cast<size_t>(px.Height));
    auto maskOf = [&](int32_t y) { return masks.data() + words * static_cast<size_t>(y); };
    for (int32_t y = 0; y < px.Height; ++y)
        OpaqueMask<B>(rowOf(y), width, lo, hi, maskOf(y));

    // Sized first, so the block is one allocation of its exact size and the
    // blocks of surfaces built one after another lie close together.
    size_t bytes = runsAt;
    for (int32_t y = 0; y < px.Height; ++y) {
        const uint64_t* mask = maskOf(y);
        uint64_t carry = 0; // the last pixel of the word before was opaque
        for (size_t i = 0; i < words; ++i) {
            const uint64_t starts = mask[i] & ~((mask[i] << 1) | carry);
            bytes += static_cast<size_t>(std::popcount(mask[i])) * B +
                     static_cast<size_t>(std::popcount(starts)) * kRunHeader;
            carry = mask[i] >> 63;
        }
    }
    // A surface whose pixels change every frame keeps its block rather than
    // taking a fresh one each time, unless the block is far too large.
    if (px.Runs.capacity() >= bytes && px.Runs.capacity() / 2 <= bytes)
        px.Runs.resize(bytes);
    else
        px.Runs = std::vector<uint8_t>(bytes);

    uint8_t* const base = px.Runs.data();
    uint8_t* at = base + runsAt;
    auto offset = [&] { return static_cast<uint32_t>(at - base); };
    for (int32_t y = 0; y < px.Height; ++y) {
        const uint8_t* row = rowOf(y);
        const uint64_t* mask = maskOf(y);
        uint8_t* tileEntry = base + tileIndex + static_cast<size_t>(y) * (tiles - 1) * 4;
        int32_t t = 1; // the next tile entry of the row to set
        Store32(base + 4 * static_cast<size_t>(y), offset());
        for (int32_t x = NextBit(mask, 0, width, true); x < width;) {
            const int32_t start = x;
            x = NextBit(mask, x, width, false);
            // The tiles whose first column this run is the first to end past.
            for (; t < tiles && x > t * tile; ++t)
                Store32(tileEntry + 4 * (t - 1), offset());
            const size_t n = static_cast<size_t>(x - start) * B;
            Store32(at, static_cast<uint32_t>(start * B) | static_cast<uint32_t>(n) << 16);
            std::memcpy(at + kRunHeader, row + static_cast<size_t>(start) * B, n);
            at += kRunHeader + n;
            if (x < width) x = NextBit(mask, x, width, true);
        }
        for (; t < tiles; ++t)
            Store32(tileEntry + 4 * (t - 1), offset()); // no run reaches it: the row's end
    }
    Store32(base + 4 * static_cast<size_t>(px.Height), offset());
}

} // namespace

void PixelStore::BuildRuns() const {
    if (RunsValid) return;
    TilesPerRow = std::max(1, (Width + kRunTile - 1) / kRunTile);
    if (Bpp == 8)
        BuildRunsOf<1>(*this);
    else
        BuildRunsOf<2>(*this);
    RunsValid = true;
}

void DisplayState::PresentFront() {
    SurfacePtr front = primary.lock();
    if (!front) return;
    FrameView view;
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
    out = shared_from_this();
    return DD_OK;
}

HRESULT DisplayDevice::GetAvailableVidMem(uint32_t, uint32_t& total, uint32_t& free) const {
    uint64_t used = 0;
    for (const auto& w : Registry())
        if (SurfacePtr s = w.lock(); s && s->state_ == state_ && s->InVideoMemory())
            used += s->px_.Bytes.size();
    total = state_->presenter->VideoMemoryTotal();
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
    if (state_->flippedOdd) {
        std::swap(front->px_.Bytes, front->backBuffer_->px_.Bytes);
        front->px_.Touch();
        front->backBuffer_->px_.Touch();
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
        if (width > kMaxSide) return DDERR_TOOBIGWIDTH;
        if (height > kMaxSide) return DDERR_TOOBIGHEIGHT;
    }
    const bool chain = primary && (caps & DDSCAPS_FLIP);
    if (chain && (!(caps & DDSCAPS_COMPLEX) || !(desc.Flags & DDSD_BACKBUFFERCOUNT) ||
                  desc.BackBufferCount != 1))
        return DDERR_INVALIDCAPS; // the chain has a front and one back buffer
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
    px_.Width = width;
    px_.Height = height;
    px_.Bpp = bpp;
    // Rows start on 8-byte boundaries, so the pitch differs from the width.
    px_.Pitch = (width * (bpp / 8) + 7) & ~7;
    px_.Bytes.assign(static_cast<size_t>(px_.Pitch) * height, 0);
}

HRESULT Surface::Restore() {
    ++state_->presenter->stats.restores;
    if (DisplayFaults* f = state_->Faults()) {
        if (f->grantRestores) {
            --f->grantRestores;
        } else if (f->refuseRestores) {
            --f->refuseRestores;
            return DDERR_WRONGMODE;
        }
    }
    if (!lost_) return DD_OK;
    // What video memory holds after a loss is undefined; make that visible.
    std::fill(px_.Bytes.begin(), px_.Bytes.end(), uint8_t{0xCD});
    px_.Touch();
    lost_ = false;
    return DD_OK;
}

HRESULT Surface::Lock(SurfaceLock& out, uint32_t) {
    if (lost_) return DDERR_SURFACELOST;
    if (locked_) return DDERR_SURFACEBUSY;
    locked_ = true;
    out.Bits = px_.Bytes.data();
    out.Pitch = px_.Pitch;
    return DD_OK;
}

HRESULT Surface::Unlock() {
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    px_.Touch(); // the caller may have written anything
    return DD_OK;
}

HRESULT Surface::SetColorKey(uint32_t flags, const ColorKey* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (key) {
        uint32_t mask = px_.Bpp == 8 ? 0xFFu : 0xFFFFu;
        px_.Key = ColorKey{key->LowValue & mask, key->HighValue & mask};
        px_.HasKey = true;
    } else {
        px_.HasKey = false;
    }
    px_.Touch();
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
    p.clip = Intersect(p.dst, bounds);
    if (Empty(p.clip)) return DD_OK;

    auto copyFrom = [&](const PixelStore& from) {
        if (keyed)
            CopyKeyed(px_, from, p);
        else
            CopyPlain(px_, from, p);
    };
    if (src == this && Overlap(p.src, p.dst)) {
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
        copyFrom(src->px_);
    }
    px_.Touch();
    return DD_OK;
}

HRESULT Surface::Flip(Surface*, uint32_t flags) {
    if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !backBuffer_) return DDERR_NOTFLIPPABLE;
    if (lost_ || backBuffer_->lost_) return DDERR_SURFACELOST;
    if (locked_ || backBuffer_->locked_) return DDERR_SURFACEBUSY;
    if (HRESULT hr = state_->StillDrawing(flags & DDFLIP_WAIT); hr != DD_OK) return hr;
    std::swap(px_.Bytes, backBuffer_->px_.Bytes);
    px_.Touch();
    backBuffer_->px_.Touch();
    state_->flippedOdd = !state_->flippedOdd;
    if (state_->modeSet) state_->PresentFront();
    return DD_OK;
}

void LoseVideoSurfaces() {
    for (const auto& w : Registry())
        if (SurfacePtr s = w.lock(); s && s->InVideoMemory()) {
            s->lost_ = true;
            s->px_.Touch();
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
    out = Intersect(TRect{0, 0, surfaceWidth, surfaceHeight},
                    TRect{0, 0, state_->modeWidth, state_->modeHeight});
    return DD_OK;
}

Palette::Palette(std::shared_ptr<DisplayState> state, const PaletteEntry* entries256)
    : state_(std::move(state)) {
    std::copy_n(entries256, 256, entries_.begin());
}

HRESULT Palette::GetEntries(uint32_t, uint32_t start, uint32_t count, PaletteEntry* out) const {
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
    if (last_.time_since_epoch().count() != 0 && now - last_ < frame) {
        std::this_thread::sleep_until(last_ + frame);
        now = steady_clock::now();
    }
    last_ = now;
}

void Presenter::KeepFrame(const FrameView& frame) {
    const size_t row = static_cast<size_t>(frame.Width) * (frame.Bpp / 8);
    last_.resize(row * frame.Height);
    for (int32_t y = 0; y < frame.Height; ++y)
        std::memcpy(last_.data() + row * y, frame.Pixels + static_cast<size_t>(y) * frame.Pitch,
                    row);
    lastWidth_ = frame.Width;
    lastHeight_ = frame.Height;
    lastBpp_ = frame.Bpp;
    if (frame.Palette) std::copy_n(frame.Palette, 256, lastPalette_.begin());
}

bool Presenter::LastFrameRGB(std::vector<uint8_t>& rgb, int32_t& width, int32_t& height) const {
    if (last_.empty()) return false;
    width = lastWidth_;
    height = lastHeight_;
    const size_t n = static_cast<size_t>(width) * height;
    rgb.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* o = rgb.data() + i * 3;
        if (lastBpp_ == 8) {
            const PaletteEntry& e = lastPalette_[last_[i]];
            o[0] = e.Red;
            o[1] = e.Green;
            o[2] = e.Blue;
        } else {
            uint16_t v;
            std::memcpy(&v, last_.data() + i * 2, 2);
            uint8_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            o[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
            o[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            o[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
        }
    }
    return true;
}

std::shared_ptr<Presenter> CurrentPresenter() {
    auto& slot = PresenterSlot();
    if (!slot) slot = std::make_shared<HeadlessPresenter>();
    return slot;
}

void SetPresenter(std::shared_ptr<Presenter> presenter) {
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
