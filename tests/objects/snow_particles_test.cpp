/*
 * Checks a field of 101 snow flakes that drift toward the point (320, 240) and start again
 * elsewhere when their life runs out. Init and Step take two random draws per flake, in flake
 * order and x before y: a spawn point when the flake is spawned, jitter when it moves. The tests
 * therefore script flakes by queueing numbers in platform.random, with the fallback value serving
 * once the queue is empty. Queued numbers have to be in place before the Init or Step that is to
 * use them.
 */
#include "objects/snow.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;

class Snow : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::BuildTablesOnce(); }

    // Init with flake k spawned at spawns[k]; the rest take the fallback
    // draw, as do all later draws.
    void InitWith(const std::vector<TPoint>& spawns, int32_t fallback = 1) {
        for (const auto& p : spawns) {
            platform.random.Push(p.X);
            platform.random.Push(p.Y);
        }
        platform.random.fallback = fallback;
        snow.Init();
    }

    DeterministicPlatform platform;
    TDSnowSystem snow;
};

TEST_F(Snow, SpawnTable) {
    // Life is the distance to (320, 240) divided by 8 with the fraction dropped: (335, 240) gives
    // 15 / 8 = 1 and (336, 240) gives 2. Dir counts sectors of 5 degrees clockwise from straight
    // up, starting at 1, so a point directly to the right has 90 / 5 + 1 = 19 and one just left of
    // the top falls in 72.
    const struct {
        TPoint spawn;
        int32_t dir, life;
    } cases[] = {
        {{320, 0}, 1, 30},    {{400, 240}, 19, 10}, {{320, 240}, 1, 0},  {{319, 0}, 72, 30},
        {{200, 240}, 55, 15}, {{320, 479}, 37, 29}, {{0, 0}, 62, 50},    {{639, 0}, 11, 49},
        {{0, 479}, 47, 49},   {{639, 479}, 26, 49}, {{330, 240}, 19, 1}, {{335, 240}, 19, 1},
        {{336, 240}, 19, 2},
    };
    std::vector<TPoint> spawns;
    for (const auto& c : cases)
        spawns.push_back(c.spawn);
    InitWith(spawns);
    EXPECT_EQ(platform.random.Calls(), 202u) << "two draws per flake";
    for (size_t k = 0; k < std::size(cases); ++k) {
        TDSnowParticle p = snow.GetParticle(int32_t(k));
        SCOPED_TRACE(::testing::Message() << cases[k].spawn.X << "," << cases[k].spawn.Y);
        EXPECT_EQ(p.SpawnX, cases[k].spawn.X);
        EXPECT_EQ(p.SpawnY, cases[k].spawn.Y);
        EXPECT_EQ(p.X, p.SpawnX);
        EXPECT_EQ(p.Y, p.SpawnY);
        EXPECT_EQ(p.Age, 1);
        EXPECT_EQ(p.Dir, cases[k].dir);
        EXPECT_EQ(p.Life, cases[k].life);
    }
}

TEST_F(Snow, FlakeDriftsTowardTheCentreAndRespawns) {
    const struct {
        TPoint spawn;
        int32_t dx, dy; // one pixel per step after the first, in this direction
        int32_t life;
    } cases[] = {
        {{320, 0}, 0, 1, 30},    // from the top: downward, 28 pixels in 29 steps
        {{400, 240}, -1, 0, 10}, // from the right: leftward, 8 pixels in 9 steps
        {{320, 479}, 0, -1, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spawn.X << "," << c.spawn.Y);
        InitWith({c.spawn}); // Random(3) = 1: no jitter
        // Init leaves Age at 1 and each step adds one, so life - 1 steps bring Age up to Life. The
        // first step adds jitter alone, hence step - 1: with life 30 the flake ends 28 pixels from
        // its spawn point.
        for (int32_t step = 1; step < c.life; ++step) {
            snow.Step();
            TDSnowParticle p = snow.GetParticle(0);
            ASSERT_EQ(p.X, c.spawn.X + c.dx * (step - 1)) << "step " << step;
            ASSERT_EQ(p.Y, c.spawn.Y + c.dy * (step - 1)) << "step " << step;
            ASSERT_EQ(p.Age, step + 1);
        }
        // The step that ends its life spawns it anew, at the next two draws.
        platform.random.Push(17);
        platform.random.Push(23);
        snow.Step();
        TDSnowParticle p = snow.GetParticle(0);
        EXPECT_EQ(p.SpawnX, 17);
        EXPECT_EQ(p.SpawnY, 23);
        EXPECT_EQ(p.X, 17);
        EXPECT_EQ(p.Age, 1);
    }
}

TEST_F(Snow, JitterDrawsXBeforeY) {
    InitWith({{320, 0}});
    platform.random.Push(0); // x - 1
    platform.random.Push(2); // y + 1
    snow.Step();
    TDSnowParticle p = snow.GetParticle(0);
    EXPECT_EQ(p.X, 319);
    EXPECT_EQ(p.Y, 1);
    // Every flake draws two numbers per step, moving or spawning.
    size_t before = platform.random.Calls();
    snow.Step();
    EXPECT_EQ(platform.random.Calls() - before, 202u);
}

TEST_F(Snow, CentreFlakeRespawnsWithoutMoving) {
    // These lives are 0 and 1 while Age starts at 1, so neither flake has an Age below its Life
    // and both spawn anew at once. Flake 0 takes 100 and 50, flake 1 takes 5 and 6.
    InitWith({{320, 240}, {330, 240}});
    platform.random.Push(100);
    platform.random.Push(50);
    platform.random.Push(5);
    platform.random.Push(6);
    snow.Step();
    for (int k : {0, 1}) {
        TDSnowParticle p = snow.GetParticle(k);
        EXPECT_EQ(p.Age, 1) << k;
        EXPECT_EQ(p.X, p.SpawnX) << k;
    }
    EXPECT_EQ(snow.GetParticle(0).SpawnX, 100);
    EXPECT_EQ(snow.GetParticle(0).SpawnY, 50);
    EXPECT_EQ(snow.GetParticle(1).SpawnX, 5);
}

TEST_F(Snow, StepPatternsAreReadOnlyBeforeTheirEndMarker) {
    plat::SeededRandom seeded(99);
    plat::SetRandomSource(&seeded);
    snow.Init();
    for (int frame = 0; frame < 600; ++frame) {
        for (int k = 0; k <= 100; ++k) {
            TDSnowParticle p = snow.GetParticle(k);
            ASSERT_GE(p.Dir, 1);
            ASSERT_LE(p.Dir, 72);
            ASSERT_GE(p.Life, 0);
            ASSERT_LE(p.Life, 50);
            ASSERT_GE(p.Age, 1);
            if (p.Age < p.Life) {
                ASSERT_LE(p.Age, 49);
            }
            // At most one pattern pixel per step after the first, plus one
            // pixel of jitter per step.
            int32_t reach = std::max(0, 2 * p.Age - 3);
            // At Age 3 two steps are done, with two pixels of jitter and one of pattern: 2 * 3 - 3
            // = 3. At Age 1 the formula gives -1, which max lifts to 0.
            ASSERT_LE(std::abs(p.X - p.SpawnX), reach);
            ASSERT_LE(std::abs(p.Y - p.SpawnY), reach);
        }
        snow.Step();
    }
    plat::SetRandomSource(nullptr);
}

TEST_F(Snow, ShiftMovesFlakesAndSpawnPointsOnly) {
    InitWith({{320, 0}, {10, 20}, {600, 400}});
    // Two steps move flake 0 off its spawn point, so position and spawn point are different values
    // when both are shifted.
    snow.Step();
    snow.Step();
    std::vector<TDSnowParticle> before;
    for (int k = 0; k <= 100; ++k)
        before.push_back(snow.GetParticle(k));
    snow.Shift(-2, 0);
    snow.Shift(0, 3);
    for (int k = 0; k <= 100; ++k) {
        TDSnowParticle p = snow.GetParticle(k), b = before[size_t(k)];
        EXPECT_EQ(p.X, b.X - 2);
        EXPECT_EQ(p.SpawnX, b.SpawnX - 2);
        EXPECT_EQ(p.Y, b.Y + 3);
        EXPECT_EQ(p.SpawnY, b.SpawnY + 3);
        EXPECT_EQ(p.Life, b.Life);
        EXPECT_EQ(p.Age, b.Age);
        EXPECT_EQ(p.Dir, b.Dir);
    }
}

TEST_F(Snow, ParticleIndexRange) {
    // Flakes 0 to 99 spawn at (1, 1), and the last pair goes to flake 100, the highest valid
    // index.
    std::vector<TPoint> spawns(100, TPoint{1, 1});
    spawns.push_back({77, 88});
    InitWith(spawns);
    EXPECT_EQ(snow.GetParticle(100).SpawnX, 77);
    EXPECT_EQ(snow.GetParticle(100).SpawnY, 88);
    EXPECT_THROW(snow.GetParticle(101), RangeError);
    EXPECT_THROW(snow.GetParticle(-1), RangeError);
}

} // namespace
