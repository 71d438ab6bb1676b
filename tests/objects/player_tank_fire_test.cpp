/*
 * Checks what a shot does and how the per-frame upkeep carries on from there. Fire is given a
 * chosen gun, an aim point and scripted random rolls, so that landing points, ammunition left and
 * sound commands come out as exact numbers. Update then ramps weapon 5's reload, silences an empty
 * lightning, runs a dead tank's wreck and lands a shell in flight. The tests move the clock by
 * hand, and that decides whether a gun counts as loaded.
 */
#include "objects/player_tank.h"

#include "tests/objects/player_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// A world point 200 right of the tank and 100 above it; the view corner goes to Fire separately.
constexpr int32_t kAimX = 1200;
constexpr int32_t kAimY = 900;

class PlayerTankFire : public PlayerTankTest {
protected:
    // The local tank with its gun loaded and its turret on target.
    std::unique_ptr<TDPlayerTank> ArmedPlayer() {
        auto p = MakePlayer();
        p->Turret.Aligned = true;
        // Long enough for the main gun to reload: 1999 ticks after a shot is still too soon, as
        // the guard test below shows.
        platform.clock.Advance(2000);
        return p;
    }
    std::unique_ptr<TDPlayerTank> WithWeapon(int w, int ammo) {
        auto p = ArmedPlayer();
        p->GiveWeapon(w, ammo);
        p->SelectWeapon(w);
        return p;
    }
};

TEST_F(PlayerTankFire, MainShellLandsOnTheCircleOfTenRoundTheAimPoint) {
    struct Case {
        int32_t roll; // Random(10)
        int32_t errX, errY;
    };
    // The roll less five is the X error, and the Y error is the rounded height of a circle of
    // radius ten at that X: 4 gives sqrt(100 - 16), about 9. Y is positive left of the aim point
    // and negative right of it, and roll 5 gives no error on either axis.
    for (Case c :
         {Case{0, -5, 9}, Case{4, -1, 10}, Case{5, 0, 0}, Case{8, 3, -10}, Case{9, 4, -9}}) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        auto p = ArmedPlayer();
        platform.random.Push(c.roll);
        p->Fire(kAimX, kAimY, camX, camY, FIRE_MAIN_GUN);
        EXPECT_EQ(p->AimErrorX, c.errX);
        EXPECT_EQ(p->AimErrorY, c.errY);
        // The target is a corner, 43 left of and 46 above the point hit: roll 9 gives 1200 - 43 +
        // 4 = 1161 and 900 - 46 - 9 = 845.
        EXPECT_EQ(p->ShellTargetX, kAimX - 43 + c.errX);
        EXPECT_EQ(p->ShellTargetY, kAimY - 46 + c.errY);
        EXPECT_TRUE(p->ShellInFlight);
        EXPECT_FALSE(p->MainHitDone);
        EXPECT_EQ(p->Shells, 49);
        EXPECT_TRUE(p->NetMainFired);
        EXPECT_TRUE(p->TakeFired());
    }
}

TEST_F(PlayerTankFire, MainGunGuardsSpendNoShell) {
    struct Case {
        const char* name;
        uint16_t shells;
        bool inFlight;
        bool loaded;
        uint16_t shellsAfter;
    };
    const Case cases[] = {
        {"no shells", 0, false, true, 0},
        {"shell still flying", 20, true, true, 20},
        {"reloading", 20, false, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ArmedPlayer();
        p->Shells = c.shells;
        p->ShellInFlight = c.inFlight;
        // One tick short of the 2000 the gun needs.
        if (!c.loaded) p->LastShotTime = platform.clock.Ticks() - 1999;
        // The counter runs on across the cases, so each one is judged by its difference.
        const size_t rolls = platform.random.Calls();
        p->Fire(kAimX, kAimY, camX, camY, FIRE_MAIN_GUN);
        EXPECT_EQ(p->Shells, c.shellsAfter);
        EXPECT_FALSE(p->NetMainFired);
        EXPECT_FALSE(p->Fired);
        // Held back before aiming, only the reload lets the aim be rolled.
        EXPECT_EQ(platform.random.Calls() - rolls, c.loaded ? 0u : 1u);
    }
}

TEST_F(PlayerTankFire, WeaponsAimByKindAndSpendTheirRounds) {
    struct Case {
        int weapon;
        std::vector<int32_t> rolls;
        int32_t hitX, hitY; // the impact sprite's corner
        uint16_t ammoAfter;
    };
    // Weapon 1 takes one roll and errs like the main shell. Weapons 3 and 5 take two, one per
    // axis, each less two: rolls 4 and 0 give +2 and -2, so weapon 3 lands at 1200 - 35 + 2 = 1167
    // and 900 - 35 - 2 = 863.
    const Case cases[] = {
        {1, {9}, kAimX - 43 + 4, kAimY - 46 - 9, 4},
        {3, {4, 0}, kAimX - 35 + 2, kAimY - 35 - 2, 4},
        {5, {1, 3}, kAimX - 35 - 1, kAimY - 35 + 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon));
        auto p = WithWeapon(c.weapon, 5);
        for (int32_t r : c.rolls)
            platform.random.Push(r);
        // Set beforehand so that the shot has to clear it.
        p->Weapons[c.weapon].HitDone = true;
        p->Fire(kAimX, kAimY, camX, camY, FIRE_CURRENT_WEAPON);
        EXPECT_TRUE(p->WeaponFiring());
        EXPECT_TRUE(p->WeaponProjectileActive());
        EXPECT_FALSE(p->WeaponHitDone());
        EXPECT_EQ(p->Weapons[c.weapon].HitX, c.hitX);
        EXPECT_EQ(p->Weapons[c.weapon].HitY, c.hitY);
        EXPECT_EQ(p->GetWeaponAmmo(uint8_t(c.weapon)), c.ammoAfter);
        EXPECT_EQ(p->NetWeapon5Fired, c.weapon == 5);
        EXPECT_FALSE(p->NetMainFired);
    }
}

TEST_F(PlayerTankFire, TheLaserFiresOnItsChargeAndKeepsItsAim) {
    auto p = WithWeapon(2, 50);
    // An arbitrary mark: the laser rolls no aim error and must not write a new hit point.
    p->Weapons[2].HitX = 77;
    p->Fire(kAimX, kAimY, camX, camY, FIRE_CURRENT_WEAPON);
    EXPECT_TRUE(p->WeaponFiring());
    EXPECT_TRUE(p->WeaponProjectileActive());
    EXPECT_EQ(p->GetWeaponAmmo(2), 50);
    EXPECT_EQ(p->Weapons[2].HitX, 77);
    EXPECT_EQ(platform.random.Calls(), 0u);
}

TEST_F(PlayerTankFire, AWeaponThatCannotFireDoesNothing) {
    struct Case {
        const char* name;
        int weapon;
        int ammo;
        bool projectileActive;
        std::vector<PostedCommand> posted;
    };
    // Lightning posts the stop of sound 26 in both of its cases, even with charge left and its
    // projectile already active; weapons 1 and 3 stay silent.
    const Case cases[] = {
        {"lightning without charge stops its sound", 4, 0, false, {Stop(26)}},
        {"lightning already on", 4, 20, true, {Stop(26)}},
        {"weapon 1 without rounds", 1, 0, false, {}},
        {"weapon 3 in flight", 3, 5, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = WithWeapon(c.weapon, c.ammo);
        Posted();
        p->Weapons[c.weapon].ProjectileActive = c.projectileActive;
        p->Weapons[c.weapon].Ready = false;
        p->Fire(kAimX, kAimY, camX, camY, FIRE_CURRENT_WEAPON);
        EXPECT_EQ(p->GetWeaponAmmo(uint8_t(c.weapon)), c.ammo);
        EXPECT_FALSE(p->WeaponFiring());
        EXPECT_EQ(Posted(), c.posted);
    }
}

TEST_F(PlayerTankFire, AReloadingWeaponSpendsNoRound) {
    auto p = WithWeapon(5, 5);
    // No time has passed since the last shot. There are rounds in hand, so the reload alone holds
    // the weapon back.
    p->Weapons[5].LastFire = platform.clock.Ticks();
    p->Fire(kAimX, kAimY, camX, camY, FIRE_CURRENT_WEAPON);
    EXPECT_FALSE(p->WeaponFiring());
    EXPECT_EQ(p->GetWeaponAmmo(5), 5);
    EXPECT_FALSE(p->NetWeapon5Fired);
}

TEST_F(PlayerTankFire, OtherWhichValuesFireNothing) {
    // Both the main gun and weapon 1 have rounds and are past their reload, so only the value of
    // which can hold the shot back.
    auto p = WithWeapon(1, 5);
    for (uint8_t which : {uint8_t(2), uint8_t(255)}) {
        p->Fire(kAimX, kAimY, camX, camY, which);
        EXPECT_FALSE(p->ShellInFlight);
        EXPECT_FALSE(p->WeaponProjectileActive());
        EXPECT_EQ(p->Shells, 50);
        EXPECT_EQ(p->GetWeaponAmmo(1), 5);
    }
}

class PlayerTankUpdate : public PlayerTankTest {};

TEST_F(PlayerTankUpdate, HoldingWeaponFiveRampsItsReloadBetweenItsBounds) {
    struct Case {
        const char* name;
        int32_t start;
        bool held;
        int calls;
        int32_t after;
    };
    // Each call moves the reload by 5, so 140 calls cover the 700 between 800 and 100. From 803
    // the 140th call reaches 103 and the next stops at 100. A value of 97 is lifted to the floor
    // when held, while 900 is left alone when released rather than pulled down to 800.
    const Case cases[] = {
        {"held 140 frames from the set-up's 800", 800, true, 140, 100},
        {"held on at the floor", 100, true, 10, 100},
        {"released 140 frames from the floor", 100, false, 140, 800},
        {"released on at the top", 800, false, 10, 800},
        {"half-way down", 800, true, 70, 450},
        // Off the 5 ms grid the ramp still stops at its bounds.
        {"held from off the grid", 803, true, 200, 100},
        {"released from off the grid", 97, false, 200, 800},
        {"held below the floor", 97, true, 1, 100},
        {"released above the top", 900, false, 5, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakePlayer();
        p->Weapons[5].Reload = c.start;
        p->Weapon5Held = c.held;
        // The clock stands still here: the ramp counts calls, not time.
        for (int i = 0; i < c.calls; ++i)
            p->Update(camX, camY);
        EXPECT_EQ(p->Weapons[5].Reload, c.after);
    }
}

TEST_F(PlayerTankUpdate, AnEmptyLightningStopsItsSound) {
    for (int ammo : {0, 20}) {
        SCOPED_TRACE("charge " + std::to_string(ammo));
        auto p = MakePlayer();
        p->GiveWeapon(4, ammo);
        p->SelectWeapon(4);
        p->Weapons[4].Counter = ammo;
        p->Weapons[4].ProjectileActive = ammo != 0;
        p->Weapons[4].Cooldown = 0; // just spent: no refill step yet
        Posted();
        p->Update(camX, camY);
        const std::vector<PostedCommand> posted = Posted();
        // Counts one command instead of comparing the whole queue, so other sounds posted by the
        // upkeep do not matter.
        EXPECT_EQ(std::count(posted.begin(), posted.end(), Stop(26)), ammo == 0 ? 1 : 0);
    }
}

TEST_F(PlayerTankUpdate, ADeadTankRunsItsWreckToTheEnd) {
    auto p = MakePlayer();
    p->Alive = false;
    p->Update(camX, camY);
    EXPECT_TRUE(p->WreckSoundPosted);
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Play(7)}));
    // The bound of 100 passes makes a wreck that never ends fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && !p->Destroyed; ++i) {
        platform.clock.Advance(40);
        p->Update(camX, camY);
    }
    EXPECT_TRUE(p->Destroyed);
    const int frame = p->WreckSprite.GetFrameIndex();
    platform.clock.Advance(40);
    p->Update(camX, camY);
    EXPECT_EQ(p->WreckSprite.GetFrameIndex(), frame); // no wreck after the end
}

TEST_F(PlayerTankUpdate, AFlyingShellLandsThroughTheUpkeep) {
    auto p = MakePlayer();
    p->Turret.Aligned = true;
    platform.clock.Advance(2000);
    platform.random.Push(5); // no aim error
    // Adding 43 and 46 cancels the corner offset, so the shell's target is the tank's own
    // position.
    p->Fire(p->GetX() + 43, p->GetY() + 46, camX, camY, FIRE_MAIN_GUN);
    ASSERT_TRUE(p->ShellInFlight);
    p->Update(camX, camY);
    EXPECT_TRUE(p->BlastRunning); // fired at its own feet: lands at once
}

} // namespace
