/*
 * Checks how an item in the world is placed, scrolled, emptied and filled again. Place stores a
 * world point and derives the picture's screen rectangle by subtracting the view position;
 * FollowScroll works the rectangle out again from the stored point when the view moves. SetKind
 * and Clear change what the item holds. The tests read the resulting fields directly, on a clock
 * set to a fixed time.
 */
#include "objects/powerup.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::DeterministicPlatform;

class PowerUp : public testing::Test {
protected:
    DeterministicPlatform platform;
    void SetUp() override { platform.clock.Set(500000); }
};

TEST_F(PowerUp, PlaceSetsUpAnAnimatedPictureAtItsWorldPoint) {
    TDPowerUp item;
    item.SetKind(ITEM_SHELLS, 20);
    // World point minus view gives the top left corner, 900 - 700 = 200 and 800 - 760 = 40; adding
    // the 30 by 20 size gives 230 and 60.
    item.Place(900, 800, 700, 760, 30, 20, 5, 3);
    EXPECT_EQ(item.MapX, 900);
    EXPECT_EQ(item.MapY, 800);
    EXPECT_EQ(item.Sprite.GetBoundsRect(), (TRect{200, 40, 230, 60}));
    EXPECT_EQ(item.Sprite.FramesX, 5);
    EXPECT_EQ(item.Sprite.FramesY, 3);
    EXPECT_EQ(item.Sprite.Interval, 30u);
    EXPECT_TRUE(item.Sprite.Animating);
    EXPECT_TRUE(item.Sprite.FollowsView);
    EXPECT_TRUE(item.Placed);
    // Placing leaves what the item is alone.
    EXPECT_EQ(item.Kind, ITEM_SHELLS);
    EXPECT_EQ(item.Amount, 20);
    EXPECT_FALSE(item.Empty);
}

TEST_F(PowerUp, AnItemKeepsToItsWorldPointAsTheViewMoves) {
    struct Case {
        int32_t camX, camY;
        TRect bounds;
    };
    TDPowerUp item;
    // Left of and above the first view: off the screen until the view comes.
    item.Place(100, 50, 300, 200, 24, 24, 5, 5);
    EXPECT_EQ(item.Sprite.GetBoundsRect(), (TRect{-200, -150, -176, -126}));
    // The view positions are absolute, not steps from the one before: 100 - 90 = 10 and 50 - 40 =
    // 10, whatever came earlier.
    for (Case c : {Case{0, 0, {100, 50, 124, 74}}, Case{90, 40, {10, 10, 34, 34}},
                   Case{1000, 1500, {-900, -1450, -876, -1426}}}) {
        SCOPED_TRACE("view " + std::to_string(c.camX) + ", " + std::to_string(c.camY));
        item.FollowScroll(c.camX, c.camY);
        EXPECT_EQ(item.Sprite.GetBoundsRect(), c.bounds);
    }
}

TEST_F(PowerUp, APictureThatDoesNotFollowTheViewStaysOnTheScreen) {
    TDPowerUp orders;
    orders.Place(400, 300, 100, 100, 50, 40, 1, 1);
    // Had it followed the view, the corner would now be at 400 - 600 = -200 and 300 - 900 = -600.
    orders.Sprite.FollowsView = false;
    orders.FollowScroll(600, 900);
    EXPECT_EQ(orders.Sprite.GetBoundsRect(), (TRect{300, 200, 350, 240}));
}

TEST_F(PowerUp, ClearEmptiesTheItemButKeepsItsKind) {
    TDPowerUp mine;
    mine.Place(500, 500, 0, 0, 24, 24, 5, 5);
    mine.SetKind(ITEM_MINE, -40);
    mine.Clear();
    EXPECT_EQ(mine.Kind, ITEM_MINE);
    EXPECT_TRUE(mine.Placed);
    EXPECT_TRUE(mine.Empty);
    EXPECT_EQ(mine.Amount, 0);
    EXPECT_TRUE(mine.Sprite.Cleared);
    EXPECT_FALSE(mine.Sprite.Animating);
    EXPECT_EQ(mine.Sprite.GetBoundsRect(), (TRect{0, 0, 0, 0}));

    // A new kind makes it hold something again, but only Place brings the
    // picture back.
    mine.SetKind(ITEM_HEALTH, 50);
    EXPECT_FALSE(mine.Empty);
    EXPECT_TRUE(mine.Sprite.Cleared);
    EXPECT_EQ(mine.Sprite.Width, 0u);
    mine.Place(600, 650, 100, 100, 24, 24, 5, 5);
    EXPECT_FALSE(mine.Sprite.Cleared);
    EXPECT_TRUE(mine.Sprite.Animating);
    EXPECT_EQ(mine.Sprite.GetBoundsRect(), (TRect{500, 550, 524, 574}));
}

TEST_F(PowerUp, AnImpossiblePlacementIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        int32_t w, h, cols, rows;
    };
    const Case cases[] = {
        {"grid wider than 255", 24, 24, 256, 5},
        {"negative rows", 24, 24, 5, -1},
        {"negative width", -24, 24, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDPowerUp item;
        // A valid placement comes first, so that a refused call which had already written some of
        // its values would show, for instance as a MapX of 700.
        item.Place(100, 100, 0, 0, 24, 24, 5, 5);
        item.SetKind(ITEM_LIFE, 1);
        EXPECT_THROW(item.Place(700, 700, 0, 0, c.w, c.h, c.cols, c.rows), RangeError);
        EXPECT_EQ(item.MapX, 100);
        EXPECT_EQ(item.Sprite.GetBoundsRect(), (TRect{100, 100, 124, 124}));
        EXPECT_EQ(item.Sprite.FramesX, 5);
    }
}

} // namespace
