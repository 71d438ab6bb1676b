// The enemy's fire on the local tank through the game logic: computer tanks
// of every behaviour kind, every tower kind and a howitzer, frame by frame on
// the test clock; each hit by the damage tables, once per impact, and none
// at all in the harmless mode.
#include "tests/battle/logic_fixture.h"

#include "objects/damage.h"

#include <vector>

namespace {

using logic_test::LogicBattle;

struct TankCase {
    const char* name;
    uint8_t aiKind;
    int32_t distance;
    bool fires;
};

class TankFire : public LogicBattle, public testing::WithParamInterface<TankCase> {};

// A held type-1 tank (sight 250 px, fire range 200 px) fires its shells
// (kind 0, 50 near on the player) at a player inside its fire range and
// never at one beyond its sight; an idle tank only looks.
TEST_P(TankFire, FiresWithinItsFireRangeOnly) {
    const TankCase c = GetParam();
    E.Mission = 2;
    SetupPlayer(1000, 1000 + c.distance, 10000);
    TDTank& t = AddTank(0, 1000, 1000, 1, c.aiKind);
    const std::vector<int32_t> hits = PlayerHitsOver(400);
    if (c.fires) {
        ASSERT_GE(hits.size(), 2u) << c.name;
        for (int32_t h : hits)
            EXPECT_EQ(h, 50) << c.name;
    } else {
        EXPECT_TRUE(hits.empty()) << c.name;
    }
    EXPECT_EQ(t.InFireRange, c.distance <= 200) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EachKind, TankFire,
                         testing::Values(TankCase{"patrol in range", AI_PATROL, 150, true},
                                         TankCase{"loop in range", AI_LOOP, 150, true},
                                         TankCase{"guard in range", AI_GUARD, 150, true},
                                         TankCase{"idle in range", AI_IDLE, 150, false},
                                         TankCase{"patrol beyond", AI_PATROL, 300, false},
                                         TankCase{"loop beyond", AI_LOOP, 300, false},
                                         TankCase{"guard beyond", AI_GUARD, 300, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// Which main shells hurt the local tank, by tank type and mission: a type
// 0 never; 6, 7 and 8 never on mission 1; 6 and 8 never on mission 8.
TEST(ComputerShells, KindByTypeAndMission) {
    struct Row {
        uint8_t type;
        int8_t elsewhere, mission1, mission8; // -2: no hit
    };
    const Row rows[] = {{0, -2, -2, -2}, {1, 0, 0, 0}, {2, 1, 1, 1}, {3, 0, 0, 0}, {4, 1, 1, 1},
                        {5, 1, 1, 1},    {6, 1, -2, -2}, {7, 1, -2, 1}, {8, 8, -2, -2}};
    for (const Row& r : rows) {
        for (auto [mission, expected] :
             {std::pair{uint8_t(2), r.elsewhere}, {uint8_t(1), r.mission1}, {uint8_t(8), r.mission8}}) {
            int8_t kind = -2;
            const bool hits = ComputerShellKind(r.type, mission, kind);
            EXPECT_EQ(hits, expected != -2) << "type " << int(r.type) << " mission " << int(mission);
            if (hits) {
                EXPECT_EQ(kind, expected) << "type " << int(r.type);
            }
        }
    }
}

struct TowerCase {
    uint8_t kind;
    int32_t nearDamage; // of the shell's weapon kind on the player's tank
};

class TowerFire : public LogicBattle, public testing::WithParamInterface<TowerCase> {};

// A novice tower 150 px away rises, turns and shells the player; with the
// aim error drawn at its middle every shell lands on the hull's centre and
// deals the near damage of the tower's weapon kind (0: kind 1, 1: kind 6,
// 2: kind 5, 3: kind 7).
TEST_P(TowerFire, EachShellDealsItsKindsNearDamage) {
    const TowerCase c = GetParam();
    E.Mission = 3;
    SetupPlayer(1000, 1150, 100000);
    AddTower(0, 1000, 1000, c.kind);
    const std::vector<int32_t> hits = PlayerHitsOver(600);
    ASSERT_GE(hits.size(), 2u) << "tower kind " << int(c.kind);
    for (int32_t h : hits)
        EXPECT_EQ(h, c.nearDamage) << "tower kind " << int(c.kind);
}

INSTANTIATE_TEST_SUITE_P(EachKind, TowerFire,
                         testing::Values(TowerCase{TOWER_GUN, 60}, TowerCase{TOWER_HEAVY, 80},
                                         TowerCase{TOWER_LIGHTNING, 10},
                                         TowerCase{TOWER_SHIP, 150}));

// A howitzer lobs its shell (kind 2) onto a circle of 20 px round the
// player: far from the centre of a hull of radii 10 and 25, so 800 a shell,
// one shell per ten seconds.
TEST_F(LogicBattle, HowitzerShellsThePlayerOncePerShot) {
    E.Mission = 3;
    SetupPlayer(1000, 1250, 100000);
    AddHowitzer(0, 1000, 1000);
    const std::vector<int32_t> hits = PlayerHitsOver(1600); // 32 s
    ASSERT_EQ(hits.size(), 3u);
    for (int32_t h : hits)
        EXPECT_EQ(h, 800);
}

// In the harmless mode no tank, tower or howitzer shot reduces the player's
// health, yet the tanks' impacts are marked dealt: clearing the mode later
// does not deliver an old impact.
TEST_F(LogicBattle, HarmlessModeStopsEveryEnemyHit) {
    E.Mission = 3;
    E.BadMode = 1;
    TDPlayerTank& p = SetupPlayer(1000, 1150, 10000);
    TDTank& t = AddTank(0, 1000, 1000, 2, AI_GUARD);
    AddTower(0, 1150, 1150, TOWER_GUN);
    AddHowitzer(0, 1000, 1400);
    bool tankImpact = false, towerImpact = false, howitzerImpact = false;
    for (int f = 0; f < 1000; ++f) {
        Frame();
        tankImpact |= t.BlastRunning;
        towerImpact |= E.Towers[0].ImpactOn;
        howitzerImpact |= E.Artillery[0].ImpactOn;
        if (t.BlastRunning) {
            EXPECT_TRUE(t.MainHitDone);
        }
    }
    EXPECT_TRUE(tankImpact && towerImpact && howitzerImpact);
    EXPECT_EQ(p.Health, 10000);
}

class SupportHowitzerFire : public LogicBattle, public testing::WithParamInterface<uint8_t> {};

// The support howitzer stands beside the player. On mission 1 the tanks'
// shells land on it too; elsewhere only their weapon impacts do, and a
// type-1 tank has none.
TEST_P(SupportHowitzerFire, TankShellsHitItOnMissionOneOnly) {
    const uint8_t mission = GetParam();
    E.Mission = mission;
    SetupPlayer(1000, 1150, 10000);
    TDArtillery& s = E.MissionObjects.SupportHowitzer;
    s.InitSprite(1010, 1150, 0, 0, TOWER_SUPPORT_HOWITZER);
    s.Init(1000, 0, 0);
    s.SetDeployed(1);
    E.SpecialsDone = true;
    AddTank(0, 1000, 1000, 1, AI_GUARD);
    for (int f = 0; f < 300; ++f)
        Frame();
    if (mission == 1)
        EXPECT_LT(s.Health, 1000);
    else
        EXPECT_EQ(s.Health, 1000);
}

INSTANTIATE_TEST_SUITE_P(Missions, SupportHowitzerFire, testing::Values(uint8_t(1), uint8_t(2)));

} // namespace
