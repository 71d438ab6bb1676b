/*
 * Checks how a computer-driven tank senses a target, picks where to drive, fires, takes hits and
 * is cleared. UpdateAI senses the target point and chooses targets for hull and turret, and Update
 * then carries the motion out, so Frame advances the clock and calls them in that order. Some
 * tests run one stage alone, such as SenseTarget, AIStep or TakeHit, after setting by hand the
 * fields it works from. Random draws are queued or come from a fallback, which makes aim errors
 * and strafe points exact, and sounds are read back from the application's message queue.
 */
#include "objects/damage.h"
#include "objects/tank.h"

#include "display/tables.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::TakePlayedSounds;

constexpr int32_t kNoTarget = -100; // where the game logic aims while the player is dead

class TankBehaviour : public testing::Test {
protected:
    DeterministicPlatform platform;
    TDMapLayout noMap;

    void SetUp() override { platform.clock.Set(500000); }

    // A computer tank as the level set-up makes one.
    std::unique_ptr<TDTank> MakeTank(uint8_t kind, int32_t x = 1000, int32_t y = 1000,
                                     uint8_t type = 1) {
        auto t = std::make_unique<TDTank>();
        t->Init(x, y, 0, 0, 0, type, true);
        t->InitAI(100, kind, 0);
        t->SetBlastRadii(25, 10);
        return t;
    }

    // One frame of the game logic for the tank, with the test clock moving on.
    void Frame(TDTank& t, int32_t targetX = kNoTarget, int32_t targetY = kNoTarget) {
        platform.clock.Advance(16);
        t.UpdateAI(targetX, targetY, 0, 0);
        t.Update(0, 0, noMap);
    }

    std::vector<int> Sounds() { return TakePlayedSounds(platform.app); }
};

// Waypoints are numbered from 1 and (-1, -1) marks the end, so the slots after the given points
// keep the marker. An empty list leaves the marker in slot 1, which makes a tank hold its place.
TDRoute RouteOf(std::initializer_list<TPoint> points) {
    TDRoute r;
    r.Fill(TPoint{-1, -1});
    int i = 1;
    for (TPoint p : points)
        r[i++] = p;
    return r;
}

// The waypoints a tank heads for, each time it picks a new one, over N
// behaviour steps; between steps the hull is put straight onto its target.
std::vector<int> WaypointsByJumping(TDTank& t, int steps) {
    std::vector<int> visited;
    for (int i = 0; i < steps; ++i) {
        t.UpdateAI(kNoTarget, kNoTarget, 0, 0);
        if (visited.empty() || visited.back() != t.Waypoint) visited.push_back(t.Waypoint);
        // Being on the target counts as arrival, so the next UpdateAI picks another waypoint
        // without any driving.
        t.Hull.X = t.Hull.TargetX;
        t.Hull.Y = t.Hull.TargetY;
    }
    return visited;
}

TEST_F(TankBehaviour, PatrolDrivesBackAndForthAlongItsRoute) {
    auto t = MakeTank(AI_PATROL);
    t->SetRoute(RouteOf({{1000, 800}, {1200, 800}, {1200, 1000}}));
    std::vector<int> visited;
    // The frame limit makes a stuck tank fail the comparison below instead of hanging the test.
    for (int frame = 0; frame < 6000 && visited.size() < 7; ++frame) {
        Frame(*t);
        if (visited.empty() || visited.back() != t->Waypoint) visited.push_back(t->Waypoint);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 2, 1, 2, 3}));
    // The turret is turned back to the hull's heading on the road.
    EXPECT_EQ(t->TurretMode, 2);
}

TEST_F(TankBehaviour, LoopDrivesRoundItsRoute) {
    auto t = MakeTank(AI_LOOP);
    t->SetRoute(RouteOf({{1000, 800}, {1200, 800}, {1200, 1000}}));
    std::vector<int> visited;
    for (int frame = 0; frame < 6000 && visited.size() < 7; ++frame) {
        Frame(*t);
        if (visited.empty() || visited.back() != t->Waypoint) visited.push_back(t->Waypoint);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
}

TEST_F(TankBehaviour, RoutesEndAtTheTenthWaypointAndEmptyOnesHoldStill) {
    TDRoute full;
    for (int i = 1; i <= 10; ++i)
        full[i] = TPoint{1000 + 10 * i, 1000};
    // A real point, not the end marker, so it is the limit of ten that ends the route: patrol goes
    // from 10 back to 9, and loop from 10 to 1.
    full[11] = TPoint{4000, 4000}; // never a waypoint
    struct Case {
        const char* name;
        uint8_t kind;
        TDRoute route;
        int steps;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"patrol, full route", AI_PATROL, full, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8}},
        {"loop, full route", AI_LOOP, full, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}},
        {"patrol, one waypoint", AI_PATROL, RouteOf({{1100, 1000}}), 4, {1}},
        {"patrol, empty route", AI_PATROL, RouteOf({}), 4, {0}},
        {"loop, empty route", AI_LOOP, RouteOf({}), 4, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = MakeTank(c.kind);
        t->SetRoute(c.route);
        EXPECT_EQ(WaypointsByJumping(*t, c.steps), c.visited);
        // The helper puts the hull onto its target, so an unchanged position shows that an empty
        // route set no target elsewhere.
        if (c.route[1].X == -1) {
            EXPECT_EQ(t->GetX(), 1000);
            EXPECT_EQ(t->GetY(), 1000);
        }
    }

    // A tank whose route was never set (no direction) keeps its place too.
    auto t = MakeTank(AI_PATROL);
    // Writing the field directly skips SetRoute, which is what gives the tank its direction along
    // the route.
    t->Route = RouteOf({{1100, 1000}});
    for (int i = 0; i < 50; ++i)
        Frame(*t);
    EXPECT_EQ(t->GetX(), 1000);
    EXPECT_EQ(t->GetY(), 1000);
}

TEST_F(TankBehaviour, IdleTankSensesButNeitherTurnsNorFires) {
    auto t = MakeTank(AI_IDLE);
    // The turret is aligned and the target is in range, so it is the tank's kind that holds the
    // fire.
    t->Turret.Aligned = true;
    for (int frame = 0; frame < 300; ++frame)
        Frame(*t, 1100, 900);
    EXPECT_TRUE(t->InFireRange);
    EXPECT_EQ(t->AITargetX, 1100);
    EXPECT_EQ(t->GetX(), 1000);
    EXPECT_EQ(t->GetY(), 1000);
    EXPECT_EQ(t->GetHullAngle(), 0);
    EXPECT_EQ(t->GetTurretAngle(), 0);
    EXPECT_FALSE(t->ShellInFlight);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(TankBehaviour, GuardReturnsHomeAndNarrowsItsView) {
    auto t = MakeTank(AI_GUARD);
    EXPECT_EQ(t->HomeX, 1000);
    EXPECT_EQ(t->HomeY, 1000);
    // A hit made it look further; then it was drawn away.
    t->TakeHit(1000, 1000, WEAPON_BEAM);
    EXPECT_EQ(t->ViewRadius, 450);
    t->Hull.X = 1200;
    t->Hull.Y = 900;
    t->SetTurretAngle(90);
    // With no target in sight, one frame brings the view back from 450 to 300 and sends the hull
    // to HomeX, HomeY.
    Frame(*t);
    EXPECT_EQ(t->ViewRadius, 300);
    EXPECT_EQ(t->Hull.TargetX, 1000);
    EXPECT_EQ(t->Hull.TargetY, 1000);
    for (int frame = 0; frame < 3000 && !t->Hull.AtTarget(); ++frame)
        Frame(*t);
    EXPECT_NEAR(t->GetX(), 1000, 20);
    EXPECT_NEAR(t->GetY(), 1000, 20);
    EXPECT_EQ(t->GetTurretAngle(), t->GetHullAngle());
}

TEST_F(TankBehaviour, SeenTargetIsChasedThenFiredAt) {
    auto t = MakeTank(AI_PATROL);
    // The route leads the opposite way from the target, so a hull target of (px, py) must come
    // from the chase.
    t->SetRoute(RouteOf({{1000, 1400}}));
    platform.random.fallback = 50;     // strafe step a = 0: hold the place
    const int32_t px = 1000, py = 720; // 280 px ahead: seen, not in range
    Frame(*t, px, py);
    EXPECT_TRUE(t->TargetSeen);
    EXPECT_FALSE(t->InFireRange);
    EXPECT_EQ(t->Hull.TargetX, px);
    EXPECT_EQ(t->Hull.TargetY, py);

    int firedAt = 0;
    for (int frame = 1; frame < 2000 && firedAt == 0; ++frame) {
        Frame(*t, px, py);
        if (t->Fired) firedAt = frame;
    }
    ASSERT_NE(firedAt, 0);
    EXPECT_TRUE(t->InFireRange);
    // Firing waits until the target is within 200 px; the distance is compared in squares, at most
    // 40000.
    EXPECT_LE(SquareTable[t->GetX() - px] + SquareTable[t->GetY() - py], SquareTable[200]);
    EXPECT_EQ(t->Turret.TargetX, px);
    EXPECT_TRUE(t->ShellInFlight);
    EXPECT_FALSE(t->MainHitDone);
    // The shell lands round the target, off by at most a fifth of the range.
    const int32_t d = 200;
    EXPECT_NEAR(t->GetShellTargetX(), px, d / 5);
    EXPECT_NEAR(t->GetShellTargetY(), py, d / 5);
    const std::vector<int> sounds = Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), 0);
}

TEST_F(TankBehaviour, SensingAimsWithARandomErrorAndTracksTheMissile) {
    auto t = MakeTank(AI_IDLE);
    // 150 px: k = 30, errors 2 * Random(30) - 30.
    platform.random.Push(5);
    platform.random.Push(29);
    t->SenseTarget(1000, 850);
    EXPECT_EQ(t->AimErrorX, -20);
    EXPECT_EQ(t->AimErrorY, 28);
    // Distance 150 gives k = 150 / 5 = 30. Draw 5 gives 2 * 5 - 30 = -20 for x, then draw 29 gives
    // 58 - 30 = 28 for y. With the fixed offsets of 43 and 46 the shell is aimed at (937, 832).
    EXPECT_EQ(t->ShellTargetX, 1000 - 43 - 20);
    EXPECT_EQ(t->ShellTargetY, 850 - 46 + 28);

    // A flying shell keeps its landing point.
    t->ShellInFlight = true;
    t->SenseTarget(1100, 900);
    EXPECT_EQ(t->ShellTargetX, 1000 - 43 - 20);
    EXPECT_EQ(t->AITargetX, 1100);

    // A player-driven tank keeps the aim errors its own firing set.
    auto p = MakeTank(AI_IDLE);
    p->Hull.Manual = true;
    p->AimErrorX = 3;
    p->AimErrorY = -4;
    p->SenseTarget(1000, 850);
    EXPECT_EQ(p->ShellTargetX, 1000 - 43 + 3);
    EXPECT_EQ(p->ShellTargetY, 850 - 46 - 4);

    // A flying missile follows the target with a jitter of 25 px.
    t->GiveWeapon(3, 1);
    t->SelectWeapon(3);
    t->MissileInFlight = true;
    // The jitter is the draw minus 25, x first: 0 gives -25 and 49 gives 24, so the missile heads
    // for (1132, 978).
    platform.random.Push(0);
    platform.random.Push(49);
    t->SenseTarget(1200, 1000);
    EXPECT_TRUE(t->InWeaponRange);
    EXPECT_EQ(t->Weapons[3].HitX, 1200 - 43 - 25);
    EXPECT_EQ(t->Weapons[3].HitY, 1000 - 46 + 24);

    // Out of every radius, the flags fall and the target stays.
    t->SenseTarget(1000, 1400);
    EXPECT_FALSE(t->TargetSeen);
    EXPECT_FALSE(t->InFireRange);
    EXPECT_FALSE(t->InWeaponRange);
    EXPECT_EQ(t->AITargetX, 1200);

    // The radius is inclusive: 30 * 30 + 40 * 40 = 2500 is exactly 50 * 50, while 31 makes the sum
    // 2561. A point found within it is also stored as the target.
    EXPECT_TRUE(t->TargetWithin(1030, 1040, 50));
    EXPECT_EQ(t->AITargetY, 1040);
    EXPECT_FALSE(t->TargetWithin(1031, 1040, 50));
}

TEST_F(TankBehaviour, StrafePointIsOnACircleOfFiftyPixels) {
    struct Case {
        int32_t draw;
        TPoint point;
    };
    // a = draw - 50; b = Round(Sqrt(2500 - a*a) * Sign(-a)).
    for (Case c : {Case{50, {1000, 1000}}, Case{80, {1030, 960}}, Case{20, {970, 1040}},
                   Case{0, {950, 1000}}}) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        auto t = MakeTank(AI_GUARD);
        // AIStep runs without sensing here, so the flag and the target it works from are set by
        // hand.
        t->InFireRange = true;
        t->AITargetX = 1000;
        t->AITargetY = 900;
        // Draw 80 gives a = 30 and a root of 40, which Sign(-30) turns into b = -40, so the point
        // is (1030, 960). Draw 50 gives a = 0, whose sign is 0, so the tank keeps its place. Draw
        // 0 gives a = -50 and a root of 0.
        platform.random.Push(c.draw);
        t->AIStep(0, 0);
        EXPECT_EQ(t->Hull.TargetX, c.point.X);
        EXPECT_EQ(t->Hull.TargetY, c.point.Y);
        EXPECT_EQ(t->Turret.TargetX, 1000);
        EXPECT_EQ(t->Turret.TargetY, 900);
    }
}

TEST_F(TankBehaviour, HitsByRangeAndTable) {
    struct Case {
        const char* name;
        bool playerDriven;
        int8_t kind;
        int dx;
        int lost;
        std::vector<int> sounds;
        uint16_t view;
    };
    // The same shell at the centre costs 80 from table 0 but 50 from table 1, which a
    // player-driven tank uses. A hit that costs health widens the view from 300 to 450; a miss
    // leaves it alone and makes no sound.
    const Case cases[] = {
        {"centre", false, WEAPON_SHELL, 0, 80, {14}, 450},
        {"20 px", false, WEAPON_SHELL, 20, 40, {14}, 450},
        {"outer edge", false, WEAPON_SHELL, 25, 40, {14}, 450},
        {"beyond", false, WEAPON_SHELL, 26, 0, {}, 300},
        {"laser", false, WEAPON_BEAM, 0, 5, {}, 450},
        {"lightning", false, WEAPON_LIGHTNING, 0, 25, {}, 450},
        {"player, centre", true, WEAPON_SHELL, 0, 50, {14}, 450},
        {"player, far", true, WEAPON_HEAVY_SHELL, 15, 30, {14}, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = MakeTank(AI_IDLE);
        t->Health = 1000;
        t->Hull.Manual = c.playerDriven;
        t->TakeHit(1000 + c.dx, 1000, c.kind);
        EXPECT_EQ(t->Health, 1000 - c.lost);
        // The squared distance is recorded even for a miss: 26 * 26 = 676.
        EXPECT_EQ(t->LastHitDist2, c.dx * c.dx);
        EXPECT_EQ(t->DamageTable, c.playerDriven ? 1 : 0);
        EXPECT_EQ(t->ViewRadius, c.view);
        EXPECT_EQ(Sounds(), c.sounds);
    }
}

TEST_F(TankBehaviour, AKillingHitEndsTheTankAndKeepsItsView) {
    auto t = MakeTank(AI_IDLE);
    t->Health = 80;
    t->TakeHit(1000, 1000, WEAPON_SHELL);
    EXPECT_EQ(t->Health, 0);
    EXPECT_FALSE(t->Alive);
    EXPECT_EQ(t->ViewRadius, 300);
    // The dead take no more hits and do nothing.
    Sounds();
    // The killing hit's sound was drained just above, so a sound found now would come from this
    // second hit.
    t->TakeHit(1000, 1000, WEAPON_SHELL);
    EXPECT_EQ(t->Health, 0);
    EXPECT_TRUE(Sounds().empty());
    t->UpdateAI(1000, 1000, 0, 0);
    EXPECT_FALSE(t->InFireRange);

    auto u = MakeTank(AI_IDLE);
    // Health is not held at 0: 30 - 80 = -50.
    u->Health = 30;
    u->TakeHit(1000, 1000, WEAPON_SHELL);
    EXPECT_EQ(u->Health, -50);
    EXPECT_FALSE(u->Alive);
    EXPECT_EQ(u->ViewRadius, 450) << "only an exact 0 keeps the old radius";
}

TEST_F(TankBehaviour, ClearedTankNeitherActsNorWrecks) {
    auto t = MakeTank(AI_GUARD);
    // The fields set here get values other than those ClearAI leaves, so the checks show which
    // ones it resets and that WeaponRadius is kept.
    t->GiveWeapon(3, 5);
    t->SelectWeapon(3);
    t->ShellInFlight = true;
    t->MissileInFlight = true;
    t->DamageTable = 1;
    t->WeaponRadius = 77;
    t->ClearAI();
    EXPECT_FALSE(t->Alive);
    EXPECT_TRUE(t->Destroyed);
    EXPECT_EQ(t->Health, 0);
    EXPECT_EQ(t->ViewRadius, 0);
    EXPECT_EQ(t->FireRadius, 0);
    EXPECT_EQ(t->WeaponRadius, 77);
    EXPECT_EQ(t->CurrentWeapon, 1);
    EXPECT_FALSE(t->Weapons[3].Owned);
    EXPECT_EQ(t->Weapons[3].Ammo, 0);
    EXPECT_FALSE(t->ShellInFlight);
    EXPECT_FALSE(t->MissileInFlight);
    EXPECT_TRUE(t->MainHitDone);
    EXPECT_EQ(t->DamageTable, 0);
    EXPECT_EQ(t->BlastOuter, 0);
    EXPECT_EQ(t->Hull.Sprite.Width, 0u);
    // The target sits right on the tank's old place, yet these frames must bring no sound from it.
    for (int i = 0; i < 50; ++i)
        Frame(*t, 1000, 1000);
    EXPECT_TRUE(Sounds().empty());
}

} // namespace
