/*
 * Checks the precomputed lookup tables against known values, along with the log that service
 * start-up writes. The tables are globals shared by the tests, and the fixture has them built
 * before each table test. Trigonometry and squares are indexed by the value itself, while
 * directions, pattern entries and levels count from 1. The last test stands outside the fixture
 * because it calls the start-up routine itself, on a log folder of its own.
 */
#include "display/log.h"
#include "display/tables.h"

#include "tests/support/fixtures.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

class Tables : public ::testing::Test {
protected:
    // Running this before every table test lets any of them run alone or in any order.
    void SetUp() override { testing_support::BuildTablesOnce(); }
};

TEST_F(Tables, ExactTrigonometricValues) {
    // Exact comparison is deliberate: a sine computed from a rounded pi gives a tiny nonzero value
    // at 180 degrees, so the quarter turns must hold exact values.
    EXPECT_EQ(SinTable[0], 0.0L);
    EXPECT_EQ(SinTable[180], 0.0L);
    EXPECT_EQ(SinTable[90], 1.0L);
    EXPECT_EQ(SinTable[270], -1.0L);
    EXPECT_EQ(CosTable[0], 1.0L);
    EXPECT_EQ(CosTable[90], 0.0L);
    EXPECT_EQ(CosTable[270], 0.0L);
    EXPECT_EQ(CosTable[180], -1.0L);
    // Whole degrees, not radians or a shifted index.
    EXPECT_NEAR(static_cast<double>(SinTable[30]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(CosTable[60]), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(SinTable[359]), -0.0174524064372835, 1e-15);
    // Indexes run from 0 to 359. A full turn is refused, not wrapped, so callers must reduce an
    // angle first.
    EXPECT_THROW(SinTable[360], RangeError);
}

TEST_F(Tables, SquaresCoverTheirWholeRange) {
    // The index is signed and both ends, -5000 and 5000, are included.
    EXPECT_EQ(SquareTable[-5000], 25000000);
    EXPECT_EQ(SquareTable[5000], 25000000);
    EXPECT_EQ(SquareTable[0], 0);
    EXPECT_EQ(SquareTable[-7], 49);
    EXPECT_THROW(SquareTable[5001], RangeError);
    EXPECT_THROW(SquareTable[-5001], RangeError);
}

TEST_F(Tables, DirectionPointsLieOnTheSquareBorder) {
    // Directions are 5 degrees apart, starting from the top middle of a square with sides of 50.
    // The offset is 25 * tan(angle), rounded: direction 4 is at 15 degrees, so 25 + 6.7 gives 32.
    const int top[10] = {25, 27, 29, 32, 34, 37, 39, 43, 46, 50};
    for (int d = 1; d <= 10; ++d) {
        EXPECT_EQ(DirectionPoints[d].X, top[d - 1]) << d;
        EXPECT_EQ(DirectionPoints[d].Y, 0) << d;
    }
    // Direction 10 is the top right corner and belongs to both sides; 19 is the middle of the
    // right side and 28 the lower corner.
    const int right[19] = {0, 4, 7, 11, 13, 16, 18, 21, 23, 25, 27, 29, 32, 34, 37, 39, 43, 46, 50};
    for (int d = 10; d <= 28; ++d) {
        EXPECT_EQ(DirectionPoints[d].X, 50) << d;
        EXPECT_EQ(DirectionPoints[d].Y, right[d - 10]) << d;
    }
    const int topLeft[9] = {0, 4, 7, 11, 13, 16, 18, 21, 23};
    for (int d = 64; d <= 72; ++d) {
        EXPECT_EQ(DirectionPoints[d].X, topLeft[d - 64]) << d;
        EXPECT_EQ(DirectionPoints[d].Y, 0) << d;
    }
    // Adding 36 is half a turn, which mirrors a point through the centre (25, 25): direction 2 at
    // (27, 0) gives direction 38 at (23, 50).
    for (int d = 1; d <= 36; ++d) {
        EXPECT_EQ(DirectionPoints[d + 36].X, 50 - DirectionPoints[d].X) << d;
        EXPECT_EQ(DirectionPoints[d + 36].Y, 50 - DirectionPoints[d].Y) << d;
    }
}

TEST_F(Tables, EveryPatternStartsStillAndEndsWithTheMarker) {
    for (int d = 1; d <= 72; ++d) {
        const auto& row = MoveStepTable[d];
        EXPECT_EQ(row.DX[1], 0) << d;
        EXPECT_EQ(row.DY[1], 0) << d;
        // Counts entries where either axis moves. Entry 1 stands still, so 50 entries can give at
        // most 49 moves.
        int major = 0;
        for (int j = 1; j <= 50; ++j) {
            EXPECT_TRUE(row.DX[j] >= -1 && row.DX[j] <= 1) << d << ":" << j;
            EXPECT_TRUE(row.DY[j] >= -1 && row.DY[j] <= 1) << d << ":" << j;
            major += (row.DX[j] != 0 || row.DY[j] != 0) ? 1 : 0;
        }
        EXPECT_EQ(major, 49) << "the major axis moves 49 pixels in direction " << d;
        // A real step is -1, 0 or 1, so 2 cannot be mistaken for one.
        for (int j = 51; j <= 100; ++j) {
            EXPECT_EQ(row.DX[j], 2) << d << ":" << j;
            EXPECT_EQ(row.DY[j], 2) << d << ":" << j;
        }
    }
}

// Which entries of a pattern step, per axis: direction, axis, expected step
// value, the entries where it steps (all others 0 within 1..50).
struct PatternCase {
    int direction;
    bool xAxis;
    int value;
    std::vector<int> entries;
};

// Both ends are included, so Range(2, 50) lists the 49 moving entries.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST_F(Tables, KnownPatterns) {
    // Y grows downward, so -1 on that axis moves up. Direction 72 mirrors direction 2: the same
    // entries step, with the X sign reversed.
    const PatternCase cases[] = {
        {1, true, 0, {}},           {1, false, -1, Range(2, 50)},
        {2, true, 1, {13, 26, 38}}, {2, false, -1, Range(2, 50)},
        {10, true, 1, Range(2, 50)}, {10, false, -1, Range(2, 50)},
        {19, true, 1, Range(2, 50)}, {19, false, 0, {}},
        {72, true, -1, {13, 26, 38}}, {72, false, -1, Range(2, 50)},
        {37, false, 1, Range(2, 50)},
    };
    for (const auto& c : cases) {
        const auto& axis = c.xAxis ? MoveStepTable[c.direction].DX : MoveStepTable[c.direction].DY;
        for (int j = 1; j <= 50; ++j) {
            // Unlisted entries must be 0, so a stray step fails as well as a missing one. An empty
            // list means the axis never moves.
            bool listed = std::find(c.entries.begin(), c.entries.end(), j) != c.entries.end();
            EXPECT_EQ(axis[j], listed ? c.value : 0)
                << "direction " << c.direction << (c.xAxis ? " DX" : " DY") << " entry " << j;
        }
    }
}

TEST_F(Tables, LevelStartPositions) {
    const TPoint expected[10] = {{1275, 1515}, {870, 1515}, {1275, 1515}, {0, 1515}, {10, 1515},
                                 {10, 1000},   {0, 1515},   {1275, 1515}, {0, 1515}, {870, 1515}};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(LevelStartPos[level], expected[level - 1]);
}

TEST(TablesStartUp, RecreatesTheLogWithOneLine) {
    testing_support::TempDir dir;
    SetLogFolder(dir.str());
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // start-up runs.
    std::ofstream(dir.path() / "process.log") << "old contents\r\nmore\r\n";
    InitTrajectoryService();
    // If start-up appended instead of recreating the file, a second line would show up here.
    InitTrajectoryService(); // a second start leaves the same
    EXPECT_EQ(testing_support::ReadText(dir.path() / "process.log"), "1\r\n");
    // The folder setting outlives this test, so it is changed before the temporary directory
    // object is destroyed.
    SetLogFolder("");
}

} // namespace
