// Drawing: keyed and plain blits of the pictures, the planes and the text
// buffer onto the back buffer, the software translucent copy, and pixels,
// lines, frames and filled rectangles on a locked back buffer.
#include "display/dd_service.h"
#include "display/blend.h"
#include "display/geometry.h"
#include "display/surface_lock.h"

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

} // namespace

uint32_t ClearImagesVersion = 1;

HRESULT TDDService::ClearWithKey(const SurfacePtr& Buffer) {
    if (!Buffer) return DDERR_INVALIDOBJECT;
    // The clear image is one screen of key colour; a buffer of another size
    // takes what fits of it. The surface copies only what was written since
    // its last clear with the same image.
    const uint8_t* image = Buffer->Bpp() == 8 ? &ClearBuffer8[0]
                                              : reinterpret_cast<const uint8_t*>(&ClearBuffer16[0]);
    const int32_t pitch = Width * (Buffer->Bpp() == 8 ? 1 : 2);
    return Buffer->ResetTo(image, pitch, Width, Height, ClearImagesVersion);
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
    if (AlphaBuffer->IsLost() != DD_OK) {
        RestoreSurfaces();
        return DDraw != nullptr;
    }
    // The mix lands on the back buffer as the keyed copy of the alpha buffer
    // would leave it: the picture's key colour, and any mix that comes out
    // as the alpha buffer's key, leave the frame as it was.
    plat::ColorKey key;
    if (AlphaBuffer->GetColorKey(DDCKEY_SRCBLT, key) != DD_OK) return true;
    // Clipped to the screen, the picture shifted along with the edge, so a
    // sprite that crosses an edge shows the part that is on the screen.
    const TRect screen{0, 0, std::min(Width, BackBuffer->Width()),
                       std::min(Height, BackBuffer->Height())};
    const TRect clip{std::max(Dst.Left, screen.Left), std::max(Dst.Top, screen.Top),
                     std::min(Dst.Right, screen.Right), std::min(Dst.Bottom, screen.Bottom)};
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return true;

    TDSurfaceLock src(source, DDLOCK_WAIT | DDLOCK_READONLY);
    TDSurfaceLock back(BackBuffer, DDLOCK_WAIT, &clip);
    if (!src.ok() || !back.ok()) {
        const bool lost = src.lost() || back.lost();
        src.Unlock();
        back.Unlock();
        if (lost) RestoreSurfaces();
        return DDraw != nullptr; // the recovery may have failed and shut the service down
    }
    // Destination to source by nearest neighbour, as a stretched blit maps.
    const int64_t sw = Src.Right - Src.Left, sh = Src.Bottom - Src.Top;
    const int64_t dw = int64_t{Dst.Right} - Dst.Left, dh = int64_t{Dst.Bottom} - Dst.Top;
    const TDBlend565 mix(static_cast<uint8_t>(Alpha));
    const int32_t pct = std::min<int32_t>(static_cast<uint8_t>(Alpha), 100);
    for (int32_t Y = clip.Top; Y < clip.Bottom; ++Y) {
        const int64_t y = Src.Top + (Y - int64_t{Dst.Top}) * sh / dh;
        const auto* from =
            reinterpret_cast<const uint16_t*>(src.bits() + static_cast<size_t>(y) * src.pitch());
        auto* to = reinterpret_cast<uint16_t*>(back.bits() +
                                               static_cast<size_t>(Y - clip.Top) * back.pitch());
        int32_t X = clip.Left;
        if (sw == dw)
            X += MixRow565(to, from + (Src.Left + (X - int64_t{Dst.Left})), clip.Right - clip.Left,
                           pct, 0xF81F, key);
        for (; X < clip.Right; ++X) {
            const int64_t x = sw == dw ? Src.Left + (X - int64_t{Dst.Left})
                                       : Src.Left + (X - int64_t{Dst.Left}) * sw / dw;
            const uint16_t word = from[x];
            uint16_t& pixel = to[X - clip.Left];
            const uint16_t mixed = word == 0xF81F ? word : mix(word, pixel);
            if (mixed < key.LowValue || mixed > key.HighValue) pixel = mixed;
        }
    }
    return true;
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
    TDSurfaceLock back(BackBuffer);
    if (!back.ok()) {
        if (back.lost()) RestoreSurfaces();
        return;
    }
    int64_t x = X1, y = Y1, ex = 0, ey = 0;
    for (int64_t i = 0; i < n + 2; ++i) {
        if (x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY)
            PutPixel(back.bits(), back.pitch(), static_cast<int32_t>(x), static_cast<int32_t>(y),
                     Color);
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
    TDSurfaceLock back(BackBuffer);
    if (!back.ok()) {
        if (back.lost()) RestoreSurfaces();
        return;
    }
    // Only the writable screen area can change, so the loops keep to it.
    const int32_t x0 = std::max(R.Left, 1), x1 = std::min(R.Right, kMaxX);
    const int32_t y0 = std::max(R.Top, 1), y1 = std::min(R.Bottom, kMaxY);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            PutPixel(back.bits(), back.pitch(), x, y, Color);
}
