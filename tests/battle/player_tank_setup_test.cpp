// The local tank's start, arms and look for each level, and the remote
// tanks of the network game.
#include "battle/level_setup.h"
#include "tests/battle/setup_fixture.h"

using namespace setup_testing;

class PlayerTankSetup : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        InitTankTemplates(E().TankTemplates, 0, 0, 0);
    }
    TDPlayerTank& P() { return E().PlayerTanks[1]; }
};

TEST_F(PlayerTankSetup, EachLevelsStartAimWeaponsAndReload) {
    const struct {
        TPoint start;
        int32_t turret;
        TPoint aim;
        int radar; // -1 not written
        uint16_t ammo[6];
        int32_t reload;
    } want[10] = {
        {{1600, 1800}, -2, {1600, 1870}, -1, {0, 0, 0, 0, 0, 0}, 2000},
        {{1180, 1805}, -2, {1600, 1870}, 0, {0, 10, 0, 0, 0, 0}, 2000},
        {{1600, 1800}, -2, {1600, 1870}, 1, {0, 10, 50, 0, 0, 0}, 2000},
        {{310, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 0, 0, 0}, 1500},
        {{250, 1805}, -2, {100, 1870}, 1, {0, 10, 50, 50, 0, 0}, 1500},
        {{320, 1290}, -2, {100, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1500},
        {{310, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1000},
        {{1600, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1000},
        {{100, 1800}, 0, {1000, 1870}, 1, {0, 10, 50, 50, 20, 200}, 1000},
        {{1180, 1805}, 0, {1000, 1870}, 1, {0, 10, 50, 50, 20, 200}, 500},
    };
    for (uint8_t level = 1; level <= 10; ++level) {
        SCOPED_TRACE(int(level));
        const auto& w = want[level - 1];
        // What an earlier level left must not show through.
        P().RadarRange = 77;
        P().RadarFitted = true;
        P().GiveWeapon(4, 3);
        SetupPlayerTank(E(), level);
        EXPECT_EQ((TPoint{P().GetX(), P().GetY()}), w.start);
        EXPECT_EQ(P().GetType(), 0);
        EXPECT_EQ(P().GetHullAngle(), 0);
        EXPECT_EQ(P().Health, 200);
        EXPECT_EQ(P().TurretOffset, w.turret);
        EXPECT_EQ((TPoint{P().AimX, P().AimY}), w.aim);
        EXPECT_EQ(P().RadarRange, w.radar < 0 ? 77 : 150);
        EXPECT_EQ(P().RadarFitted, w.radar < 0 ? true : w.radar == 1);
        for (uint8_t slot = 1; slot <= 5; ++slot) {
            EXPECT_EQ(P().HasWeapon(slot), w.ammo[slot] != 0) << int(slot);
            EXPECT_EQ(P().GetWeaponAmmo(slot), w.ammo[slot]) << int(slot);
        }
        EXPECT_EQ(P().MainGunReload, w.reload);
        EXPECT_EQ(P().CurrentWeapon, 1);
        EXPECT_EQ(P().BlastOuter, 25);
        EXPECT_EQ(P().BlastInner, 10);
        EXPECT_EQ(P().Lives, 3);
        EXPECT_EQ(P().Shells, 50);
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
