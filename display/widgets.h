// The menu widgets: framed windows, buttons, check boxes, one-line edit boxes
// and the slider. A widget knows its geometry, its look as sprite parts on a
// widget sheet, its caption and its state, and answers hit tests against the
// mouse; the engine's widget drawing blits the parts and writes the captions.
//
// Sheets: "DIALOGS" (window style 0, buttons, check boxes), "Pergament"
// (window style 1) and "EditBox" (edit boxes).
//
// Captions and positions are plain ints: a caption too long for its widget
// ends up left of it, or off the screen, where the blit clips it.
#pragma once
#include "display/common.h"
#include "display/sprite.h"

#include <cstdint>
#include <string>
#include <string_view>

// The fields every widget begins with.
struct TDWidget {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TRect Bounds{};     // the hit rectangle
    bool Hover = false; // the mouse is over the widget
    bool Visible = false;
    std::string Caption; // code page 1251, at most 255 characters
    bool Enabled = false;
};

// Moves the widget and forgets its caption.
void SetWidgetPos(TDWidget& W, int32_t X, int32_t Y);
void SetWidgetVisible(TDWidget& W, bool Value);
void SetWidgetHover(TDWidget& W, bool Value);
void SetWidgetEnabled(TDWidget& W, bool Value);

// A framed panel: a body stretched over the whole window and four corner
// pieces. Style 0 is the dialog frame, 1 the parchment; any other style has
// no frame at all.
struct TDWindow : TDWidget {
    Array<TDSprite, 1, 5, "TDWindow.Parts"> Parts; // 1 body, 2..5 corners
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;
    uint8_t Style = 0;

    void Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, uint8_t AStyle);
    void SetCaption(std::string_view S);
    TRect GetPartSrcRect(int32_t Index) const { return Parts[Index].GetSourceRect(); }
    TRect GetPartDstRect(int32_t Index) const;
};

// Style 1 is the small square button, any other style the wide one. Part 2 is
// the highlight shown left of the button while it is hovered.
struct TDButton : TDWidget {
    Array<TDSprite, 1, 2, "TDButton.Parts"> Parts;
    uint8_t Style = 0;
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;

    void Init(int32_t AX, int32_t AY, uint8_t AStyle);
    void SetCaption(std::string_view S);
    TRect GetPartSrcRect(int32_t Index) const { return Parts[Index].GetSourceRect(); }
    TRect GetPartDstRect(int32_t Index) const { return Parts[Index].GetBoundsRect(); }
    bool HitTest(int32_t PX, int32_t PY) const;
    bool Clicked() const { return Hover && Visible && Enabled; }
};

struct TDCheckBox : TDWidget {
    TDSprite Part;
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;
    bool Checked = false;

    void Init(int32_t AX, int32_t AY);
    void SetCaption(std::string_view S);
    void SetChecked(bool Value);
    TRect GetSrcRect() const { return Part.GetSourceRect(); }
    TRect GetDstRect() const { return Part.GetBoundsRect(); }
    bool HitTest(int32_t PX, int32_t PY) const;
    bool Clicked() const { return Hover && Visible; }
};

// A one-line text field of three parts: the left end, a middle stretched
// under the text and a right end that follows the text.
struct TDEditBox : TDWidget {
    Array<TDSprite, 1, 3, "TDEditBox.Parts"> Parts;
    int32_t TextX = 0;
    int32_t TextY = 0;
    Array<TRect, 1, 3, "TDEditBox.PartRects"> PartRects;
    bool NormalShown = false;
    int32_t TextWidth = 0; // the text's width in the small font + 2
    bool Editing = false;
    bool Committed = false; // an edit was closed and not yet taken over

    // Width and Height are the size of one part.
    void Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight);
    void SetText(std::string_view S);
    TRect GetPartSrcRect(int32_t Index) const { return Parts[Index].GetSourceRect(); }
    TRect GetPartDstRect(int32_t Index) const { return PartRects[Index]; }
    bool HitTest(int32_t PX, int32_t PY);
    bool Click();
    void SetEditing(bool Value) { Editing = Value; }
    void SetCommitted(bool Value) { Committed = Value; }

private:
    void ShowCells(uint8_t First);
};

// The slider. Held down, it steps its position by 2 toward the cursor.
struct TDProgressBar : TDWidget {
    TRect TrackRect{};
    int32_t Position = 0;
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t StepDelta = 0; // the amount of the next step

    void Init(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, int32_t APosition,
              int32_t AMin, int32_t AMax);
    TRect GetRect() const { return Bounds; }
    bool HitTest(int32_t PX, int32_t PY);
    bool Step();
};
