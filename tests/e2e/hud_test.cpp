// The HUD: the armour bar, the counters and lives, and the radar's marks,
// on the HUD sprites as the engine's start-up lays them out.
#include "battle/battle.h"
#include "battle/hud.h"
#include "display/geometry.h"
#include "tests/e2e/engine_battle.h"

namespace {

using BattleTest = battle_testing::EngineBattle;

constexpr int32_t kHud = 8, kHudFont = 9;

class Hud : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16);
    }

    // The last x of row y left of the radar panel showing picture n; -1
    // for none.
    int32_t LastColumnOf(int32_t n, int32_t y) {
        int32_t last = -1;
        for (int32_t x = 1; x < 570; ++x)
            if (PictureAt(x, y) == n) last = x;
        return last;
    }
    int32_t Cell(int32_t k) { return E.HudSprites[k].FrameX; }
    void Draw() {
        ClearBack();
        DrawHud(E);
    }
};

TEST_F(Hud, ArmourBarHasASegmentPerTenPoints) {
    // Below the main panel only the segments reach; each lies 9 pixels right
    // of the one before and is 65 wide.
    const struct {
        int32_t Health, Segments;
    } cases[] = {{200, 20}, {199, 19}, {10, 1}, {9, 0}, {0, 0}, {-20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Health);
        E.PlayerTanks[1].Health = c.Health;
        Draw();
        EXPECT_EQ(E.Scene.HudArmour, c.Health);
        EXPECT_EQ(LastColumnOf(kHud, 74), c.Segments == 0 ? -1 : 226 + 9 * c.Segments + 64);
        // The counters and the lives are drawn whatever the armour.
        EXPECT_EQ(PictureAt(60, 450), kHudFont);
        EXPECT_EQ(PictureAt(560, 450), kHudFont);
    }
}

TEST_F(Hud, ShellCounterShowsTwoPlacesBelowAHundred) {
    // "1".."9" are cells 0..8 and "0" is cell 9. Place 3 ([26]) alone covers
    // x 130 of the counter's row.
    const struct {
        uint16_t Shells;
        int32_t First, Second, Third; // cells; Third -1 when not drawn
    } cases[] = {{0, 9, 9, -1}, {7, 9, 6, -1}, {99, 8, 8, -1}, {100, 0, 9, 9}, {999, 8, 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shells);
        E.PlayerTanks[1].Shells = c.Shells;
        Draw();
        EXPECT_EQ(Cell(22), 11);
        EXPECT_EQ(Cell(24), c.First);
        EXPECT_EQ(Cell(25), c.Second);
        if (c.Third >= 0) {
            EXPECT_EQ(Cell(26), c.Third);
        }
        EXPECT_EQ(PictureAt(130, 450) == kHudFont, c.Third >= 0);
    }
}

TEST_F(Hud, WeaponCounterShowsTheSelectedSlotsAmmunition) {
    TDPlayerTank& T = E.PlayerTanks[1];
    // Icon cells by slot; 16 is the lives' picture.
    const int32_t icons[] = {0, 12, 13, 14, 15, 17};
    for (int8_t w = 1; w <= 5; ++w) {
        SCOPED_TRACE(int(w));
        T.Weapons[w].Owned = true;
        T.Weapons[w].Ammo = 42;
        T.CurrentWeapon = w;
        Draw();
        EXPECT_EQ(Cell(27), icons[w]);
        EXPECT_EQ(Cell(29), 3);
        EXPECT_EQ(Cell(30), 1);
        EXPECT_EQ(PictureAt(180, 450), kHudFont);
        EXPECT_EQ(E.Scene.HudWeapon, w);
        EXPECT_EQ(E.Scene.HudAmmo, 42);
    }
    // A selected slot the tank does not own shows no weapon counter.
    T.Weapons[2].Owned = false;
    T.CurrentWeapon = 2;
    Draw();
    EXPECT_NE(PictureAt(180, 450), kHudFont);
}

TEST_F(Hud, AmmunitionOfAThousandOrMoreShowsFourDigits) {
    TDPlayerTank& T = E.PlayerTanks[1];
    T.Weapons[5].Owned = true;
    T.CurrentWeapon = 5;
    const struct {
        uint16_t Ammo;
        int32_t Cells[4];
        bool Fourth;
    } cases[] = {{999, {8, 8, 8, 0}, false}, {1234, {0, 1, 2, 3}, true}, {65535, {8, 8, 8, 8}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ammo);
        T.Weapons[5].Ammo = c.Ammo;
        Draw();
        for (int32_t i = 0; i < (c.Fourth ? 4 : 3); ++i)
            EXPECT_EQ(Cell(29 + i), c.Cells[i]) << i;
        // Only the fourth place ([32], x 247..285) covers x 280.
        EXPECT_EQ(PictureAt(280, 450) == kHudFont, c.Fourth);
    }
}

TEST_F(Hud, LivesShowTheirCountUnlessNoneAreLeft) {
    TDPlayerTank& T = E.PlayerTanks[1];
    T.Lives = 3;
    Draw();
    EXPECT_EQ(Cell(35), 2);
    EXPECT_EQ(PictureAt(560, 450), kHudFont);
    T.Lives = 0;
    Draw();
    EXPECT_EQ(PictureAt(560, 450), -1);
    EXPECT_EQ(PictureAt(620, 450), -1);
}

// --- the radar -----------------------------------------------------------

class Radar : public BattleTest {
protected:
    // The player at (1000, 1000); radar pixels are checked in packed colour.
    void Begin(int32_t bpp) {
        StartBattle(bpp);
        MakePlayer(1000, 1000);
    }
    uint32_t Colour(uint8_t r, uint8_t g, uint8_t b) const {
        const uint32_t packed = PackRGB565(r, g, b);
        return dd.Bpp == 8 ? (packed & 0xFF) : packed;
    }
    uint32_t TankCore() const { return Colour(31, 55, 20); }
    uint32_t TowerCore() const { return Colour(10, 60, 31); }
    void Draw() {
        ClearBack();
        DrawHud(E);
    }
};

TEST_F(Radar, PlotsUnitsUpToFiveHundredPixelsOnASixteenthScale) {
    Begin(16);
    const struct {
        int32_t DX, DY;
        int32_t X, Y; // anchor; X -1 when not plotted
    } cases[] = {
        {500, 0, 631, 37},   {501, 0, -1, 0},     {300, 400, 618, 62}, {15, 0, 600, 37},
        {-15, 200, 600, 49}, {-16, 200, 599, 49}, {16, -200, 601, 25}, {-400, -300, 575, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DX << "," << c.DY);
        E.UnitsData.nt = 0;
        MakeTank(0, 1, 1000 + c.DX, 1000 + c.DY);
        Draw();
        if (c.X < 0) {
            for (int32_t y = 1; y < 80; ++y)
                for (int32_t x = 560; x < 640; ++x)
                    ASSERT_NE(Pixel(x, y), TankCore()) << x << "," << y;
            continue;
        }
        EXPECT_EQ(Pixel(c.X, c.Y), TankCore());
        EXPECT_EQ(Pixel(c.X + 1, c.Y + 1), Colour(10, 5, 5));
        EXPECT_EQ(Pixel(c.X + 1, c.Y), Colour(31, 10, 10));
        EXPECT_EQ(Pixel(c.X, c.Y + 1), Colour(31, 10, 10));
    }
}

TEST_F(Radar, TowerMarkHasAnEdgeLighterAboveAndLeft) {
    Begin(16);
    MakeTower(0, 0, 1000 + 160, 1000 - 160);
    Draw();
    const int32_t x = 610, y = 27;
    EXPECT_EQ(Pixel(x, y), TowerCore());
    for (auto [px, py] : {std::pair{x + 1, y + 1}, {x + 1, y}, {x, y + 1}})
        EXPECT_EQ(Pixel(px, py), Colour(5, 15, 30));
    for (auto [px, py] : {std::pair{x, y - 1}, {x + 1, y - 1}, {x - 1, y}, {x - 1, y + 1}})
        EXPECT_EQ(Pixel(px, py), Colour(15, 22, 31));
    for (auto [px, py] : {std::pair{x + 2, y}, {x + 2, y + 1}, {x, y + 2}, {x + 1, y + 2}})
        EXPECT_EQ(Pixel(px, py), Colour(10, 15, 20));
}

TEST_F(Radar, CentreMarkHasItsOuterRingOnlyAtSixteenBits) {
    for (int32_t bpp : {16, 8}) {
        SCOPED_TRACE(bpp);
        Begin(bpp);
        Draw();
        EXPECT_EQ(Pixel(600, 37), Colour(30, 62, 30));
        EXPECT_EQ(Pixel(601, 38), Colour(0, 10, 0));
        EXPECT_EQ(Pixel(600, 38), Colour(0, 50, 0));
        EXPECT_EQ(Pixel(601, 37), Colour(0, 50, 0));
        const bool ring = bpp == 16;
        EXPECT_EQ(Pixel(600, 36) == Colour(15, 42, 15), ring);
        EXPECT_EQ(Pixel(602, 38) == Colour(0, 25, 0), ring);
        // The ring's places show the radar panel at 8 bits.
        if (!ring) {
            EXPECT_EQ(PictureAt(600, 36), kHud);
        }
        dd.Done();
    }
}

TEST_F(Radar, TanksOffTheWorldAreLeftOutAtSixteenBitsOnly) {
    for (int32_t bpp : {16, 8}) {
        SCOPED_TRACE(bpp);
        Begin(bpp);
        MakePlayer(100, 1000);
        MakeTank(0, 1, -5, 1000 + 160);
        MakeTower(0, 0, -5, 1000 - 160);
        Draw();
        // Offset -105 is anchor column 594.
        EXPECT_EQ(Pixel(594, 47) == TankCore(), bpp == 8);
        EXPECT_EQ(Pixel(594, 27), TowerCore());
        dd.Done();
    }
}

TEST_F(Radar, WrecksAndAbsentRemoteTanksAreNotPlotted) {
    Begin(16);
    TDTank& dying = MakeTank(0, 1, 1000 + 160, 1000);        // anchor (610, 37)
    TDTank& gone = MakeTank(1, 1, 1000 - 160, 1000);         // anchor (590, 37)
    dying.WreckSoundPosted = true;                            // its wreck still runs
    gone.Destroyed = true;
    TDPlayerTank& remote = E.PlayerTanks[2];
    remote = E.PlayerTanks[1];
    remote.Hull.Y = 1000 + 160; // anchor (600, 47)
    remote.Solid = true;
    TDPlayerTank& absent = E.PlayerTanks[3];
    absent = E.PlayerTanks[1];
    absent.Hull.Y = 1000 - 160; // anchor (600, 27)
    absent.Solid = false;

    Draw();
    EXPECT_EQ(Pixel(610, 37), TankCore());
    EXPECT_NE(Pixel(590, 37), TankCore());
    EXPECT_NE(Pixel(600, 47), TankCore()); // not a network game

    E.NetGameRunning = true;
    Draw();
    EXPECT_EQ(Pixel(600, 47), TankCore());
    EXPECT_NE(Pixel(600, 27), TankCore());
}

} // namespace
