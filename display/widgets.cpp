/*
 * Lays out the menu widgets and tracks their response to the mouse. Each Init fixes the geometry,
 * picks the sheet cells of the parts and leaves the widget hidden; it also clears the caption, so
 * captions and edit texts are set afterwards, when the position they are computed from is known.
 * Hit tests then run against the stored bounds. The edit box and the slider also change state in
 * their hit tests, and their Click and Step act on what the mouse tracking left behind.
 */
#include "display/widgets.h"

#include "display/checked.h"
#include "display/font.h"

namespace {

int32_t Add(int64_t a, int64_t b, const char* what) {
    return CheckedInt32(a + b, what);
}

TRect RectFrom(int32_t X, int32_t Y, int32_t Width, int32_t Height, const char* what) {
    return plat::Rect(X, Y, Add(X, Width, what), Add(Y, Height, what));
}

// A part starts from a zero-filled sprite, as a fresh record would.
void SetUpPart(TDSprite& Part, int64_t X, int64_t Y, int64_t Width, int64_t Height, uint8_t FramesX,
               uint8_t FramesY, uint8_t Col, uint8_t Row) {
    Part = TDSprite{};
    // The order matters: the sheet size is computed from the part's size, and SetFrame falls back
    // to cell 0 for a cell beyond that sheet size.
    Part.Init(CheckedInt32(X, "widget part X"), CheckedInt32(Y, "widget part Y"),
              CheckedUInt32(Width, "widget part width"),
              CheckedUInt32(Height, "widget part height"));
    Part.SetFramesX(FramesX);
    Part.SetFramesY(FramesY);
    Part.SetFrame(Col, Row);
}

// Captions are centred on five pixels per character.
int32_t CaptionShift(std::string_view S) {
    // Half the caption's width at ten pixels per character, to be subtracted from the centre.
    return 5 * int32_t(S.size());
}

// The widget unit's own font, used only to measure edit box texts.
TBitFont& MeasureFont() {
    static TBitFont font;
    return font;
}

} // namespace

// Bounds and parts keep their old place here; the Init methods work them out again after this
// call.
void SetWidgetPos(TDWidget& W, int32_t X, int32_t Y) {
    W.X = X;
    W.Y = Y;
    W.Caption.clear();
}

void SetWidgetVisible(TDWidget& W, bool Value) {
    W.Visible = Value;
}
void SetWidgetHover(TDWidget& W, bool Value) {
    W.Hover = Value;
}
void SetWidgetEnabled(TDWidget& W, bool Value) {
    W.Enabled = Value;
}

// --- TDWindow ---------------------------------------------------------------

void TDWindow::Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, uint8_t AStyle) {
    SetWidgetPos(*this, AX, AY);
    Style = AStyle;
    Width = AWidth;
    Height = AHeight;
    Bounds = RectFrom(X, Y, Width, Height, "TDWindow.Bounds");
    for (TDSprite& p : Parts)
        p = TDSprite{};
    const int64_t R = Bounds.Right, B = Bounds.Bottom;
    if (Style == 0) {
        // The body covers three columns and three rows of the 47 x 49 cells with the lines between
        // them: 3 * 47 + 2 = 143 and 3 * 49 + 2 = 149. The corner cells therefore begin at row 3,
        // just below it.
        SetUpPart(Parts[1], X, Y, 143, 149, 3, 7, 0, 0);
        SetUpPart(Parts[2], int64_t(X) - 7, int64_t(Y) - 7, 47, 49, 3, 7, 0, 3);
        // The corners overhang the window: this one ends at R + 8 and B + 7, those on the left and
        // top start 7 pixels outside.
        SetUpPart(Parts[3], R - 39, B - 42, 47, 49, 3, 7, 1, 3);
        SetUpPart(Parts[4], R - 39, int64_t(Y) - 7, 47, 49, 3, 7, 1, 6);
        SetUpPart(Parts[5], int64_t(X) - 7, B - 42, 47, 49, 3, 7, 0, 6);
    } else if (Style == 1) {
        // Here the body spans 8 by 8 cells of 22, 8 * 22 + 7 = 183, and the corners in row 8 lie
        // flush inside the window.
        SetUpPart(Parts[1], X, Y, 183, 183, 8, 9, 0, 0);
        SetUpPart(Parts[2], X, Y, 22, 22, 8, 9, 0, 8);
        SetUpPart(Parts[3], R - 22, B - 22, 22, 22, 8, 9, 1, 8);
        SetUpPart(Parts[4], R - 22, Y, 22, 22, 8, 9, 3, 8);
        SetUpPart(Parts[5], X, B - 22, 22, 22, 8, 9, 2, 8);
    }
    Visible = false;
}

void TDWindow::SetCaption(std::string_view S) {
    Caption = ShortText(S);
    if (Style != 0 && Style != 1) return;
    // At X 100, width 300 and ten characters this gives 100 + 150 - 50 + 5 = 205.
    CaptionX =
        CheckedInt32(int64_t(X) + Width / 2 - CaptionShift(Caption) + 5, "TDWindow.CaptionX");
    CaptionY = Add(Y, Style == 0 ? 5 : 4, "TDWindow.CaptionY");
}

TRect TDWindow::GetPartDstRect(int32_t Index) const {
    const TDSprite& p = Parts[Index];
    if (Index != 1) return p.GetBoundsRect();
    // The body stretches over the whole window.
    return plat::Rect(p.BoundsRect.Left, p.BoundsRect.Top, Add(X, Width, "TDWindow body"),
                      Add(Y, Height, "TDWindow body"));
}

// --- TDButton ---------------------------------------------------------------

void TDButton::Init(int32_t AX, int32_t AY, uint8_t AStyle) {
    SetWidgetPos(*this, AX, AY);
    Style = AStyle;
    Hover = false;
    Visible = false;
    Enabled = true;
    // A button this close to the screen's top or left edge is left without
    // parts, size or bounds, so it can never be hit.
    if (X < 50 || Y < 10) return;
    for (TDSprite& p : Parts)
        p = TDSprite{};
    Height = 49;
    if (Style == 1) {
        SetUpPart(Parts[1], X, Y, 47, 49, 3, 7, 2, 5);
        Width = 47;
        SetUpPart(Parts[2], int64_t(X) - 32, Y, 47, 49, 3, 7, 0, 5);
        Bounds = RectFrom(X, Y, 47, 49, "TDButton.Bounds");
    } else {
        // Cells of 143 x 49 are three small columns wide, so this grid has a single column on the
        // same sheet.
        SetUpPart(Parts[1], X, Y, 143, 49, 1, 7, 0, 4);
        Width = 143;
        SetUpPart(Parts[2], int64_t(X) - 25, Y, 47, 49, 3, 7, 0, 5);
        // The leftmost 15 pixels of the wide button do not answer the mouse, so Bounds is 128 wide
        // although Width is 143.
        Bounds = plat::Rect(Add(X, 15, "TDButton.Bounds"), Y, Add(X, 143, "TDButton.Bounds"),
                            Add(Y, 49, "TDButton.Bounds"));
    }
}

void TDButton::SetCaption(std::string_view S) {
    Caption = ShortText(S);
    // Centred on Bounds, not on Width: a wide button at X 100 has bounds 115 to 243 and centre
    // 179, so six characters start at 179 - 30 + 1 = 150.
    CaptionX = CheckedInt32((int64_t(Bounds.Right) - Bounds.Left) / 2 + Bounds.Left -
                                CaptionShift(Caption) + 1,
                            "TDButton.CaptionX");
    CaptionY = Add(Y, 17, "TDButton.CaptionY");
}

// With Y 100 the rows 116 to 134 answer. Enabled is left to Clicked, so a disabled button can
// still be hovered.
bool TDButton::HitTest(int32_t PX, int32_t PY) const {
    // The band is 16 pixels shorter than the button at either end.
    return Bounds.Left <= PX && PX <= Bounds.Right && int64_t(Y) + 16 <= PY &&
           PY <= int64_t(Y) + Height - 15 && Visible;
}

// --- TDCheckBox -------------------------------------------------------------

void TDCheckBox::Init(int32_t AX, int32_t AY) {
    SetWidgetPos(*this, AX, AY);
    Hover = false;
    Visible = false;
    // The part is a whole cell, but only its 17 x 17 box answers the mouse.
    SetUpPart(Part, X, Y, 47, 49, 3, 8, 0, 7);
    Width = 17;
    Height = 17;
    Bounds = RectFrom(X, Y, 17, 17, "TDCheckBox.Bounds");
}

void TDCheckBox::SetCaption(std::string_view S) {
    Caption = ShortText(S);
    CaptionX = Add(Bounds.Left, 20, "TDCheckBox.CaptionX");
    CaptionY = Y;
}

void TDCheckBox::SetChecked(bool Value) {
    // Column 1 of the row is the ticked box, column 0 the empty one that Init shows.
    Part.SetFrame(Value ? 1 : 0, 7);
    Checked = Value;
}

bool TDCheckBox::HitTest(int32_t PX, int32_t PY) const {
    return Bounds.Left <= PX && PX <= Bounds.Right && Bounds.Top <= PY && PY <= Bounds.Bottom &&
           Visible;
}

// --- TDEditBox --------------------------------------------------------------

// Cells 0..2 normal, 3..5 under the mouse, 6..8 while editing.
constexpr uint8_t kEditNormal = 0, kEditHighlight = 3, kEditEditing = 6;

void TDEditBox::Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) {
    SetWidgetPos(*this, AX, AY);
    Width = AWidth;
    Height = AHeight;
    Bounds = RectFrom(X, Y, Width, Height, "TDEditBox.Bounds");
    for (int32_t k = 1; k <= 3; ++k) {
        SetUpPart(Parts[k], int64_t(X) + int64_t(k - 1) * Width, Y, Width, Height, 9, 1,
                  uint8_t(k - 1), 0);
        // The drawn rectangles start as the sprites' own; SetText later moves the second and third
        // without moving the sprites.
        PartRects[k] = Parts[k].GetBoundsRect();
    }
    Visible = false;
    Hover = false;
    NormalShown = true;
    Committed = false;
}

void TDEditBox::SetText(std::string_view S) {
    S = ShortText(S);
    TextWidth = MeasureFont().TextWidthSmall(S) + 2;
    Caption = S.size() > 160 ? S.substr(0, 10) : S;
    TextX = Add(X, 4, "TDEditBox.TextX");
    TextY = Add(Y, 2, "TDEditBox.TextY");
    const int32_t bottom = Add(Y, Height, "TDEditBox.PartRects");
    const int32_t textEnd = Add(X, TextWidth, "TDEditBox.PartRects");
    // The middle fills the gap from the left end to the text's end. With X 100, Width 16 and
    // TextWidth 62 it runs from 116 to 162, and the right end from 162 to 178.
    PartRects[2] = plat::Rect(Add(X, Width, "TDEditBox.PartRects"), Y, textEnd, bottom);
    PartRects[3] = plat::Rect(textEnd, Y, Add(textEnd, Width, "TDEditBox.PartRects"), bottom);
}

void TDEditBox::ShowCells(uint8_t First) {
    for (int32_t k = 1; k <= 3; ++k)
        Parts[k].SetFrame(uint8_t(First + k - 1), 0);
}

bool TDEditBox::HitTest(int32_t PX, int32_t PY) {
    // The hit area grows with the text, so it reaches to TextWidth and not to Bounds.Right. Until
    // SetText has run, TextWidth is 0 in a new box.
    const bool inside = Bounds.Left <= PX && PX <= int64_t(Bounds.Left) + TextWidth &&
                        Bounds.Top <= PY && PY <= Bounds.Bottom && Visible;
    if (inside) {
        if (!Editing) ShowCells(kEditHighlight);
        // Cleared even while editing, so that the first miss after editing ends brings the normal
        // cells back.
        NormalShown = false;
        return true;
    }
    // NormalShown limits this to one switch per departure; while editing, the editing cells stay
    // although the mouse has left.
    if (!NormalShown && !Editing) {
        ShowCells(kEditNormal);
        NormalShown = true;
    }
    return false;
}

// The first click opens editing, the second closes it and sets Committed, which stays set until
// SetCommitted clears it. Hover comes from outside, as HitTest does not store it. True means that
// the box took the click.
bool TDEditBox::Click() {
    if (!(Hover && Visible)) return false;
    if (!Editing) {
        ShowCells(kEditEditing);
        Editing = true;
    } else {
        ShowCells(kEditHighlight);
        Editing = false;
        Committed = true;
    }
    return true;
}

// --- TDProgressBar ----------------------------------------------------------

void TDProgressBar::Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, int32_t APosition,
                         int32_t AMin, int32_t AMax) {
    SetWidgetPos(*this, AX, AY);
    Width = AWidth;
    Height = AHeight;
    Bounds = RectFrom(X, Y, Width, Height, "TDProgressBar.Bounds");
    TrackRect = Bounds;
    Visible = false;
    Hover = false;
    // Unlike a button, the slider starts disabled and ignores the mouse until it is enabled.
    Enabled = false;
    Position = APosition;
    Min = AMin;
    Max = AMax;
    StepDelta = 0;
}

bool TDProgressBar::HitTest(int32_t PX, int32_t PY) {
    const int64_t L = Bounds.Left, T = Bounds.Top, R = Bounds.Right, B = Bounds.Bottom;
    // Only strictly inside the outline.
    if (L + 1 <= PX && PX <= R - 1 && T + 1 <= PY && PY <= B - 1 && Enabled && Visible) {
        Hover = true;
        // Position counts pixels from the left edge: with L 100 and Position 40 the knob is at
        // 140, so a cursor at 150 sets a step of 2 and one at 140 a step of 0.
        const int64_t at = L + Position;
        StepDelta = PX < at ? -2 : PX > at ? 2 : 0;
        return true;
    }
    Hover = false;
    return false;
}

// Uses the StepDelta of the last HitTest, so the hit test must run before each step for the slider
// to follow the cursor. It returns true even when the limit holds the position.
bool TDProgressBar::Step() {
    if (!(Visible && Enabled && Hover)) return false;
    // A step that would leave Min..Max is not taken at all.
    const int64_t next = int64_t(Position) + StepDelta;
    // With Max 100 and Position 99 a step of 2 would give 101, so Position stays at 99.
    if (Min <= next && next <= Max) Position = int32_t(next);
    return true;
}
