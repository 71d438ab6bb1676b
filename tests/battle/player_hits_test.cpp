// The local tank's shells and weapon impacts on every kind of target,
// through the game logic frame by frame: each target falls at the hit count
// its health and the damage tables give, a dead tank leaves its bonus, and
// weapon 5 deals its area damage once per shot.
#include "tests/battle/logic_fixture.h"

#include "battle/kill_drops.h"
#include "objects/damage.h"

#include <functional>
#include <string>

namespace {

using logic_test::LogicBattle;

struct Target {
    std::function<int32_t()> health;
    std::function<bool()> gone;
};

class PlayerShells : public LogicBattle {
protected:
    // Fires the main gun at At in every frame until the target is gone;
    // returns the health it lost at each hit. No shell may hit twice, and
    // the target is given 200 frames more, in which nothing may hit it.
    std::vector<int32_t> ShootUntilGone(TPoint At, const Target& T, int MaxFrames = 4000) {
        std::vector<int32_t> hits;
        int after = -1, shots = 0, lastHitShot = -1;
        for (int f = 0; f < MaxFrames && after != 0; ++f) {
            const int32_t before = T.health();
            Frame();
            if (T.health() != before) {
                hits.push_back(before - T.health());
                EXPECT_NE(lastHitShot, shots) << "shell " << shots << " hit twice";
                lastHitShot = shots;
            }
            if (after < 0 && T.gone()) after = 200;
            if (after > 0) --after;
            FireAt(At);
            if (Player().Shells < 50) ++shots;
            Player().Shells = 50; // the test is about hits, not supplies
        }
        EXPECT_EQ(after, 0) << "the target never went";
        return hits;
    }
};

// Each hit deals the near damage; the last may leave the health below 0.
void ExpectHits(const std::vector<int32_t>& hits, size_t count, int32_t nearDamage,
                const std::string& what) {
    EXPECT_EQ(hits.size(), count) << what;
    for (int32_t h : hits)
        EXPECT_EQ(h, nearDamage) << what;
}

// Computer tanks of 60, 150 and 300 health take 80 a shell (kind 0, near):
// 1, 2 and 4 shells. The dead tank drops into its own item slot, once.
TEST_F(PlayerShells, TanksFallAtTheirHitCountAndDropOnce) {
    E.Mission = 2;
    SetupPlayer(1000, 1300, 100000);
    const struct {
        uint8_t type;
        size_t shots;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}};
    for (int32_t k = 0; k < 3; ++k) {
        TDTank& t = AddTank(k, 850 + 150 * k, 1000, cases[k].type, AI_IDLE);
        const auto hits = ShootUntilGone({t.GetX(), t.GetY()},
                                         {[&t] { return t.Health; }, [&t] { return t.Destroyed; }});
        ExpectHits(hits, cases[k].shots, 80, "tank type " + std::to_string(cases[k].type));
        const TDPowerUp& drop = E.Items[k];
        EXPECT_TRUE(drop.Placed) << "tank " << k;
        EXPECT_EQ(drop.MapX, t.GetX());
        EXPECT_EQ(drop.MapY, t.GetY());
        // Mission 2, a player lacking nothing: even tanks give health.
        EXPECT_EQ(drop.Kind, k % 2 == 0 ? ITEM_HEALTH : ITEM_SHELLS);
        EXPECT_EQ(drop.Amount, 30 + logic_test::kCentredDraw) << "novice amount";
    }
    EXPECT_FALSE(E.Items[3].Placed);
}

// A raised novice tower (200) takes 80 a shell: 3 shells once it stands; a
// howitzer (1000): 13. Both fire back at the player, who is too strong.
TEST_F(PlayerShells, TowerAndHowitzerFallAtTheirHitCount) {
    E.Mission = 3;
    SetupPlayer(1000, 1150, 1000000);
    TDTower& tower = AddTower(0, 1000, 1000, TOWER_GUN);
    ExpectHits(ShootUntilGone({1000, 1000}, {[&] { return tower.Health; },
                                             [&] { return tower.Destroyed; }}),
               3, 80, "tower");
    TDArtillery& h = AddHowitzer(0, 1250, 1150);
    ExpectHits(ShootUntilGone({1250, 1150}, {[&] { return h.Health; }, [&] { return h.Destroyed; }}),
               13, 80, "howitzer");
}

// A mission 3 building of 500 points takes 50 a shell (radii 60/30): 10.
// A mission 4 van of 100 takes 50: 2, and then leaves its own drop.
TEST_F(PlayerShells, BuildingAndVanFallAtTheirHitCount) {
    E.Mission = 3;
    SetupPlayer(1000, 1300, 100000);
    TDBuildingEx& b = E.MissionObjects.Mission3Buildings[3];
    b.Init({1000, 1000}, {133, 118}, {0, 0}, {40, -40});
    b.SetHitPoints(500, 0);
    b.SetDamageRadii(60, 30);
    ExpectHits(ShootUntilGone({1000, 1000}, {[&] { return b.HitPoints; },
                                             [&] { return b.Destroyed; }}),
               10, 50, "building");

    E.Mission = 4;
    TDTruck& van = E.MissionObjects.Vans[2];
    van.Init(1200, 1000, 0, 0, 0, {115, 115}, true, {0, 0});
    van.InitAI(100, TRUCK_GO_HOME);
    van.SetProbeOffset({40, -60});
    van.SetBlastRadii(30, 10);
    van.SetWait(TDTruck::kParked);
    ExpectHits(ShootUntilGone({1200, 1000}, {[&] { return van.Health; },
                                             [&] { return van.Destroyed; }}),
               2, 50, "van");
    const TDPowerUp& drop = E.Items[23 + 2];
    EXPECT_TRUE(drop.Placed);
    EXPECT_EQ(drop.MapX, 1200);
    // 100 health, 50 shells: the fifth of the random choices (draw 15 of 5
    // is 0): health, 100 of it whatever the difficulty.
    EXPECT_EQ(drop.Kind, ITEM_HEALTH);
    EXPECT_EQ(drop.Amount, 100);
}

// A shell landing among several units hurts each by its own range rule, in
// the same frame.
TEST_F(PlayerShells, OneShellHurtsEveryUnitInReach) {
    E.Mission = 2;
    SetupPlayer(1000, 1300, 100000);
    TDTank& a = AddTank(0, 1000, 1000, 4, AI_IDLE);
    TDTank& b = AddTank(1, 1020, 1000, 4, AI_IDLE);
    TDTank& c = AddTank(2, 1100, 1000, 4, AI_IDLE);
    for (int f = 0; f < 400 && a.Health == 1000; ++f) {
        Frame();
        FireAt({1000, 1000});
    }
    EXPECT_EQ(a.Health, 1000 - 80); // at its centre: near
    EXPECT_EQ(b.Health, 1000 - 40); // 20 px off: far
    EXPECT_EQ(c.Health, 1000);      // 100 px off: out of reach
}

// Weapon 5 fired once: its area damage (kind 8, 10 near on a computer tank)
// is dealt in exactly one frame, though the tank is never drawn.
TEST_F(PlayerShells, WeaponFiveDealsItsAreaDamageOncePerShot) {
    E.Mission = 5;
    TDPlayerTank& p = SetupPlayer(1000, 1300, 100000);
    p.GiveWeapon(5, 200);
    p.SelectWeapon(5);
    TDTank& t = AddTank(0, 1000, 1100, 4, AI_IDLE);
    p.AimAt(1000, 1100);
    for (int f = 0; f < 50; ++f)
        Frame();
    p.Fire(994, 1094, E.ViewX, E.ViewY, FIRE_CURRENT_WEAPON);
    ASSERT_TRUE(p.NetWeapon5Fired);
    for (int f = 0; f < 100; ++f)
        Frame();
    EXPECT_EQ(t.Health, 1000 - 10);
    EXPECT_TRUE(p.NetWeapon5Fired) << "left for the drawing of its flash";
    // A second shot deals its own blow once more.
    platform.clock.Advance(1000);
    p.Fire(994, 1094, E.ViewX, E.ViewY, FIRE_CURRENT_WEAPON);
    for (int f = 0; f < 100; ++f)
        Frame();
    EXPECT_EQ(t.Health, 1000 - 20);
}

} // namespace
