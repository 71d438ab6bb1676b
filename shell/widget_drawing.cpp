/*
 * Draws each kind of widget from rectangles the widget works out itself, with the picture parts
 * first and the caption through DrawText. Buttons, boxes and bars that are not visible are left
 * out altogether. Drawing a window also picks the mouse pointer's frame: the first window found
 * under the cursor sets CursorOverWindow, and windows drawn after it then leave the pointer
 * showing. That flag is not cleared here.
 */
#include "shell/widget_drawing.h"

#include "display/dd_service.h"
#include "display/geometry.h"
#include "engine/engine.h"

#include <algorithm>

namespace {

// Coordinates reach the rectangles the widgets computed in 64 bits; a text
// placed beyond the int range lands off the screen instead of wrapping.
int32_t ToScreen(int64_t V) {
    // Half the int range leaves room for offsets added later without overflow.
    return int32_t(std::clamp<int64_t>(V, INT32_MIN / 2, INT32_MAX / 2));
}

uint16_t Color565(uint8_t R, uint8_t G, uint8_t B) {
    return static_cast<uint16_t>(PackRGB565(R, G, B));
}

} // namespace

void TDGameEngine::DrawWindow(const TDWindow& W) {
    TDDService& dd = DDService();
    if (W.Visible && (W.Style == 0 || W.Style == 1)) {
        const uint8_t sheet = W.Style == 0 ? kDialogsSurface : kPergamentSurface;
        for (int32_t part = 1; part <= 5; ++part)
            dd.DrawResource(sheet, W.GetPartDstRect(part), W.GetPartSrcRect(part), 0);
    }
    DrawText(W.CaptionX, W.CaptionY, W.Caption, W.Style);

    const TDSprite& cursor = CursorSprite();
    if (PointInRect(TPoint{cursor.X, cursor.Y}, W.GetPartDstRect(1))) {
        CursorSprite().SetFrameIndex(0);
        CursorOverWindow = true;
    } else if (!OrdersOverlay && !CursorOverWindow && MissionLoaded) {
        // Over a loaded mission the pointer shows only over a window.
        CursorSprite().SetFrameIndex(1);
    }
}

void TDGameEngine::DrawButton(const TDButton& B) {
    if (!B.Visible) return;
    TDDService& dd = DDService();
    // The hover part goes down before the face, so the face covers it wherever they overlap.
    if (B.Hover) dd.DrawResource(kDialogsSurface, B.GetPartDstRect(2), B.GetPartSrcRect(2), 0);
    dd.DrawResource(kDialogsSurface, B.GetPartDstRect(1), B.GetPartSrcRect(1), 0);
    DrawText(B.CaptionX, B.CaptionY, B.Caption, 0);
}

void TDGameEngine::DrawCheckBox(const TDCheckBox& C) {
    if (!C.Visible) return;
    DDService().DrawResource(kDialogsSurface, C.GetDstRect(), C.GetSrcRect(), 0);
    DrawText(C.CaptionX, C.CaptionY, C.Caption, 0);
}

void TDGameEngine::DrawEditBox(const TDEditBox& E) {
    if (!E.Visible) return;
    TDDService& dd = DDService();
    for (int32_t part = 1; part <= 3; ++part)
        dd.DrawResource(kEditBoxSurface, E.GetPartDstRect(part), E.GetPartSrcRect(part), 0);
    DrawText(E.TextX, E.TextY, E.Caption, 0);
    if (E.Editing) {
        DrawText(ToScreen(int64_t(E.TextX) - 12), E.TextY, "[", 0);
        // For TextX 100 and five characters, "[" lands at 88 and "]" at 100 + 55 - 3 = 152.
        DrawText(ToScreen(int64_t(E.TextX) + kEditBracketStep * int64_t(E.Caption.size()) - 3),
                 E.TextY, "]", 0);
    }
}

void TDGameEngine::DrawProgressBar(const TDProgressBar& P) {
    if (!P.Visible) return;
    TDDService& dd = DDService();
    const TRect r = P.GetRect();
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    dd.DrawLine(L, T, R, T, Color565(0, 0, 0));
    dd.DrawLine(L, B, R, B, Color565(5, 10, 20));
    dd.DrawLine(L, T, L, B, Color565(0, 0, 0));
    dd.DrawLine(R, T, R, B, Color565(5, 20, 30));
    // The run stays inside the outline: a volume above the slider's range
    // fills it and no further.
    const int64_t last = std::min<int64_t>(int64_t(L) + P.Position - 1, int64_t(R) - 1);
    const uint16_t fill = Color565(10, 50, 30);
    // With L 100, R 200 and Position 30 the columns 101 to 129 are filled; Position 150 stops at
    // 199, and 0 or 1 fills none.
    for (int64_t x = int64_t(L) + 1; x <= last; ++x)
        dd.DrawLine(int32_t(x), T + 1, int32_t(x), B - 1, fill);
}
