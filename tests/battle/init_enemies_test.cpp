// The computer units a start table gives each mission: types, health, arms,
// the held and moved tanks, the extra and changed towers, and the quads.
#include "battle/level_setup.h"
#include "tests/battle/setup_fixture.h"

using namespace setup_testing;

namespace {

// The AI value defaults to 2, which the route test expects to get no route, so a tank that is to
// patrol must be given 0 or 1 and its waypoints.
sampledata::UnitsTank Tank(int32_t X, int32_t Y, uint8_t Model, uint8_t AI = 2) {
    sampledata::UnitsTank t;
    t.at = {X, Y};
    t.model = Model;
    t.ai = AI;
    return t;
}

// N tanks of model 2 in a row, idle.
sampledata::UnitsTable Row(int N) {
    // The tanks stand 50 px apart from x 100, so Row(12) ends at x 650. Tests then change single
    // entries by index.
    sampledata::UnitsTable t;
    for (int i = 0; i < N; ++i)
        t.tanks.push_back(Tank(100 + 50 * i, 300, 2));
    return t;
}

} // namespace

class InitEnemiesTest : public SetupTest {
protected:
    // The mission number must be set before InitEnemies runs, because the types, health and extra
    // units depend on it. A File of 0 means the mission's own number. A test with its own table
    // has to call WriteTable before Load.
    void Load(uint8_t Mission, uint8_t File = 0) {
        E().Mission = Mission;
        LoadUnitsFile(E(), File ? File : Mission);
        InitEnemies(E());
    }
};

// Tank m - 1 has model m, so expectations can be looked up by type. Mission 2 leaves the models as
// the table gives them, while missions 3, 6 and 10 replace some or all of them.
TEST_F(InitEnemiesTest, EachTypeGetsItsHealthArmsAndSenses) {
    sampledata::UnitsTable t;
    for (uint8_t m = 1; m <= 8; ++m)
        t.tanks.push_back(Tank(200 * m, 500, m));
    WriteTable("units02.dat", t);
    Load(2);
    struct Want {
        int32_t health;
        int8_t weapon;       // selected slot
        int32_t reload2;     // slot 2's reload, 0 when not given
        int32_t moveDelay;   // -2: the type's own
        uint16_t weaponRadius;
        int32_t mainReload;
    };
    // Indexed by type, with an empty entry for the unused 0. Type 5, for example, has 1100 health,
    // slot 4 selected and a reload of 7000 in slot 2.
    const Want want[9] = {{},
                          {60, 1, 0, 15, 0, 2000},
                          {150, 1, 0, -2, 300, 2000},
                          {300, 2, 10000, -2, 300, 2000},
                          {1000, 2, 10000, -2, 300, 2000},
                          {1100, 4, 7000, -2, 300, 2000},
                          {10000, 4, 8000, -2, 300, 2000},
                          {1300, 2, 8000, -2, 300, 2000},
                          {50, 1, 0, 0, 0, 100}};
    for (int m = 1; m <= 8; ++m) {
        const TDTank& T = E().Tanks[m - 1];
        SCOPED_TRACE(m);
        EXPECT_EQ(T.GetType(), m);
        EXPECT_EQ(T.Health, want[m].health);
        EXPECT_EQ(T.CurrentWeapon, want[m].weapon);
        if (want[m].reload2) {
            EXPECT_EQ(T.Weapons[2].Reload, want[m].reload2);
        }
        // The marker is -2 because the nearer values are taken: 0 is type 8's real delay, and -1
        // is the delay of a held tank.
        if (want[m].moveDelay != -2) {
            EXPECT_EQ(T.Hull.MoveDelay, want[m].moveDelay);
        }
        EXPECT_EQ(T.WeaponRadius, want[m].weaponRadius);
        EXPECT_EQ(T.MainGunReload, want[m].mainReload);
        EXPECT_EQ(T.BlastOuter, 25);
        EXPECT_EQ(T.BlastInner, 10);
        EXPECT_EQ(T.GetHullAngle(), 180);
    }
    // Type 5: weapons 2, 3 and 4 with their amounts.
    const TDTank& t5 = E().Tanks[4];
    EXPECT_EQ(t5.Weapons[4].Reload, 8000);
    EXPECT_EQ(t5.Weapons[2].Ammo, 50);
    EXPECT_EQ(t5.Weapons[3].Ammo, 1000);
    EXPECT_EQ(t5.Weapons[4].Ammo, 20);
    // Index 1 is type 2, which does not own slot 2 at all; that is why its reload2 above is 0 and
    // goes unchecked.
    EXPECT_FALSE(E().Tanks[1].Weapons[2].Owned);
}

// The start entry keeps model 1 while the tank built from it is type 8, so the original model is
// read from TankStarts and the result from Tanks. The figures match row 8 of the type table above.
TEST_F(InitEnemiesTest, MissionThreeTurnsModelOneIntoTheFastLightTank) {
    Load(3);
    const auto& starts = E().UnitsData.TankStarts;
    int seen1 = 0, seen2 = 0;
    for (int i = 0; i < E().UnitsData.nt; ++i) {
        const TDTank& T = E().Tanks[i];
        if (starts[i].Model == 1) {
            ++seen1;
            EXPECT_EQ(T.GetType(), 8);
            EXPECT_EQ(T.Health, 50);
            EXPECT_EQ(T.Hull.MoveDelay, 0);
            EXPECT_EQ(T.MainGunReload, 100);
        } else if (starts[i].Model == 2) {
            ++seen2;
            EXPECT_EQ(T.GetType(), 2);
            EXPECT_EQ(T.Health, 150);
        }
    }
    // Without these counts the test would pass on a level that has neither model, since the loop
    // would then check nothing.
    EXPECT_GT(seen1, 0);
    EXPECT_GT(seen2, 0);
}

TEST_F(InitEnemiesTest, MissionOneHoldsItsLastSixTanks) {
    Load(1);
    // The held range below is counted from the end: 23 - 6 = 17, so tanks 17 to 22 are held.
    ASSERT_EQ(E().UnitsData.nt, 23);
    for (int i = 0; i < 23; ++i) {
        const TDTank& T = E().Tanks[i];
        const bool held = i >= 17;
        // Held means a move delay of -1 together with a switched-off map check. Comparing with
        // held tests both directions, so tanks 0 to 16 must show neither sign.
        EXPECT_EQ(T.Hull.MoveDelay == -1, held) << i;
        EXPECT_EQ(!T.Hull.GetMapCheck(), held) << i;
    }
    // With exactly six tanks the held range starts at 6 - 6 = 0 and takes in the whole row.
    WriteTable("units01.dat", Row(6));
    Load(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(E().Tanks[i].Hull.MoveDelay, -1) << i;
        EXPECT_FALSE(E().Tanks[i].Hull.GetMapCheck()) << i;
    }
}

TEST_F(InitEnemiesTest, WholeMissionTankTypes) {
    // Mission 6 makes every tank type 7, mission 10 type 5, mission 9 a guard
    // of health 600 whatever its type and route.
    const struct {
        uint8_t mission;
        int type; // 0: the start's model
        int health;
        // 255 means the AI kind is not checked.
        uint8_t kind;
    } cases[] = {{6, 7, 1300, 255}, {10, 5, 1100, 255}, {9, 0, 600, AI_GUARD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mission));
        Load(c.mission);
        ASSERT_GT(E().UnitsData.nt, 0);
        for (int i = 0; i < E().UnitsData.nt; ++i) {
            const TDTank& T = E().Tanks[i];
            EXPECT_EQ(T.GetType(), c.type ? c.type : E().UnitsData.TankStarts[i].Model);
            EXPECT_EQ(T.Health, c.health);
            if (c.kind != 255) {
                EXPECT_EQ(T.GetAIKind(), c.kind);
            }
        }
    }
}

// One tank for each AI value from 0 to 3. All four have waypoints in the table, but just 0 and 1
// may take them over.
TEST_F(InitEnemiesTest, PatrolsAndLoopsTakeTheirRoutes) {
    sampledata::UnitsTable t;
    for (uint8_t ai = 0; ai <= 3; ++ai) {
        auto tank = Tank(300 + 300 * ai, 600, 2, ai);
        // The waypoints differ by tank, (1, 7) for AI 0 and (11, 7) for AI 1, so a route given to
        // the wrong tank would show. The first waypoint lands in Route[1], not Route[0].
        tank.route = {{ai * 10 + 1, 7}, {ai * 10 + 2, 8}};
        t.tanks.push_back(tank);
    }
    WriteTable("units07.dat", t);
    Load(7);
    for (int ai = 0; ai <= 3; ++ai) {
        const TDTank& T = E().Tanks[ai];
        const bool routed = ai <= 1;
        EXPECT_EQ(T.Route[1] == (TPoint{ai * 10 + 1, 7}), routed) << ai;
        EXPECT_EQ(T.RouteDir, routed ? 1 : 0) << ai;
    }
}

// The first waypoint moves by (-100, +200), here (500, 400) to (400, 600), and the second stays
// put. Tank 11 keeps its (700, 700), so the shift does not reach the whole table.
TEST_F(InitEnemiesTest, MissionEightMovesFirstWaypointsOnceAndHoldsTheLaterWaves) {
    sampledata::UnitsTable t = Row(12);
    t.tanks[0].route = {{500, 400}, {600, 600}};
    t.tanks[1].route = {}; // ends at once
    t.tanks[2].ai = AI_GUARD;
    t.tanks[2].route = {{900, 100}};
    t.tanks[11].route = {{700, 700}};
    WriteTable("units08.dat", t);
    Load(8);
    const auto& s = E().UnitsData.TankStarts;
    EXPECT_EQ(s[0].Route[1], (TPoint{400, 600}));
    EXPECT_EQ(s[0].Route[2], (TPoint{600, 600}));
    // Shifted like a waypoint, the marker would become (-101, 199) and no longer end the route.
    EXPECT_EQ(s[1].Route[1], (TPoint{-1, -1})); // the end marker stays one
    EXPECT_EQ(s[2].Route[1], (TPoint{800, 300}));
    EXPECT_EQ(s[11].Route[1], (TPoint{700, 700}));
    // Guards follow the moved route too.
    EXPECT_EQ(E().Tanks[2].Route[1], (TPoint{800, 300}));
    for (int i = 0; i < 12; ++i) {
        const TDTank& T = E().Tanks[i];
        // Tanks 2 to 9 and 11 are held. Unlike in mission 1, the map check is off for the free
        // ones as well, so here it does not tell who is held.
        const bool free = i == 0 || i == 1 || i == 10;
        EXPECT_EQ(T.Hull.MoveDelay == -1, !free) << i;
        EXPECT_FALSE(T.Hull.GetMapCheck()) << i;
        EXPECT_EQ(T.ViewRadius, 400) << i;
        EXPECT_EQ(T.FireRadius, 300) << i;
        EXPECT_EQ(T.WeaponRadius, 300) << i;
    }
}

TEST_F(InitEnemiesTest, MissionsFiveAndSixAddTwoShipTurretsWhileThereIsRoom) {
    auto withTowers = [](int N) {
        sampledata::UnitsTable t = Row(1);
        for (int i = 0; i < N; ++i)
            t.towers.push_back({{100 + 60 * i, 900}, 0});
        return t;
    };
    WriteTable("units05.dat", withTowers(0));
    // A level without towers gets no ship turrets either.
    Load(5);
    EXPECT_EQ(E().UnitsData.ntow, 0);
    EXPECT_EQ(E().UnitShapes.TowerCount, 0);

    WriteTable("units05.dat", withTowers(4));
    Load(5);
    // The turrets are appended behind the table's own towers, 4 + 2 = 6, and so take slots 4 and
    // 5.
    ASSERT_EQ(E().UnitsData.ntow, 6);
    const TPoint at5[2] = {{1750, 255}, {1860, 255}};
    for (int i = 4; i <= 5; ++i) {
        const TDTower& T = E().Towers[i];
        EXPECT_EQ(T.Kind, TOWER_SHIP);
        EXPECT_EQ((TPoint{T.Body.X, T.Body.Y}), at5[i - 4]);
        EXPECT_EQ(T.Health, 3001);
        EXPECT_EQ(T.ViewRadius, 500);
        EXPECT_EQ(T.FireRadius, 500);
        // The start list has to grow along with the towers, or the two would disagree about the
        // new slots.
        EXPECT_EQ(E().UnitsData.TowerStarts[i].Kind, TOWER_SHIP);
    }

    WriteTable("units06.dat", withTowers(20));
    Load(6);
    // There is room for 21 towers. After 20 from the table the first turret fits in slot 20; the
    // second, meant for (745, 1800), is left out and its place is logged.
    EXPECT_EQ(E().UnitsData.ntow, 21);
    EXPECT_EQ((TPoint{E().Towers[20].Body.X, E().Towers[20].Body.Y}), (TPoint{1750, 700}));
    EXPECT_NE(platform.LogText().find("745, 1800"), std::string::npos) << platform.LogText();

    WriteTable("units06.dat", withTowers(21));
    Load(6);
    EXPECT_EQ(E().UnitsData.ntow, 21);
    // The full table keeps its own last tower at x 100 + 60 * 20 = 1300; a turret there would
    // stand at 1750.
    EXPECT_EQ(E().Towers[20].Body.X, 100 + 60 * 20);
}

// The table's kinds are 0, 1, 2, 3, 0, 1. Missions 4 and 10 turn the last two into kind 2, mission
// 6 turns each kind 0 into kind 2, and missions 7 and 1 change nothing.
TEST_F(InitEnemiesTest, TowerKindsByMission) {
    sampledata::UnitsTable t = Row(1);
    for (uint8_t k = 0; k <= 3; ++k)
        t.towers.push_back({{200 + 200 * k, 900}, k});
    t.towers.push_back({{1200, 900}, 0});
    t.towers.push_back({{1400, 900}, 1});
    const struct {
        uint8_t mission;
        uint8_t kinds[6];
    } cases[] = {
        {4, {0, 1, 2, 3, 2, 2}}, {10, {0, 1, 2, 3, 2, 2}}, {6, {2, 1, 2, 3, 2, 1}},
        {7, {0, 1, 2, 3, 0, 1}}, {1, {0, 1, 2, 3, 0, 1}},
    };
    const int32_t health[4] = {200, 200, 5000, 3001};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mission));
        const std::string name = "units0" + std::to_string(c.mission) + ".dat";
        WriteTable(name, t);
        Load(c.mission);
        // The loop stops at the table's six towers; the ship turrets mission 6 appends come after
        // them.
        for (int i = 0; i < 6; ++i) {
            const TDTower& T = E().Towers[i];
            EXPECT_EQ(T.Kind, c.kinds[i]) << i;
            // Health is looked up by the final kind, so a tower changed from 0 to 2 must have 5000
            // and not the 200 of its old kind.
            EXPECT_EQ(T.Health, health[T.Kind]) << i;
            EXPECT_EQ(T.Body.ProbeOffset, (TPoint{50, -60})) << i;
        }
    }
}

TEST_F(InitEnemiesTest, TowersAndHowitzersGetClosedQuadsAtTheirPlaces) {
    Load(7);
    const TDUnitShapes& S = E().UnitShapes;
    // The counts bound the loops below, so they are asserted first.
    ASSERT_EQ(S.TowerCount, E().UnitsData.ntow);
    ASSERT_EQ(S.ArtilleryCount, E().UnitsData.nm);
    ASSERT_GT(S.ArtilleryCount, 0);
    for (int i = 0; i < S.TowerCount; ++i) {
        const TDGameObjectPart& b = E().Towers[i].Body;
        const TDQuad& q = S.TowerQuads[i];
        EXPECT_EQ(q.Points[4], q.Points[0]) << i;
        for (uint8_t c = 1; c <= 4; ++c)
            EXPECT_EQ(q.Points[c - 1], b.ProbePoint(c, 0, 0)) << i;
        // Opposite corners must differ; a quad collapsed to one point would pass the closing
        // check.
        EXPECT_NE(q.Points[0], q.Points[2]) << i;
        EXPECT_EQ(S.TowerCentres[i], (TPoint{b.X, b.Y}));
    }
    for (int i = 0; i < S.ArtilleryCount; ++i) {
        const TDArtillery& a = E().Artillery[i];
        const TDQuad& q = S.ArtilleryQuads[i];
        EXPECT_EQ(q.Points[4], q.Points[0]) << i;
        EXPECT_EQ(q.Points[1], a.Body.ProbePoint(2, 0, 0)) << i;
        EXPECT_EQ(a.Body.ProbeOffset, (TPoint{50, -70}));
        EXPECT_EQ(a.Health, 1000);
        EXPECT_EQ(a.Kind, TOWER_HOWITZER);
        EXPECT_EQ(S.ArtilleryCentres[i], (TPoint{E().UnitsData.ArtilleryStarts[i].X,
                                                 E().UnitsData.ArtilleryStarts[i].Y}));
    }
    EXPECT_EQ(S.TankCount, 0); // the game logic builds those every frame
}

// Mission 4 is loaded on purpose: the truck is set up whatever the mission.
TEST_F(InitEnemiesTest, MissionOnesTruckWaitsBelowTheMapOnEveryLoad) {
    Load(4);
    const TDTruck& truck = E().MissionObjects.Mission1Truck;
    EXPECT_EQ((TPoint{truck.GetX(), truck.GetY()}), (TPoint{1300, 2500}));
    // The first waypoint is the truck's own starting place, and the next lies 800 px further up at
    // y 1700, where the route ends.
    EXPECT_EQ(truck.Route[1], (TPoint{1300, 2500}));
    EXPECT_EQ(truck.Route[2], (TPoint{1300, 1700}));
    EXPECT_EQ(truck.Route[3], (TPoint{-1, -1}));
    EXPECT_EQ(truck.Health, 200);
    EXPECT_FALSE(truck.Body.GetMapCheck());
}
