/*
 * Follows a tank's shots from firing to impact, and the per-frame work around them. The main gun
 * goes through FireMainGun, the selected slot through FireWeapon; after that UpdateShots carries
 * shells and projectiles on, while UpdateWeapons looks after reload, beam charge and the missile's
 * launch. Update is the whole frame: it applies the order and turret mode, switches map probing,
 * moves shells and plays the wreck of a dead tank. Flight and beam charge are counted in calls,
 * reloads and animations in clock milliseconds, so each test chooses which of the two it moves.
 */
#include "objects/tank_weapons.h"

#include "display/tables.h"
#include "objects/tank.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::TakePlayedSounds;

class TankWeapons : public testing::Test {
protected:
    DeterministicPlatform platform;
    TDMapLayout noMap;

    void SetUp() override { platform.clock.Set(500000); }

    // A tank standing at (X, Y), its turret on its centre, aligned and with
    // the main gun loaded.
    std::unique_ptr<TDTank> MakeTank(uint8_t type, int32_t x = 1000, int32_t y = 1000,
                                     bool playerDriven = false) {
        auto t = std::make_unique<TDTank>();
        t->Init(x, y, 0, 0, 0, type, true);
        // Manual, not the type, marks a tank as player-driven; some tests set it on type 1 or 2.
        t->Hull.Manual = playerDriven;
        t->Turret.Aligned = true;
        // Init starts the main gun's 2000 ms reload, and this sits it out. Each MakeTank thus
        // moves the shared clock on.
        platform.clock.Advance(2000);
        return t;
    }

    // Reading also empties the list, so each case of a loop sees its own sounds alone.
    std::vector<int> Sounds() { return TakePlayedSounds(platform.app); }
};

// Calls of UpdateShots until the main shell's blast starts (0 when it never
// does within the limit).
int CallsUntilBlast(TDTank& t, int limit = 100) {
    // The clock stands still in this loop, so the result depends on the number of calls alone.
    for (int call = 1; call <= limit; ++call) {
        t.UpdateShots(0, 0);
        if (t.BlastRunning) return call;
    }
    return 0;
}

TEST_F(TankWeapons, MainShellFliesEighteenPixelsAFrame) {
    struct Case {
        int dx;
        int landingCall;
    };
    // The shell lands on the first call that finds ticks x 18 no less than the distance. For 180
    // px that is 10 ticks, found by call 11; 181 px needs one tick more and lands on call 12.
    // ShellTicks stops at the landing, one below the call number.
    for (Case c : {Case{0, 1}, Case{180, 11}, Case{181, 12}, Case{360, 21}}) {
        SCOPED_TRACE("shell " + std::to_string(c.dx) + " px away");
        auto t = MakeTank(1);
        t->ShellTargetX = 1000 + c.dx;
        t->ShellTargetY = 1000;
        t->FireMainGun(0, 0);
        ASSERT_TRUE(t->ShellInFlight);
        EXPECT_EQ(CallsUntilBlast(*t), c.landingCall);
        EXPECT_EQ(t->ShellTicks, c.landingCall - 1);
        EXPECT_EQ(Sounds(), std::vector<int>{1});
    }
}

TEST_F(TankWeapons, MainShellFlightIsMeasuredFromWhereTheTankStandsNow) {
    auto t = MakeTank(1);
    t->ShellTargetX = 1360; // 20 frames from the firing point
    t->ShellTargetY = 1000;
    t->FireMainGun(0, 0);
    for (int i = 0; i < 5; ++i)
        t->UpdateShots(0, 0);
    ASSERT_FALSE(t->BlastRunning);
    // The hull's position is the reference, not the firing point. Five ticks have passed and the
    // new distance needs ten, so five more calls fly and the sixth lands.
    t->Hull.X = 1180; // now 180 px away: 10 frames in all
    EXPECT_EQ(CallsUntilBlast(*t), 6);
}

TEST_F(TankWeapons, BlastRunsItsFramesAndEnds) {
    auto t = MakeTank(1);
    t->ShellTargetX = 1000;
    t->ShellTargetY = 1000;
    t->FireMainGun(0, 0);
    std::vector<int> frames;
    // The target is the tank's own place, so the first call already starts the blast.
    // ShellInFlight stays set until the blast ends, which makes it the flag for the whole shot; 40
    // only bounds the loop.
    for (int i = 0; i < 40 && t->ShellInFlight; ++i) {
        platform.clock.Advance(30);
        t->UpdateShots(100, 50);
        if (t->BlastRunning) frames.push_back(t->BlastSprite.GetFrameIndex());
    }
    EXPECT_FALSE(t->ShellInFlight);
    EXPECT_FALSE(t->BlastRunning);
    EXPECT_EQ(t->ShellTicks, 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), 21);
    EXPECT_EQ(frames.size(), 21u); // frames 1..21 after the start
    EXPECT_EQ(t->BlastScreenRect().Left, 900);
    EXPECT_EQ(t->BlastScreenRect().Top, 950);
    EXPECT_EQ(Sounds(), std::vector<int>{1});
}

// By the 18 px rule 400 px would take 23 ticks. Type 8 skips the flight, starts its blast at frame
// 20 and posts no sound.
TEST_F(TankWeapons, TypeEightShellLandsAtOnceShowingTheLastTwoFrames) {
    auto t = MakeTank(8);
    t->ShellTargetX = 1400;
    t->ShellTargetY = 1000;
    t->FireMainGun(0, 0);
    t->UpdateShots(0, 0);
    EXPECT_TRUE(t->BlastRunning);
    EXPECT_EQ(t->ShellTicks, 0);
    int calls = 1;
    while (t->ShellInFlight && calls < 10) {
        const int f = t->BlastSprite.GetFrameIndex();
        EXPECT_TRUE(f == 20 || f == 21) << "frame " << f;
        platform.clock.Advance(10);
        t->UpdateShots(0, 0);
        ++calls;
    }
    EXPECT_FALSE(t->ShellInFlight);
    EXPECT_LE(calls, 5);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(TankWeapons, MainGunWaitsForAlignmentAndReload) {
    auto t = MakeTank(1);
    t->Turret.Aligned = false;
    // Set beforehand to show that a refused shot clears the flag.
    t->Fired = true;
    t->FireMainGun(0, 0);
    EXPECT_FALSE(t->Fired);
    EXPECT_FALSE(t->ShellInFlight);

    t->Turret.Aligned = true;
    t->FireMainGun(0, 0);
    EXPECT_TRUE(t->Fired);
    // Firing does not drop MainGunReady; the flag shows the last check and turns false at the next
    // attempt during the reload.
    EXPECT_TRUE(t->MainGunReady);
    EXPECT_EQ(t->LastShotTime, platform.clock.Ticks());
    EXPECT_TRUE(t->TakeFired());
    EXPECT_FALSE(t->TakeFired());

    platform.clock.Advance(1);
    t->FireMainGun(0, 0);
    EXPECT_FALSE(t->Fired);
    EXPECT_FALSE(t->MainGunReady);
    // 1 + 1998 is one short of the 2000 ms reload. The refused attempt in between did not start
    // the count again.
    platform.clock.Advance(1998);
    EXPECT_FALSE(t->CheckMainGunReady());
    platform.clock.Advance(1);
    EXPECT_TRUE(t->CheckMainGunReady());
}

// BarrelPoint turns the offset (ox, oy) clockwise by the heading, adds it to the base point and
// takes off the camera. With offset (0, -61) at heading 90 the 61 px point right: 488 + 61 - 100 =
// 449 and 480 - 50 = 430.
TEST_F(TankWeapons, BarrelPointsTurnWithTheTurret) {
    struct Case {
        const char* use;
        int bx, by, ox, oy;
        uint16_t heading;
        TPoint expected;
    };
    // Turret at (500, 500), camera at (100, 50).
    const Case cases[] = {
        {"muzzle, heading 90", 488, 480, 0, -61, 90, {449, 430}},
        {"muzzle, heading 0", 488, 480, 0, -61, 0, {388, 369}},
        {"muzzle, heading 180", 488, 480, 0, -61, 180, {388, 491}},
        {"short muzzle, heading 90", 488, 480, 0, -39, 90, {427, 430}},
        {"projectile start, heading 0", 488, 480, -10, -10, 0, {378, 420}},
        {"flash, heading 90", 488, 480, 0, -21, 90, {409, 430}},
        {"laser start, heading 0", 500, 500, 8, -10, 0, {408, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        EXPECT_EQ(BarrelPoint(c.bx, c.by, c.ox, c.oy, c.heading, 100, 50), c.expected);
    }

    auto t = MakeTank(1, 500, 500);
    t->SetTurretAngle(90);
    t->FireMainGun(100, 50);
    EXPECT_EQ(t->MuzzleSprite.X, 449);
    EXPECT_EQ(t->MuzzleSprite.Y, 430);
    EXPECT_EQ(t->MuzzleSprite.FrameIndex, 18);
}

// Under order 2 an Update turns the hull but neither drives, turns the turret nor counts a tick
// for a shell already fired; one Update under order 0 counts one.
TEST_F(TankWeapons, OrderTwoTurnsTheHullAloneAndHoldsTheShells) {
    auto t = MakeTank(1);
    t->ShellTargetX = 1360;
    t->ShellTargetY = 1000;
    t->FireMainGun(0, 0);
    t->SetOrder(1300, 1000, 2, 0); // to the right: the hull turns clockwise
    for (int i = 0; i < 10; ++i) {
        platform.clock.Advance(20);
        t->Update(0, 0, noMap);
    }
    EXPECT_GT(t->GetHullAngle(), 0);
    EXPECT_EQ(t->GetX(), 1000);
    EXPECT_EQ(t->GetY(), 1000);
    EXPECT_EQ(t->GetTurretAngle(), 0);
    EXPECT_EQ(t->ShellTicks, 0);

    // The same frames under order 0 carry the shell on.
    t->SetOrder(1000, 1000, 0, 0);
    t->Update(0, 0, noMap);
    EXPECT_EQ(t->ShellTicks, 1);
}

TEST_F(TankWeapons, OrdersGiveTargetsToTheirParts) {
    auto t = MakeTank(1);
    // The third argument is the order and the fourth the turret mode. Order 1 with mode 1 aims the
    // turret alone, order 2 with mode 0 the hull alone, and the other part keeps its old target.
    t->SetOrder(1200, 900, 1, 1);
    EXPECT_EQ(t->Turret.TargetX, 1200);
    EXPECT_EQ(t->Hull.TargetX, 1000);
    t->SetOrder(1300, 900, 2, 0);
    EXPECT_EQ(t->Hull.TargetX, 1300);
    EXPECT_EQ(t->Turret.TargetX, 1200);
    // The player's turret follows the mouse, never an order.
    auto p = MakeTank(0);
    // Manual is false here, so it is type 0 that keeps the turret out of the order.
    p->SetOrder(1200, 900, 0, 1);
    EXPECT_EQ(p->Hull.TargetX, 1200);
    EXPECT_EQ(p->Turret.TargetX, 1000);
    // A dead tank only records the order.
    t->Alive = false;
    t->SetOrder(50, 50, 4, 2);
    EXPECT_EQ(t->Order, 4);
    EXPECT_EQ(t->TurretMode, 2);
    EXPECT_EQ(t->Turret.TargetX, 1200);
}

TEST_F(TankWeapons, TurretModeTwoFollowsTheHull) {
    auto t = MakeTank(1);
    t->SetTurretAngle(90);
    t->SetOrder(1000, 1000, 0, 2);
    for (int i = 0; i < 40; ++i) {
        platform.clock.Advance(20);
        t->Update(0, 0, noMap);
    }
    EXPECT_EQ(t->GetTurretAngle(), t->GetHullAngle());
    // The turret sits on its seat on the hull.
    auto s = MakeTank(3);
    s->SetOrder(1000, 1000, 0, 0);
    s->Update(0, 0, noMap);
    EXPECT_EQ(s->Turret.X, 1000);
    // Type 3 seats its turret 4 px above the hull centre.
    EXPECT_EQ(s->Turret.Y, 996);
}

// Probing goes on once both coordinates lie within 100 to 1900 and off once either leaves -9 to
// 2009. In the band between, the tank keeps the state it had, so driving along the edge does not
// flip it back and forth.
TEST_F(TankWeapons, MapProbingSwitchesWithHysteresis) {
    struct Case {
        int32_t x, y;
        bool before, after;
    };
    const Case cases[] = {
        {-50, 500, false, false}, {99, 500, false, false},   {100, 99, false, false},
        {100, 100, false, true},  {1900, 1900, false, true}, {1901, 500, false, false},
        {-9, 500, true, true},    {-10, 500, true, false},   {500, 2009, true, true},
        {500, 2010, true, false}, {2010, 500, true, false},  {500, -10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        auto t = MakeTank(1, c.x, c.y);
        t->SetMapCheck(c.before);
        t->Update(0, 0, noMap);
        EXPECT_EQ(t->Hull.MapCheck, c.after);
    }
}

// Each call moves the clock by one wreck frame, 40 ms, so call n leaves frame n showing. A cue is
// read before the step: frame 12 is found by call 13, frame 35 by call 36. The loop runs on to 40
// to show that nothing plays twice.
TEST_F(TankWeapons, WreckPlaysOnceThenTheTankIsDestroyed) {
    auto t = MakeTank(1);
    t->Solid = true;
    t->Alive = false;
    int solidCleared = 0, destroyedAt = 0;
    for (int call = 1; call <= 40; ++call) {
        platform.clock.Advance(40);
        t->Update(100, 50, noMap);
        if (!t->Solid && solidCleared == 0) solidCleared = call;
        if (t->Destroyed && destroyedAt == 0) destroyedAt = call;
        if (call == 1) {
            EXPECT_EQ(t->WreckSprite.X, 860);
            EXPECT_EQ(t->WreckSprite.Y, 900);
        }
    }
    EXPECT_EQ(solidCleared, 13); // the call that finds frame 12
    EXPECT_EQ(destroyedAt, 36);  // the call that finds frame 35
    EXPECT_EQ(t->WreckSprite.GetFrameIndex(), 0);
    EXPECT_EQ(Sounds(), std::vector<int>{7});
}

// The player's beam lives on charge, not rounds, so a gift of 0 is enough and Ammo just mirrors
// Counter. It drains one point a frame from 50 to 0, goes off at frame 51, rests until 151, gains
// a point a frame up to 50 at 201, and is ready again at 202.
TEST_F(TankWeapons, PlayerLaserDrainsCoolsDownAndRecharges) {
    auto t = MakeTank(1, 1000, 1000, true);
    t->GiveWeapon(2, 0);
    t->SelectWeapon(2);
    t->FireWeapon(0, 0);
    ASSERT_TRUE(t->Weapons[2].ProjectileActive);
    std::vector<int> counter, ready, active;
    for (int frame = 1; frame <= 203; ++frame) {
        platform.clock.Advance(16);
        t->UpdateWeapons(0, 0);
        counter.push_back(t->Weapons[2].Counter);
        ready.push_back(t->Weapons[2].Ready);
        active.push_back(t->Weapons[2].ProjectileActive);
        EXPECT_EQ(t->Weapons[2].Ammo, t->Weapons[2].Counter);
    }
    auto at = [](const std::vector<int>& v, int frame) { return v[size_t(frame - 1)]; };
    EXPECT_EQ(at(counter, 1), 49);
    EXPECT_EQ(at(counter, 50), 0);
    EXPECT_TRUE(at(active, 50));
    EXPECT_FALSE(at(active, 51));
    // A hundred frames of cool-down, then one point a frame.
    EXPECT_EQ(at(counter, 151), 0);
    EXPECT_FALSE(at(ready, 151));
    EXPECT_EQ(at(counter, 152), 1);
    EXPECT_EQ(at(counter, 201), 50);
    EXPECT_FALSE(at(ready, 201));
    EXPECT_TRUE(at(ready, 202));
    EXPECT_EQ(at(counter, 203), 50);
    // The beam starts at the turret's side.
    EXPECT_EQ(t->GetProjectilePos(), (TPoint{1008, 990}));
}

// FireWeapon is not called: for a computer tank the upkeep itself switches the beam on and holds
// the counter at 19.
TEST_F(TankWeapons, ComputerBeamsAreAlwaysChargedAndOn) {
    auto t = MakeTank(5);
    t->GiveWeapon(4, 0);
    t->SelectWeapon(4);
    for (int frame = 0; frame < 30; ++frame) {
        platform.clock.Advance(16);
        t->UpdateWeapons(0, 0);
        EXPECT_TRUE(t->Weapons[4].ProjectileActive);
        EXPECT_EQ(t->GetWeaponCounter(), 19);
    }
}

TEST_F(TankWeapons, ComputerReloadStartsOverAtEachUpkeep) {
    // Kept as it plays: the upkeep restarts a computer tank's reload whenever
    // it finds it passed, so a weapon not fired at that moment waits again.
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "player-driven" : "computer");
        auto t = MakeTank(2, 1000, 1000, player);
        t->GiveWeapon(3, 5);
        t->SelectWeapon(3);
        t->FireWeapon(0, 0);
        ASSERT_TRUE(t->WeaponFiring());
        platform.clock.Advance(2000);
        t->UpdateWeapons(0, 0);
        EXPECT_TRUE(t->WeaponFiring());
        // WeaponFiring was still true from the first shot; this call gives a new answer. The
        // player's weapon fires, while the computer's had its 2000 ms restarted by the upkeep just
        // before, so a computer tank has to fire ahead of that upkeep.
        t->FireWeapon(0, 0);
        EXPECT_EQ(t->WeaponFiring(), player);
    }
}

// Frames of UpdateWeapons and UpdateShots (as the player's tank runs them)
// until weapon 1's impact starts.
int CallsUntilImpact(TDTank& t, int limit = 200) {
    for (int call = 1; call <= limit; ++call) {
        t.UpdateShots(0, 0);
        t.UpdateWeapons(0, 0);
        if (t.Weapons[1].HitActive) return call;
    }
    return 0;
}

// The impact starts once ticks squared reach distance squared over the divisor, which makes
// divisor 100 a speed of 10 px a call. 100 px gives 10000 / 100 = 100, so 10 ticks, found by call
// 11.
TEST_F(TankWeapons, WeaponOneFlightIsTimedFromTheShot) {
    struct Case {
        int dx;
        int divisor;
        int landingCall;
    };
    // 180 px: 32400 / 100 = 324 = 18 squared; a missing divisor lands at once.
    for (Case c : {Case{180, 100, 19}, Case{100, 100, 11}, Case{0, 100, 1}, Case{180, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.dx) + " px, divisor " + std::to_string(c.divisor));
        auto t = MakeTank(0, 700, 700, true);
        t->GiveWeapon(1, 3);
        t->SetAim(1600, 1870); // the player's set-up aim point
        t->Weapons[1].SpeedDivisor = c.divisor;
        // The tank has driven away from its set-up point before it fires.
        t->Hull.X = t->Turret.X = 1000;
        t->Hull.Y = t->Turret.Y = 1000;
        t->Weapons[1].HitX = 1000 + c.dx;
        t->Weapons[1].HitY = 1000;
        t->FireWeapon(0, 0);
        ASSERT_TRUE(t->Weapons[1].ProjectileActive);
        // Firing takes the start point from where the tank stands now, replacing the 1600 given to
        // SetAim.
        EXPECT_EQ(t->Weapons[1].AimX, 1000);
        EXPECT_EQ(CallsUntilImpact(*t), c.landingCall);
        EXPECT_EQ(Sounds(), std::vector<int>{1});
    }
}

// A shot in a slot that is not selected is frozen, not ended: it stays at tick 4 through ten calls
// and goes on to 5 once its slot is chosen again.
TEST_F(TankWeapons, OnlyTheSelectedSlotsShotMovesOn) {
    auto t = MakeTank(0, 1000, 1000, true);
    t->GiveWeapon(1, 3);
    t->GiveWeapon(3, 3);
    t->Weapons[1].HitX = 1180;
    t->Weapons[1].HitY = 1000;
    t->FireWeapon(0, 0);
    for (int i = 0; i < 4; ++i)
        t->UpdateShots(0, 0);
    EXPECT_EQ(t->Weapons[1].Ticks, 4);
    t->SelectWeapon(3);
    for (int i = 0; i < 10; ++i)
        t->UpdateShots(0, 0);
    EXPECT_EQ(t->Weapons[1].Ticks, 4);
    t->SelectWeapon(1);
    t->UpdateShots(0, 0);
    EXPECT_EQ(t->Weapons[1].Ticks, 5);
}

// HitX and HitY lie 37 px left of and above the point the missile makes for. They are read during
// flight, so moving them bends its course.
TEST_F(TankWeapons, MissileLaunchesHomesAndLands) {
    auto t = MakeTank(2, 1000, 1000);
    t->GiveWeapon(3, 1);
    t->SelectWeapon(3);
    t->Weapons[3].HitX = 1000 - 37;
    t->Weapons[3].HitY = 700 - 37; // the missile heads for (1000, 700)
    t->FireWeapon(0, 0);
    ASSERT_TRUE(t->MissileLaunching);

    int leftAt = 0, landedAt = 0;
    for (int frame = 1; frame <= 200 && t->Weapons[3].ProjectileActive; ++frame) {
        platform.clock.Advance(20);
        t->UpdateWeapons(0, 0);
        // Sampled between the two updates, so the switch from launch to flight is seen in the call
        // that makes it.
        const bool wasFlying = t->MissileInFlight;
        t->UpdateShots(0, 0);
        if (!wasFlying && t->MissileInFlight && leftAt == 0) {
            leftAt = frame;
            EXPECT_EQ(t->LaunchSprite.GetFrameIndex(), 11);
            // It leaves from the launch smoke, in world pixels.
            EXPECT_NEAR(t->Missile.Y, t->LaunchSprite.Y, 12);
            EXPECT_NEAR(t->Missile.X, t->LaunchSprite.X, 12);
        }
        if (frame == leftAt + 5 && leftAt != 0) {
            // The target moves off to the right; the missile follows it.
            t->Weapons[3].HitX += 150;
        }
        if (t->Weapons[3].HitActive && landedAt == 0) {
            landedAt = frame;
            EXPECT_FALSE(t->MissileInFlight);
            // The target now lies at (1150, 700) and 1600 is 40 squared, so the landing is within
            // 40 px of it. The table takes the place of a multiplication.
            EXPECT_LE(SquareTable[t->Missile.X - 1150] + SquareTable[t->Missile.Y - 700], 1600);
        }
    }
    EXPECT_EQ(leftAt, 11);
    EXPECT_GT(landedAt, 21) << "lands only after the launch has played";
    EXPECT_FALSE(t->Weapons[3].ProjectileActive);
    EXPECT_FALSE(t->Weapons[3].HitActive);
    EXPECT_EQ(Sounds(), std::vector<int>{1});
}

} // namespace
