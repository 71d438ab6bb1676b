// Text in one of the two fonts, into the display's text buffer; the frame
// copies the buffer over the back buffer once, before the cursor.
#include "display/dd_service.h"
#include "display/geometry.h"
#include "engine/engine.h"

#include <algorithm>

namespace {

// A glyph partly off the text buffer keeps its visible part: both rectangles
// lose the same rows and columns, so the blit is never refused for crossing
// the edge.
bool ClipGlyph(TRect& Dst, TRect& Src, int32_t Width, int32_t Height) {
    const int64_t cutLeft = std::max<int64_t>(0, -int64_t(Dst.Left));
    const int64_t cutTop = std::max<int64_t>(0, -int64_t(Dst.Top));
    const int64_t cutRight = std::max<int64_t>(0, int64_t(Dst.Right) - Width);
    const int64_t cutBottom = std::max<int64_t>(0, int64_t(Dst.Bottom) - Height);
    const int64_t w = int64_t(Dst.Right) - Dst.Left - cutLeft - cutRight;
    const int64_t h = int64_t(Dst.Bottom) - Dst.Top - cutTop - cutBottom;
    if (w <= 0 || h <= 0) return false;
    Dst = plat::Rect(int32_t(Dst.Left + cutLeft), int32_t(Dst.Top + cutTop),
                     int32_t(Dst.Right - cutRight), int32_t(Dst.Bottom - cutBottom));
    Src = plat::Rect(int32_t(Src.Left + cutLeft), int32_t(Src.Top + cutTop),
                     int32_t(Src.Right - cutRight), int32_t(Src.Bottom - cutBottom));
    return true;
}

} // namespace

void TDGameEngine::DrawText(int32_t X, int32_t Y, std::string_view S, int32_t Font) {
    if (Font != 0 && Font != 1) return;
    TBitFont& font = Fonts[Font];
    if (Font == 0)
        font.SetTextSmall(X, Y, S);
    else
        font.SetTextLarge(X, Y, S);
    TDDService& dd = DDService();
    for (int32_t i = 1; i <= font.Len; ++i) {
        TRect dst = font.GetGlyphBoundsRect(uint8_t(i));
        TRect src = font.GetGlyphSourceRect(uint8_t(i));
        if (ClipGlyph(dst, src, dd.Width, dd.Height)) dd.DrawGlyph(dst, src, uint8_t(Font));
    }
}
