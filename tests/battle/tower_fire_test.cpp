// A tower's aim, shots, shell flight and hits.
#include "objects/tower.h"

#include "tests/battle/unit_frames.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using testing_support::TakePlayedSounds;

constexpr int32_t kX = 500, kY = 500;

// Answers queued draws and remembers the bound of every call.
class RecordingRandom : public plat::RandomSource {
public:
    std::deque<int32_t> draws;
    std::vector<int32_t> bounds;
    int32_t Next(int32_t n) override {
        bounds.push_back(n);
        int32_t v = 0;
        if (!draws.empty()) {
            v = draws.front();
            draws.pop_front();
        }
        return n <= 0 ? 0 : v % n;
    }
};

class TowerFire : public battle_testing::UnitFrames {
protected:
    TDTower Make(uint8_t kind, int32_t difficulty = 0) {
        TDTower t;
        t.InitSprite(kX, kY, camX, camY, kind);
        t.Body.SetTurnSpeed(100);
        t.Init(20000, 0, difficulty);
        return t;
    }

    TDTower Raised(uint8_t kind, int32_t difficulty = 0) {
        TDTower t = Make(kind, difficulty);
        t.Alerted = true;
        for (int i = 0; i < 40 && !t.Raised; ++i) {
            platform.clock.Advance(70);
            t.Raise();
        }
        EXPECT_TRUE(t.Raised);
        TakePlayedSounds(platform.app);
        return t;
    }

    bool Frame(TDTower& t, int32_t tx, int32_t ty, uint32_t ms = 16) {
        t.Update(tx, ty, camX, camY);
        const bool shot = TowerSceneStep(E, t);
        platform.clock.Advance(ms);
        return shot;
    }
};

// The aim error is 2 * Random(k) - k per axis, k the rounded distance
// div 5 at difficulty 0 and div 10 at difficulty 1.
struct AimCase {
    int32_t difficulty, dx, dy;
    int32_t drawX, drawY;
    int32_t bound, errX, errY;
};

class TowerAim : public TowerFire, public testing::WithParamInterface<AimCase> {};

TEST_P(TowerAim, SpreadFollowsDistanceAndDifficulty) {
    const AimCase c = GetParam();
    RecordingRandom random;
    random.draws = {c.drawX, c.drawY};
    plat::SetRandomSource(&random);
    TDTower t = Make(0, c.difficulty);
    t.Update(kX + c.dx, kY + c.dy, camX, camY);
    plat::SetRandomSource(nullptr);
    EXPECT_TRUE(t.InRange);
    EXPECT_EQ(random.bounds, (std::vector<int32_t>{c.bound, c.bound}));
    EXPECT_EQ(t.AimErrorX, c.errX);
    EXPECT_EQ(t.AimErrorY, c.errY);
    EXPECT_EQ(t.ShellTargetX, kX + c.dx - 43 + c.errX);
    EXPECT_EQ(t.ShellTargetY, kY + c.dy - 46 + c.errY);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, TowerAim,
    testing::Values(AimCase{1, 300, 0, 0, 29, 30, -30, 28}, // expert at 300: within 30
                    AimCase{1, 0, -300, 15, 15, 30, 0, 0},
                    AimCase{0, 300, 0, 0, 59, 60, -60, 58},   // novice at 300: within 60
                    AimCase{0, -212, 212, 30, 0, 60, 0, -60}, // 299.8 rounds to 300
                    AimCase{0, 7, 0, 0, 0, 1, -1, -1},
                    AimCase{0, 4, 0, 3, 3, 0, 0, 0}, // Random(0) is 0
                    AimCase{1, 0, 9, 5, 5, 0, 0, 0}));

TEST_F(TowerFire, AimStaysWhileTheShellFlies) {
    RecordingRandom random;
    plat::SetRandomSource(&random);
    TDTower t = Make(0);
    t.ShellInFlight = true;
    t.ShellTargetX = 11;
    t.ShellTargetY = 22;
    t.Update(kX + 100, kY, camX, camY);
    plat::SetRandomSource(nullptr);
    EXPECT_TRUE(random.bounds.empty());
    EXPECT_EQ(t.ShellTargetX, 11);
    EXPECT_EQ(t.ShellTargetY, 22);
    EXPECT_TRUE(t.Alerted);
}

TEST_F(TowerFire, TargetPointOnlyWithinTheRadii) {
    TDTower t = Make(0);
    t.SetSenseRadii(100, 250); // the second radius reaches further here
    t.Update(kX + 200, kY, camX, camY);
    EXPECT_FALSE(t.InRange);
    EXPECT_FALSE(t.Alerted);
    EXPECT_EQ(t.AITargetX, kX + 200);
    t.Update(kX + 300, kY, camX, camY);
    EXPECT_EQ(t.AITargetX, kX + 200);
}

TEST_F(TowerFire, ShootsOnlyOnTheExactHeading) {
    TDTower t = Raised(0);
    platform.clock.Advance(2000);
    int firstShot = -1;
    for (int i = 0; i < 40 && firstShot < 0; ++i) {
        const uint16_t heading = t.Body.Angle;
        if (Frame(t, kX + 200, kY)) {
            firstShot = i;
            EXPECT_EQ(heading, 90);
        }
    }
    // 18 turn steps of 5 degrees, the last of them aligning the body; the
    // shot comes in the next frame.
    EXPECT_EQ(firstShot, 18);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{3});

    // Still aligned from the last turn, but the target moved: no shot until
    // the body is on the new heading.
    platform.clock.Advance(2000);
    t.ShellInFlight = false;
    t.Update(kX, kY + 200, camX, camY);
    EXPECT_EQ(t.Body.TargetAngle, 180);
    EXPECT_FALSE(t.Fired);

    // Not engaging: the aligned flag goes.
    TowerSceneStep(E, t);
    t.Body.Aligned = true;
    t.Update(kX + 900, kY, camX, camY);
    EXPECT_FALSE(t.Body.IsAligned());
}

TEST_F(TowerFire, ShellFliesLandsOnceAndBlocksTheNextShotUntilTheImpactEnds) {
    camX = 100;
    camY = 50;
    platform.random.fallback = 20; // k = 40: no aim error
    TDTower t = Raised(0);
    platform.clock.Advance(1000);
    EXPECT_FALSE(Frame(t, kX, kY - 200)); // aligns
    EXPECT_TRUE(Frame(t, kX, kY - 200));  // fires
    EXPECT_TRUE(t.ShellInFlight);
    EXPECT_FALSE(t.Reported);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{3});

    // The shell aims at (457, 254), d2 = 43^2 + 246^2 = 62365 from the
    // centre; 62365 div 324 = 192 lies above 13^2, so it flies 14 frames,
    // the one it was fired in among them, and lands in the next.
    int flight = 0;
    while (!t.ImpactOn && flight < 100) {
        ++flight;
        EXPECT_FALSE(Frame(t, kX, kY - 200));
    }
    EXPECT_EQ(flight, 14);
    EXPECT_EQ(t.ShellTicks, 14);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{1});
    EXPECT_EQ(t.GetImpactScreenRect(),
              plat::Rect(457 - camX, 254 - camY, 457 - camX + 87, 254 - camY + 92));
    EXPECT_EQ(t.GetShellTargetX(), kX);
    EXPECT_EQ(t.GetShellTargetY(), kY - 200);
    EXPECT_TRUE(t.Reported);

    // The interval has long passed, yet no shot while the impact runs.
    platform.clock.Advance(5000);
    int impactFrames = 0;
    while (t.ShellInFlight && impactFrames < 200) {
        ++impactFrames;
        EXPECT_FALSE(Frame(t, kX, kY - 200)) << "impact frame " << impactFrames;
    }
    EXPECT_FALSE(t.ImpactOn);
    EXPECT_EQ(t.ShellTicks, 0);
    EXPECT_EQ(t.ImpactSprite.GetFrameIndex(), 0);
    EXPECT_GE(impactFrames, 21);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());

    EXPECT_TRUE(Frame(t, kX, kY - 200));
    EXPECT_FALSE(t.Reported);
}

TEST_F(TowerFire, NoShotBeforeTheIntervalPasses) {
    TDTower t = Raised(0);
    Frame(t, kX, kY - 200); // aligns
    platform.clock.Set(t.LastFireTime + 999);
    EXPECT_FALSE(Frame(t, kX, kY - 200));
    platform.clock.Set(t.LastFireTime + 1000);
    EXPECT_TRUE(Frame(t, kX, kY - 200));
}

// The shot flashes 69 px from the centre along the heading; lightning
// towers sound different.
struct MuzzleCase {
    uint8_t kind;
    uint16_t heading;
    int32_t tx, ty; // target in the heading's direction
    int32_t shellX, shellY;
    int sound;
};

class TowerMuzzle : public TowerFire, public testing::WithParamInterface<MuzzleCase> {};

TEST_P(TowerMuzzle, ShotAtTheMuzzleWithTheKindsSound) {
    const MuzzleCase c = GetParam();
    camX = 20;
    camY = 10;
    TDTower t = Raised(c.kind);
    t.Body.SetAngle(c.heading);
    platform.clock.Advance(5000);
    Frame(t, c.tx, c.ty); // aligns on the heading it already has
    ASSERT_TRUE(t.Body.IsAligned());
    ASSERT_TRUE(Frame(t, c.tx, c.ty));
    EXPECT_EQ(t.ShellSprite.X, c.shellX - camX);
    EXPECT_EQ(t.ShellSprite.Y, c.shellY - camY);
    EXPECT_EQ(t.ShellSprite.GetFrameIndex(), c.heading / 5);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{c.sound});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TowerMuzzle,
                         testing::Values(MuzzleCase{0, 0, 500, 300, 470, 402, 3},
                                         MuzzleCase{1, 90, 700, 500, 539, 471, 3},
                                         MuzzleCase{2, 180, 500, 700, 470, 540, 26},
                                         MuzzleCase{3, 270, 300, 500, 401, 471, 3},
                                         MuzzleCase{0, 45, 641, 359, 519, 422, 3},
                                         MuzzleCase{0, 135, 641, 641, 519, 520, 3}));

// Hits by the tower tables: near within 20 px, far under 40, nothing while
// the tower is down; sound 20 except for beams and lightning.
struct HitCase {
    bool lowered;
    int32_t difficulty;
    int8_t kind;
    int32_t distance;
    int32_t lost;
    bool sound;
};

class TowerHit : public TowerFire, public testing::WithParamInterface<HitCase> {};

TEST_P(TowerHit, DamageByTheTowersTable) {
    const HitCase c = GetParam();
    TDTower t = c.lowered ? Make(0, c.difficulty) : Raised(0, c.difficulty);
    t.TakeHit(kX + c.distance, kY, c.kind);
    EXPECT_EQ(20000 - t.Health, c.lost);
    EXPECT_EQ(TakePlayedSounds(platform.app), c.sound ? std::vector<int>{20} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TowerHit,
    testing::Values(HitCase{true, 0, -1, 0, 0, false}, // a lowered tower takes nothing
                    HitCase{true, 1, 2, 0, 0, false}, HitCase{false, 0, 0, 0, 80, true},
                    HitCase{false, 1, 0, 0, 50, true}, HitCase{false, 0, 0, 20, 80, true},
                    HitCase{false, 0, 0, 21, 40, true}, HitCase{false, 1, 0, 39, 20, true},
                    HitCase{false, 0, 0, 40, 0, false}, HitCase{false, 0, -1, 0, 10000, true},
                    HitCase{false, 0, 3, 0, 5, false}, HitCase{false, 1, 5, 30, 10, false},
                    HitCase{false, 0, 6, 0, 0, false}));

TEST_F(TowerFire, DeadTowerIgnoresHits) {
    TDTower t = Raised(0);
    t.Health = 0;
    t.Update(kX + 900, kY, camX, camY);
    ASSERT_FALSE(t.Alive);
    TakePlayedSounds(platform.app);
    t.TakeHit(kX, kY, 0);
    EXPECT_EQ(t.Health, 0);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(TowerFire, FiredFlagIsTakenOnce) {
    TDTower t = Raised(0);
    t.Fired = true;
    EXPECT_TRUE(t.TakeFiredFlag());
    EXPECT_FALSE(t.TakeFiredFlag());
}

// A tower record run before its Init has no shell divisor: the shell step
// says so instead of dividing by zero.
TEST_F(TowerFire, ShellStepOfAnUninitialisedTowerIsARangeError) {
    TDTower t;
    t.InitSprite(kX, kY, camX, camY, TOWER_GUN);
    t.Health = 100;
    t.Alive = true;
    t.ShellInFlight = true;
    EXPECT_THROW(t.Update(kX + 50, kY, camX, camY), RangeError);
}

} // namespace
