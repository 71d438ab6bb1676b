// The view following the local tank, and the plane rectangles of a view.
#include "battle/camera.h"
#include "tests/battle/setup_fixture.h"

using namespace setup_testing;

// Places the local tank at a chosen screen point, lets FollowCamera move the view, and compares
// the view, the background rectangles and the snow drift with worked values. FollowCamera reads
// the tank's last step and clears it, so Place has to come before each call. The last test sets
// the view directly through SetViewPosition and checks how two background planes cover the screen.
class CameraTest : public SetupTest {
protected:
    // The tank at screen (SX, SY) for the view (VX, VY), last stepped (DX, DY).
    void Place(int32_t VX, int32_t VY, int32_t SX, int32_t SY, int8_t DX, int8_t DY) {
        E().ViewX = VX;
        E().ViewY = VY;
        TDPlayerTank& T = E().PlayerTanks[1];
        T.SetX(VX + SX);
        T.SetY(VY + SY);
        T.SetStepDX(DX);
        T.SetStepDY(DY);
    }
};

TEST_F(CameraTest, TheViewFollowsInsideTheBandAndPullsAtItsEdges) {
    // Inside the band the view takes the tank's step, and near an edge it is pulled 5 more. At
    // screen x 302 with step 1, 500 becomes 501, then 496. The result is held to 0 to 1275 across
    // and at most 1515 down: 1273 + 5 gives 1275.
    const struct {
        bool network;
        int32_t vx, vy, sx, sy;
        int8_t dx, dy;
        int32_t wantX, wantY;
    } cases[] = {
        {false, 500, 500, 310, 290, 1, 0, 501, 500},   // follows
        {false, 500, 500, 302, 290, 1, 0, 496, 500},   // pulled left
        {false, 500, 500, 318, 290, -1, 0, 504, 500},  // pulled right
        {false, 500, 500, 300, 290, 2, 0, 500, 500},   // outside the band
        {false, 500, 500, 320, 290, -2, 0, 500, 500},
        {false, 500, 500, 310, 280, 0, 2, 500, 500},
        {false, 500, 500, 310, 300, 0, 2, 500, 500},
        {false, 500, 500, 310, 283, 0, 1, 500, 496},
        {false, 500, 500, 310, 297, 0, -1, 500, 504},
        {false, 0, 500, 302, 290, 1, 0, 0, 500},       // held at the left edge
        {false, 1273, 500, 318, 290, 0, 0, 1275, 500}, // and at the right
        {false, 500, 1514, 310, 298, 0, 0, 500, 1515},
        {true, 500, 500, 310, 230, 0, 2, 500, 502},    // network band
        {true, 500, 500, 310, 290, 0, 2, 500, 500},
        {true, 500, 500, 310, 222, 0, 0, 500, 495},
        {true, 500, 500, 310, 238, 0, 0, 500, 505},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " net " << c.network);
        E().NetGameRunning = c.network;
        Place(c.vx, c.vy, c.sx, c.sy, c.dx, c.dy);
        FollowCamera(E());
        EXPECT_EQ(E().ViewX, c.wantX);
        EXPECT_EQ(E().ViewY, c.wantY);
        // The step is cleared even when the view stays put, so it cannot be applied again on a
        // later frame.
        EXPECT_EQ(E().PlayerTanks[1].GetStepDX(), 0);
        EXPECT_EQ(E().PlayerTanks[1].GetStepDY(), 0);
        // The planes follow the view.
        EXPECT_EQ(E().PlaneSource[E().ViewX < 640 ? 0 : 1].Top, c.wantY);
    }
}

TEST_F(CameraTest, TheSnowDriftsAgainstTheViewsMove) {
    Place(500, 500, 316, 290, 1, 0); // 6 right
    FollowCamera(E());
    // The drift depends on direction, not distance: moves of 6 and of 1 both give 2.
    EXPECT_EQ(E().SnowDriftX, -2);
    EXPECT_EQ(E().SnowDriftY, 0);
    Place(500, 500, 310, 290, -1, 1); // 1 left, 1 down
    FollowCamera(E());
    EXPECT_EQ(E().SnowDriftX, 2);
    EXPECT_EQ(E().SnowDriftY, -2);
    // The tank is outside the band, so the view rests and the drift must return to zero.
    Place(500, 500, 200, 200, 2, 2);
    FollowCamera(E());
    EXPECT_EQ(E().SnowDriftX, 0);
    EXPECT_EQ(E().SnowDriftY, 0);
}

TEST_F(CameraTest, BackgroundRectanglesOfAView) {
    using plat::Rect;
    // The planes are 640 wide and repeat. At x = 200 the first fills screen columns 0 to 440 from
    // its column 200, and the next fills the remaining 200 from its column 0. At 1275 only 5
    // columns of the second are left.
    const struct {
        int32_t x, y;
        TRect dest[3], src[3];
    } cases[] = {
        {0, 100,
         {Rect(0, 0, 640, 480), Rect(640, 0, 640, 480), {}},
         {Rect(0, 100, 640, 580), Rect(0, 100, 0, 580), {}}},
        {200, 0,
         {Rect(0, 0, 440, 480), Rect(440, 0, 640, 480), {}},
         {Rect(200, 0, 640, 480), Rect(0, 0, 200, 480), {}}},
        {640, 1515,
         {{}, Rect(0, 0, 640, 480), Rect(640, 0, 640, 480)},
         {{}, Rect(0, 1515, 640, 1995), Rect(0, 1515, 0, 1995)}},
        {1275, 7,
         {{}, Rect(0, 0, 5, 480), Rect(5, 0, 640, 480)},
         {{}, Rect(635, 7, 640, 487), Rect(0, 7, 635, 487)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SetViewPosition(E(), c.x, c.y);
        EXPECT_EQ(E().ViewX, c.x);
        EXPECT_EQ(E().ViewY, c.y);
        for (int i = 0; i <= 2; ++i) {
            EXPECT_EQ(E().PlaneDest[i], c.dest[i]) << i;
            EXPECT_EQ(E().PlaneSource[i], c.src[i]) << i;
        }
    }
}
