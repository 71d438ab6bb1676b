// The game logic on the sample levels as their loaders set them up: every
// level plays without a fault, and the player's shells bring down what each
// level puts in front of it.
#include "tests/battle/logic_fixture.h"

#include <string>

namespace {

using logic_test::LogicBattle;

class SampleLevels : public LogicBattle {
protected:
    // Puts the local tank at (X, Y), its turret seated.
    void MovePlayer(int32_t X, int32_t Y) {
        Player().SetX(X);
        Player().SetY(Y);
        Player().PlaceTurret(E.ViewX, E.ViewY);
    }

    // Main-gun shots at At until Done holds; the hits on Health are
    // returned.
    template <class H, class D> std::vector<int32_t> Shell(TPoint At, H Health, D Done) {
        std::vector<int32_t> hits;
        for (int f = 0; f < 20000 && !Done(); ++f) {
            const int32_t before = Health();
            Frame();
            if (Health() != before) hits.push_back(before - Health());
            FireAt(At);
            Player().Shells = 50;
            Player().Health = 100000; // the level fights back
        }
        return hits;
    }
};

class EveryLevel : public SampleLevels, public testing::WithParamInterface<uint8_t> {};

// A minute of each level: the player drives, turns and fires while every
// unit of the level's table senses, moves and shoots; nothing may fault and
// no loop may leave its array.
TEST_P(EveryLevel, PlaysAMinuteWithoutAFault) {
    const uint8_t level = GetParam();
    LoadSampleLevel(level, true);
    ASSERT_LE(E.UnitsData.nt, 31);
    const int8_t moves[] = {DRIVE_FORWARD, DRIVE_FORWARD | DRIVE_TURN_LEFT, 0, DRIVE_BACK};
    for (int f = 0; f < 3000; ++f) {
        ASSERT_NO_THROW({
            Frame();
            Drive(moves[(f / 100) % 4]);
            FireAt({Player().GetX(), Player().GetY() - 150});
        }) << "level " << int(level) << " frame " << f;
        Player().Health = 100000;
        Player().Shells = 50;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, testing::Range(uint8_t(1), uint8_t(11)));

// Level 1: its first howitzer falls at 13 shells of 80 once it stands up to
// the player, who has seen it: the mission's stage 2.
TEST_F(SampleLevels, Level1HowitzerFallsAndHasBeenSeen) {
    LoadSampleLevel(1);
    ASSERT_GE(E.UnitsData.nm, 1);
    TDArtillery& h = E.Artillery[0];
    const TPoint at{h.Body.X, h.Body.Y};
    MovePlayer(at.X, at.Y + 250);
    E.ViewX = at.X - 320;
    E.ViewY = at.Y - 240;
    const auto hits = Shell(at, [&] { return h.Health; }, [&] { return h.Destroyed; });
    EXPECT_TRUE(h.Destroyed);
    EXPECT_EQ(hits.size(), 13u);
    EXPECT_TRUE(E.MissionStages[2]);
}

// Level 3: building 3 of the set-up (500 points, radii 60/30) falls at ten
// shells of 50; driving into building 4 the player never ends inside it.
TEST_F(SampleLevels, Level3BuildingFallsAndBlocks) {
    LoadSampleLevel(3);
    TDBuildingEx& b = E.MissionObjects.Mission3Buildings[3];
    const TPoint at{b.GetX(), b.GetY()};
    MovePlayer(at.X, at.Y + 250);
    const auto hits =
        Shell(at, [&] { return b.HitPoints; }, [&] { return b.Destroyed; });
    EXPECT_TRUE(b.Destroyed);
    EXPECT_EQ(hits.size(), 10u);

    TDBuildingEx& wall = E.MissionObjects.Mission3Buildings[4];
    const TRect box{wall.GetCorner(PROBE_FRONT_LEFT, 0, 0).X, wall.GetCorner(PROBE_FRONT_LEFT, 0, 0).Y,
                    wall.GetCorner(PROBE_REAR_RIGHT, 0, 0).X, wall.GetCorner(PROBE_REAR_RIGHT, 0, 0).Y};
    MovePlayer(wall.GetX(), box.Bottom + 60);
    bool centreInside = false;
    int32_t nearest = 10000;
    for (int f = 0; f < 400; ++f) {
        Frame();
        Drive(DRIVE_FORWARD);
        const int32_t x = Player().GetX(), y = Player().GetY();
        centreInside |= x > box.Left && x < box.Right && y > box.Top && y < box.Bottom;
        nearest = std::min(nearest, y - box.Bottom);
        Player().Health = 100000;
    }
    EXPECT_FALSE(centreInside);
    EXPECT_LT(nearest, 60) << "it drove up to the building";
}

// Level 4, after its specials: a van falls to two shells of 50, gives up
// its obstacle while it burns and drops into its item slot.
TEST_F(SampleLevels, Level4VanFallsAndDrops) {
    LoadSampleLevel(4, true);
    TDTruck& van = E.MissionObjects.Vans[0];
    ASSERT_TRUE(van.Alive);
    const TPoint at{van.GetX(), van.GetY()};
    MovePlayer(at.X, at.Y + 250);
    const auto hits = Shell(at, [&] { return van.Health; },
                            [&] { return van.Destroyed && E.Items[23].Placed; });
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(E.Items[23].Placed);
    for (const TPoint& p : E.Obstacles.Quads[4].Points)
        EXPECT_EQ(p, (TPoint{0, 0}));
}

// Level 2's mines: the first one goes off once under the player.
TEST_F(SampleLevels, Level2MineGoesOffOnce) {
    LoadSampleLevel(2);
    ASSERT_GT(MineCount(E, 2), 0);
    const TDPowerUp& mine = E.Mines[0];
    const TPoint side = Player().ProbePoint(PROBE_LEFT_FRONT_SIDE, 0, 0);
    MovePlayer(Player().GetX() + (mine.MapX + 12 - side.X), Player().GetY() + (mine.MapY + 12 - side.Y));
    Player().Health = 1000;
    for (int f = 0; f < 50; ++f) {
        Frame();
        Drive(0);
    }
    EXPECT_LE(Player().Health, 1000 - 40);
    const int32_t after = Player().Health;
    for (int f = 0; f < 50; ++f) {
        Frame();
        Drive(0);
    }
    EXPECT_TRUE(mine.Empty);
    EXPECT_EQ(Player().Health, after) << "once";
}

} // namespace
