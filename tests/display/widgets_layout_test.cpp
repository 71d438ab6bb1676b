// Layout of the menu widgets: their parts as sprites on the widget sheets,
// their bounds and where their captions go.
#include "display/widgets.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::DeterministicPlatform;

// The source cell (col, row) of cells w x h on a sheet.
TRect Cell(int col, int row, int w, int h) {
    // Cells sit on a grid with a one-pixel gap before each cell and after the last, so the pitch
    // is w + 1 by h + 1. Cell(1, 3, 47, 49) starts at 1 + 48 = 49 across and 1 + 150 = 151 down,
    // and ends at 96, 200.
    return plat::Rect(1 + col * (w + 1), 1 + row * (h + 1), 1 + col * (w + 1) + w,
                      1 + row * (h + 1) + h);
}

// One expected part of a window. bounds is the part at its own cell size, src its place on the
// sheet and dst where it is drawn. bounds and dst differ for part 1, which is stretched over the
// whole window, and agree for the corners.
struct PartCase {
    int index;
    TRect bounds;
    TRect src;
    TRect dst;
};

// Corners run top left, bottom right, top right, bottom left as parts 2 to 5. They overhang the
// window by 7 pixels, but by 8 on the right: 430 + 8 = 438, less the cell width 47 gives 391. The
// body's source is 143 x 149, three cells each way with the two gaps between them (3 * 47 + 2, 3 *
// 49 + 2).
TEST(Window, StyleZeroFramesTheWindowWithCornersStandingOut) {
    DeterministicPlatform platform;
    TDWindow w{};
    // Visible and Caption are set beforehand so that the checks below show Init resetting them,
    // not just their starting values.
    w.Visible = true;
    w.Caption = "old";
    w.Init(220, 180, 210, 185, 0);
    EXPECT_EQ(w.Bounds, plat::Rect(220, 180, 430, 365));
    EXPECT_FALSE(w.Visible);
    EXPECT_EQ(w.Caption, "");
    // R = 430, B = 365.
    const PartCase parts[] = {
        {1, plat::Rect(220, 180, 363, 329), plat::Rect(1, 1, 144, 150),
         plat::Rect(220, 180, 430, 365)},
        {2, plat::Rect(213, 173, 260, 222), Cell(0, 3, 47, 49), plat::Rect(213, 173, 260, 222)},
        {3, plat::Rect(391, 323, 438, 372), Cell(1, 3, 47, 49), plat::Rect(391, 323, 438, 372)},
        {4, plat::Rect(391, 173, 438, 222), Cell(1, 6, 47, 49), plat::Rect(391, 173, 438, 222)},
        {5, plat::Rect(213, 323, 260, 372), Cell(0, 6, 47, 49), plat::Rect(213, 323, 260, 372)},
    };
    for (const PartCase& p : parts) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(w.Parts[p.index].GetBoundsRect(), p.bounds);
        EXPECT_EQ(w.GetPartSrcRect(p.index), p.src);
        EXPECT_EQ(w.GetPartDstRect(p.index), p.dst);
        // Three columns and the four gaps around them: a cell 47 wide needs a sheet of 3 * 47 + 4
        // = 145.
        EXPECT_EQ(w.Parts[p.index].SheetWidth, 3u * w.Parts[p.index].Width + 4);
        EXPECT_EQ(w.Parts[p.index].FramesY, 7);
    }
    EXPECT_THROW(w.GetPartSrcRect(6), RangeError);
}

// Here the 22-pixel corners end flush with the window: 590 - 22 = 568 and 240 - 22 = 218. The
// body's source covers eight cells each way, 8 * 22 + 7 = 183 pixels, which puts the corners in
// row 8, the ninth. Their columns don't follow the part order: part 4 takes column 3 and part 5
// column 2.
TEST(Window, StyleOneKeepsItsCornersInside) {
    DeterministicPlatform platform;
    TDWindow w{};
    w.Init(50, 40, 540, 200, 1);
    // R = 590, B = 240.
    const PartCase parts[] = {
        {1, plat::Rect(50, 40, 233, 223), plat::Rect(1, 1, 184, 184), plat::Rect(50, 40, 590, 240)},
        {2, plat::Rect(50, 40, 72, 62), Cell(0, 8, 22, 22), plat::Rect(50, 40, 72, 62)},
        {3, plat::Rect(568, 218, 590, 240), Cell(1, 8, 22, 22), plat::Rect(568, 218, 590, 240)},
        {4, plat::Rect(568, 40, 590, 62), Cell(3, 8, 22, 22), plat::Rect(568, 40, 590, 62)},
        {5, plat::Rect(50, 218, 72, 240), Cell(2, 8, 22, 22), plat::Rect(50, 218, 72, 240)},
    };
    for (const PartCase& p : parts) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(w.Parts[p.index].GetBoundsRect(), p.bounds);
        EXPECT_EQ(w.GetPartSrcRect(p.index), p.src);
        EXPECT_EQ(w.GetPartDstRect(p.index), p.dst);
        EXPECT_EQ(w.Parts[p.index].FramesX, 8);
        EXPECT_EQ(w.Parts[p.index].FramesY, 9);
    }
}

TEST(Window, OtherStylesHaveNoFrameAndKeepTheirCaptionPosition) {
    DeterministicPlatform platform;
    TDWindow w{};
    // The framed Init gives the parts sizes, so the zeros checked below prove that the second Init
    // clears them.
    w.Init(100, 160, 440, 250, 0); // a frame first, then re-made without
    w.Init(100, 160, 440, 250, 7);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(w.Parts[i].Width, 0u) << i;
        EXPECT_EQ(w.Parts[i].FramesX, 0) << i;
    }
    // The right and bottom are still the window's edges, 100 + 440 and 160 + 250, while the left
    // and top of the emptied part are 0.
    EXPECT_EQ(w.GetPartDstRect(1), plat::Rect(0, 0, 540, 410));
    w.CaptionX = 3;
    w.CaptionY = 4;
    w.SetCaption("Plain");
    EXPECT_EQ(w.Caption, "Plain");
    EXPECT_EQ(w.CaptionX, 3);
    EXPECT_EQ(w.CaptionY, 4);
}

TEST(Window, CaptionIsCentredOnFivePixelsACharacter) {
    DeterministicPlatform platform;
    struct Case {
        uint8_t style;
        std::string caption;
        int32_t x, y;
    };
    // x is the window's left plus half its width, less 5 for each character, plus 5: nine
    // characters give 220 + 105 - 45 + 5 = 285. y is 5 below the top in style 0 and 4 in style 1.
    // The result isn't clamped: 200 characters give -670.
    const Case cases[] = {
        {0, "Main menu", 220 + 105 - 45 + 5, 185},
        {1, "Battle task", 220 + 105 - 55 + 5, 184},
        {0, "", 330, 185},
        // 52 characters: the caption starts left of the screen and is clipped there.
        {0, std::string(52, 'x'), 220 + 105 - 260 + 5, 185},
        {1, std::string(200, 'x'), 220 + 105 - 1000 + 5, 184},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TDWindow w{};
        w.Init(220, 180, 210, 185, c.style);
        w.SetCaption(c.caption);
        EXPECT_EQ(w.Caption, c.caption);
        EXPECT_EQ(w.CaptionX, c.x);
        EXPECT_EQ(w.CaptionY, c.y);
    }
    TDWindow odd{};
    odd.Init(0, 0, 211, 50, 0); // odd width: halved toward zero
    odd.SetCaption("ab");
    EXPECT_EQ(odd.CaptionX, 105 - 10 + 5);
    // A short string: the caption keeps its first 255 characters.
    odd.SetCaption(std::string(300, 'y'));
    EXPECT_EQ(odd.Caption.size(), 255u);
    // Centring goes by the 255 characters kept, 255 * 5 = 1275, not by the 300 passed in.
    EXPECT_EQ(odd.CaptionX, 105 - 1275 + 5);
}

TEST(Window, NearTheScreenEdgeTheCornersReachPastIt) {
    DeterministicPlatform platform;
    TDWindow w{};
    // The overhang isn't clamped to the screen: 3 - 7 = -4 and 2 - 7 = -5. With a height of only
    // 60 the left corners also overlap, the upper one ending at 44 and the lower one starting at
    // 20.
    w.Init(3, 2, 100, 60, 0);
    EXPECT_EQ(w.Parts[2].GetBoundsRect(), plat::Rect(-4, -5, 43, 44));
    EXPECT_EQ(w.Parts[5].GetBoundsRect(), plat::Rect(-4, 20, 43, 69));
}

TEST(Button, WideAndSmallButtonsLayOutTheirParts) {
    DeterministicPlatform platform;
    TDButton wide{};
    wide.Init(247, 195, 0);
    EXPECT_EQ(wide.Width, 143);
    EXPECT_EQ(wide.Height, 49);
    // The hit bounds start 15 pixels inside the drawn face, 247 + 15 = 262, and share its right
    // edge at 390. Part 2 hangs out to the left, from 247 - 25 = 222.
    EXPECT_EQ(wide.Bounds, plat::Rect(262, 195, 390, 244));
    EXPECT_EQ(wide.GetPartDstRect(1), plat::Rect(247, 195, 390, 244));
    EXPECT_EQ(wide.GetPartSrcRect(1), plat::Rect(1, 201, 144, 250)); // row 4, all three columns
    EXPECT_EQ(wide.GetPartDstRect(2), plat::Rect(222, 195, 269, 244));
    EXPECT_EQ(wide.GetPartSrcRect(2), Cell(0, 5, 47, 49));
    EXPECT_TRUE(wide.Enabled);
    EXPECT_FALSE(wide.Visible);
    EXPECT_FALSE(wide.Hover);

    TDButton small{};
    small.Init(260, 175, 1);
    EXPECT_EQ(small.Width, 47);
    EXPECT_EQ(small.Height, 49);
    EXPECT_EQ(small.Bounds, plat::Rect(260, 175, 307, 224));
    EXPECT_EQ(small.GetPartDstRect(1), plat::Rect(260, 175, 307, 224));
    EXPECT_EQ(small.GetPartSrcRect(1), Cell(2, 5, 47, 49));
    // Part 2 starts 32 pixels left of a small button, against 25 for a wide one, and the small
    // button's bounds are its whole face.
    EXPECT_EQ(small.GetPartDstRect(2), plat::Rect(228, 175, 275, 224));
    EXPECT_EQ(small.GetPartSrcRect(2), Cell(0, 5, 47, 49));
    // Any style but 1 is the wide button.
    TDButton other{};
    other.Init(247, 195, 9);
    EXPECT_EQ(other.Bounds, wide.Bounds);
}

TEST(Button, MadeTooCloseToTheTopOrLeftItHasNoPartsOrBounds) {
    DeterministicPlatform platform;
    // The first two places each miss one limit by a single pixel, x below 50 or y below 10, so
    // either alone is enough to leave the button without a layout.
    const std::pair<int32_t, int32_t> places[] = {{49, 100}, {100, 9}, {0, 0}, {-20, 300}};
    for (auto [x, y] : places) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        TDButton b{};
        b.Init(x, y, 0);
        EXPECT_EQ(b.X, x);
        EXPECT_EQ(b.Y, y);
        EXPECT_TRUE(b.Enabled);
        EXPECT_EQ(b.Width, 0);
        EXPECT_EQ(b.Height, 0);
        EXPECT_EQ(b.Bounds, plat::Rect(0, 0, 0, 0));
        EXPECT_EQ(b.Parts[1].Width, 0u);
        EXPECT_EQ(b.Parts[2].Width, 0u);
        // Shown first, so that a miss can't be put down to the button being hidden. The column
        // tested runs through (0, 0), where the empty bounds lie.
        SetWidgetVisible(b, true);
        for (int32_t py = -5; py <= 60; ++py)
            EXPECT_FALSE(b.HitTest(0, py));
    }
    TDButton edge{};
    edge.Init(50, 10, 1); // the first place that gets a button
    EXPECT_EQ(edge.Bounds, plat::Rect(50, 10, 97, 59));
}

TEST(Button, CaptionIsCentredOverTheHitBounds) {
    DeterministicPlatform platform;
    TDButton wide{};
    wide.Init(247, 195, 0);
    wide.SetCaption("GAME");
    // The centre is that of the hit bounds, not of the drawn face: 128 / 2 = 64 from 262. Four
    // characters take off 20, which gives 307. The caption's top is 17 below the button's.
    EXPECT_EQ(wide.CaptionX, 64 + 262 - 20 + 1);
    EXPECT_EQ(wide.CaptionY, 212);
    TDButton small{};
    small.Init(260, 175, 1);
    small.SetCaption("YES");
    EXPECT_EQ(small.CaptionX, 23 + 260 - 15 + 1);
    EXPECT_EQ(small.CaptionY, 192);
    small.SetCaption(std::string(60, 'W')); // too long for any button: clipped, not refused
    EXPECT_EQ(small.CaptionX, 23 + 260 - 300 + 1);
    // Moving a widget forgets its caption.
    SetWidgetPos(small, 300, 200);
    EXPECT_EQ(small.Caption, "");
    EXPECT_EQ(small.X, 300);
    EXPECT_EQ(small.Y, 200);
}

TEST(CheckBox, BoxIsAWholeCellButOnlyItsCornerCounts) {
    DeterministicPlatform platform;
    TDCheckBox c{};
    c.Checked = true; // Init leaves the checked state alone
    c.Init(120, 200);
    EXPECT_TRUE(c.Checked);
    EXPECT_EQ(c.GetDstRect(), plat::Rect(120, 200, 167, 249));
    // Init shows the unchecked cell even though Checked stayed true. SetChecked is what brings
    // picture and state together, so it has to follow an Init that should show a tick.
    EXPECT_EQ(c.GetSrcRect(), Cell(0, 7, 47, 49));
    // Eight rows of 49 and nine gaps make 401, so row 7 is the last on the sheet.
    EXPECT_EQ(c.Part.SheetHeight, 401u);
    EXPECT_EQ(c.Width, 17);
    EXPECT_EQ(c.Height, 17);
    EXPECT_EQ(c.Bounds, plat::Rect(120, 200, 137, 217));
    EXPECT_FALSE(c.Visible);
    c.SetChecked(true);
    EXPECT_EQ(c.GetSrcRect(), Cell(1, 7, 47, 49));
    c.SetChecked(false);
    EXPECT_FALSE(c.Checked);
    EXPECT_EQ(c.GetSrcRect(), Cell(0, 7, 47, 49));
    c.SetCaption("Sound");
    // The caption starts 20 right of the box's left edge, 3 past the part that counts, and isn't
    // centred.
    EXPECT_EQ(c.CaptionX, 140);
    EXPECT_EQ(c.CaptionY, 200);
}

TEST(EditBox, PartsLieSideBySideUntilTheTextStretchesThem) {
    DeterministicPlatform platform;
    TDEditBox e{};
    e.Init(245, 170, 7, 21);
    EXPECT_EQ(e.Bounds, plat::Rect(245, 170, 252, 191));
    EXPECT_TRUE(e.NormalShown);
    EXPECT_FALSE(e.Visible);
    EXPECT_FALSE(e.Committed);
    // Parts count from 1 but sheet columns from 0, hence k - 1 in both the offset and the cell.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(e.GetPartDstRect(k), plat::Rect(245 + 7 * (k - 1), 170, 252 + 7 * (k - 1), 191));
        EXPECT_EQ(e.GetPartSrcRect(k), Cell(k - 1, 0, 7, 21));
    }
    // "- NEW -": 10 + 7 + 10 + 9 + 14 + 7 + 10 pixels in the small font, and 2.
    e.SetText("- NEW -");
    EXPECT_EQ(e.TextWidth, 69);
    EXPECT_EQ(e.Caption, "- NEW -");
    EXPECT_EQ(e.TextX, 249);
    EXPECT_EQ(e.TextY, 172);
    EXPECT_EQ(e.GetPartDstRect(1), plat::Rect(245, 170, 252, 191));
    // The middle piece runs from the end of the left one to 245 + 69 = 314, where the right end
    // then begins, so the whole box is TextWidth + 7 wide.
    EXPECT_EQ(e.GetPartDstRect(2), plat::Rect(252, 170, 314, 191));
    EXPECT_EQ(e.GetPartDstRect(3), plat::Rect(314, 170, 321, 191));
}

TEST(EditBox, VeryLongTextKeepsTenCharactersAndTheFullWidth) {
    DeterministicPlatform platform;
    struct Case {
        size_t length;
        size_t kept;
    };
    // Up to 160 characters are kept whole; from 161 on the caption drops to 10, but the box keeps
    // the width of the longer text.
    const Case cases[] = {{160, 160}, {161, 10}, {255, 10}, {300, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TDEditBox e{};
        e.Init(207, 360, 7, 21);
        std::string text(c.length, 'B'); // 10 pixels each
        text[0] = 'A';                   // 11
        e.SetText(text);
        EXPECT_EQ(e.Caption, text.substr(0, c.kept));
        // The leading 1 is the extra pixel of the 'A'. Measuring stops at 255 characters, so
        // length 300 gives 1 + 2550 + 2 = 2553, the same as 255.
        const int32_t width = 1 + 10 * int32_t(std::min<size_t>(c.length, 255)) + 2;
        EXPECT_EQ(e.TextWidth, width);
        EXPECT_EQ(e.GetPartDstRect(3), plat::Rect(207 + width, 360, 214 + width, 381));
    }
    TDEditBox empty{};
    empty.Init(207, 360, 7, 21);
    empty.SetText("");
    EXPECT_EQ(empty.TextWidth, 2);
    // With only the 2 pixels of padding the right end starts at 209, before the left piece ends at
    // 214. The middle rectangle is therefore inverted, and code using it can't assume Right >=
    // Left.
    EXPECT_EQ(empty.GetPartDstRect(2), plat::Rect(214, 360, 209, 381));
}

TEST(ProgressBar, InitSetsTrackAndValuesAndLeavesItHiddenAndDisabled) {
    DeterministicPlatform platform;
    TDProgressBar p{};
    // The flags and StepDelta start out non-zero so that the checks below show Init clearing them.
    p.Visible = p.Enabled = p.Hover = true;
    p.StepDelta = 2;
    p.Init(130, 270, 100, 15, 50, 0, 100);
    EXPECT_EQ(p.GetRect(), plat::Rect(130, 270, 230, 285));
    EXPECT_EQ(p.TrackRect, p.Bounds);
    EXPECT_FALSE(p.Visible);
    EXPECT_FALSE(p.Enabled);
    EXPECT_FALSE(p.Hover);
    EXPECT_EQ(p.Position, 50);
    EXPECT_EQ(p.Min, 0);
    EXPECT_EQ(p.Max, 100);
    EXPECT_EQ(p.StepDelta, 0);
}

} // namespace
