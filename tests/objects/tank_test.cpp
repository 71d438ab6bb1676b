/*
 * Pins the exact numbers a TDTank holds after Init and after its setters: sprite sizes, delays,
 * probe points, weapon slots and collision codes. A test builds a tank, calls Init with position,
 * camera, heading and type, and reads the result straight from the public parts and slots. Init
 * can run again on a used record: it ends old shots but keeps ownership, ammunition and health.
 * Another slot can fire only after GiveWeapon and then SelectWeapon. Time comes from the fixture's
 * clock, which the tests move by hand, so reload limits are checked to the millisecond.
 */
#include "objects/tank.h"

#include "display/tables.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::DeterministicPlatform;

// The class under test is TDTank; Tank is only the fixture's name. googletest makes a new fixture
// for each test, so the clock starts at 500000 each time, and platform outlives the tanks built in
// a test body.
class Tank : public testing::Test {
protected:
    DeterministicPlatform platform;
    void SetUp() override { platform.clock.Set(500000); }
};

// Heading 90 is given for each type. In each row columns times rows is 72 for hull and turret
// alike (8 x 9, 4 x 18, 2 x 36), so a frame covers 5 degrees and heading 90 shows frame 18. A new
// sheet layout must keep that product.
TEST_F(Tank, EachTypeBuildsItsPartsAndSpeeds) {
    struct Row {
        uint8_t type;
        uint32_t hullW, hullH;
        uint8_t hullCols, hullRows;
        uint32_t turW, turH;
        uint8_t turCols, turRows;
        TPoint probe;
        int32_t moveDelay, hullTurnDelay, turretTurnDelay;
    };
    const Row rows[] = {
        {0, 76, 76, 8, 9, 113, 113, 4, 18, {30, -40}, 30, 20, 20},
        {1, 78, 78, 8, 9, 99, 98, 6, 12, {30, -40}, 30, 20, 20},
        {2, 78, 78, 8, 9, 112, 111, 4, 18, {30, -40}, 30, 20, 20},
        {3, 78, 79, 8, 9, 103, 112, 6, 12, {30, -40}, 30, 20, 20},
        {4, 78, 79, 8, 9, 94, 97, 6, 12, {30, -40}, 30, 20, 20},
        {5, 78, 79, 8, 9, 94, 97, 6, 12, {30, -40}, 30, 20, 20},
        {6, 249, 249, 2, 36, 119, 119, 4, 18, {100, -60}, 20, 20, 20},
        {7, 95, 95, 6, 12, 119, 119, 4, 18, {40, -50}, 40, 20, 30},
        {8, 80, 80, 6, 12, 80, 80, 6, 12, {30, -40}, 0, 0, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type));
        // A new tank for each row, so no size or delay can be left over from the type before.
        auto t = std::make_unique<TDTank>();
        t->Init(800, 600, 100, 50, 90, r.type, true);
        EXPECT_EQ(t->GetType(), r.type);
        EXPECT_EQ(t->Hull.Sprite.Width, r.hullW);
        EXPECT_EQ(t->Hull.Sprite.Height, r.hullH);
        EXPECT_EQ(t->Hull.Sprite.FramesX, r.hullCols);
        EXPECT_EQ(t->Hull.Sprite.FramesY, r.hullRows);
        EXPECT_EQ(t->Turret.Sprite.Width, r.turW);
        EXPECT_EQ(t->Turret.Sprite.Height, r.turH);
        EXPECT_EQ(t->Turret.Sprite.FramesX, r.turCols);
        EXPECT_EQ(t->Turret.Sprite.FramesY, r.turRows);
        EXPECT_EQ(t->Hull.ProbeOffset, r.probe);
        EXPECT_EQ(t->Hull.MoveDelay, r.moveDelay);
        EXPECT_EQ(t->Hull.TurnDelay, r.hullTurnDelay);
        EXPECT_EQ(t->Turret.TurnDelay, r.turretTurnDelay);
        EXPECT_TRUE(t->Hull.RotateProbes);
        EXPECT_FALSE(t->Turret.RotateProbes);
        EXPECT_TRUE(t->Hull.MapCheck);
        EXPECT_FALSE(t->Turret.MapCheck);
        EXPECT_EQ(t->Hull.Sprite.FrameIndex, 18);
        // Only the player's type has the third part.
        EXPECT_EQ(t->Gun.Sprite.Width, r.type == 0 ? 41u : 0u);
    }
}

// Init resets some fields, such as CurrentWeapon and the reload times, and must leave others, such
// as Health and Weapons[2].Ammo. Those are filled before the call, since only an earlier value can
// show that it was kept.
TEST_F(Tank, InitGivesALiveTankWithItsGunsAndEffects) {
    auto t = std::make_unique<TDTank>();
    // Fields from an earlier life of the slot that Init must leave.
    t->Order = 3;
    t->Health = 77;
    t->Weapons[2].Owned = true;
    t->Weapons[2].Ammo = 9;
    t->ViewRadius = 123;
    t->Init(800, 600, 100, 50, 0, 0, true);

    EXPECT_TRUE(t->Alive);
    EXPECT_FALSE(t->Destroyed);
    EXPECT_TRUE(t->MainHitDone);
    EXPECT_EQ(t->CurrentWeapon, 1);
    EXPECT_EQ(t->MainGunReload, 2000);
    EXPECT_EQ(t->LastShotTime, 500000u);
    EXPECT_EQ(t->DamageTable, 0);
    EXPECT_EQ(t->Order, 3);
    EXPECT_EQ(t->Health, 77);
    EXPECT_TRUE(t->Weapons[2].Owned);
    EXPECT_EQ(t->Weapons[2].Ammo, 9);
    EXPECT_EQ(t->ViewRadius, 123);

    EXPECT_EQ(t->Weapons[1].Reload, 10000);
    EXPECT_EQ(t->Weapons[1].SpeedDivisor, 100);
    EXPECT_EQ(t->Weapons[3].Reload, 2000);
    EXPECT_EQ(t->Weapons[3].SpeedDivisor, 1000);
    EXPECT_EQ(t->Weapons[5].Reload, 800);
    EXPECT_EQ(t->Weapons[5].LastFire, 500000u);
    EXPECT_EQ(t->Weapons[2].Cooldown, 100);
    EXPECT_EQ(t->Weapons[4].Cooldown, 100);

    // Effect sprites on the screen of camera (100, 50).
    EXPECT_EQ(t->MuzzleScreenRect(), plat::Rect(690, 469, 720, 501));
    EXPECT_EQ(t->BlastScreenRect(), plat::Rect(670, 370, 757, 462));
    EXPECT_EQ(t->WreckScreenRect(), plat::Rect(700, 550, 777, 648));
    EXPECT_EQ(t->LaunchScreenRect(), plat::Rect(0, 0, 20, 20));
    EXPECT_EQ(t->BlastSprite.Interval, 30u);
    EXPECT_EQ(t->WreckSprite.Interval, 40u);
    EXPECT_EQ(t->LaunchSprite.Interval, 20u);
    // The third part stands 2 px above the hull centre.
    EXPECT_EQ(t->Gun.X, 800);
    EXPECT_EQ(t->Gun.Y, 598);
    EXPECT_EQ(t->Gun.TurnDelay, 20);
    // The missile waits at the tank, free of the map.
    EXPECT_EQ(t->Missile.X, 800);
    EXPECT_FALSE(t->Missile.MapCheck);
    EXPECT_EQ(t->Missile.MoveDelay, 0);

    // The main gun is loaded 2000 ms after set-up.
    EXPECT_FALSE(t->CheckMainGunReady());
    platform.clock.Advance(2000);
    EXPECT_TRUE(t->CheckMainGunReady());
    EXPECT_TRUE(t->MainGunReady);
}

// A tank killed while its shots were out leaves them in its record; the
// next life of the record must start with none of them.
TEST_F(Tank, InitEndsEveryShotOfTheRecordsLastLife) {
    auto t = std::make_unique<TDTank>();
    t->Init(800, 600, 0, 0, 0, 2, true);
    t->GiveWeapon(3, 5);
    t->SelectWeapon(3);
    for (int w = 1; w <= 10; ++w) {
        TDWeaponSlot& s = t->Weapons[w];
        s.ProjectileActive = s.HitActive = s.HitDone = true;
        s.Ticks = 7;
    }
    t->Weapons[3].Sprite.SetFrameIndex(9); // the missile's impact, cut short
    t->Alive = false;

    platform.clock.Advance(60000);
    t->Init(900, 700, 0, 0, 0, 2, true);
    for (int w = 1; w <= 10; ++w) {
        SCOPED_TRACE("slot " + std::to_string(w));
        const TDWeaponSlot& s = t->Weapons[w];
        EXPECT_FALSE(s.ProjectileActive);
        EXPECT_FALSE(s.HitActive);
        EXPECT_FALSE(s.HitDone);
        EXPECT_EQ(s.Ticks, 0);
    }
    EXPECT_EQ(t->Weapons[3].Sprite.GetFrameIndex(), 0);

    // So the missile fires again (a computer tank fires it only while no
    // impact of it runs), and its impact is dealt and heard afresh.
    t->SelectWeapon(3);
    // Slot 3 had to be selected again because Init put CurrentWeapon back to 1; no new GiveWeapon
    // is needed, as ownership outlives Init.
    EXPECT_FALSE(t->WeaponHitActive());
    t->FireWeapon(0, 0);
    EXPECT_TRUE(t->WeaponFiring());
    EXPECT_TRUE(t->MissileLaunching);
}

// GiveWeapon on an owned slot adds to the ammunition, 2 + 3 = 5, and also puts the slot's shot
// back to rest. Handing out rounds during an impact therefore cuts it off, flags and animation
// frame together.
TEST_F(Tank, GivingAWeaponEndsItsRunningImpact) {
    auto t = std::make_unique<TDTank>();
    t->Init(800, 600, 0, 0, 0, 0, true);
    t->GiveWeapon(1, 2);
    TDWeaponSlot& s = t->Weapons[1];
    s.ProjectileActive = s.HitActive = s.HitDone = true;
    s.Sprite.SetFrameIndex(15);
    t->GiveWeapon(1, 3);
    EXPECT_FALSE(s.HitActive);
    EXPECT_FALSE(s.HitDone);
    EXPECT_FALSE(s.ProjectileActive);
    EXPECT_EQ(s.Sprite.GetFrameIndex(), 0);
    EXPECT_EQ(s.Ammo, 5);
}

// Weapons 1 and 3 are ready as soon as the tank is set up, whatever the tick
// count: at the start of a run, and just after the count wrapped.
TEST_F(Tank, WeaponsOneAndThreeAreReadyAtSetUp) {
    // At 0 and 100 the tick count is below both reloads, so comparing it with a zero stamp would
    // refuse the first shot. 4294967000 lies 296 below 2^32: weapon 3's 2000 ms end past the wrap,
    // at tick 1704, which takes an unsigned difference.
    for (uint32_t start : {0u, 100u, 4294967000u}) {
        for (int w : {1, 3}) {
            SCOPED_TRACE("tick " + std::to_string(start) + ", weapon " + std::to_string(w));
            platform.clock.Set(start);
            auto t = std::make_unique<TDTank>();
            t->Init(800, 600, 0, 0, 0, 0, true);
            t->GiveWeapon(w, 5);
            t->SelectWeapon(w);
            t->FireWeapon(0, 0);
            EXPECT_TRUE(t->WeaponFiring());
            // Then the full reload before the next shot.
            const uint32_t reload = uint32_t(t->Weapons[w].Reload);
            // One millisecond short is refused and the full reload accepted, for weapon 1 at 9999
            // and 10000. The refused call must not restart the reload, or the next shot would fail
            // too.
            platform.clock.Advance(reload - 1);
            t->FireWeapon(0, 0);
            EXPECT_FALSE(t->WeaponFiring());
            platform.clock.Advance(1);
            t->FireWeapon(0, 0);
            EXPECT_TRUE(t->WeaponFiring());
        }
    }
}

// Init takes type 9 without an error and marks the tank alive, yet hull and turret keep sprites of
// zero size. Keeping the type within 0 to 8 is up to the caller.
TEST_F(Tank, ATypeAboveEightBuildsNoParts) {
    auto t = std::make_unique<TDTank>();
    t->Init(800, 600, 0, 0, 0, 9, true);
    EXPECT_EQ(t->Hull.Sprite.Width, 0u);
    EXPECT_EQ(t->Turret.Sprite.Width, 0u);
    EXPECT_TRUE(t->Alive);
}

// At heading 0 the nose points to smaller y: ProbeOffset {100, -60} gives 1000 - 60 = 940. The
// rear corners lie 100 to either side but 63 behind the centre, not 60.
TEST_F(Tank, BigHullProbesReachItsNoseAndRear) {
    auto t = std::make_unique<TDTank>();
    t->Init(1000, 1000, 0, 0, 0, 6, true);
    EXPECT_EQ(t->ProbePoint(PROBE_NOSE, 0, 0), (TPoint{1000, 940}));
    EXPECT_EQ(t->ProbePoint(PROBE_REAR_LEFT, 0, 0), (TPoint{900, 1063}));
    EXPECT_EQ(t->ProbePoint(PROBE_REAR_RIGHT, 0, 0), (TPoint{1100, 1063}));
}

// Choosing an unowned slot is a normal case and is ignored, while a number outside 1 to 10 throws.
// CurrentWeapon stays put in both.
TEST_F(Tank, WeaponSlotsAreChosenOnlyWhenOwned) {
    auto t = std::make_unique<TDTank>();
    t->Init(800, 600, 0, 0, 0, 1, true);
    t->SelectWeapon(3);
    EXPECT_EQ(t->CurrentWeapon, 1);
    t->GiveWeapon(3, 4);
    t->GiveWeapon(3, 5);
    EXPECT_EQ(t->Weapons[3].Ammo, 9);
    EXPECT_TRUE(t->Weapons[3].Ready);
    t->SelectWeapon(3);
    EXPECT_EQ(t->CurrentWeapon, 3);
    // A number that names no slot is an error in the caller's table, loud
    // and changing nothing.
    EXPECT_THROW(t->SelectWeapon(0), RangeError);
    EXPECT_THROW(t->SelectWeapon(11), RangeError);
    EXPECT_THROW(t->GiveWeapon(11, 5), RangeError);
    EXPECT_THROW(t->GiveWeapon(-1, 5), RangeError);
    EXPECT_THROW(t->SetWeaponReload(0, 5), RangeError);
    EXPECT_EQ(t->CurrentWeapon, 3);
    // The ammunition counter stops at its top.
    t->GiveWeapon(3, 70000);
    EXPECT_EQ(t->Weapons[3].Ammo, 65535);
    t->SetWeaponReload(3, 123);
    EXPECT_EQ(t->Weapons[3].Reload, 123);
}

// SetX and SetY write the logical position alone; the screen rectangle stays as it was until
// SyncParts works it out again for a camera.
TEST_F(Tank, SynchronisationSettersMoveOnlyWhatTheyName) {
    auto t = std::make_unique<TDTank>();
    t->Init(800, 600, 0, 0, 0, 1, true);
    const TRect before = t->HullScreenRect();
    t->SetX(900);
    t->SetY(650);
    EXPECT_EQ(t->GetX(), 900);
    EXPECT_EQ(t->HullScreenRect(), before);
    t->SyncParts(0, 0);
    EXPECT_EQ(t->HullScreenRect(), plat::Rect(861, 611, 939, 689));

    // SetHullFrame takes degrees and changes the picture alone: 45 / 5 is frame 9 while the hull's
    // angle stays 0. SetTurretAngle changes picture and angle, and marks the turret aligned.
    t->SetHullFrame(45);
    EXPECT_EQ(t->Hull.Sprite.FrameIndex, 9);
    EXPECT_EQ(t->GetHullAngle(), 0);
    t->SetTurretAngle(270);
    EXPECT_EQ(t->Turret.Sprite.FrameIndex, 54);
    EXPECT_EQ(t->GetTurretAngle(), 270);
    EXPECT_TRUE(t->Turret.Aligned);

    // Templates lend their look to the player's tank.
    auto other = std::make_unique<TDTank>();
    other->Init(100, 100, 0, 0, 0, 4, true);
    t->SetHullSprite(other->GetHullSprite());
    EXPECT_EQ(t->Hull.Sprite.Width, 78u);

    // 128 is one above the signed 8-bit top and is refused rather than wrapped to -128.
    EXPECT_THROW(t->SetMoveDirection(128), RangeError);
    t->SetMoveDirection(-1);
    EXPECT_EQ(t->GetMoveDirection(), -1);
}

TEST_F(Tank, CollisionWrappersActThroughTheHull) {
    auto t = std::make_unique<TDTank>();
    t->Init(500, 500, 0, 0, 0, 1, true);
    // A block right across the hull's nose.
    const TPoint a{400, 440}, b{600, 440}, c{600, 480}, d{400, 480};
    t->CollideQuad(a, b, c, d, 0, 0);
    EXPECT_EQ(t->Hull.Collision, 0) << "a standing hull probes nothing";
    // The block that went unnoticed above now registers, because CollideQuad probes only for a
    // hull with a direction.
    t->SetMoveDirection(1);
    t->CollideQuad(a, b, c, d, 0, 0);
    EXPECT_NE(t->Hull.Collision, 0);
    t->ClearCollision();
    EXPECT_EQ(t->Hull.Collision, 0);

    // The side probes find an item lying under the hull.
    EXPECT_TRUE(t->CollideSides({470, 470}, {530, 470}, {530, 530}, {470, 530}, 0, 0));
    EXPECT_FALSE(t->CollideSides({700, 700}, {730, 700}, {730, 730}, {700, 730}, 0, 0));
}

// InitTankTemplates fills the caller's array unevenly: 0 to 4 get parts, a place at (-1000, -1000)
// and blast radii, 5 gets numbers but no sprites and is not alive, and 7 is left alone. Code
// reading a template must know which kind it has.
TEST_F(Tank, TemplatesAreBuiltAsStartUpWantsThem) {
    auto templates = std::make_unique<TDTankTemplates>();
    (*templates)[7].Health = 5; // untouched slots keep what they had
    InitTankTemplates(*templates, 40, 30, 1);
    const TDTankTemplates& T = *templates;
    for (int i = 0; i <= 4; ++i) {
        SCOPED_TRACE("template " + std::to_string(i));
        EXPECT_EQ(T[i].GetType(), i);
        EXPECT_EQ(T[i].GetX(), -1000);
        EXPECT_EQ(T[i].GetY(), -1000);
        EXPECT_EQ(T[i].GetHullAngle(), 180);
        EXPECT_TRUE(T[i].Hull.WorldAnchored);
        EXPECT_EQ(T[i].BlastOuter, 25);
        EXPECT_EQ(T[i].BlastInner, 10);
    }
    EXPECT_EQ(T[0].Gun.Sprite.Width, 41u);
    EXPECT_EQ(T[2].Health, 60);
    EXPECT_EQ(T[2].ViewRadius, 250);
    EXPECT_EQ(T[2].FireRadius, 200);
    EXPECT_EQ(T[2].WeaponRadius, 0);
    EXPECT_EQ(T[3].Health, 150);
    EXPECT_EQ(T[3].ViewRadius, 300);
    EXPECT_EQ(T[4].Health, 300);
    EXPECT_TRUE(T[4].Solid);
    // Template 5 has behaviour fields only.
    EXPECT_EQ(T[5].Health, 1000);
    EXPECT_EQ(T[5].Hull.Sprite.Width, 0u);
    EXPECT_FALSE(T[5].Alive);
    EXPECT_EQ(T[7].Health, 5);
    EXPECT_EQ(T[1].Health, 0);
}

} // namespace
