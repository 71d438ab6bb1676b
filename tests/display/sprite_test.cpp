/*
 * Checks how TDSprite picks a cell from a sheet, steps it over time and places it on screen. Init
 * stores position and cell size and takes its start tick from the clock that DeterministicPlatform
 * supplies, so tests which depend on time set that clock before they build the sprite. The sheet
 * has one-pixel grid lines around its cells, which puts cell (col, row) of a 40 by 30 grid at left
 * 1 + col * 41 and top 1 + row * 31. The shown cell (FrameX, FrameY, SrcRect) and the running
 * FrameIndex are separate state, and several tests pin which calls change one without the other.
 */
#include "display/sprite.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::DeterministicPlatform;

// A 3 by 2 sheet of 40 by 30 cells at (100, 50), the sprite most tests use.
TDSprite GridSprite() {
    TDSprite s;
    // Init comes first because the sheet size set by the two later calls is worked out from the
    // cell size.
    s.Init(100, 50, 40, 30);
    s.SetFramesX(3);
    s.SetFramesY(2);
    return s;
}

TEST(Sprite, InitPlacesFirstCellAndBounds) {
    DeterministicPlatform platform;
    platform.clock.Set(4242);
    TDSprite s;
    s.Init(100, 50, 40, 30);
    EXPECT_EQ(s.BoundsRect, plat::Rect(100, 50, 140, 80));
    EXPECT_EQ(s.SrcRect, plat::Rect(1, 1, 41, 31));
    EXPECT_EQ(s.LastTick, 4242u);
    EXPECT_EQ(s.Direction, 1);
    EXPECT_TRUE(s.FollowsView);
    EXPECT_FALSE(s.Cleared);
    s.SetFramesX(3);
    s.SetFramesY(2);
    // Three cells of 40 plus four grid lines make 124, and two cells of 30 plus three lines make
    // 63.
    EXPECT_EQ(s.SheetWidth, 124u);
    EXPECT_EQ(s.SheetHeight, 63u);
}

TEST(Sprite, SetFrameAddressesCellsBetweenTheGridLines) {
    struct Case {
        uint8_t col, row;
        TRect src;
        int32_t frameX, frameY;
    };
    // Column 2 starts at 1 + 2 * 41 = 83 and ends at 123; row 1 starts at 1 + 31 = 32. Each axis
    // falls back on its own, so (1, 2) keeps column 1 and resets just the row.
    const Case cases[] = {
        {0, 0, plat::Rect(1, 1, 41, 31), 0, 0},    {1, 0, plat::Rect(42, 1, 82, 31), 1, 0},
        {2, 1, plat::Rect(83, 32, 123, 62), 2, 1}, {0, 1, plat::Rect(1, 32, 41, 62), 0, 1},
        {3, 0, plat::Rect(1, 1, 41, 31), 0, 0},  // past the last column: column 0
        {1, 2, plat::Rect(42, 1, 82, 31), 1, 0}, // past the last row: row 0
    };
    DeterministicPlatform platform;
    for (const Case& c : cases) {
        // From a cell in the middle of the sheet, so that backward shifts are
        // exercised as well as forward ones.
        TDSprite s = GridSprite();
        s.SetFrame(1, 1);
        s.SetFrame(c.col, c.row);
        SCOPED_TRACE(testing::Message() << "cell " << int(c.col) << "," << int(c.row));
        EXPECT_EQ(s.SrcRect, c.src);
        EXPECT_EQ(s.FrameX, c.frameX);
        EXPECT_EQ(s.FrameY, c.frameY);
        EXPECT_EQ(s.SrcRect.Right - s.SrcRect.Left, 40);
        EXPECT_EQ(s.SrcRect.Bottom - s.SrcRect.Top, 30);
        EXPECT_EQ(s.FrameIndex, 0) << "SetFrame leaves the running index alone";
    }
}

TEST(Sprite, SetFrameIndexIsRowMajor) {
    DeterministicPlatform platform;
    TDSprite s = GridSprite();
    // With three columns, index 4 splits into row 4 / 3 = 1 and column 4 % 3 = 1.
    s.SetFrameIndex(4);
    EXPECT_EQ(s.FrameX, 1);
    EXPECT_EQ(s.FrameY, 1);
    EXPECT_EQ(s.SrcRect, plat::Rect(42, 32, 82, 62));
    EXPECT_EQ(s.GetFrameIndex(), 4);
}

TEST(Sprite, SetFrameIndexRefusesWhatNoCellCanShow) {
    DeterministicPlatform platform;
    // No column count has been set, so there is nothing to divide the index by.
    TDSprite noGrid;
    noGrid.Init(0, 0, 10, 10);
    EXPECT_THROW(noGrid.SetFrameIndex(3), RangeError);
    TDSprite s = GridSprite();
    EXPECT_THROW(s.SetFrameIndex(-1), RangeError);
    // Index 768 would be row 256, one more than a uint8_t holds; cut to eight bits it would
    // quietly show row 0.
    EXPECT_THROW(s.SetFrameIndex(3 * 256), RangeError);
    EXPECT_EQ(s.FrameIndex, 0) << "a refused index changes nothing";
}

TEST(Sprite, NextFrameRunsTheSheetRowMajorAndWraps) {
    DeterministicPlatform platform;
    TDSprite s = GridSprite();
    // Each entry is column, row and running index after one call. After index 5, the last of the
    // six cells, all three return to 0 together.
    const int expected[][3] = {{1, 0, 1}, {2, 0, 2}, {0, 1, 3}, {1, 1, 4},
                               {2, 1, 5}, {0, 0, 0}, {1, 0, 1}};
    for (const auto& e : expected) {
        s.NextFrame();
        EXPECT_EQ(s.FrameX, e[0]);
        EXPECT_EQ(s.FrameY, e[1]);
        EXPECT_EQ(s.FrameIndex, e[2]);
        EXPECT_EQ(s.SrcRect.Left, 1 + e[0] * 41);
        EXPECT_EQ(s.SrcRect.Top, 1 + e[1] * 31);
    }
}

TEST(Sprite, AnimateStepsOnlyWhenTheIntervalHasPassed) {
    DeterministicPlatform platform;
    platform.clock.Set(10000);
    TDSprite s = GridSprite();
    s.SetInterval(100);
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 0) << "not animating";
    s.SetAnimating(true);
    // Only 99 ms have passed since the sprite was built at 10000. The step is due at exactly 100,
    // so the limit itself counts.
    platform.clock.Set(10099);
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 0);
    EXPECT_EQ(s.LastTick, 10000u) << "an early call leaves LastTick alone";
    platform.clock.Set(10100);
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 1);
    EXPECT_EQ(s.LastTick, 10100u);
    // The clock has not moved since the last step, which stored 10100, so the elapsed time is 0.
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 1) << "one step per interval";
}

TEST(Sprite, AnimateKeepsTimeAcrossTheTickCountWrap) {
    DeterministicPlatform platform;
    // The counter wraps 16 ms after this start. Unsigned 32-bit subtraction still gives the true
    // elapsed time: 0x10 - 0xFFFFFFF0 is 0x20, or 32. In a wider signed type the difference would
    // be negative and the step at 0x54 would not come.
    platform.clock.Set(0xFFFFFFF0u);
    TDSprite s = GridSprite();
    s.SetInterval(100);
    s.SetAnimating(true);
    platform.clock.Set(0x00000010u); // 32 ms later, across the wrap
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 0) << "32 ms is not an interval";
    platform.clock.Set(0x00000054u); // 100 ms after the start
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 1);
    EXPECT_EQ(s.LastTick, 0x54u);
    // The same for the back-and-forth animation, and for a start past 2^31.
    platform.clock.Set(0x7FFFFFD0u);
    // Built after the clock is set, so its start is 0x7FFFFFD0. Read as signed, the later tick
    // would be negative and seem to lie before the start.
    TDSprite p = GridSprite();
    p.SetInterval(100);
    p.SetAnimating(true);
    platform.clock.Set(0x80000034u); // 100 ms later
    p.AnimatePingPong();
    EXPECT_EQ(p.FrameIndex, 1);
}

TEST(Sprite, ZeroIntervalAdvancesEveryCall) {
    DeterministicPlatform platform;
    TDSprite s = GridSprite();
    // GridSprite sets no interval, and an elapsed time of 0 already satisfies an interval of 0.
    s.SetAnimating(true);
    s.Animate();
    s.Animate();
    EXPECT_EQ(s.FrameIndex, 2);
}

TEST(Sprite, PingPongHoldsEachEndForTwoSteps) {
    DeterministicPlatform platform;
    TDSprite s;
    s.Init(0, 0, 20, 20);
    s.SetFramesX(3);
    s.SetFramesY(1);
    s.SetInterval(50);
    s.SetAnimating(true);
    std::vector<int> shown;
    std::vector<int> dirs;
    for (int i = 0; i < 9; ++i) {
        // Advancing by exactly one interval makes every call in the loop due.
        platform.clock.Advance(50);
        s.AnimatePingPong();
        shown.push_back(s.FrameIndex);
        dirs.push_back(s.Direction);
        EXPECT_EQ(s.SrcRect.Left, 1 + s.FrameIndex * 21);
    }
    // Arriving at an end leaves Direction as it is; the following step flips it without moving the
    // frame. So step 2 reaches frame 2, step 3 turns to -1 on the same frame, and step 4 moves
    // back to 1. A full cycle on three frames takes six steps.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 1, 0, 0, 1, 2, 2}));
    EXPECT_EQ(dirs, (std::vector<int>{1, 1, -1, -1, -1, 1, 1, 1, -1}));
    platform.clock.Advance(49);
    s.AnimatePingPong();
    EXPECT_EQ(s.FrameIndex, 2) << "not yet due";
}

TEST(Sprite, ClearResetAndInitKeepWhatTheyShould) {
    DeterministicPlatform platform;
    TDSprite s = GridSprite();
    s.SetInterval(70);
    s.SetAnimating(true);
    s.SetFrameIndex(5);
    // These values differ from what Init sets, so the checks below can tell a kept field from a
    // reset one.
    s.Direction = -1;
    s.Revealed = true;
    s.FollowsView = false;

    // Clear drops the geometry, grid and timing but leaves the running index, Direction, Revealed
    // and FollowsView. The source rectangle becomes empty at (1, 1), just inside the first grid
    // line.
    s.Clear();
    EXPECT_TRUE(s.Cleared);
    EXPECT_EQ(s.SrcRect, plat::Rect(1, 1, 1, 1));
    EXPECT_EQ(s.BoundsRect, plat::Rect(0, 0, 0, 0));
    EXPECT_EQ(s.Interval, 0u);
    EXPECT_FALSE(s.Animating);
    EXPECT_EQ(s.SheetWidth, 0u);
    EXPECT_EQ(s.FramesX, 0);
    EXPECT_EQ(s.LastTick, 0u);
    EXPECT_EQ(s.FrameIndex, 5);
    EXPECT_EQ(s.Direction, -1);
    EXPECT_TRUE(s.Revealed);
    EXPECT_FALSE(s.FollowsView);

    TDSprite r = GridSprite();
    r.SetInterval(30);
    r.SetAnimating(true);
    r.SetFrameIndex(5);
    r.Direction = -1;
    // Reset moves the sprite and shows the first cell, keeping size, grid and animation settings.
    // FrameIndex stays at 5, so afterwards it no longer matches the shown cell.
    r.Reset(7, 8);
    EXPECT_EQ(r.BoundsRect, plat::Rect(7, 8, 47, 38));
    EXPECT_EQ(r.SrcRect, plat::Rect(1, 1, 41, 31));
    EXPECT_EQ(r.FrameX, 0);
    EXPECT_EQ(r.FrameIndex, 5);
    EXPECT_EQ(r.Direction, -1);
    EXPECT_TRUE(r.Animating);
    EXPECT_EQ(r.Interval, 30u);
    EXPECT_EQ(r.SheetWidth, 124u);

    // Reusing the cleared sprite shows that Init restores the index, Direction and FollowsView,
    // which Clear had left alone.
    s.Init(1, 2, 3, 4);
    EXPECT_FALSE(s.Cleared);
    EXPECT_TRUE(s.FollowsView);
    EXPECT_EQ(s.FrameIndex, 0);
    EXPECT_EQ(s.Direction, 1);
}

TEST(Sprite, PlacementAndContainment) {
    DeterministicPlatform platform;
    TDSprite s = GridSprite();
    s.SetFrame(2, 1);
    // Setting a coordinate carries the far edge along: the right edge becomes -10 + 40 = 30 and
    // the bottom 470 + 30 = 500.
    s.SetX(-10);
    s.SetY(470);
    EXPECT_EQ(s.GetBoundsRect(), plat::Rect(-10, 470, 30, 500));
    EXPECT_EQ(s.GetSourceRect(), plat::Rect(83, 32, 123, 62)) << "moving keeps the cell";
    EXPECT_EQ(s.ShiftedX(15), 5);
    EXPECT_EQ(s.ShiftedY(-470), 0);

    s.SetX(0);
    s.SetY(0);
    const TRect r = plat::Rect(0, 0, 40, 30);
    EXPECT_TRUE(s.InsideRect(r)) << "equal rectangles";
    // Each rectangle is one pixel short on a single side, so each of the four edge comparisons has
    // to fail by itself.
    const TRect outside[] = {plat::Rect(1, 0, 40, 30), plat::Rect(0, 1, 40, 30),
                             plat::Rect(0, 0, 39, 30), plat::Rect(0, 0, 40, 29)};
    for (const TRect& o : outside)
        EXPECT_FALSE(s.InsideRect(o));
}

TEST(Sprite, PlacementThatWouldWrapIsARangeError) {
    DeterministicPlatform platform;
    TDSprite s;
    s.Init(0, 0, 100, 100);
    // The right edge would be 50 past INT32_MAX. Signed overflow is undefined in C++, so the range
    // has to be tested before the sum is formed.
    EXPECT_THROW(s.SetX(INT32_MAX - 50), RangeError);
}

} // namespace
