// The player tanks as drawn, local and remote, and the laser and lightning
// drawing.
#include "battle/battle.h"
#include "battle/beams.h"
#include "display/geometry.h"
#include "display/resource_tables.h"
#include "objects/damage.h"
#include "tests/battle/battle_fixture.h"

#include <set>

namespace {

using battle_testing::BattleTest;

// Each test draws a battle picture into the back surface and reads it back, by picture number for
// the tanks and by pixel for the beams. The tank tests set a player tank's flags, then Draw steps
// the clock, clears the surface and runs DrawPlayerTanks. Drawing also uses up the shot flags of
// the tanks it draws, so a second shot needs them raised again. The beam tests call the drawing
// functions directly and keep one burst from frame to frame. StartBattle has to come before any
// drawing.
class PlayerTanks : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16);
    }
    void Draw() {
        platform.clock.Advance(16);
        ClearBack();
        DrawPlayerTanks(E);
    }
    // A joined player's tank in slot i at world (x, y).
    TDPlayerTank& Remote(int32_t i, int32_t x, int32_t y) {
        TDPlayerTank& local = E.PlayerTanks[1];
        // MakePlayer builds its tank in slot 1, so the local tank is copied out first and put back
        // once the new one has been copied to slot i. Slot i must not be 1, or the last step would
        // overwrite the new tank.
        TDPlayerTank keep = local;
        TDPlayerTank& r = MakePlayer(x, y);
        E.PlayerTanks[i] = r;
        local = keep;
        return E.PlayerTanks[i];
    }
};

TEST_F(PlayerTanks, MainGunFlashShowsForOneFrameOverTheHullUnderTheTurret) {
    TDPlayerTank& p = E.PlayerTanks[1];
    p.NetMainFired = true;
    p.Fired = true;
    // The flash's cell lies where the hull is, under the turret.
    p.MuzzleSprite.SetX(p.Hull.Sprite.X);
    p.MuzzleSprite.SetY(p.Hull.Sprite.Y);
    Draw();
    EXPECT_FALSE(p.NetMainFired);
    EXPECT_FALSE(p.Fired);
    // The flash and the turret share this place, so reading picture 20 shows that the turret is
    // drawn later.
    EXPECT_EQ(PictureAt(p.TurretScreenRect()), 20);
    // Filling picture 20 with 0xF81F takes the turret out of sight, so the reads below reach the
    // layer under it: the hull (19) or the flash (15).
    dd_test::Paint(dd.MainSurfaces[20], [](int32_t, int32_t) { return 0xF81Fu; });
    Draw();
    EXPECT_EQ(PictureAt(p.MuzzleScreenRect()), 19); // the next frame has no flash
    // Fired stays false here, so NetMainFired alone is enough to show the flash.
    p.NetMainFired = true;
    Draw();
    EXPECT_EQ(PictureAt(p.MuzzleScreenRect()), 15);
}

TEST_F(PlayerTanks, TheLastTwoMissionsGiveEveryTurretTheEaglePicture) {
    for (uint8_t mission : {8, 9, 10, 11}) {
        SCOPED_TRACE(int(mission));
        E.Mission = mission;
        E.NetGameRunning = true;
        // Mission 8 uses level 1, missions 9 and 10 level 9, and mission 11 level 11.
        UseLevel(mission == 8 ? 1 : mission == 11 ? 11 : 9);
        TDPlayerTank& r = Remote(3, 1100, 800);
        Draw();
        const int32_t local = PictureAt(E.PlayerTanks[1].TurretScreenRect());
        const int32_t remote = PictureAt(r.TurretScreenRect());
        if (mission == 8) {
            EXPECT_EQ(local, 20);
            EXPECT_EQ(remote, 20);
        } else if (mission <= 10) {
            EXPECT_EQ(local, 69);
            EXPECT_EQ(remote, 69);
        } else {
            // No turret outside the ten missions: the hulls show.
            EXPECT_EQ(local, 19);
            EXPECT_EQ(remote, 19);
        }
    }
}

TEST_F(PlayerTanks, ADeadLocalTankKeepsItsWreckAndUpkeep) {
    TDPlayerTank& p = E.PlayerTanks[1];
    p.Solid = false;
    p.Alive = false;
    p.WreckSoundPosted = true;
    const int32_t frame = p.WreckSprite.GetFrameIndex();
    // Five draws move the clock by 80 in all, so the wreck's animation has time to leave its first
    // frame.
    for (int i = 0; i < 5; ++i)
        Draw();
    EXPECT_NE(p.WreckSprite.GetFrameIndex(), frame);
    EXPECT_EQ(PictureAt(p.WreckScreenRect()), 12);
    // Where the hull stood only the wreck shows.
    EXPECT_NE(PictureAt(p.HullScreenRect()), 19);
}

TEST_F(PlayerTanks, RemoteSlotsThatAreNotSolidAreSkippedEntirely) {
    E.NetGameRunning = true;
    TDPlayerTank& r = Remote(2, 1100, 800);
    r.Solid = false;
    r.WreckSoundPosted = true;
    r.NetWeapon5Fired = true;
    const int32_t frame = r.WreckSprite.GetFrameIndex();
    Draw();
    // A flag still raised and an unmoved wreck frame prove that drawing left the slot alone,
    // unlike the dead local tank, whose wreck goes on animating.
    EXPECT_TRUE(r.NetWeapon5Fired);
    EXPECT_EQ(r.WreckSprite.GetFrameIndex(), frame);
    EXPECT_EQ(PictureAt(r.WreckScreenRect()), -1);
    // Outside a network game the remote slots are not looked at at all.
    r.Solid = true;
    // The tank is solid again, so only the missing network game can keep it from being handled.
    E.NetGameRunning = false;
    Draw();
    EXPECT_TRUE(r.NetWeapon5Fired);
}

TEST_F(PlayerTanks, ARemoteShotHitsTheLocalTankAtItsAimPointWhenFirstDrawn) {
    E.NetGameRunning = true;
    TDPlayerTank& p = E.PlayerTanks[1];
    TDPlayerTank& r = Remote(2, 1100, 800);
    const int32_t near = DamageFor(0, TDDamageColumn::PlayerTank).Near;
    const struct {
        int32_t DX;
        int32_t Loss;
    } cases[] = {{400, 0}, {0, near}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.DX);
        // The shooter stands in tank slot 2, while its aim point is kept in NetPlayers[1]. An aim
        // 400 to the side costs nothing; one on the tank's own position costs the table's near
        // damage.
        E.Net.NetPlayers[1].AimPointX = p.GetX() + c.DX;
        E.Net.NetPlayers[1].AimPointY = p.GetY();
        r.NetMainFired = true;
        r.Fired = true;
        // Health carries over between the cases, so each one measures its loss from the value it
        // finds.
        const int32_t before = p.Health;
        Draw();
        EXPECT_EQ(p.Health, before - c.Loss);
        EXPECT_FALSE(r.NetMainFired);
        EXPECT_FALSE(r.Fired);
        EXPECT_EQ(PictureAt(r.MuzzleScreenRect()), 15);
        // The shot lands once.
        Draw();
        EXPECT_EQ(p.Health, before - c.Loss);
    }
}

// --- beams ------------------------------------------------------------------

class Beams : public BattleTest {
protected:
    void Begin(int32_t bpp) {
        StartBattle(bpp);
        // The tank stands at screen (100, 100). The pointer refers to the battle's own tank and is
        // not owned here.
        laser = &MakeTank(0, 4, E.ViewX + 100, E.ViewY + 100);
        laser->GiveWeapon(2, 10);
        laser->SelectWeapon(2);
        laser->UpdateWeapons(E.ViewX, E.ViewY);
    }
    // A burst has 36 sparks, 0 to 35; one with a non-zero life is enough to count as seeded.
    bool Seeded(const TDBurst& b) const {
        for (int32_t i = 0; i <= 35; ++i)
            if (b.Life[i] != 0) return true;
        return false;
    }
    TDTank* laser = nullptr;
    TDBurst burst;
};

TEST_F(Beams, ALaserLeftOfTheViewDrawsNothingAndItsBurstStartsAfresh) {
    Begin(16);
    const TPoint target{E.ViewX + 400, E.ViewY + 300};
    DrawLaserBeam(E, burst, *laser, target);
    EXPECT_TRUE(laser->BeamStarted);
    EXPECT_TRUE(Seeded(burst));

    // One pixel beyond the left edge is enough to switch the beam off and empty the burst.
    laser->Hull.X = E.ViewX - 1;
    ClearBack();
    DrawLaserBeam(E, burst, *laser, target);
    EXPECT_FALSE(laser->BeamStarted);
    EXPECT_FALSE(Seeded(burst));
    for (int32_t y = 1; y < 480; ++y)
        for (int32_t x = 1; x < 640; ++x)
            ASSERT_EQ(Pixel(x, y), 0u);

    // Back in view, the sparks start from the target again.
    laser->Hull.X = E.ViewX + 100;
    DrawLaserBeam(E, burst, *laser, target);
    EXPECT_TRUE(laser->BeamStarted);
    // Spark positions are screen coordinates, so the view is already taken off the target. The two
    // distances are added: (402, 298) gives 4 and passes, (403, 298) gives 5 and fails.
    for (int32_t i = 0; i <= 35; ++i)
        EXPECT_LE(std::abs(burst.Pos[i].X - 400) + std::abs(burst.Pos[i].Y - 300), 4) << i;
}

TEST_F(Beams, SparksFlickerInWarmColoursAtSixteenBits) {
    Begin(16);
    std::set<uint32_t> colours;
    for (int frame = 0; frame < 3; ++frame) {
        ClearBack();
        DrawLaserBeam(E, burst, *laser, {E.ViewX + 400, E.ViewY + 300});
        for (int32_t i = 0; i <= 35; ++i) {
            const uint32_t c = Pixel(burst.Pos[i].X, burst.Pos[i].Y);
            // A 16-bit pixel holds 5 bits of red, 6 of green and 5 of blue. Red must be full while
            // the others vary: 0xFEF9 splits into 31, 55 and 25 and passes.
            EXPECT_EQ(c >> 11, 31u);
            EXPECT_GE((c >> 5) & 63, 50u);
            EXPECT_LE((c >> 5) & 63, 60u);
            EXPECT_GE(c & 31, 20u);
            EXPECT_LE(c & 31, 30u);
            colours.insert(c);
        }
    }
    // Three frames of 36 sparks give 108 readings; a fixed colour for the sparks would leave one
    // entry in the set.
    EXPECT_GT(colours.size(), 10u);
}

TEST_F(Beams, AtEightBitsTheBeamUsesItsPaletteIndexes) {
    Begin(8);
    const TPoint start = laser->GetProjectilePos();
    // The sum comes to ViewY + start.Y, so the target lies on the beam's starting row and the beam
    // is level.
    DrawLaserBeam(E, burst, *laser, {E.ViewX + 400, E.ViewY + 100 + (start.Y - 100)});
    // A level beam: the later lines (index 234) cover the first ones (240)
    // along the rows they share.
    EXPECT_EQ(Pixel((start.X + 400) / 2, start.Y), 234u);
    for (int32_t i = 0; i <= 35; ++i)
        EXPECT_EQ(Pixel(burst.Pos[i].X, burst.Pos[i].Y), 234u) << i;
}

TEST_F(Beams, EveryLightningBoltIsANewPath) {
    Begin(16);
    // Each bolt is represented by the whole pixel column at x = 300, halfway between its ends at
    // 100 and 500. Two bolts crossing it alike would merge into one entry.
    std::set<std::vector<uint32_t>> looks;
    for (int i = 0; i < 3; ++i) {
        ClearBack();
        DrawLightningBolt(E, {100, 100}, {500, 300}, true);
        std::vector<uint32_t> column;
        for (int32_t y = 0; y < 480; ++y)
            column.push_back(Pixel(300, y));
        looks.insert(column);
    }
    EXPECT_EQ(looks.size(), 3u);
}

} // namespace
