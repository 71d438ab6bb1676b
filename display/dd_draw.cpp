// Drawing: keyed and plain blits of the pictures, the planes and the text
// buffer onto the back buffer, the software translucent copy, and pixels,
// lines, frames and filled rectangles on a locked back buffer.
#include "display/dd_service.h"
#include "display/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace plat;

namespace {

// The screen area pixels may be written to: the first row and column never are.
constexpr int32_t kMaxX = 639;
constexpr int32_t kMaxY = 479;

// A line longer than this is nothing the screen could show.
constexpr int64_t kMaxLineSteps = 65535;

struct Locked {
    SurfacePtr surface;
    SurfaceLock lock;
    HRESULT result = DDERR_INVALIDOBJECT;
    explicit Locked(const SurfacePtr& s) : surface(s) {
        if (surface) result = surface->Lock(lock, DDLOCK_WAIT);
    }
    bool ok() const { return result == DD_OK; }
    ~Locked() {
        if (ok()) surface->Unlock();
    }
};

} // namespace

HRESULT TDDService::ClearWithKey(const SurfacePtr& Buffer) {
    if (!Buffer) return DDERR_INVALIDOBJECT;
    SurfaceLock lock;
    HRESULT hr = Buffer->Lock(lock, DDLOCK_WAIT);
    if (hr != DD_OK) return hr;
    // The clear image is one screen of key colour; a buffer of another size
    // takes what fits of it.
    const int32_t w = std::min(Width, Buffer->Width());
    const int32_t h = std::min(Height, Buffer->Height());
    auto* bits = static_cast<uint8_t*>(lock.Bits);
    for (int32_t y = 0; y < h; ++y) {
        const size_t from = static_cast<size_t>(y) * Width;
        if (Buffer->Bpp() == 8)
            std::memcpy(bits + static_cast<size_t>(y) * lock.Pitch, &ClearBuffer8[from],
                        static_cast<size_t>(w));
        else
            std::memcpy(bits + static_cast<size_t>(y) * lock.Pitch, &ClearBuffer16[from],
                        static_cast<size_t>(w) * 2);
    }
    Buffer->Unlock();
    return DD_OK;
}

void TDDService::ClearTextBuffer() {
    if (!DDraw) return;
    if (ClearWithKey(TextBuffer) == DDERR_SURFACELOST) RestoreSurfaces();
}

void TDDService::ClearPixelBuffer() {
    if (!DDraw) return;
    ClearWithKey(PixelBuffer);
}

bool TDDService::DrawResource(uint8_t N, const TRect& Dst, const TRect& Src, int32_t) {
    if (!DDraw || !BackBuffer) return false;
    return BlitDone(
        BackBuffer->Blt(&Dst, MainSurfaces[N].get(), &Src, DDBLT_KEYSRC | DDBLT_WAIT, &BltFx));
}

bool TDDService::DrawGlyph(const TRect& Dst, const TRect& Src, uint8_t Font) {
    if (!DDraw || !TextBuffer) return false;
    if (Font > 1) return true;
    const SurfacePtr& sheet = MainSurfaces[Font == 0 ? 4 : 55];
    return BlitDone(TextBuffer->Blt(&Dst, sheet.get(), &Src, DDBLT_KEYSRC | DDBLT_WAIT, &BltFx));
}

bool TDDService::DrawTextBuffer() {
    if (!DDraw || !BackBuffer) return false;
    const TRect all{0, 0, Width, Height};
    return BlitDone(
        BackBuffer->Blt(&all, TextBuffer.get(), &all, DDBLT_KEYSRC | DDBLT_WAIT, &BltFx));
}

bool TDDService::DrawPlane(uint8_t Index, const TRect& Dst, const TRect& Src) {
    if (!DDraw || !BackBuffer) return false;
    return BlitDone(BackBuffer->Blt(&Dst, Planes[Index].get(), &Src, DDBLT_WAIT, &BltFx));
}

bool TDDService::DrawResourceAlpha(uint8_t N, const TRect& Dst, const TRect& Src, uint16_t Alpha) {
    if (!DDraw || !BackBuffer || !AlphaBuffer) return false;
    const SurfacePtr& source = MainSurfaces[N];
    // The mix reads and writes RGB565 words; at 8 bits it would read past the
    // picture's rows and write past the buffer's last pixel.
    if (Bpp != 16) return true;
    // A picture without surface, or a rectangle outside it, is refused as the
    // blit of it would be.
    if (!source || Src.Left < 0 || Src.Top < 0 || Src.Right > source->Width() ||
        Src.Bottom > source->Height() || Src.Left >= Src.Right || Src.Top >= Src.Bottom)
        return true;

    SurfaceLock src, back, alpha;
    const HRESULT hs = source->Lock(src, DDLOCK_WAIT);
    const HRESULT hb = BackBuffer->Lock(back, DDLOCK_WAIT);
    const HRESULT ha = AlphaBuffer->Lock(alpha, DDLOCK_WAIT);
    if (hs != DD_OK || hb != DD_OK || ha != DD_OK) {
        if (hs == DD_OK) source->Unlock();
        if (hb == DD_OK) BackBuffer->Unlock();
        if (ha == DD_OK) AlphaBuffer->Unlock();
        if (hs == DDERR_SURFACELOST || hb == DDERR_SURFACELOST || ha == DDERR_SURFACELOST)
            RestoreSurfaces();
    } else {
        const auto* words = static_cast<const uint16_t*>(src.Bits);
        for (int32_t y = Src.Top; y < Src.Bottom; ++y)
            for (int32_t x = Src.Left; x < Src.Right; ++x) {
                const uint16_t word =
                    words[static_cast<size_t>(static_cast<int64_t>(src.Pitch) * y / 2 + x)];
                const int32_t X = Dst.Left + (x - Src.Left);
                const int32_t Y = Dst.Top + (y - Src.Top);
                // The key is written as it is, so the final keyed blit leaves
                // the back buffer there untouched.
                BlendPixel(alpha.Bits, alpha.Pitch, back.Bits, back.Pitch, X, Y, word,
                           word == 0xF81F ? 100 : static_cast<uint8_t>(Alpha));
            }
        source->Unlock();
        BackBuffer->Unlock();
        AlphaBuffer->Unlock();
    }
    if (!DDraw) return false; // the recovery failed and shut the service down
    const TRect from{Dst.Left, Dst.Top, Dst.Left + (Src.Right - Src.Left),
                     Dst.Top + (Src.Bottom - Src.Top)};
    return BlitDone(
        BackBuffer->Blt(&Dst, AlphaBuffer.get(), &from, DDBLT_KEYSRC | DDBLT_WAIT, &BltFx));
}

void TDDService::PutPixel(void* Surface, int32_t Pitch, int32_t X, int32_t Y, uint16_t Color) {
    if (X < 1 || X > kMaxX || Y < 1 || Y > kMaxY || !Surface) return;
    uint8_t* at = static_cast<uint8_t*>(Surface) + static_cast<int64_t>(Y) * Pitch;
    if (Bpp == 8)
        at[X] = static_cast<uint8_t>(Color);
    else if (Bpp == 16)
        std::memcpy(at + 2 * static_cast<int64_t>(X), &Color, 2);
}

uint32_t TDDService::GetPixel(const void* Surface, int32_t Pitch, int32_t X, int32_t Y) const {
    if (X < 0 || X > kMaxX || Y < 0 || Y > kMaxY || !Surface) return 0;
    const uint8_t* at = static_cast<const uint8_t*>(Surface) + static_cast<int64_t>(Y) * Pitch;
    if (Bpp == 8) return at[X];
    if (Bpp != 16) return 0;
    uint16_t v;
    std::memcpy(&v, at + 2 * static_cast<int64_t>(X), 2);
    return v;
}

void TDDService::BlendPixel(void* Dest, int32_t DestPitch, const void* Back, int32_t BackPitch,
                            int32_t X, int32_t Y, uint16_t Color, uint8_t Alpha) {
    // Words only: at 8 bits the word at the last column would pass the row.
    if (X < 1 || X > kMaxX || Y < 1 || Y > kMaxY || !Dest || Bpp != 16) return;
    const auto background = static_cast<uint16_t>(GetPixel(Back, BackPitch, X, Y));
    const uint16_t mixed = BlendRGB565(Color, background, Alpha);
    std::memcpy(static_cast<uint8_t*>(Dest) + static_cast<int64_t>(Y) * DestPitch +
                    2 * static_cast<int64_t>(X),
                &mixed, 2);
}

void TDDService::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Color) {
    if (!DDraw || !BackBuffer) return;
    const int64_t dX = int64_t(X2) - X1, dY = int64_t(Y2) - Y1;
    const int64_t sx = (dX > 0) - (dX < 0), sy = (dY > 0) - (dY < 0);
    const int64_t ax = std::llabs(dX), ay = std::llabs(dY);
    const int64_t n = std::max(ax, ay);
    if (n > kMaxLineSteps) return;
    Locked back(BackBuffer);
    if (!back.ok()) {
        if (back.result == DDERR_SURFACELOST) RestoreSurfaces();
        return;
    }
    int64_t x = X1, y = Y1, ex = 0, ey = 0;
    for (int64_t i = 0; i < n + 2; ++i) {
        if (x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY)
            PutPixel(back.lock.Bits, back.lock.Pitch, static_cast<int32_t>(x),
                     static_cast<int32_t>(y), Color);
        ex += ax;
        ey += ay;
        if (ex > n) {
            ex -= n;
            x += sx;
        }
        if (ey > n) {
            ey -= n;
            y += sy;
        }
    }
}

void TDDService::DrawFrame(const TRect& R, int32_t ColorA, int32_t ColorB) {
    const auto a = static_cast<uint16_t>(ColorA), b = static_cast<uint16_t>(ColorB);
    const bool raised = ColorB != 255;
    const uint16_t topLeft = raised ? b : 0;
    const uint16_t bottomRight = raised ? 0 : a;
    DrawLine(R.Left, R.Top, R.Right, R.Top, topLeft);
    DrawLine(R.Left, R.Bottom, R.Left, R.Top, topLeft);
    DrawLine(R.Right, R.Top, R.Right, R.Bottom, bottomRight);
    DrawLine(R.Right, R.Bottom, R.Left, R.Bottom, bottomRight);
}

void TDDService::FillRect(const TRect& R, uint16_t Color, int32_t, int32_t) {
    if (!DDraw || !BackBuffer) return;
    Locked back(BackBuffer);
    if (!back.ok()) {
        if (back.result == DDERR_SURFACELOST) RestoreSurfaces();
        return;
    }
    // Only the writable screen area can change, so the loops keep to it.
    const int32_t x0 = std::max(R.Left, 1), x1 = std::min(R.Right, kMaxX);
    const int32_t y0 = std::max(R.Top, 1), y1 = std::min(R.Bottom, kMaxY);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            PutPixel(back.lock.Bits, back.lock.Pitch, x, y, Color);
}
