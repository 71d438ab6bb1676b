// The scene: what it draws where and in which order, and the damage, sounds
// and unit steps that drawing carries.
#include "battle/battle.h"
#include "battle/beams.h"
#include "battle/scene.h"
#include "display/geometry.h"
#include "display/resource_tables.h"
#include "objects/damage.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;

// Tests place units by hand, run one or more frames, and then read back health, pixels of the back
// buffer or posted sounds.
class Scene : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16);
        // Sturdy enough to take every hit of a test without dying.
        E.PlayerTanks[1].Health = 100000;
    }

    // One frame of the scene as the frame runs it, the clock moving on.
    void Frame() {
        // The clock moves first, so time-based steps see 16 ms gone by. Clearing the back buffer
        // means the pixels counted afterwards belong to this frame alone, and screen positions are
        // renewed before DrawScene.
        platform.clock.Advance(16);
        ClearBack();
        UpdateScreenPositions(E);
        DrawScene(E);
    }

    // Wave items posted to the engine's window since the last look.
    std::vector<plat::WPARAM> WindowSounds() {
        // Pumps the application's queue through a temporary handler. The pump empties the queue,
        // so a second call reports only what was posted after the first.
        std::vector<plat::WPARAM> items;
        app->OnMessage = [&](plat::MSG& m) {
            if (m.hwnd == window && m.message == WM_PLAYSOUND) items.push_back(m.wParam);
            return true;
        };
        app->ProcessMessages();
        // The handler holds a reference to the local items, so it has to be removed before this
        // function returns.
        app->OnMessage = nullptr;
        return items;
    }

    // Pixels of colour c anywhere on the back buffer.
    int32_t CountPixels(uint32_t c) const {
        // Scans all 640 by 480 pixels and adds one for each exact match; a colour that differs in
        // a single bit is not counted.
        int32_t n = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                n += Pixel(x, y) == c;
        return n;
    }
    // Pixels of the laser's lines: a red core and a lighter glow.
    int32_t BeamPixels() const {
        return CountPixels(PackRGB565(31, 0, 0)) + CountPixels(PackRGB565(31, 55, 20));
    }
    static uint32_t White() { return 0xFFFF; }

    // The player's laser charged and on, aimed at world point (x, y).
    void PlayerLaserOn(int32_t x, int32_t y, int32_t charge = 50) {
        // Sets the charge directly and marks the beam as on, so the next Frame draws it without
        // any fire command. Each call also refills the charge, which lets a test aim again without
        // a half-drained weapon. With these radii a target 150 away is hit and one 260 away is
        // not.
        TDPlayerTank& p = E.PlayerTanks[1];
        p.GiveWeapon(2, 0);
        p.CurrentWeapon = 2;
        p.Weapons[2].Counter = charge;
        p.Weapons[2].ProjectileActive = true;
        p.SetSenseRadii(300, 200, 250);
        AimAt(x, y);
    }

    // Reads the expected loss from the game's own damage table, so the tests check how often
    // damage lands and not its value.
    int32_t NearDamage(int8_t kind, TDDamageColumn column) { return DamageFor(kind, column).Near; }

    // Some pixel of r shows picture n.
    bool Shows(const TRect& r, int32_t n) const {
        // The rectangle is clipped to the screen first, so a unit that is partly outside the view
        // can be passed in. One that lies wholly outside gives false.
        for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, 480); ++y)
            for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, 640); ++x)
                if (PictureAt(x, y) == n) return true;
        return false;
    }

    // Loads the first mission whose pictures include all of `pictures`.
    void UseLevelWith(std::initializer_list<int32_t> pictures) {
        // Levels are tried from 1 to 10 and the first match is loaded, so the level chosen depends
        // on the resource table. If none matches, FAIL records a fatal failure but returns only
        // from this helper; the calling test goes on.
        for (uint8_t level = 1; level <= 10; ++level) {
            bool all = true;
            for (int32_t n : pictures)
                all = all && ResourceNeeds[level][n];
            if (!all) continue;
            UseLevel(level);
            return;
        }
        FAIL() << "no mission loads all the pictures";
    }
};

// The tower is given a target to one side, so an angle that stays 0 shows that no unit step ran.
// Pictures 21 and 22 are the gun tower's lowered and raised sheets, and neither may appear.
TEST_F(Scene, WithoutALoadedLevelNothingIsDrawnOrStepped) {
    E.MissionLoaded = false;
    E.PlayerTanks[1] = TDPlayerTank{}; // never set up: no weapon selected
    TDTower& t = MakeTower(0, TOWER_GUN, E.ViewX + 100, E.ViewY + 80);
    t.Lowered = false;
    t.Body.SetTarget(t.Body.X + 100, t.Body.Y);
    ASSERT_NO_THROW(Frame());
    ASSERT_NO_THROW(DrawHud(E));
    EXPECT_EQ(t.Body.GetAngle(), 0);
    EXPECT_EQ(CountPixels(Tag(21)) + CountPixels(Tag(22)), 0);
}

// The beam hurts once per drawn frame, not once per shot: two frames cost the target twice the
// near damage. The dead tank on the same spot must stay at 0 and not go negative.
TEST_F(Scene, PlayerLaserHurtsWhatLiesAtItsTargetInEveryFrameWithinItsRadius) {
    const TDPlayerTank& p = E.PlayerTanks[1];
    TDTank& target = MakeTank(0, 1, p.GetX() + 150, p.GetY());
    TDTank& dead = MakeTank(1, 1, p.GetX() + 150, p.GetY());
    dead.Health = 0;
    dead.Alive = false;
    PlayerLaserOn(target.GetX(), target.GetY());
    const int32_t near = NearDamage(3, TDDamageColumn::ComputerTank);
    Frame();
    EXPECT_EQ(target.Health, 100 - near);
    EXPECT_GT(BeamPixels(), 100);
    Frame();
    EXPECT_EQ(target.Health, 100 - 2 * near);
    EXPECT_EQ(dead.Health, 0);

    // Beyond the weapon radius the beam neither shows nor hurts.
    target.Hull.X = p.GetX() + 260;
    // Aims at the new position and refills the charge, so the missing beam can only come from the
    // distance of 260 and not from a drained weapon.
    PlayerLaserOn(target.GetX(), target.GetY());
    const int32_t before = target.Health;
    Frame();
    EXPECT_EQ(target.Health, before);
    EXPECT_EQ(BeamPixels(), 0);
}

TEST_F(Scene, PlayerLaserHitsTheMissionsObjectsAtItsTarget) {
    // The vans are mission 9's objects, so the mission is set before the beam is drawn. The van
    // starts with 100 health and loses the near value of its own damage column, RouteVehicle.
    E.Mission = 9;
    const TDPlayerTank& p = E.PlayerTanks[1];
    TDTruck& van = E.MissionObjects.Vans[2];
    van.Init(p.GetX() + 100, p.GetY() + 50, E.ViewX, E.ViewY, 0, {60, 40}, true, {0, 0});
    van.InitAI(100, TRUCK_PATROL);
    van.SetBlastRadii(25, 10);
    PlayerLaserOn(van.GetX(), van.GetY());
    Frame();
    EXPECT_EQ(van.Health, 100 - NearDamage(3, TDDamageColumn::RouteVehicle));
}

TEST_F(Scene, LaserSoundPlaysOncePerChargeAtFortyFive) {
    const TDPlayerTank& p = E.PlayerTanks[1];
    PlayerLaserOn(p.GetX() + 100, p.GetY());
    std::vector<int32_t> soundAt;
    // Sixty frames outlast a charge of 50, so the run covers the whole discharge and ends with the
    // beam switched off.
    for (int i = 0; i < 60; ++i) {
        // Read before the frame runs, so the value noted is one higher than the charge the beam is
        // drawn with: the 46 expected below is a sound at 45.
        const int32_t charge = p.Weapons[2].Counter;
        Frame();
        for (plat::WPARAM item : WindowSounds())
            if (item == 30) soundAt.push_back(charge);
    }
    // The upkeep drains the charge before the beam is drawn: 50 becomes 49.
    EXPECT_EQ(soundAt, std::vector<int32_t>{46});
    EXPECT_FALSE(p.Weapons[2].ProjectileActive);
}

// Types 4 and 7 use weapon 2, the laser, and type 5 uses weapon 4, the lightning. Each is tried
// with BadMode off and on, and only the former may cost the player health.
TEST_F(Scene, ComputerBeamsHurtThePlayerUnlessBadMode) {
    TDPlayerTank& p = E.PlayerTanks[1];
    const int32_t near = NearDamage(3, TDDamageColumn::PlayerTank);
    for (uint8_t type : {4, 7, 5}) {
        for (uint8_t bad : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " bad " << int(bad));
            E.BadMode = bad;
            // The count goes back to zero so that the tank of the previous round is out of play
            // and cannot add its own damage.
            E.UnitsData.nt = 0;
            TDTank& t = MakeTank(0, type, p.GetX() + 120, p.GetY() - 60);
            const int32_t beam = type == 5 ? 4 : 2;
            t.GiveWeapon(beam, 10);
            t.GiveWeapon(3, 10);
            t.SelectWeapon(beam);
            t.InFireRange = true;
            const int32_t before = p.Health;
            // Lightning shows on every third charge value; three frames see one.
            for (int i = 0; i < 3; ++i) {
                Frame();
                if (type != 5) {
                    EXPECT_GT(BeamPixels(), 50);
                }
            }
            // Three frames cost three times the near damage for lightning too, although its bolt
            // shows in only one of them. Damage therefore does not follow what is visible.
            EXPECT_EQ(p.Health, before - (bad ? 0 : 3 * near));
        }
    }
}

// With five tanks in play the last two are indices 3 and 4, so a type 3 tank at 0 or 2 must hold
// its fire. Types 4 and 7 fire from any place tried here, such as 0 and 1.
TEST_F(Scene, OnlyTheLastTwoTypeThreeTanksFireTheirLaser) {
    TDPlayerTank& p = E.PlayerTanks[1];
    const struct {
        uint8_t Type;
        int32_t Index;
        bool Fires;
    } cases[] = {{3, 0, false}, {3, 2, false}, {3, 3, true}, {3, 4, true},
                 {4, 0, true},  {7, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << " tank " << c.Index);
        E.UnitsData.nt = 0;
        // Fills the table to five tanks, because the rule counts from its end. They are not solid,
        // as they stand only ten pixels apart; the tank under test then takes over one of the
        // slots.
        for (int32_t k = 0; k < 5; ++k)
            MakeTank(k, 1, 100 + 10 * k, 100).Solid = false;
        TDTank& t = MakeTank(c.Index, c.Type, p.GetX() + 120, p.GetY() - 60);
        t.GiveWeapon(2, 10);
        t.SelectWeapon(2);
        t.InFireRange = true;
        const int32_t before = p.Health;
        Frame();
        EXPECT_EQ(p.Health < before, c.Fires);
        EXPECT_EQ(BeamPixels() > 0, c.Fires);
    }
}

// The cases fit the index modulo the count less two, plus one. For 30 of 31 that is 30 mod 29 = 1,
// so slot 2; for 28 of 31 it is slot 29. With one or two tanks that modulus would be zero or less,
// and the slot is 1.
TEST_F(Scene, LaserBurstSlots) {
    const struct {
        int32_t Index, Count, Slot;
    } cases[] = {{0, 31, 1}, {30, 31, 2}, {28, 31, 29}, {4, 5, 2},
                 {1, 5, 2},  {0, 2, 1},   {1, 2, 1},    {0, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LaserBurstSlot(c.Index, c.Count), c.Slot) << c.Index << " of " << c.Count;
}

TEST_F(Scene, CongruentLaserTanksShareOneBurst) {
    TDPlayerTank& p = E.PlayerTanks[1];
    for (int32_t k = 0; k < 5; ++k)
        MakeTank(k, 1, 100 + 10 * k, 100).Solid = false;
    // Tanks 1 and 4 of five leave the same remainder modulo 3, so both map to slot 2. They are
    // type 4, which fires whatever its index.
    for (int32_t k : {1, 4}) {
        TDTank& t = MakeTank(k, 4, p.GetX() + 60 * k, p.GetY() - 60);
        t.GiveWeapon(2, 10);
        t.SelectWeapon(2);
        t.InFireRange = true;
    }
    Frame();
    // A burst counts as used as soon as one of its 36 particles has life left.
    const auto seeded = [&](int32_t slot) {
        const TDBurst& b = E.Scene.LaserBursts[slot];
        for (int32_t i = 0; i <= 35; ++i)
            if (b.Life[i] != 0) return true;
        return false;
    };
    EXPECT_TRUE(seeded(2));
    for (int32_t slot : {1, 3, 31})
        EXPECT_FALSE(seeded(slot)) << slot;
}

// Firing starts a countdown from 15, and a bolt is drawn on every third value: 15, 12, 9, 6 and 3.
// The damage does not wait for the bolts, since each of the fifteen frames costs the near value.
TEST_F(Scene, LightningTowerDrawsFiveBoltsAndHitsInFifteenFrames) {
    TDPlayerTank& p = E.PlayerTanks[1];
    TDTower& t = MakeTower(0, TOWER_LIGHTNING, p.GetX() + 150, p.GetY() - 100);
    t.Lowered = false;
    t.InRange = true;
    t.Fired = true;
    // Its impact centre lies on the player.
    t.ShellTargetX = p.GetX() - kImpactCentreDX;
    t.ShellTargetY = p.GetY() - kImpactCentreDY;
    const int32_t near = NearDamage(5, TDDamageColumn::PlayerTank);
    const int32_t before = p.Health;
    std::vector<int32_t> boltAt;
    for (int i = 0; i < 20; ++i) {
        const bool fired = t.Fired;
        Frame();
        // In the frame that takes up the shot the counter has not been set beforehand, so 15 is
        // entered by hand. In later frames it has already been lowered when it is read here, and
        // adding one gives back the value the bolt was drawn with.
        if (CountPixels(White()) > 0) boltAt.push_back(fired ? 15 : t.BoltCounter + 1);
    }
    EXPECT_EQ(boltAt, (std::vector<int32_t>{15, 12, 9, 6, 3}));
    EXPECT_EQ(p.Health, before - 15 * near);
    EXPECT_TRUE(t.Reported);

    // In BadMode the bolts still show but never hurt.
    E.BadMode = 1;
    t.Fired = true;
    const int32_t healthy = p.Health;
    boltAt.clear();
    // Here boltAt holds frame numbers instead of counter values, so only its size is compared.
    for (int i = 0; i < 20; ++i) {
        Frame();
        if (CountPixels(White()) > 0) boltAt.push_back(i);
    }
    EXPECT_EQ(boltAt.size(), 5u);
    EXPECT_EQ(p.Health, healthy);
}

TEST_F(Scene, BoltsTooShortToBuildDrawNothingAndDoNotFault) {
    TDPlayerTank& p = E.PlayerTanks[1];
    TDTower& t = MakeTower(0, TOWER_LIGHTNING, p.GetX(), p.GetY());
    t.Lowered = false;
    t.InRange = true;
    t.Fired = true;
    t.ShellTargetX = t.Body.X - kImpactCentreDX + 2;
    t.ShellTargetY = t.Body.Y - kImpactCentreDY + 1;
    // Sixteen frames run through the whole countdown of 15 and one frame beyond, with a target
    // only two pixels across and one down from the tower.
    for (int i = 0; i < 16; ++i)
        ASSERT_NO_THROW(Frame());
    // Wipes what the tower's frames left, so the count below judges only the direct call with a
    // bolt three pixels by two.
    ClearBack();
    DrawLightningBolt(E, {300, 200}, {303, 202}, true);
    EXPECT_EQ(CountPixels(White()), 0);
}

// The first frame shows that a howitzer far from the player stays down by itself. Once
// ScriptTimerOn is set, the next frame alerts it and widens its view to 1200, while the dead one
// keeps its old radius.
TEST_F(Scene, AfterMissionOnesAlarmEveryLivingHowitzerRises) {
    TDArtillery& alive = MakeHowitzer(0, 200, 200); // far from the player
    TDArtillery& dead = MakeHowitzer(1, 300, 200);
    dead.Alive = false;
    Frame();
    EXPECT_FALSE(alive.Alerted);
    E.ScriptTimerOn = true;
    Frame();
    EXPECT_TRUE(alive.Alerted);
    EXPECT_FALSE(dead.Alerted);
    EXPECT_EQ(alive.ViewRadius, 1200);
    EXPECT_EQ(alive.FireRadius, 200);
    EXPECT_NE(dead.ViewRadius, 1200);
}

TEST_F(Scene, ItemsShowByKindAndMinesOnlyWhenRevealed) {
    const struct {
        uint8_t Kind;
        int32_t Picture; // -1: not drawn
    } cases[] = {{ITEM_HEALTH, 18}, {ITEM_SHELLS, 11}, {ITEM_WEAPON1_AMMO, 14},
                 {ITEM_LIFE, 78},
                 {5, -1},            {10, -1},           {ITEM_MINE, -1}};
    E.Mission = 2;
    // An item's picture can be recognised only if the level loads its sheet, so a level that has
    // all five is picked. Kinds 5 and 10 and a mine among the items must show nothing at all.
    UseLevelWith({18, 11, 14, 78, 31});
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TDPowerUp& item = E.Items[7];
        item.Place(E.ViewX + 200, E.ViewY + 200, E.ViewX, E.ViewY, 32, 32, 5, 5);
        item.SetKind(c.Kind, 10);
        Frame();
        EXPECT_EQ(PictureAt(item.Sprite.GetBoundsRect()), c.Picture);
    }
    E.Items[7].Clear();

    // The mine table must list one mine for mission 2, as its count decides how many entries of
    // Mines belong to the mission.
    E.MissionObjects.MineTable[2].MineCount = 1;
    TDPowerUp& mine = E.Mines[0];
    mine.Place(E.ViewX + 300, E.ViewY + 300, E.ViewX, E.ViewY, 20, 20, 1, 1);
    mine.SetKind(ITEM_MINE, -20);
    Frame();
    EXPECT_EQ(PictureAt(mine.Sprite.GetBoundsRect()), -1);
    mine.Sprite.Revealed = true;
    Frame();
    EXPECT_EQ(PictureAt(mine.Sprite.GetBoundsRect()), 31);
}

// Plane and item overlap at screen point (300, 300). Finding picture 33 there instead of the
// item's 18 proves that the plane is drawn later.
TEST_F(Scene, TheBiplanePassesOverTheItems) {
    E.Mission = 2;
    UseLevelWith({18, 33});
    TDTruck& plane = E.MissionObjects.Mission2Plane;
    plane.Init(E.ViewX + 300, E.ViewY + 300, E.ViewX, E.ViewY, 0, {60, 60}, true, {0, 0});
    plane.Intact = true;
    TDPowerUp& item = E.Items[3];
    item.Place(E.ViewX + 290, E.ViewY + 290, E.ViewX, E.ViewY, 32, 32, 5, 5);
    item.SetKind(ITEM_HEALTH, 10);
    Frame();
    EXPECT_EQ(PictureAt(E.ViewX + 300 - E.ViewX, 300), 33);
}

// Mission 6 is the counter-example. At most 101 times 3, or 303, white pixels can appear, so the
// limit of 150 leaves room for flakes that overlap or fall outside the screen.
TEST_F(Scene, SnowFallsOnMissionsSevenAndEight) {
    for (uint8_t mission : {6, 7, 8}) {
        SCOPED_TRACE(int(mission));
        E.Mission = mission;
        Frame();
        // 101 flakes of three white pixels each, some overlapping or off the edge.
        EXPECT_EQ(CountPixels(White()) > 150, mission != 6);
        EXPECT_EQ(CountPixels(PackRGB565(20, 30, 20)) > 50, mission != 6);
    }
}

// The gun tower shows sheet 21 when lowered and 22 when raised; the lightning tower shows 64 as a
// ruin and 65 when raised.
TEST_F(Scene, TowersAreDrawnByPostureWithTheirKindsSheets) {
    UseLevelWith({21, 22, 64, 65});
    // Each on a row of its own, clear of the player's tank.
    TDTower& down = MakeTower(0, TOWER_GUN, E.ViewX + 100, E.ViewY + 80);
    TDTower& up = MakeTower(1, TOWER_GUN, E.ViewX + 300, E.ViewY + 80);
    up.Lowered = false;
    TDTower& ruin = MakeTower(2, TOWER_LIGHTNING, E.ViewX + 500, E.ViewY + 80);
    ruin.Destroyed = true;
    TDTower& bolts = MakeTower(3, TOWER_LIGHTNING, E.ViewX + 500, E.ViewY + 400);
    bolts.Lowered = false;
    Frame();
    EXPECT_EQ(PictureAt(down.GetBodyScreenRect()), 21);
    EXPECT_EQ(PictureAt(up.GetBodyScreenRect()), 22);
    EXPECT_EQ(PictureAt(ruin.GetBodyScreenRect()), 64);
    EXPECT_EQ(PictureAt(bolts.GetBodyScreenRect()), 65);
}

TEST_F(Scene, ComputerTanksAreDrawnByType) {
    const struct {
        uint8_t Type;
        int32_t Hull, Turret;
    } cases[] = {{1, 23, 26}, {2, 23, 24}, {3, 36, 35}, {5, 67, 66}, {6, 73, 74}, {8, 80, 81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Type));
        UseLevelWith({c.Hull, c.Turret});
        E.UnitsData.nt = 0;
        TDTank& t = MakeTank(0, c.Type, E.ViewX + 100, E.ViewY + 350);
        Frame();
        // The turret is drawn over the hull; with the turret's sheet all
        // transparent the hull shows.
        EXPECT_EQ(PictureAt(t.TurretScreenRect()), c.Turret);
        // Done only after the turret has been checked, since it wipes the tag from that sheet.
        // 0xF81F is the transparent colour, so the second frame lets the hull show through.
        dd_test::Paint(dd.MainSurfaces[c.Turret], [](int32_t, int32_t) { return 0xF81Fu; });
        Frame();
        EXPECT_EQ(PictureAt(t.TurretScreenRect()), c.Hull);
    }
    // A destroyed tank leaves nothing; one whose wreck runs shows the explosion.
    UseLevel(1);
    // WreckSoundPosted alone stands for a wreck still running and shows picture 12. Clearing it
    // and setting Destroyed is the state after that, in which neither hull nor turret may remain
    // anywhere in the hull's rectangle.
    E.UnitsData.nt = 0;
    TDTank& t = MakeTank(0, 1, E.ViewX + 100, E.ViewY + 350);
    t.WreckSoundPosted = true;
    Frame();
    EXPECT_EQ(PictureAt(t.WreckScreenRect()), 12);
    t.WreckSoundPosted = false;
    t.Destroyed = true;
    Frame();
    EXPECT_FALSE(Shows(t.HullScreenRect(), 23));
    EXPECT_FALSE(Shows(t.HullScreenRect(), 26));
}

} // namespace
