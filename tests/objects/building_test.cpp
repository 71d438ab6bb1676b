#include "objects/building.h"

#include "objects/damage.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::TakePlayedSounds;

class Building : public testing::Test {
protected:
    DeterministicPlatform platform;
    std::unique_ptr<TDMapLayout> map = std::make_unique<TDMapLayout>();

    // A 200 x 160 building at world (1000, 800) seen from (600, 400), with a
    // probe box of 90 x 70 around its centre.
    template <class B> void Place(B& b) {
        b.Init({1000, 800}, {200, 160}, {600, 400}, {90, -70});
        b.SetHitPoints(100, 0);
    }

    // Knocks the building down with one near hit of the heaviest kind and
    // forgets the hit's sound.
    void Kill(TDBuilding& b) {
        b.Damage(b.GetX(), b.GetY(), WEAPON_SUPER_SHELL);
        ASSERT_FALSE(b.Alive);
        TakePlayedSounds(platform.app);
    }

    // One frame 40 ms after the last, long enough for every 40 ms animation
    // to take one step.
    void Frame() { platform.clock.Advance(40); }
};

TEST_F(Building, InitPlacesAStillBodyAndAnEmptyOutline) {
    TDBuilding b;
    b.NextOutline = 57; // a record reused from an earlier mission
    b.Outline[3] = {5, 5};
    Place(b);
    EXPECT_TRUE(b.Alive);
    EXPECT_FALSE(b.Destroyed);
    EXPECT_FALSE(b.WreckRunning);
    EXPECT_EQ(b.NextOutline, 1);
    EXPECT_EQ(b.GetOutlinePoint(3), TPoint{});
    EXPECT_FALSE(b.Body.MapCheck);
    EXPECT_EQ(b.Body.MoveDelay, -1);
    EXPECT_EQ(b.GetMainScreenRect(), plat::Rect(300, 320, 500, 480));
    EXPECT_EQ(b.GetMainFrameRect(), plat::Rect(1, 1, 201, 161));
    EXPECT_EQ(b.GetExplosionScreenRect(), plat::Rect(400, 400, 477, 498));
    // The probe box does not turn with a building: its corners are the
    // obstacle quad the set-up builds.
    EXPECT_EQ(b.GetCorner(PROBE_FRONT_LEFT, 600, 400), (TPoint{910, 730}));
    EXPECT_EQ(b.GetCorner(PROBE_FRONT_RIGHT, 600, 400), (TPoint{1090, 730}));

    // A standing building never leaves its place, and its picture follows
    // the camera.
    for (int i = 0; i < 50; ++i) {
        Frame();
        b.Update(650, 420, *map, 80, -20);
    }
    EXPECT_EQ(b.GetX(), 1000);
    EXPECT_EQ(b.GetY(), 800);
    EXPECT_EQ(b.GetMainScreenRect(), plat::Rect(250, 300, 450, 460));
    EXPECT_EQ(b.Body.Sprite.GetFrameIndex(), 0);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(Building, DamageRadiiAreComparedWithSquaredDistances) {
    struct Case {
        const char* name;
        bool pixelRadii; // SetDamageRadii(40, 20) after SetHitPoints
        int dx, dy;
        int8_t kind;
        int lost;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        // SetHitPoints alone: near up to d2 = 20, far under d2 = 40.
        {"raw centre", false, 0, 0, WEAPON_SHELL, 50, {36}},
        {"raw d2 20", false, 4, 2, WEAPON_SHELL, 50, {36}},
        {"raw d2 25", false, 5, 0, WEAPON_SHELL, 20, {36}},
        {"raw d2 36", false, 0, -6, WEAPON_SHELL, 20, {36}},
        {"raw d2 40 exactly", false, 6, 2, WEAPON_SHELL, 0, {}},
        {"raw 10 px", false, 10, 0, WEAPON_SHELL, 0, {}},
        // SetDamageRadii(40, 20): pixel radii.
        {"20 px", true, 20, 0, WEAPON_SHELL, 50, {36}},
        {"12,16 (20 px)", true, -12, 16, WEAPON_HEAVY_SHELL, 60, {36}},
        {"21 px", true, 0, 21, WEAPON_SHELL, 20, {36}},
        {"39 px", true, -39, 0, WEAPON_MISSILE, 80, {36}},
        {"24,32 (40 px) exactly", true, 24, 32, WEAPON_SHELL, 0, {}},
        {"40 px", true, 40, 0, WEAPON_SUPER_SHELL, 0, {}},
        // Beams and lightning burn silently, lightning as on a player's tank.
        {"beam near", true, 0, 0, WEAPON_BEAM, 2, {}},
        {"beam far", true, 30, 0, WEAPON_BEAM, 2, {}},
        {"lightning near", true, 0, 0, WEAPON_LIGHTNING, 10, {}},
        {"lightning far", true, 30, 0, WEAPON_LIGHTNING, 10, {}},
        {"projectile far", true, 0, 30, WEAPON_PROJECTILE, 800, {36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDBuilding b;
        Place(b);
        b.SetHitPoints(5000, 0);
        if (c.pixelRadii) b.SetDamageRadii(40, 20);
        b.Damage(1000 + c.dx, 800 + c.dy, c.kind);
        EXPECT_EQ(5000 - b.HitPoints, c.lost);
        EXPECT_EQ(TakePlayedSounds(platform.app), c.sounds);
        EXPECT_TRUE(b.Alive);
    }
}

TEST_F(Building, OnlyAStandingBuildingTakesHits) {
    TDBuilding b;
    Place(b);
    b.SetDamageRadii(40, 20);
    b.Damage(1000, 800, WEAPON_SHELL);
    b.Damage(1000, 800, WEAPON_SHELL);
    EXPECT_EQ(b.HitPoints, 0);
    EXPECT_FALSE(b.Alive);
    EXPECT_EQ(TakePlayedSounds(platform.app), (std::vector<int>{36, 36}));

    // Burning, then a ruin: further blasts neither hurt nor sound.
    b.Damage(1000, 800, WEAPON_PROJECTILE);
    for (int i = 0; i < 40; ++i) {
        Frame();
        b.Update(600, 400, *map, 0, 0);
    }
    ASSERT_TRUE(b.Destroyed);
    TakePlayedSounds(platform.app);
    b.Damage(1000, 800, WEAPON_SUPER_SHELL);
    EXPECT_EQ(b.HitPoints, 0);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(Building, ExplosionRunsOnceToTheRuin) {
    TDBuilding b;
    Place(b);
    Kill(b);
    std::vector<int> sounds;
    for (int call = 1; call <= 36; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        Frame();
        b.Update(600, 400, *map, 80, -20);
        const auto posted = TakePlayedSounds(platform.app);
        sounds.insert(sounds.end(), posted.begin(), posted.end());
        if (call <= 35) {
            EXPECT_EQ(b.ExplosionSprite.GetFrameIndex(), call);
            EXPECT_TRUE(b.WreckRunning);
            EXPECT_FALSE(b.Destroyed);
            // The ruin shows from the step that moves the blast on from
            // its frame 12, as every unit's ruin does.
            EXPECT_EQ(b.Body.Sprite.GetFrameIndex(), call > 12 ? 1 : 0);
            // The explosion is shifted by the offset; the body is not.
            EXPECT_EQ(b.GetExplosionScreenRect(), plat::Rect(440, 330, 517, 428));
            EXPECT_EQ(b.GetMainScreenRect(), plat::Rect(300, 320, 500, 480));
        }
    }
    EXPECT_TRUE(b.Destroyed);
    EXPECT_FALSE(b.WreckRunning);
    EXPECT_EQ(b.ExplosionSprite.GetFrameIndex(), 0);
    EXPECT_EQ(sounds, std::vector<int>{42});

    // The ruin stays; nothing explodes again.
    for (int i = 0; i < 50; ++i) {
        Frame();
        b.Update(600, 400, *map, 80, -20);
    }
    EXPECT_EQ(b.ExplosionSprite.GetFrameIndex(), 0);
    EXPECT_EQ(b.Body.Sprite.GetFrameIndex(), 1);
    EXPECT_FALSE(b.WreckRunning);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(Building, FireSpotsBurnAtTheirLayoutShiftedByTheOffset) {
    struct Case {
        int count;
        std::vector<TPoint> corners; // top-left corners on the screen
    };
    // Centre (1000, 800) seen from (600, 400) is (400, 400); offset (80, -20).
    const Case cases[] = {
        {3, {{440, 300}, {410, 360}, {470, 360}}},
        {5, {{440, 280}, {390, 320}, {490, 320}, {410, 360}, {470, 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " spots");
        TDBuildingEx b;
        Place(b);
        c.count == 3 ? b.InitFireSpots3() : b.InitFireSpots5();
        // Standing, the spots do not burn.
        Frame();
        c.count == 3 ? b.Update3(600, 400, *map, 80, -20) : b.Update5(600, 400, *map, 80, -20);
        for (int i = 1; i <= c.count; ++i) {
            EXPECT_EQ(b.GetFireSpotScreenRect(i), plat::Rect(0, 0, 77, 98));
            EXPECT_EQ(b.FireSpots[i].GetFrameIndex(), 0);
        }

        Kill(b);
        Frame();
        c.count == 3 ? b.Update3(600, 400, *map, 80, -20) : b.Update5(600, 400, *map, 80, -20);
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE("spot " + std::to_string(i));
            if (i > c.count) {
                EXPECT_EQ(b.FireSpots[i].Width, 0u); // never set up, never touched
                continue;
            }
            const TPoint p = c.corners[size_t(i - 1)];
            EXPECT_EQ(b.GetFireSpotScreenRect(i), plat::Rect(p.X, p.Y, p.X + 77, p.Y + 98));
            EXPECT_EQ(b.FireSpots[i].GetFrameIndex(), 1);
            EXPECT_EQ(b.GetFireSpotFrameRect(i), plat::Rect(79, 1, 156, 99));
        }
        EXPECT_EQ(b.GetMainScreenRect(), plat::Rect(300, 320, 500, 480));
    }
}

TEST_F(Building, FireSpotsRestartInPlaceAndStopWithTheRuin) {
    TDBuildingEx b;
    Place(b);
    b.InitFireSpots3();
    Kill(b);
    Frame();
    b.Update3(600, 400, *map, 0, 0);
    ASSERT_EQ(b.GetFireSpotScreenRect(1), plat::Rect(360, 320, 437, 418));

    // A spot at its last frame starts over without moving, even though the
    // camera moved; it moves again on the next frame.
    b.FireSpots[1].SetFrameIndex(35);
    Frame();
    b.Update3(610, 400, *map, 0, 0);
    EXPECT_EQ(b.FireSpots[1].GetFrameIndex(), 0);
    EXPECT_EQ(b.GetFireSpotScreenRect(1), plat::Rect(360, 320, 437, 418));
    EXPECT_EQ(b.GetFireSpotScreenRect(2), plat::Rect(320, 380, 397, 478));
    Frame();
    b.Update3(610, 400, *map, 0, 0);
    EXPECT_EQ(b.FireSpots[1].GetFrameIndex(), 1);
    EXPECT_EQ(b.GetFireSpotScreenRect(1), plat::Rect(350, 320, 427, 418));

    while (!b.Destroyed) {
        Frame();
        b.Update3(610, 400, *map, 0, 0);
    }
    int frames[4];
    for (int i = 1; i <= 3; ++i)
        frames[i] = b.FireSpots[i].GetFrameIndex();
    for (int n = 0; n < 20; ++n) {
        Frame();
        b.Update3(700, 500, *map, 0, 0);
    }
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(b.FireSpots[i].GetFrameIndex(), frames[i]) << "spot " << i;
        EXPECT_EQ(b.GetFireSpotScreenRect(i).Left, 1000 - 610 +
                                                       (i == 1   ? -40
                                                        : i == 2 ? -70
                                                                 : -10))
            << "spot " << i;
    }
}

TEST_F(Building, OutlineHoldsAHundredPoints) {
    TDBuilding b;
    Place(b);
    for (int i = 1; i <= 100; ++i)
        b.AddOutlinePoint(i, -i);
    EXPECT_EQ(b.NextOutline, 101);
    b.AddOutlinePoint(7777, 7777); // the 101st is dropped
    EXPECT_EQ(b.NextOutline, 101);
    EXPECT_EQ(b.GetOutlinePoint(1), (TPoint{1, -1}));
    EXPECT_EQ(b.GetOutlinePoint(100), (TPoint{100, -100}));
    for (int i : {0, -1, 101, 1000})
        EXPECT_FALSE(b.GetOutlinePoint(i).has_value()) << i;
}

TEST_F(Building, MainSpriteControls) {
    TDBuilding b;
    Place(b);
    b.SetMainRows(3);
    b.SetMainAnimation(0, 100);
    // Back and forth over the three rows, one step per 100 ms.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        platform.clock.Advance(100);
        b.AnimateMain();
        seen.push_back(b.Body.Sprite.GetFrameIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1, 0, 0}));
    b.SetMainFrame(2);
    EXPECT_EQ(b.GetMainFrameRect(), plat::Rect(1, 323, 201, 483));

    EXPECT_NO_THROW(b.SetMainColumns(255));
    EXPECT_THROW(b.SetMainColumns(256), RangeError);
    EXPECT_THROW(b.SetMainRows(-1), RangeError);
    EXPECT_THROW(b.SetMainAnimation(0, -1), RangeError);
    TDBuildingEx large;
    EXPECT_THROW(large.GetFireSpotScreenRect(0), RangeError);
    EXPECT_THROW(large.GetFireSpotFrameRect(6), RangeError);
}

} // namespace
