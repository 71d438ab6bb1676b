#include "display/geometry.h"

#include "display/tables.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class Geometry : public ::testing::Test {
protected:
    void SetUp() override { testing_support::BuildTablesOnce(); }
};

TEST_F(Geometry, RectangleEdgesBelongToIt) {
    TRect r{10, 20, 30, 40};
    const struct {
        TPoint p;
        bool inside;
    } cases[] = {{{10, 20}, true}, {{30, 40}, true}, {{30, 20}, true}, {{20, 30}, true},
                 {{9, 30}, false}, {{31, 30}, false}, {{20, 41}, false}, {{20, 19}, false}};
    for (const auto& c : cases) EXPECT_EQ(PointInRect(c.p, r), c.inside) << c.p.X << "," << c.p.Y;
}

TEST_F(Geometry, PointOnSegment) {
    EXPECT_TRUE(PointOnSegment({0, 0}, {10, 10}, {5, 5}));
    EXPECT_TRUE(PointOnSegment({0, 0}, {10, 10}, {10, 10}));
    EXPECT_FALSE(PointOnSegment({0, 0}, {10, 10}, {11, 11}));
    EXPECT_FALSE(PointOnSegment({0, 0}, {10, 10}, {5, 6}));
    EXPECT_TRUE(PointOnSegment({3, 3}, {3, 3}, {3, 3}));
    EXPECT_FALSE(PointOnSegment({3, 3}, {3, 3}, {3, 4}));
    // Products past 32 bits must not wrap into a false hit.
    EXPECT_FALSE(PointOnSegment({-100000, -100000}, {100000, 100001}, {70000, 70000}));
    EXPECT_TRUE(PointOnSegment({-100000, -100000}, {100000, 100000}, {70000, 70000}));
}

TEST_F(Geometry, PointInPolygon) {
    const TPoint square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const struct {
        TPoint p;
        bool inside;
    } cases[] = {{{5, 5}, true},   {{10, 5}, true},  {{0, 0}, true},  {{11, 5}, false},
                 {{-1, 5}, false}, {{5, 11}, false}, {{5, -1}, false}, {{10, 10}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPolygon(c.p, square, 4), c.inside) << c.p.X << "," << c.p.Y;
        // The closed five-point outline answers the same.
        EXPECT_EQ(PointInPolygon(c.p, square, 5), c.inside) << c.p.X << "," << c.p.Y;
    }
    EXPECT_FALSE(PointInPolygon({0, 0}, square, 0));
    // A concave outline: the notch is outside.
    const TPoint u[8] = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    EXPECT_TRUE(PointInPolygon({5, 20}, u, 8));
    EXPECT_FALSE(PointInPolygon({15, 20}, u, 8));
    EXPECT_TRUE(PointInPolygon({25, 20}, u, 8));
}

// Unit outlines are built from positions that may come from files: the
// tests must answer at the very ends of the 32-bit range, where the products
// of coordinate differences need more than 64 bits.
TEST_F(Geometry, OutlineTestsAtTheEndsOfTheRange) {
    const TPoint lo{INT32_MIN, INT32_MIN}, hi{INT32_MAX, INT32_MAX};
    EXPECT_TRUE(PointOnSegment(lo, hi, hi));
    EXPECT_TRUE(PointOnSegment(lo, hi, {0, 0}));
    EXPECT_FALSE(PointOnSegment(lo, hi, {INT32_MAX, INT32_MAX - 1}));
    EXPECT_FALSE(PointOnSegment(lo, hi, {INT32_MIN, INT32_MAX}));

    const TPoint all[5] = {lo, {INT32_MAX, INT32_MIN}, hi, {INT32_MIN, INT32_MAX}, lo};
    EXPECT_TRUE(PointInPolygon({0, 0}, all, 5));
    EXPECT_TRUE(PointInPolygon({INT32_MAX, 7}, all, 5));
    EXPECT_TRUE(PointInPolygon({-7, INT32_MIN}, all, 5));
    const TPoint sliver[4] = {lo, hi, {INT32_MAX, INT32_MAX - 1}, lo};
    EXPECT_FALSE(PointInPolygon({0, 5}, sliver, 4));
    EXPECT_TRUE(PointInPolygon({5, 5}, sliver, 4));
    EXPECT_FALSE(PointInPolygon({INT32_MAX - 1, INT32_MAX - 2}, sliver, 4));
}

// The unit outlines truncate the crossing's abscissa toward zero; the map's
// polygons (map_layout) compare it exactly. One edge helper serves both.
TEST_F(Geometry, EdgeTestTruncatesOnlyWhenAsked) {
    // The edge from (0, 0) to (3, 10) meets y = 5 at x = 1.5.
    EXPECT_EQ(TestEdge({0, 0}, {3, 10}, {1, 5}, true), TDEdgeTest::Misses);
    EXPECT_EQ(TestEdge({0, 0}, {3, 10}, {1, 5}, false), TDEdgeTest::Crosses);
    EXPECT_EQ(TestEdge({0, 0}, {3, 10}, {0, 5}, true), TDEdgeTest::Crosses);
    EXPECT_EQ(TestEdge({0, 0}, {3, 10}, {2, 5}, false), TDEdgeTest::Misses);
    // Mirrored, the truncation moves toward zero: -1.5 becomes -1.
    EXPECT_EQ(TestEdge({0, 0}, {-3, 10}, {-2, 5}, true), TDEdgeTest::Crosses);
    EXPECT_EQ(TestEdge({0, 0}, {-3, 10}, {-2, 5}, false), TDEdgeTest::Crosses);
    EXPECT_EQ(TestEdge({0, 0}, {-3, 10}, {-1, 5}, true), TDEdgeTest::Misses);
    // The lower end is left out, the upper end and the edge itself are in.
    EXPECT_EQ(TestEdge({0, 0}, {0, 10}, {-5, 0}, false), TDEdgeTest::Misses);
    EXPECT_EQ(TestEdge({0, 0}, {0, 10}, {-5, 10}, false), TDEdgeTest::Crosses);
    EXPECT_EQ(TestEdge({0, 0}, {0, 10}, {0, 4}, true), TDEdgeTest::On);
}

TEST_F(Geometry, Distances) {
    EXPECT_EQ(Distance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(Distance({0, 0}, {1, 1}), 1);
    EXPECT_EQ(Distance({0, 0}, {5000, 5000}), 7071);
    EXPECT_EQ(SquaredDistance({1, 2}, {4, 6}), 25);
    EXPECT_EQ(NearerPoint({0, 5}, {5, 0}, {0, 0}), 1); // a tie goes to A
    EXPECT_EQ(NearerPoint({0, 6}, {5, 0}, {0, 0}), 2);
    EXPECT_THROW(SquaredDistance({0, 0}, {5001, 0}), RangeError);
}

TEST_F(Geometry, HeadingFromScreenCentre) {
    const struct {
        int x, y, heading;
    } cases[] = {{400, 240, 90},  {200, 240, 270}, {320, 100, 0},   {320, 300, 180},
                 {320, 240, 0},   {420, 140, 45},  {220, 340, 225}, {319, 0, 360},
                 {420, 340, 135}, {220, 140, 315}};
    for (const auto& c : cases) EXPECT_EQ(HeadingFromScreenCentre(c.x, c.y), c.heading) << c.x << "," << c.y;
}

TEST_F(Geometry, Colour565) {
    EXPECT_EQ(PackRGB565(31, 63, 31), 65535u);
    EXPECT_EQ(PackRGB565(1, 0, 0), 2048u);
    EXPECT_EQ(PackRGB565(0, 1, 0), 32u);
    // Halves go to the even value: 31 -> 15.5 -> 16, 63 -> 31.5 -> 32.
    EXPECT_EQ(BlendRGB565(65535, 0, 50), PackRGB565(16, 32, 16));
    EXPECT_EQ(BlendRGB565(0x1234, 0xFEDC, 100), 0x1234);
    EXPECT_EQ(BlendRGB565(0x1234, 0xFEDC, 0), 0xFEDC);
    // A difference of 1 at 50 percent adds 0 (0.5 rounds to 0); 3 adds 2 (1.5 -> 2).
    EXPECT_EQ(BlendRGB565(PackRGB565(1, 0, 0), 0, 50), 0);
    EXPECT_EQ(BlendRGB565(PackRGB565(3, 0, 0), 0, 50), PackRGB565(2, 0, 0));
    // A percentage past 100 is taken as 100, never a channel outside its two sources.
    EXPECT_EQ(BlendRGB565(0x1234, 0xFEDC, 250), 0x1234);
}

TEST_F(Geometry, RoundIsHalfToEven) {
    const struct {
        long double v;
        long long r;
    } cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4L, 2}, {2.6L, 3}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.r) << static_cast<double>(c.v);
}

TEST_F(Geometry, BurstSeedsAndMoves) {
    testing_support::DeterministicPlatform platform;
    // Life = Random(30)+1; Dir = Sign(Random(3)-1) with 0 taken as -1.
    for (int p = 0; p < 36; ++p) {
        platform.random.Push(p % 30);
        platform.random.Push(p % 3);
    }
    TDBurst burst;
    InitBurst(100, 200, 30, burst);
    for (int p = 0; p < 36; ++p) {
        EXPECT_EQ(burst.Pos[p], (TPoint{100, 200}));
        EXPECT_EQ(burst.Life[p], p % 30 + 1);
        EXPECT_EQ(burst.Age[p], 0);
        EXPECT_EQ(burst.Dir[p], p % 3 == 2 ? 1 : -1);
    }
    // First update: entry 1 of every pattern is still; second: one pixel along
    // the bearing 10p (particle 0 runs up when its direction is forward).
    UpdateBurst(100, 200, 30, burst);
    for (int p = 0; p < 36; ++p) EXPECT_EQ(burst.Pos[p], (TPoint{100, 200})) << p;
    UpdateBurst(100, 200, 30, burst);
    // Particle 2 (bearing 20, forward) steps up; particle 3 (bearing 30,
    // backward) steps down and left; particle 0 (life 1) was re-seeded.
    EXPECT_EQ(burst.Pos[2], (TPoint{100, 199}));
    EXPECT_EQ(burst.Pos[3], (TPoint{99, 201}));
    EXPECT_EQ(burst.Pos[0], (TPoint{100, 200}));
    EXPECT_EQ(burst.Age[0], 0);
    for (int p = 0; p < 36; ++p) EXPECT_NE(burst.Dir[p], 0);
}

} // namespace
