// A gun tower and a howitzer shell a tank that stands in their range, frame
// by frame on the test clock, until it is gone: every impact is dealt once,
// by the damage tables. The scene's own tower and howitzer steps run on a
// bare engine, which has no display to draw on.
#include "objects/artillery.h"
#include "objects/damage.h"
#include "objects/tower.h"

#include "battle/scene.h"
#include "engine/engine.h"

#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::TakePlayedSounds;

// The least of a player's tank that takes a hit: its centre, its hit points
// and the tank range rule with the set-up's radii 10 and 25.
struct StandInTank {
    int32_t X = 0, Y = 0, Health = 0;
    void TakeHit(int32_t HX, int32_t HY, int8_t Kind) {
        const int32_t d2 = HitDistance2(X, Y, HX, HY);
        ApplyHit(Health, TDHitUnit::Tank, TDDamageColumn::PlayerTank, Kind,
                 TankHitRange(d2, 10, 25));
    }
};

// Fixed draws by bound: the tower's aim (bound 20 at 200 px, expert) comes
// out 2 * 13 - 20 = 6 px off per axis, 8.5 px in all, inside the near
// radius; the howitzer's first draw 0 puts its shell 20 px to the left,
// inside the far radius.
class FixedAim : public plat::RandomSource {
public:
    int32_t Next(int32_t n) override {
        if (n == 40) return 0;
        return n <= 0 ? 0 : 13 % n;
    }
};

struct Unit {
    int hits = 0;
    int impacts = 0;
    bool impactWas = false;
    std::vector<uint32_t> hitTimes;
};

// One impact's damage in the game logic's way: once, while it runs and has
// not been reported.
template <class U>
void DealImpact(U& u, Unit& rec, StandInTank& tank, int8_t kind, int& bad, int32_t expected,
                uint32_t now) {
    if (u.ImpactOn && !rec.impactWas) ++rec.impacts;
    rec.impactWas = u.ImpactOn;
    if (!u.ImpactOn || u.Reported) return;
    const int32_t hx = u.GetShellTargetX();
    const int32_t hy = u.GetShellTargetY();
    const int32_t before = tank.Health;
    tank.TakeHit(hx, hy, kind);
    if (before - tank.Health != expected) ++bad;
    ++rec.hits;
    rec.hitTimes.push_back(now);
}

TEST(TowerShelling, TowerAndHowitzerWearDownATankInRange) {
    DeterministicPlatform platform;
    FixedAim aim;
    plat::SetRandomSource(&aim);
    auto engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;
    E.ViewX = 100;
    E.ViewY = 150;
    const int32_t camX = E.ViewX, camY = E.ViewY;

    StandInTank tank;
    tank.X = 400;
    tank.Y = 400;
    tank.Health = 3000;

    TDTower tower;
    tower.InitSprite(400, 600, camX, camY, TOWER_GUN);
    tower.Body.SetTurnSpeed(100);
    tower.Init(200, 0, 1);

    TDArtillery howitzer;
    howitzer.InitSprite(650, 400, camX, camY, TOWER_HOWITZER);
    howitzer.Body.SetTurnSpeed(0);
    howitzer.Init(1000, 0, 1);

    Unit towerRec, howitzerRec;
    int bad = 0;
    int frames = 0;
    const int kMaxFrames = 60 * 1000 / 16;
    while (tank.Health > 0 && frames < kMaxFrames) {
        const uint32_t now = platform.clock.Ticks();
        // Game logic: updates with the tank's position, then the impacts.
        tower.Update(tank.X, tank.Y, camX, camY);
        DealImpact(tower, towerRec, tank, WEAPON_HEAVY_SHELL, bad, 60, now); // near, player table
        howitzer.Update(tank.X, tank.Y, camX, camY);
        DealImpact(howitzer, howitzerRec, tank, WEAPON_PROJECTILE, bad, 800, now); // far
        // Scene: posture steps and turning.
        TowerSceneStep(E, tower);
        HowitzerSceneStep(E, howitzer);
        TakePlayedSounds(platform.app);
        platform.clock.Advance(16);
        ++frames;
    }
    plat::SetRandomSource(nullptr);

    ASSERT_LE(tank.Health, 0) << "still standing after " << frames << " frames";
    EXPECT_EQ(bad, 0) << "hits that took other than the table's amount";
    EXPECT_GE(towerRec.hits, 1);
    EXPECT_GE(howitzerRec.hits, 2);
    EXPECT_EQ(3000 - tank.Health, 60 * towerRec.hits + 800 * howitzerRec.hits);
    // One hit per impact, none lost and none twice.
    EXPECT_EQ(towerRec.hits, towerRec.impacts);
    EXPECT_EQ(howitzerRec.hits, howitzerRec.impacts);
    for (size_t i = 1; i < howitzerRec.hitTimes.size(); ++i)
        EXPECT_GE(howitzerRec.hitTimes[i] - howitzerRec.hitTimes[i - 1], 10000u);
    // The tank went at the hit that took its last points, not before.
    EXPECT_GT(tank.Health, -800);
}

} // namespace
