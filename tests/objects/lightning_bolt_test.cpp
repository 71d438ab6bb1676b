/*
 * Checks how a lightning bolt is laid out and then scattered. Free helpers give the bearing, the
 * line coefficients and a sign; Build turns two end points into a 5-degree angle class, a stepping
 * axis, a signed step and a point count, and Jitter afterwards moves the points between the ends
 * with two random draws apiece. Jitter works on what Build left in the bolt, so Build has to run
 * first. The tests replace the random source, by scripted draws or a seeded generator, to make the
 * scatter predictable.
 */
#include "objects/lightning.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using testing_support::DeterministicPlatform;

// Bearings run clockwise from straight up, with y growing downwards, and are rounded to the
// nearest whole degree. That is why (-1, -1000), a hair short of a full circle, gives 360 and not
// 0, and why callers must be ready for 360. Two equal points give 0.
TEST(LineHelpers, Bearings) {
    const struct {
        TPoint from, to;
        int32_t bearing;
    } cases[] = {
        {{100, 100}, {100, 40}, 0}, {{100, 100}, {160, 100}, 90}, {{0, 0}, {50, 50}, 135},
        {{0, 0}, {50, -50}, 45},    {{0, 0}, {-50, -50}, 315},    {{0, 0}, {0, 50}, 180},
        {{0, 0}, {-50, 0}, 270},    {{0, 0}, {-50, 50}, 225},     {{0, 0}, {-1, -1000}, 360},
        {{0, 0}, {1, -1000}, 0},    {{7, 7}, {7, 7}, 0},          {{0, 0}, {100, -30}, 73},
        {{0, 0}, {67, -74}, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BearingDeg(c.from, c.to), c.bearing)
            << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
}

// The line is a*x + b*y + c = 0 with a = y1 - y2, b = x2 - x1 and c = x1*y2 - x2*y1. For (2, 3) to
// (10, -5) that makes 8, 8 and -10 - 30 = -40.
TEST(LineHelpers, CoefficientsAndSign) {
    double a, b, c;
    LineCoefficients({2, 3}, {10, -5}, a, b, c);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 2 * -5 - 10 * 3);
    // Products that leave 32 bits keep their value.
    LineCoefficients({100000, -100000}, {-100000, 200000}, a, b, c);
    EXPECT_EQ(a, -300000);
    EXPECT_EQ(b, -200000);
    // Here c is 100000 * 200000 minus (-100000 * -100000), so 2e10 - 1e10; both products are too
    // large for 32-bit integers.
    EXPECT_EQ(c, 1e10);

    // A fraction must keep its sign: cut to an integer first, -0.25 would come out as 0.
    EXPECT_EQ(SignOf(-0.25), -1);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(3.7), 1);
    EXPECT_EQ(SignOf(-1e300), -1);
}

TEST(Lightning, BuildTable) {
    const struct {
        TPoint start, finish;
        int32_t angle;
        bool alongY;
        int32_t count, step;
    } cases[] = {
        {{100, 100}, {100, 40}, 0, true, 12, -5},
        {{100, 100}, {160, 100}, 90, false, 12, 5},
        {{0, 0}, {50, 50}, 135, false, 10, 5},
        {{0, 0}, {50, -50}, 45, false, 10, 5},
        {{0, 0}, {-50, -50}, 315, true, 10, -5},
        // 360 is taken as 0, and a bolt that points up is stepped along y.
        {{0, 0}, {-1, -1000}, 0, true, 200, -5},
        // Bearings are rounded down to the 5-degree class before the axis is
        // chosen: 42 becomes 40, which is stepped along y.
        {{0, 0}, {67, -74}, 40, true, 14, -5},
        {{0, 0}, {100, -30}, 70, false, 20, 5},
        {{50, 0}, {0, 23}, 245, false, 10, -5},
        // Under 10 pixels along the axis: one point.
        {{0, 0}, {7, 0}, 90, false, 1, 5},
    };
    auto bolt = std::make_unique<TDLightning>();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.start.X << "," << c.start.Y << " -> " << c.finish.X << "," << c.finish.Y);
        // One bolt serves all cases, so Build has to replace whatever the previous case left
        // behind.
        bolt->Build(c.start, c.finish);
        EXPECT_EQ(bolt->BoltAngle, c.angle);
        EXPECT_EQ(bolt->SteppedAlongY(), c.alongY);
        EXPECT_EQ(bolt->PointCount, c.count);
        EXPECT_EQ(bolt->AxisStep, c.step);
        EXPECT_EQ(bolt->BoltStart, c.start);
        EXPECT_EQ(bolt->BoltEnd, c.finish);
        EXPECT_EQ(bolt->GetPoint(uint8_t(c.count)), c.finish);
        // With a single point, point 1 is the finish, so the start can be found in the table only
        // from two points up.
        if (c.count > 1) {
            EXPECT_EQ(bolt->GetPoint(1), c.start);
        }
    }
}

TEST(Lightning, ShortBoltsAreTheirEndPoint) {
    DeterministicPlatform platform;
    auto bolt = std::make_unique<TDLightning>();
    const struct {
        TPoint start, finish;
    } cases[] = {{{0, 0}, {7, 0}},
                 {{0, 0}, {4, 0}},
                 {{10, 10}, {10, 6}},
                 {{5, 5}, {5, 5}},
                 {{0, 0}, {3, -4}}};
    for (const auto& c : cases) {
        // A marker in the second slot shows whether Build or Jitter writes past a bolt of one
        // point.
        bolt->BoltPoints[2] = TPoint{-99, -99};
        bolt->Build(c.start, c.finish);
        ASSERT_EQ(bolt->PointCount, 1) << c.finish.X << "," << c.finish.Y;
        EXPECT_EQ(bolt->GetPoint(1), c.finish);
        size_t calls = platform.random.Calls();
        bolt->Jitter();
        EXPECT_EQ(platform.random.Calls(), calls) << "a one-point bolt draws no random number";
        EXPECT_EQ(bolt->GetPoint(1), c.finish);
        EXPECT_EQ(bolt->BoltPoints[2], (TPoint{-99, -99})) << "nothing beyond the bolt is written";
    }
}

TEST(Lightning, LongBoltsAreCutToWhatTheDrawingCanIndex) {
    auto bolt = std::make_unique<TDLightning>();
    bolt->Build({0, 0}, {0, 2000});
    // 2000 pixels in steps of 5 would make 400 points, but GetPoint takes an 8-bit index, so the
    // count stops at 255. The last point is still the true finish.
    EXPECT_EQ(bolt->PointCount, 255);
    EXPECT_EQ(bolt->GetPoint(255), (TPoint{0, 2000}));
    // Far beyond the point array: still cut, nothing written out of bounds.
    bolt->Build({-2000000000, 0}, {2000000000, 1});
    EXPECT_EQ(bolt->PointCount, 255);
    // The span of 4000000000 does not fit in 32 signed bits; a wrapped difference would be
    // negative and turn the step to -5.
    EXPECT_EQ(bolt->AxisStep, 5);
    EXPECT_EQ(bolt->GetPoint(255), (TPoint{2000000000, 1}));
    // Points are numbered from 1, so index 0 is refused.
    EXPECT_THROW(bolt->GetPoint(0), RangeError);
}

TEST(Lightning, JitterExtremesFromScriptedRandom) {
    auto bolt = std::make_unique<TDLightning>();
    // Random(10) = 0 pushes a point 5 pixels back on both axes, 9 pushes it 4
    // pixels forward.
    for (int32_t draw : {0, 9}) {
        DeterministicPlatform platform;
        platform.random.fallback = draw;
        bolt->Build({100, 100}, {100, 40});
        bolt->Jitter();
        // Of the 12 points the two ends stay fixed, and the 10 between them take two draws each.
        EXPECT_EQ(platform.random.Calls(), 20u);
        EXPECT_EQ(bolt->GetPoint(1), (TPoint{100, 100}));
        EXPECT_EQ(bolt->GetPoint(12), (TPoint{100, 40}));
        // Point 2 lies at (100, 95) before the scatter; draw 0 moves it to (95, 90) and draw 9 to
        // (104, 99).
        for (int i = 2; i <= 11; ++i)
            EXPECT_EQ(bolt->GetPoint(uint8_t(i)),
                      (TPoint{100 + draw - 5, 100 - 5 * (i - 1) + draw - 5}))
                << "point " << i << " draw " << draw;
    }
}

TEST(Lightning, JitterDrawsTheMainAxisFirstAndRoundsHalvesToEven) {
    DeterministicPlatform platform;
    auto bolt = std::make_unique<TDLightning>();
    // Along x with the line y = x / 2, so odd x give halves.
    bolt->Build({0, 0}, {50, 25});
    ASSERT_FALSE(bolt->SteppedAlongY());
    ASSERT_EQ(bolt->PointCount, 10);
    const struct {
        int32_t drawX, drawY;
        TPoint expected;
    } points[] = {
        {6, 5, {6, 3}},   // on the grid at 5, pushed to x 6: y 3
        {6, 5, {11, 6}},  // 5.5 rounds to 6
        {3, 5, {13, 6}},  // 6.5 rounds to 6
        {5, 9, {20, 14}}, // y 10, then +4
        {9, 0, {29, 9}},  // 14.5 rounds to 14, then -5
        {0, 5, {25, 12}}, // 12.5 rounds to 12
        {5, 5, {35, 18}}, // 17.5 rounds to 18
        {2, 6, {37, 19}}, // 18.5 rounds to 18, then +1
    };
    // The draws are queued in pairs, x before y, for points 2 to 9. Taken the other way round, the
    // first pair would give (5, 3) instead of (6, 3).
    for (const auto& p : points) {
        platform.random.Push(p.drawX);
        platform.random.Push(p.drawY);
    }
    bolt->Jitter();
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ(bolt->GetPoint(uint8_t(i)), points[i - 2].expected) << "point " << i;
    EXPECT_EQ(bolt->GetPoint(10), (TPoint{50, 25}));
}

TEST(Lightning, JitterStaysWithinItsBoundsOnRandomBolts) {
    plat::SeededRandom seeded(12345);
    plat::SetRandomSource(&seeded);
    auto bolt = std::make_unique<TDLightning>();
    for (int n = 0; n < 400; ++n) {
        TPoint s{seeded.Next(640), seeded.Next(480)};
        TPoint f{seeded.Next(640), seeded.Next(480)};
        bolt->Build(s, f);
        bolt->Jitter();
        ASSERT_GE(bolt->PointCount, 1);
        ASSERT_EQ(bolt->GetPoint(uint8_t(bolt->PointCount)), f);
        bool alongY = bolt->SteppedAlongY();
        for (int i = 2; i < bolt->PointCount; ++i) {
            TPoint p = bolt->GetPoint(uint8_t(i));
            // The unscattered place of point i along the stepped axis; point 1 is the start, hence
            // i - 1 steps.
            int32_t grid = (alongY ? s.Y : s.X) + (i - 1) * bolt->AxisStep;
            int32_t along = alongY ? p.Y : p.X;
            ASSERT_GE(along - grid, -5);
            ASSERT_LE(along - grid, 4);
            double a = bolt->LineA, b = bolt->LineB, c = bolt->LineC;
            // Solves the line equation for the other axis at the scattered position. The divisor
            // is not zero, because the loop body runs only for bolts of three or more points,
            // which have length along the stepped axis.
            double onLine = alongY ? (-b * along - c) / a : (-a * along - c) / b;
            double across = (alongY ? p.X : p.Y) - onLine;
            // The draw shifts a point by -5 to 4 pixels and rounding the line position adds up to
            // half a pixel either way.
            ASSERT_GE(across, -5.5) << "point " << i;
            ASSERT_LE(across, 4.5) << "point " << i;
        }
    }
    // The random source points at a local object, so it is detached before that object goes out of
    // scope.
    plat::SetRandomSource(nullptr);
}

} // namespace
