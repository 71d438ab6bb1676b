// The game logic's smaller rules: whom the enemy aims at, the howitzer-seen
// latch, mission 4's last towers, the frame's tank shapes, the kill drop's
// one frame, and which items and mines animate.
#include "objects/damage.h"
#include "tests/battle/logic_fixture.h"

#include <string>

namespace {

using logic_test::LogicBattle;

TDArtillery& SupportHowitzerAt(TDGameEngine& E, int32_t X, int32_t Y) {
    TDArtillery& s = E.MissionObjects.SupportHowitzer;
    s.InitSprite(X, Y, 0, 0, TOWER_SUPPORT_HOWITZER);
    s.Body.SetProbeOffset({50, -60});
    s.Init(1000, 0, 0);
    s.SetDeployed(1);
    E.SpecialsDone = true;
    return s;
}

// Mission 1: with the support howitzer and the player at equal distance
// the tank takes the howitzer; a player nearer wins.
TEST_F(LogicBattle, Mission1TanksPreferTheSupportHowitzerOnATie) {
    E.Mission = 1;
    SetupPlayer(1000, 1150);
    SupportHowitzerAt(E, 1150, 1000);
    TDTank& t = AddTank(0, 1000, 1000, 1, AI_GUARD);
    Frame();
    EXPECT_EQ(t.AITargetX, 1150);
    EXPECT_EQ(t.AITargetY, 1000);
    Player().SetY(1120);
    Frame();
    EXPECT_EQ(t.AITargetX, 1000);
    EXPECT_EQ(t.AITargetY, 1120);
}

// Mission 8: the lab while it stands and is nearer, else the player.
TEST_F(LogicBattle, Mission8TanksGoForTheLabUntilItIsDestroyed) {
    E.Mission = 8;
    SetupPlayer(1000, 1200);
    TDBuildingEx& lab = E.MissionObjects.Lab;
    lab.Init({1000, 900}, {484, 272}, {0, 0}, {0, 0});
    lab.SetHitPoints(1000, 0);
    TDTank& t = AddTank(0, 1000, 1000, 1, AI_GUARD);
    Frame();
    EXPECT_EQ(t.AITargetY, 900);
    lab.Destroyed = true;
    Frame();
    EXPECT_EQ(t.AITargetY, 1200);
}

class BurningPlayer : public LogicBattle, public testing::WithParamInterface<uint8_t> {};

// While the player's wreck burns nobody shells it: tanks and towers look at
// (-100, -100), howitzers at (-2000, -2000). Mission 8's tanks still go for
// the player when the lab is gone.
TEST_P(BurningPlayer, NobodyShellsItButMission8Tanks) {
    const uint8_t mission = GetParam();
    E.Mission = mission;
    TDPlayerTank& p = SetupPlayer(1000, 1150, 100000);
    E.MissionObjects.Lab.Destroyed = true;
    AddTank(0, 1000, 1000, 1, AI_GUARD);
    AddTower(0, 850, 1150, TOWER_GUN);
    AddHowitzer(0, 1000, 1400);
    p.WreckSoundPosted = true;
    const auto hits = PlayerHitsOver(1000);
    if (mission == 8)
        EXPECT_FALSE(hits.empty());
    else
        EXPECT_TRUE(hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Missions, BurningPlayer, testing::Values(uint8_t(3), uint8_t(8)));

// The howitzer-seen latch: mission 1 only, set when the body lies wholly
// inside (-20, -20)-(640, 480), edges included.
TEST_F(LogicBattle, HowitzerSeenOnMission1WhenWhollyOnScreen) {
    E.Mission = 1;
    SetupPlayer(1000, 1800);
    TDArtillery& h = AddHowitzer(0, 1000, 1000);
    Frame();
    const TRect r = h.GetBodyScreenRect(); // at view (0, 0)
    struct View {
        const char* name;
        int32_t x, y;
        bool seen;
    };
    const View views[] = {
        {"left edge", r.Left + 20, r.Top - 100, true},
        {"left beyond", r.Left + 21, r.Top - 100, false},
        {"top edge", r.Left - 100, r.Top + 20, true},
        {"top beyond", r.Left - 100, r.Top + 21, false},
        {"right edge", r.Right - 640, r.Top - 100, true},
        {"right beyond", r.Right - 641, r.Top - 100, false},
        {"bottom edge", r.Left - 100, r.Bottom - 480, true},
        {"bottom beyond", r.Left - 100, r.Bottom - 481, false},
    };
    for (const View& v : views) {
        for (uint8_t mission : {uint8_t(1), uint8_t(2)}) {
            E.Mission = mission;
            E.MissionStages[2] = false;
            E.ViewX = v.x;
            E.ViewY = v.y;
            Frame();
            EXPECT_EQ(E.MissionStages[2], v.seen && mission == 1)
                << v.name << " mission " << int(mission);
        }
    }
}

// Mission 4: once its first event is over, the last two towers are held at
// one hit point until destroyed; a level with one tower has no such pair.
TEST_F(LogicBattle, Mission4HoldsTheLastTwoTowersAtOnePoint) {
    E.Mission = 4;
    SetupPlayer(1000, 1800);
    for (int32_t j = 0; j < 3; ++j)
        AddTower(j, 200 + 300 * j, 200, TOWER_LIGHTNING);
    Frame();
    EXPECT_EQ(E.Towers[2].Health, 5000);
    E.MissionEvents[1].Done2 = true;
    Frame();
    EXPECT_EQ(E.Towers[0].Health, 5000);
    EXPECT_EQ(E.Towers[1].Health, 1);
    EXPECT_EQ(E.Towers[2].Health, 1);
    // The point held is the last: a hit that takes it destroys the tower.
    TDTower& held = E.Towers[2];
    held.Lowered = false;
    held.TakeHit(held.Body.X, held.Body.Y, WEAPON_SHELL);
    Frame();
    EXPECT_FALSE(held.Alive);
    EXPECT_TRUE(E.Towers[1].Alive);
    for (int f = 0; f < 400 && !held.Destroyed; ++f) Frame();
    EXPECT_TRUE(held.Destroyed);

    E.UnitsData.ntow = 1;
    E.Towers[0].Health = 5000;
    Frame();
    EXPECT_EQ(E.Towers[0].Health, 5000);
}

// The frame's tank shapes: each solid tank's hull quad, closed, and its
// centre; a wreck past half-way leaves an empty quad and its last centre.
TEST_F(LogicBattle, TankShapesAreRebuiltEveryFrame) {
    E.Mission = 2;
    SetupPlayer(1000, 1800);
    TDTank& a = AddTank(0, 400, 400, 2, AI_IDLE);
    TDTank& b = AddTank(1, 700, 400, 2, AI_IDLE);
    Frame();
    const TDUnitShapes& u = E.UnitShapes;
    ASSERT_EQ(u.TankCount, 2);
    EXPECT_EQ(u.TankQuads[0].Points[0], a.ProbePoint(PROBE_FRONT_LEFT, 0, 0));
    EXPECT_EQ(u.TankQuads[0].Points[2], a.ProbePoint(PROBE_REAR_RIGHT, 0, 0));
    EXPECT_EQ(u.TankQuads[0].Points[4], u.TankQuads[0].Points[0]);
    EXPECT_EQ(u.TankCentres[1], (TPoint{700, 400}));
    b.Solid = false;
    b.SetX(750);
    Frame();
    for (const TPoint& p : u.TankQuads[1].Points)
        EXPECT_EQ(p, (TPoint{0, 0}));
    EXPECT_EQ(u.TankCentres[1], (TPoint{700, 400}));
}

// A tank whose wreck ends in this frame's update drops in this very frame;
// from the next frame it is skipped and drops nothing more, even once the
// item has been taken.
TEST_F(LogicBattle, KillDropInTheFrameTheWreckEnds) {
    E.Mission = 2;
    SetupPlayer(1000, 1800, 150);
    TDTank& t = AddTank(0, 400, 400, 1, AI_IDLE);
    t.Health = 0;
    t.Alive = false;
    int frames = 0;
    while (!t.Destroyed && frames < 2000) {
        Frame();
        ++frames;
        EXPECT_EQ(E.Items[0].Placed, t.Destroyed);
    }
    ASSERT_TRUE(t.Destroyed);
    E.Items[0].Clear(); // taken
    for (int f = 0; f < 50; ++f)
        Frame();
    EXPECT_TRUE(E.Items[0].Empty);
}

// Item 39 swings back and forth whether or not it is empty; every other
// item and the mission's mines loop their frames; taken ones stand still.
TEST_F(LogicBattle, ItemsAndMinesAnimate) {
    E.Mission = 3;
    SetupPlayer(1000, 1800);
    auto place = [](TDPowerUp& it, uint8_t frames) {
        it.Place(100, 100, 0, 0, 20, 20, frames, 1);
        it.SetKind(ITEM_SHELLS, 1);
    };
    place(E.Items[39], 3);
    E.Items[39].Empty = true;
    place(E.Items[5], 3);
    place(E.Items[6], 3);
    E.Items[6].Sprite.Cleared = true;
    place(E.Items[7], 3);
    E.Items[7].Empty = true;
    E.MissionObjects.MineTable[3].MineCount = 1;
    place(E.Mines[0], 3);
    place(E.Mines[1], 3);
    std::string swing, loop;
    for (int f = 0; f < 8; ++f) {
        platform.clock.Advance(30);
        Frame();
        swing += std::to_string(E.Items[39].Sprite.GetFrameIndex());
        loop += std::to_string(E.Items[5].Sprite.GetFrameIndex());
    }
    // At either end it turns round, holding that frame once.
    EXPECT_EQ(swing.substr(0, 5), "12210") << swing;
    EXPECT_EQ(loop.substr(0, 4), "1201") << loop;
    EXPECT_EQ(E.Mines[0].Sprite.GetFrameIndex(), E.Items[5].Sprite.GetFrameIndex());
    EXPECT_EQ(E.Items[6].Sprite.GetFrameIndex(), 0);
    EXPECT_EQ(E.Items[7].Sprite.GetFrameIndex(), 0);
    EXPECT_EQ(E.Mines[1].Sprite.GetFrameIndex(), 0) << "beyond the mission's mine count";
}

} // namespace
