// The local tank's start, arms and look for each level, and the remote
// tanks of the network game.
#include "battle/level_setup.h"
#include "tests/battle/logic_fixture.h"
#include "tests/battle/setup_fixture.h"

#include <algorithm>
#include <memory>

using namespace setup_testing;

namespace {

// What the set-up leaves of the local tank that a level decides.
struct Kit {
    TPoint start, aim;
    int32_t turret = 0, reload = 0, radarRange = 0;
    bool radarFitted = false;
    bool has[6] = {};
    uint16_t ammo[6] = {};
};

Kit KitOf(TDPlayerTank& P) {
    Kit k;
    k.start = {P.GetX(), P.GetY()};
    k.aim = {P.AimX, P.AimY};
    k.turret = P.TurretOffset;
    k.reload = P.MainGunReload;
    k.radarRange = P.RadarRange;
    k.radarFitted = P.RadarFitted;
    for (uint8_t slot = 1; slot <= 5; ++slot) {
        k.has[slot] = P.HasWeapon(slot);
        k.ammo[slot] = P.GetWeaponAmmo(slot);
    }
    return k;
}

// What every level's tank starts as, whatever the level.
void ExpectFreshTank(TDPlayerTank& P) {
    EXPECT_EQ(P.GetType(), 0);
    EXPECT_EQ(P.GetHullAngle(), 0);
    EXPECT_EQ(P.Health, 200);
    EXPECT_EQ(P.CurrentWeapon, 1);
    EXPECT_EQ(P.BlastOuter, 25);
    EXPECT_EQ(P.BlastInner, 10);
    EXPECT_EQ(P.Lives, 3);
    EXPECT_EQ(P.Shells, 50);
    for (uint8_t slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(P.HasWeapon(slot), P.GetWeaponAmmo(slot) != 0) << int(slot);
}

// Each sample level as its loader sets it up: the player sees the tank on
// the level's first screen and can drive it off at once, both ways.
class PlayerTankOnSampleLevels : public logic_test::LogicBattle,
                                 public testing::WithParamInterface<uint8_t> {};

TEST_P(PlayerTankOnSampleLevels, StartsOnTheFirstScreenFreeToDrive) {
    const uint8_t level = GetParam();
    LoadSampleLevel(level, true);
    TDPlayerTank& p = Player();
    ExpectFreshTank(p);
    const TPoint start{p.GetX(), p.GetY()};
    for (const TPoint c : CornersOf(p.Hull, E.ViewX, E.ViewY)) {
        EXPECT_GE(c.X - E.ViewX, 0) << c.X;
        EXPECT_LT(c.X - E.ViewX, 640) << c.X;
        EXPECT_GE(c.Y - E.ViewY, 0) << c.Y;
        EXPECT_LT(c.Y - E.ViewY, 480) << c.Y;
    }
    const TPoint aim{p.AimX, p.AimY};
    EXPECT_TRUE(aim.X >= 0 && aim.X <= 1914 && aim.Y >= 0 && aim.Y <= 1994)
        << "aims off the field at " << aim.X << "," << aim.Y;
    for (const int8_t input : {DRIVE_FORWARD, DRIVE_BACK}) {
        for (int f = 0; f < 40; ++f) {
            Frame();
            Drive(input);
            p.Health = 200; // the level fights back
        }
        // Heading up: forward is up the screen.
        const int32_t moved = input == DRIVE_FORWARD ? start.Y - p.GetY() : p.GetY() - start.Y;
        EXPECT_GE(moved, 30) << (input == DRIVE_FORWARD ? "forward" : "back");
        EXPECT_EQ(p.GetX(), start.X);
        p.SetX(start.X);
        p.SetY(start.Y);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayerTankOnSampleLevels,
                         testing::Range(uint8_t(1), uint8_t(11)));

} // namespace

class PlayerTankSetup : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        InitTankTemplates(E().TankTemplates, 0, 0, 0);
    }
    TDPlayerTank& P() { return E().PlayerTanks[1]; }
};

// The campaign in order on one tank: what a level gives replaces what the
// level before left, the arsenal only grows and the main gun only gets
// quicker; it starts with the main gun alone and ends with every weapon.
TEST_F(PlayerTankSetup, TheCampaignsArsenalGrowsAndNothingOfTheLastLevelShowsThrough) {
    Kit before;
    for (uint8_t level = 1; level <= 10; ++level) {
        SCOPED_TRACE(int(level));
        // What the level before may have left beyond its own kit.
        P().RadarRange = 77;
        P().RadarFitted = true;
        P().GiveWeapon(4, 3);
        P().Health = 5;
        SetupPlayerTank(E(), level);
        ExpectFreshTank(P());
        const Kit now = KitOf(P());

        // The same level set up on a tank that never played.
        auto fresh = std::make_unique<TDGameEngine>();
        fresh->TankTemplates = E().TankTemplates;
        SetupPlayerTank(*fresh, level);
        const Kit clean = KitOf(fresh->PlayerTanks[1]);
        EXPECT_EQ(now.start, clean.start);
        EXPECT_EQ(now.aim, clean.aim);
        EXPECT_EQ(now.turret, clean.turret);
        EXPECT_EQ(now.reload, clean.reload);
        for (uint8_t slot = 1; slot <= 5; ++slot) {
            EXPECT_EQ(now.has[slot], clean.has[slot]) << int(slot);
            EXPECT_EQ(now.ammo[slot], clean.ammo[slot]) << int(slot);
        }
        if (level == 1) {
            // The first level fits no radar and leaves the one there was.
            EXPECT_EQ(now.radarRange, 77);
            EXPECT_TRUE(now.radarFitted);
        } else {
            EXPECT_EQ(now.radarRange, 150);
            EXPECT_EQ(now.radarRange, clean.radarRange);
            EXPECT_EQ(now.radarFitted, clean.radarFitted);
            for (uint8_t slot = 1; slot <= 5; ++slot)
                EXPECT_GE(now.ammo[slot], before.ammo[slot]) << int(slot);
            EXPECT_LE(now.reload, before.reload);
        }
        if (level == 1) {
            EXPECT_EQ(std::count(std::begin(now.has), std::end(now.has), true), 0);
            EXPECT_EQ(now.reload, 2000); // the main gun's own
        }
        if (level == 10) {
            EXPECT_EQ(std::count(std::begin(now.has), std::end(now.has), true), 5);
            EXPECT_LT(now.reload, 2000);
        }
        before = now;
    }
}

TEST_F(PlayerTankSetup, ALevelOutsideTheCampaignLeavesTheTankButResetsTheHud) {
    SetupPlayerTank(E(), 4);
    E().Scene.HudArmour = 5;
    E().Scene.HudWeapon = 3;
    E().Scene.HudShells = 7;
    E().Scene.HudAmmo = 9;
    P().Health = 123;
    SetupPlayerTank(E(), 11);
    EXPECT_EQ(P().Health, 123);
    EXPECT_EQ(P().GetX(), 310);
    EXPECT_EQ(E().Scene.HudArmour, 200);
    EXPECT_EQ(E().Scene.HudWeapon, 1);
    EXPECT_EQ(E().Scene.HudShells, 50);
    EXPECT_EQ(E().Scene.HudAmmo, 10);
}

TEST_F(PlayerTankSetup, TheLookFollowsTheChosenModelOnlyInANetworkGame) {
    const struct {
        bool network;
        int32_t model;
        uint8_t type;
        int32_t hull, turret;
    } cases[] = {
        {false, 3, 0, 19, 20}, {true, 0, 0, 19, 20}, {true, 1, 1, 23, 26}, {true, 2, 2, 23, 24},
        {true, 3, 3, 36, 35},  {true, 4, 4, 36, 51},
        // The settings accept models the table has no look for.
        {true, 7, 0, 19, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        E().NetGameRunning = c.network;
        E().ModelSelector.SetFramesX(10);
        E().ModelSelector.SetFrameIndex(c.model);
        SetupPlayerTank(E(), 1);
        EXPECT_EQ(P().GetType(), c.type);
        EXPECT_EQ(E().PlayerHullSurface, c.hull);
        EXPECT_EQ(E().PlayerTurretSurface, c.turret);
    }
}

TEST_F(PlayerTankSetup, TheNetworkGameReadiesThreeRemoteTanksThatTakeNoPart) {
    E().NetGameRunning = true;
    SetupPlayerTank(E(), 6);
    const TPoint at[3] = {{1700, 1800}, {1700, 1900}, {1800, 1900}};
    for (int k = 2; k <= 4; ++k) {
        const TDPlayerTank& R = E().PlayerTanks[k];
        EXPECT_EQ((TPoint{R.GetX(), R.GetY()}), at[k - 2]) << k;
        EXPECT_EQ(R.GetType(), 0) << k;
        EXPECT_EQ(R.Health, 200) << k;
        EXPECT_EQ(R.TurretOffset, -2) << k;
        EXPECT_EQ((TPoint{R.AimX, R.AimY}), (TPoint{1600, 1870})) << k;
        EXPECT_FALSE(R.Solid) << k;
        EXPECT_TRUE(P().Solid);
    }
    E().NetGameRunning = false;
    E().PlayerTanks[2].Health = 5;
    SetupPlayerTank(E(), 6);
    EXPECT_EQ(E().PlayerTanks[2].Health, 5);
}
