/*
 * Keeps two rectangles in step with a sprite's state: where it stands on the screen, and the sheet
 * cell it shows, which is moved by shifts relative to the current cell. Setting up has an order:
 * Init gives the size, SetFramesX and SetFramesY derive the sheet size from it, and only then can
 * another cell be chosen, since shifts are checked against that sheet size. The two Animate
 * methods step the cell by the system tick count.
 */
#include "display/sprite.h"

#include "display/checked.h"
#include "platform/clock.h"

#include <string>

void TDSprite::UpdateBounds() {
    BoundsRect.Left = X;
    BoundsRect.Top = Y;
    // Widened first: X + Width in 32 bits would be unsigned, and a negative X would turn into a
    // huge number.
    BoundsRect.Right = CheckedInt32(int64_t(X) + Width, "TDSprite.BoundsRect.Right");
    BoundsRect.Bottom = CheckedInt32(int64_t(Y) + Height, "TDSprite.BoundsRect.Bottom");
}

void TDSprite::FirstCell() {
    SrcRect.Left = 1;
    SrcRect.Top = 1;
    SrcRect.Right = CheckedInt32(int64_t(Width) + 1, "TDSprite.SrcRect.Right");
    SrcRect.Bottom = CheckedInt32(int64_t(Height) + 1, "TDSprite.SrcRect.Bottom");
    FrameX = 0;
    FrameY = 0;
}

void TDSprite::Init(int32_t AX, int32_t AY, uint32_t AWidth, uint32_t AHeight) {
    X = AX;
    Y = AY;
    Width = AWidth;
    Height = AHeight;
    Cleared = false;
    FollowsView = true;
    FirstCell();
    UpdateBounds();
    FrameIndex = 0;
    Animating = false;
    LastTick = plat::GetTickCount();
    Direction = 1;
}

// Returns to the first cell at a new place but keeps size, grid, interval and Animating.
void TDSprite::Reset(int32_t AX, int32_t AY) {
    X = AX;
    Y = AY;
    Cleared = false;
    FollowsView = true;
    FirstCell();
    UpdateBounds();
}

void TDSprite::Clear() {
    X = 0;
    Y = 0;
    Width = 0;
    Height = 0;
    Cleared = true;
    FirstCell();
    UpdateBounds();
    Interval = 0;
    Animating = false;
    SheetWidth = 0;
    SheetHeight = 0;
    LastTick = 0;
    FramesX = 0;
    FramesY = 0;
}

void TDSprite::SetX(int32_t Value) {
    X = Value;
    UpdateBounds();
}

void TDSprite::SetY(int32_t Value) {
    Y = Value;
    UpdateBounds();
}

// Only computes the moved position; the sprite stays put until the result goes to SetX.
int32_t TDSprite::ShiftedX(int32_t D) const {
    return CheckedInt32(int64_t(X) + D, "TDSprite.X");
}
int32_t TDSprite::ShiftedY(int32_t D) const {
    return CheckedInt32(int64_t(Y) + D, "TDSprite.Y");
}

bool TDSprite::InsideRect(const TRect& R) const {
    return BoundsRect.Left >= R.Left && BoundsRect.Top >= R.Top && BoundsRect.Right <= R.Right &&
           BoundsRect.Bottom <= R.Bottom;
}

void TDSprite::SetFramesX(uint8_t N) {
    FramesX = N;
    // N cells and N + 1 lines: 3 columns of width 47 give 3 * 47 + 4 = 145.
    SheetWidth = CheckedUInt32(int64_t(N) * Width + N + 1, "TDSprite.SheetWidth");
}

void TDSprite::SetFramesY(uint8_t N) {
    FramesY = N;
    SheetHeight = CheckedUInt32(int64_t(N) * Height + N + 1, "TDSprite.SheetHeight");
}

namespace {
// One axis of a cell shift; a shift that would end past the sheet's far edge
// brings the cell back to the first column (or row).
void ShiftAxis(int32_t D, uint32_t Size, uint32_t SheetSize, int32_t& Low, int32_t& High,
               int32_t& Frame, const char* what) {
    if (D == 0) return;
    int64_t step = int64_t(D) * (int64_t(Size) + 1);
    int64_t newHigh = int64_t(High) + step;
    // On a sheet 145 wide with cells of 47, the right edges are 48, 96 and 144; the next would be
    // 192, so column 0 follows.
    if (newHigh >= 0 && newHigh <= int64_t(SheetSize)) {
        Low = CheckedInt32(int64_t(Low) + step, what);
        High = static_cast<int32_t>(newHigh);
        Frame = CheckedInt32(int64_t(Frame) + D, what);
    } else {
        Low = 1;
        High = CheckedInt32(int64_t(Size) + 1, what);
        Frame = 0;
    }
}
} // namespace

void TDSprite::ShiftFrameX(int32_t D) {
    ShiftAxis(D, Width, SheetWidth, SrcRect.Left, SrcRect.Right, FrameX, "TDSprite.FrameX");
}

void TDSprite::ShiftFrameY(int32_t D) {
    ShiftAxis(D, Height, SheetHeight, SrcRect.Top, SrcRect.Bottom, FrameY, "TDSprite.FrameY");
}

void TDSprite::SetFrame(uint8_t Col, uint8_t Row) {
    ShiftFrameX(int32_t(Col) - FrameX);
    ShiftFrameY(int32_t(Row) - FrameY);
}

void TDSprite::SetFrameIndex(int32_t N) {
    // The cell's column and row are bytes; an index that cannot name one (or a
    // grid without columns) is a caller's fault and must not divide by zero.
    if (FramesX == 0)
        throw RangeError("TDSprite.SetFrameIndex: frame index " + std::to_string(N) +
                         " on a sheet without columns");
    // Cells count row by row: with 3 columns, index 7 is column 1, row 2.
    int32_t col = N % FramesX, row = N / FramesX;
    if (N < 0 || row > 255)
        throw RangeError("TDSprite.SetFrameIndex: frame index " + std::to_string(N) +
                         " outside the sheet's byte grid");
    FrameIndex = N;
    SetFrame(static_cast<uint8_t>(col), static_cast<uint8_t>(row));
}

void TDSprite::NextFrame() {
    if (FrameX == int32_t(FramesX) - 1) {
        // From the last column this shift runs off the sheet, which is what returns it to column
        // 0.
        ShiftFrameX(1);
        ShiftFrameY(1);
    } else {
        ShiftFrameX(1);
    }
    FrameIndex = FrameIndex == int32_t(FramesX) * FramesY - 1 ? 0 : FrameIndex + 1;
}

void TDSprite::Animate() {
    if (!Animating) return;
    uint32_t now = plat::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0.
    if (now - LastTick >= Interval) {
        NextFrame();
        LastTick = now;
    }
}

// Reaching an end only turns Direction, so end cells last two intervals: three cells run 0, 1, 2,
// 2, 1, 0, 0, 1. Init must have set Direction, as 0 moves nothing.
void TDSprite::AnimatePingPong() {
    if (!Animating) return;
    uint32_t now = plat::GetTickCount();
    if (now - LastTick < Interval) return;
    int32_t last = int32_t(FramesX) * FramesY - 1;
    if (Direction == 1) {
        if (FrameIndex == last)
            Direction = -1;
        else
            SetFrameIndex(FrameIndex + 1);
    } else if (Direction == -1) {
        if (FrameIndex == 0)
            Direction = 1;
        else
            SetFrameIndex(FrameIndex - 1);
    }
    LastTick = now;
}
