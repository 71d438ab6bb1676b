// The missions' fixed pieces: mines, buildings and their obstacles, the
// specials, the scripted events and the bonus items that come back.
#include "battle/level_setup.h"
#include "battle/set_pieces.h"
#include "tests/battle/setup_fixture.h"

using namespace setup_testing;

// Each test sets up one mission's pieces or fires its event and then compares positions,
// obstacles, routes and flags with fixed numbers.
class SetPiecesTest : public SetupTest {
protected:
    // The order matters: the units file is read into UnitsData before InitEnemies sets up the
    // enemies from it. Tests that need only buildings or specials set the mission number
    // themselves and skip this.
    void Mission(uint8_t M) {
        E().Mission = M;
        LoadUnitsFile(E(), M);
        InitEnemies(E());
    }
    TDMissionObjects& O() { return E().MissionObjects; }
    // GetCorner counts corners from 1 and Points from 0, hence the shift by one. The fifth point
    // repeats the first, which closes the outline the way obstacles are stored.
    TDQuad Corners(const TDBuilding& B) {
        TDQuad q;
        for (uint8_t c = 1; c <= 4; ++c)
            q.Points[c - 1] = B.GetCorner(c, 0, 0);
        q.Points[4] = q.Points[0];
        return q;
    }
    // Compares all five points in order, so an outline that starts at another corner or is left
    // open does not count as the same.
    static bool Same(const TDQuad& A, const TDQuad& B) {
        for (int k = 0; k <= 4; ++k)
            if (A.Points[k] != B.Points[k]) return false;
        return true;
    }
    static TDQuad Outline(TPoint A, TPoint B, TPoint C, TPoint D) {
        TDQuad q;
        q.Points[0] = A;
        q.Points[1] = B;
        q.Points[2] = C;
        q.Points[3] = D;
        q.Points[4] = A;
        return q;
    }
};

TEST_F(SetPiecesTest, TheMineTableIsTheSameWhateverItIsAskedFor) {
    InitMineTable(E(), 0);
    // A copy, not a reference: the table itself is spoiled and rebuilt further down and has to be
    // compared with its first state.
    const TDMineTable first = O().MineTable;
    const int32_t counts[11] = {0, 0, 16, 11, 16, 22, 0, 7, 0, 0, 0};
    for (int m = 1; m <= 10; ++m)
        EXPECT_EQ(MineCount(E(), m), counts[m]) << m;
    // Mine points are numbered from 1, so 22 is the last of mission 5's 22 mines.
    EXPECT_EQ(O().MineTable[5].MinePoints[22], (TPoint{1203, 800}));
    EXPECT_EQ(O().MineTable[2].MinePoints[1], (TPoint{1600, 1000}));
    // Missions 0 and 11 lie outside the table and must give a count of 0.
    EXPECT_EQ(MineCount(E(), 0), 0);
    EXPECT_EQ(MineCount(E(), 11), 0);
    for (uint8_t n : {1, 7, 255}) {
        // Spoils one count before each call. Finding 11 there again proves that the whole table is
        // written anew, whichever number is passed.
        O().MineTable[3].MineCount = 99;
        InitMineTable(E(), n);
        for (int m = 1; m <= 10; ++m) {
            EXPECT_EQ(O().MineTable[m].MineCount, first[m].MineCount) << m;
            for (int k = 1; k <= first[m].MineCount; ++k)
                EXPECT_EQ(O().MineTable[m].MinePoints[k], first[m].MinePoints[k]);
        }
    }
}

TEST_F(SetPiecesTest, MinesLieHiddenAtTheirPoints) {
    InitMineTable(E(), 0);
    E().Mission = 7;
    PlaceMines(E());
    // Mines start at index 0 but their points at 1, so mine k lies at point k + 1. Mission 7 has
    // seven of them, which leaves Mines[7] unplaced.
    for (int k = 0; k < 7; ++k) {
        const TDPowerUp& m = E().Mines[k];
        EXPECT_EQ((TPoint{m.MapX, m.MapY}), O().MineTable[7].MinePoints[k + 1]) << k;
        EXPECT_EQ(m.Kind, ITEM_MINE);
        EXPECT_EQ(m.Amount, -40);
        EXPECT_FALSE(m.Sprite.Revealed);
        EXPECT_TRUE(m.Placed);
        EXPECT_EQ(m.Sprite.Width, 24u);
    }
    EXPECT_FALSE(E().Mines[7].Placed);
}

// Building k owns obstacle k - 1. The first two block fixed outlines, the other six exactly their
// own corners.
TEST_F(SetPiecesTest, MissionThreesBuildingsAndTheirEightObstacles) {
    E().Mission = 3;
    SetupBuildings(E());
    ASSERT_EQ(E().Obstacles.Count, 8);
    EXPECT_TRUE(Same(E().Obstacles.Quads[0], Outline({18, 120}, {18, 320}, {182, 320}, {182, 120})));
    EXPECT_TRUE(Same(E().Obstacles.Quads[1], Outline({300, 148}, {300, 312}, {500, 312}, {500, 148})));
    for (int k = 3; k <= 8; ++k)
        EXPECT_TRUE(Same(E().Obstacles.Quads[k - 1], Corners(O().Mission3Buildings[k]))) << k;
    EXPECT_EQ(O().Mission3Buildings[7].HitPoints, 500);
    EXPECT_EQ(O().Mission3Buildings[1].HitPoints, 2000);
    EXPECT_EQ(O().Mission3Buildings[8].GetX(), 1600);
    EXPECT_TRUE(O().Mission3Buildings[4].Alive);
}

// Places in the obstacle list matter, because a destroyed van clears its own entry. The four
// buildings take 0 to 3 and van j takes j + 4, so SetupBuildings has to run before
// SetupMissionSpecials.
TEST_F(SetPiecesTest, MissionFoursObstaclesComeInTheOrderTwoFourFiveThreeThenTheVans) {
    Mission(4);
    SetupBuildings(E());
    SetupMissionSpecials(E());
    const auto& b = O().Mission4Buildings;
    ASSERT_EQ(E().Obstacles.Count, 8);
    EXPECT_TRUE(
        Same(E().Obstacles.Quads[0], Outline({1557, 20}, {1557, 290}, {1863, 290}, {1863, 20})));
    EXPECT_TRUE(Same(E().Obstacles.Quads[1], Corners(b[4])));
    EXPECT_TRUE(Same(E().Obstacles.Quads[2], Corners(b[5])));
    EXPECT_TRUE(Same(E().Obstacles.Quads[3], Corners(b[3])));
    const TPoint vans[4] = {{1050, 372}, {1200, 372}, {1350, 372}, {1450, 1890}};
    for (int j = 0; j <= 3; ++j) {
        const TDTruck& v = O().Vans[j];
        EXPECT_EQ((TPoint{v.GetX(), v.GetY()}), vans[j]);
        EXPECT_EQ(v.Wait, TDTruck::kParked);
        EXPECT_EQ(v.AIKind, TRUCK_GO_HOME);
        EXPECT_EQ(v.Health, 100);
        const TDQuad& q = E().Obstacles.Quads[j + 4];
        for (uint8_t c = 1; c <= 4; ++c)
            EXPECT_EQ(q.Points[c - 1], v.ProbePoint(c, 0, 0)) << j;
    }
    EXPECT_TRUE(E().SpecialsDone);
    EXPECT_EQ(O().SupportHowitzer.Body.Y, 2300);
}

// Three row buildings and four column buildings make the seven obstacles; the main building adds
// none. The row runs left in steps of 55 (1620, 1565, 1510) and the column down in steps of 80
// from 1580.
TEST_F(SetPiecesTest, MissionSixRowAndColumnBlockAndTheMainBuildingAnimates) {
    E().Mission = 6;
    SetupBuildings(E());
    ASSERT_EQ(E().Obstacles.Count, 7);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(O().Mission6Row[k].GetX(), 1620 - 55 * (k - 1));
        EXPECT_TRUE(Same(E().Obstacles.Quads[k - 1], Corners(O().Mission6Row[k]))) << k;
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(O().Mission6Column[k].GetY(), 1580 + 80 * (k - 1));
        EXPECT_TRUE(Same(E().Obstacles.Quads[k + 2], Corners(O().Mission6Column[k]))) << k;
    }
    EXPECT_EQ(O().Mission6Main.HitPoints, 5000);
    EXPECT_EQ(O().Mission6Main.Body.Sprite.Interval, 95u);
    EXPECT_TRUE(O().Mission6Main.Body.Sprite.Animating);
}

// The blocked area is 484 by 272, centred on (1000, 1000).
TEST_F(SetPiecesTest, TheLaboratoryBlocksWhatItsPictureCovers) {
    E().Mission = 8;
    SetupBuildings(E());
    ASSERT_EQ(E().Obstacles.Count, 1);
    EXPECT_TRUE(Same(E().Obstacles.Quads[0], Outline({758, 864}, {758, 1136}, {1242, 1136}, {1242, 864})));
    EXPECT_EQ(O().Lab.HitPoints, 1000);
}

TEST_F(SetPiecesTest, ObstaclesStopAtThirtyOneAndAClearedOneStaysCounted) {
    // Fills slots 0 to 30, which is all there are; one more must throw RangeError instead of
    // writing past the array.
    for (int k = 0; k < 31; ++k)
        AddObstacle(E(), {k, 0}, {k, 1}, {k + 1, 1}, {k + 1, 0});
    EXPECT_EQ(E().Obstacles.Count, 31);
    EXPECT_EQ(E().Obstacles.Quads[30].Points[4], (TPoint{30, 0}));
    EXPECT_THROW(AddObstacle(E(), {}, {}, {}, {}), RangeError);
    // Clearing sets the points to zero but moves nothing up. Obstacle 6 stays at 6, so indices
    // tied to other objects remain valid.
    ClearObstacle(E(), 5);
    EXPECT_EQ(E().Obstacles.Count, 31);
    for (const TPoint& p : E().Obstacles.Quads[5].Points)
        EXPECT_EQ(p, (TPoint{0, 0}));
    EXPECT_EQ(E().Obstacles.Quads[6].Points[0], (TPoint{6, 0}));
}

// Missions 3, 5, 6 and 7 have no specials and leave SpecialsDone false. Where a support howitzer
// is set up it fires every 10000, except in mission 8, where the interval is 5000.
TEST_F(SetPiecesTest, EachMissionsSpecials) {
    const struct {
        uint8_t mission;
        TPoint howitzer; // (0, 0): none set up
        int item;        // the fixed item, -1 none
        uint8_t kind;
        bool done;
    } cases[] = {
        {1, {1600, 1870}, 25, ITEM_WEAPON1, true}, {2, {1000, 2300}, 26, ITEM_RADAR, true},
        {3, {0, 0}, -1, 0, false},                  {4, {1000, 2300}, -1, 0, true},
        {5, {0, 0}, -1, 0, false},                  {6, {0, 0}, -1, 0, false},
        {7, {0, 0}, -1, 0, false},                  {8, {1000, 2300}, -1, 0, true},
        {9, {1000, 2300}, 40, 40, true},            {10, {1000, 2300}, 39, 39, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mission));
        // All cases share one engine, so objects, flag, obstacles and items are reset each time.
        // Otherwise a howitzer or item of an earlier mission could pass for this one's.
        ResetMissionObjects(E());
        E().SpecialsDone = false;
        E().Obstacles = {};
        for (TDPowerUp& item : E().Items)
            item = TDPowerUp{};
        E().Mission = c.mission;
        SetupMissionSpecials(E());
        EXPECT_EQ(E().SpecialsDone, c.done);
        const TDArtillery& h = O().SupportHowitzer;
        if (c.howitzer == TPoint{0, 0}) {
            EXPECT_FALSE(h.Alive);
        } else {
            EXPECT_EQ((TPoint{h.Body.X, h.Body.Y}), c.howitzer);
            EXPECT_EQ(h.Kind, TOWER_SUPPORT_HOWITZER);
            EXPECT_TRUE(h.Deployed);
            EXPECT_EQ(h.Health, 1000);
            EXPECT_EQ(h.ShotInterval, c.mission == 8 ? 5000 : 10000);
        }
        if (c.item >= 0) {
            EXPECT_TRUE(E().Items[c.item].Placed);
            EXPECT_EQ(E().Items[c.item].Kind, c.kind);
        }
    }
}

TEST_F(SetPiecesTest, MissionTwosVanWaitsAboveTheMapBehindItsObstacle) {
    Mission(2);
    SetupMissionSpecials(E());
    const TDTruck& van = O().Mission2Van;
    EXPECT_EQ((TPoint{van.GetX(), van.GetY()}), (TPoint{500, -100}));
    EXPECT_EQ(van.Wait, TDTruck::kParked);
    // (0, 0) is a real stop on this route; only (-1, -1) ends it.
    EXPECT_EQ(van.Route[5], (TPoint{0, 0}));
    EXPECT_EQ(van.Route[6], (TPoint{-1, -1}));
    ASSERT_EQ(E().Obstacles.Count, 1);
    EXPECT_EQ(E().Obstacles.Quads[0].Points[0], van.ProbePoint(1, 0, 0));
    // The van waits at Y -100, so its obstacle lies above the map's top edge.
    EXPECT_LT(E().Obstacles.Quads[0].Points[0].Y, 0);
    const TDTruck& plane = O().Mission2Plane;
    EXPECT_EQ((TPoint{plane.GetX(), plane.GetY()}), (TPoint{500, 1550}));
    EXPECT_EQ(plane.Body.MoveDelay, 0);
    EXPECT_EQ(plane.Route[2], (TPoint{2300, 1550}));
    // The queue may hold other messages too, so it is searched for sound 22 and not compared as a
    // whole.
    const auto queue = TakeQueue();
    bool sound22 = false;
    for (const plat::MSG& m : queue)
        sound22 |= m.message == WM_PLAYSOUND && m.wParam == 22;
    EXPECT_TRUE(sound22);
}

TEST_F(SetPiecesTest, MissionOnesEventSetsOffItsTanksBySpeedOfModel) {
    Mission(1);
    // The models are set by hand, so the test does not depend on the units file: model 2 gets a
    // delay of 30 and model 1 a delay of 20. Tank 19 lies just outside the range 17 to 18 and
    // keeps -1, which means it is not set off.
    E().UnitsData.TankStarts[17].Model = 2;
    E().UnitsData.TankStarts[18].Model = 1;
    MissionEvent(E(), 1, 17, 18);
    EXPECT_EQ(E().Tanks[17].Hull.MoveDelay, 30);
    EXPECT_EQ(E().Tanks[18].Hull.MoveDelay, 20);
    EXPECT_EQ(E().Tanks[19].Hull.MoveDelay, -1);
    EXPECT_TRUE(E().MissionEvents[1].Done1);
    EXPECT_FALSE(E().MissionEvents[1].Done2);
    // First and last tank are inclusive, so 20 to 19 holds none. The event must still be marked as
    // done.
    MissionEvent(E(), 3, 20, 19); // an empty range
    EXPECT_EQ(E().Tanks[19].Hull.MoveDelay, -1);
    EXPECT_TRUE(E().MissionEvents[3].Done1);
}

// The new tanks are appended at nt and nt + 1, so the test starts with an empty table, a few tanks
// and 29, where the two just fill the 31 places.
TEST_F(SetPiecesTest, MissionsTwoAndFourBringTwoTanksWhateverTheCount) {
    for (uint8_t mission : {2, 4}) {
        for (uint8_t nt : {0, 1, 5, 29}) {
            SCOPED_TRACE(std::to_string(mission) + "/" + std::to_string(nt));
            E().Mission = mission;
            E().UnitsData.nt = nt;
            // Cleared for each case, so that Done2 below can only come from this call.
            E().MissionEvents[1] = {};
            MissionEvent(E(), 1, 0, 0);
            ASSERT_EQ(E().UnitsData.nt, nt + 2);
            const TPoint base = mission == 2 ? TPoint{700, 150} : TPoint{1500, 500};
            for (int j = 0; j <= 1; ++j) {
                const TDTank& T = E().Tanks[nt + j];
                EXPECT_EQ((TPoint{T.GetX(), T.GetY()}), (TPoint{base.X + 200 * j, base.Y}));
                EXPECT_EQ(T.GetType(), mission == 2 ? 3 : 4);
                EXPECT_EQ(T.CurrentWeapon, 2);
            }
            EXPECT_TRUE(E().MissionEvents[1].Done2);
        }
    }
    // Still holds the loop's last case, mission 4 with 29 tanks. A route that ends at its second
    // point keeps the tank on guard.
    EXPECT_EQ(E().Tanks[29].Route[1], (TPoint{-1, -1})); // guards of mission 4
    E().Mission = 2;
    E().UnitsData.nt = 3;
    MissionEvent(E(), 1, 0, 0);
    EXPECT_EQ(E().Tanks[3].Route[1], (TPoint{471, 183}));
    EXPECT_EQ(E().Tanks[4].Route[1], (TPoint{1514, 458}));
    EXPECT_EQ(E().Tanks[4].Route[9], (TPoint{-1, -1}));
}

TEST_F(SetPiecesTest, ATankArrayWithoutRoomTakesWhatFitsAndSaysSo) {
    E().Mission = 2;
    // Leaves one free place of 31. The first tank takes it, the second is dropped, and the event
    // still counts as done. Mission 10's event then finds no room at all and must leave the count
    // alone.
    E().UnitsData.nt = 30;
    MissionEvent(E(), 1, 0, 0);
    EXPECT_EQ(E().UnitsData.nt, 31);
    EXPECT_EQ(E().Tanks[30].GetX(), 700);
    EXPECT_TRUE(E().MissionEvents[1].Done2);
    E().Mission = 10;
    MissionEvent(E(), 1, 0, 0);
    EXPECT_EQ(E().UnitsData.nt, 31);
    EXPECT_NE(platform.LogText().find("Fail"), std::string::npos);
}

TEST_F(SetPiecesTest, MissionNineSendsTheVansAndMissionTenItsLastTank) {
    E().Mission = 9;
    MissionEvent(E(), 1, 0, 0);
    const TPoint at[4] = {{490, 1520}, {870, 1510}, {340, 700}, {322, 170}};
    const TPoint last[4] = {{1550, 400}, {1630, 570}, {1680, 470}, {1810, 480}};
    // The routes differ in length, so each van has its own last index; the entry after it must be
    // the end mark (-1, -1). Van 0, for example, ends at 7 and has the mark at 8.
    const int lastIndex[4] = {7, 6, 4, 4};
    for (int j = 0; j <= 3; ++j) {
        const TDTruck& v = O().Vans[j];
        EXPECT_EQ((TPoint{v.GetX(), v.GetY()}), at[j]);
        EXPECT_EQ(v.Route[lastIndex[j]], last[j]);
        EXPECT_EQ(v.Route[lastIndex[j] + 1], (TPoint{-1, -1}));
        EXPECT_EQ(v.Body.MoveDelay, 20);
        EXPECT_EQ(v.Wait, 0);
    }
    EXPECT_TRUE(E().SpecialsDone);
    EXPECT_TRUE(E().MissionEvents[1].Done2);

    E().Mission = 10;
    // With six tanks in the table the new one must land at index 6 and raise the count to 7.
    E().UnitsData.nt = 6;
    MissionEvent(E(), 1, 0, 0);
    ASSERT_EQ(E().UnitsData.nt, 7);
    const TDTank& T = E().Tanks[6];
    EXPECT_EQ(T.GetType(), 6);
    EXPECT_EQ(T.Health, 10000);
    EXPECT_EQ(T.CurrentWeapon, 4);
    EXPECT_EQ(T.Route[2], (TPoint{1000, 1800}));
    EXPECT_EQ(T.BlastOuter, 30);
}

TEST_F(SetPiecesTest, TakenBonusesComeBackAtAFreePointOnePerKind) {
    E().Difficulty = 0;
    // Both taken in one frame: the first gets a random kind, the second the
    // other one.
    for (int i : {21, 22})
        E().Items[i].Empty = true;
    // The numbers are used in order. The first bonus takes 100 and 200 for its point, each plus
    // 20, then 1 for the kind, shells, and 5 for an amount of 45. The second takes 300 and 400,
    // draws no kind because only health is left, and gets 47 from the 7.
    platform.random = plat::ScriptedRandom{100, 200, 1, 5, 300, 400, 7};
    RespawnBonuses(E());
    const TDPowerUp& a = E().Items[21];
    const TDPowerUp& b = E().Items[22];
    EXPECT_EQ((TPoint{a.MapX, a.MapY}), (TPoint{120, 220}));
    EXPECT_EQ(a.Kind, ITEM_SHELLS);
    EXPECT_EQ(a.Sprite.Width, 37u);
    EXPECT_EQ(a.Amount, 45);
    EXPECT_EQ((TPoint{b.MapX, b.MapY}), (TPoint{320, 420}));
    EXPECT_EQ(b.Kind, ITEM_HEALTH);
    EXPECT_EQ(b.Sprite.Width, 32u);
    EXPECT_EQ(b.Amount, 47);
    // In play: nothing is drawn.
    const size_t calls = platform.random.Calls();
    RespawnBonuses(E());
    EXPECT_EQ(platform.random.Calls(), calls);
}

// Items 21 and 22 are the two bonus places. With 21 in play, only 22 asks for random numbers, so
// the short scripts below are enough.
TEST_F(SetPiecesTest, ABonusWaitsWhileItsPointIsBlockedAndExpertGetsLess) {
    E().Difficulty = 1;
    LoadLevelMap(E().Map, E().BaseDir, 1);
    // The middle of a house on the map.
    TPoint inside{};
    for (const TDMapPolygon& poly : E().Map.Polygons) {
        // Vertices 1 and 3 are opposite corners, so their mean is the middle of a four-sided
        // outline, stored as five points. PointInObstacles then confirms that the point really is
        // blocked.
        const TPoint mid{(poly.Vertices[1].X + poly.Vertices[3].X) / 2,
                         (poly.Vertices[1].Y + poly.Vertices[3].Y) / 2};
        if (poly.PointCount == 5 && mid.X < 1600 && E().Map.PointInObstacles(mid)) {
            inside = mid;
            break;
        }
    }
    ASSERT_TRUE(E().Map.PointInObstacles(inside));
    E().Items[21].Placed = true;
    E().Items[22].Empty = true;
    // Twenty is taken off because the respawn adds it to both numbers, which puts the bonus right
    // on the blocked point. It is not placed and stays Empty, so the next call tries again.
    platform.random = plat::ScriptedRandom{inside.X - 20, inside.Y - 20};
    RespawnBonuses(E());
    EXPECT_FALSE(E().Items[22].Placed);
    // The point becomes (30, 30), which is free; 0 selects health, and 29 gives 39. That is ten
    // above the number drawn, against forty above it at difficulty 0.
    platform.random = plat::ScriptedRandom{10, 10, 0, 29};
    RespawnBonuses(E());
    EXPECT_TRUE(E().Items[22].Placed);
    EXPECT_EQ(E().Items[22].Kind, ITEM_HEALTH);
    EXPECT_EQ(E().Items[22].Amount, 39);
}
