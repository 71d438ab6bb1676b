// The local tank against what it must not drive through, mission by
// mission: driven straight at each thing for many frames, it stops at the
// edge or turns away, and never ends inside.
#include "tests/battle/logic_fixture.h"

#include "display/geometry.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using logic_test::LogicBattle;

// How far a point lies inside an upright rectangle; negative outside.
int32_t Depth(TPoint P, const TRect& R) {
    return std::min({P.X - R.Left, R.Right - P.X, P.Y - R.Top, R.Bottom - P.Y});
}

TRect Bounds(const TDCorners& Q) {
    TRect r{Q[0].X, Q[0].Y, Q[0].X, Q[0].Y};
    for (const TPoint& p : Q) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

struct Obstruction {
    const char* name;
    uint8_t mission;
    // Sets up the thing straight above the player (who starts at (1000,
    // 1400) facing up) and returns its outline as the test sees it.
    std::function<TDCorners(LogicBattle&, TDGameEngine&)> setup;
    bool blocks = true;
};

class PlayerBlocked : public LogicBattle, public testing::WithParamInterface<Obstruction> {
public:
    TDTank& Tank(int32_t K, int32_t X, int32_t Y) { return AddTank(K, X, Y, 4, AI_IDLE); }
    TDTower& Tower(int32_t J, int32_t X, int32_t Y) { return AddTower(J, X, Y, TOWER_SHIP); }
};

TDTruck& Vehicle(TDTruck& T, int32_t X, int32_t Y) {
    T.Init(X, Y, 0, 0, 0, {115, 115}, true, {0, 0});
    T.InitAI(100, TRUCK_GO_HOME);
    T.SetProbeOffset({40, -60});
    T.SetWait(TDTruck::kParked);
    return T;
}

void AddObstacleQuad(TDGameEngine& E, const TDCorners& Q) {
    E.Obstacles.Quads[E.Obstacles.Count++] = ClosedQuad(Q[0], Q[1], Q[2], Q[3]);
}

TEST_P(PlayerBlocked, NeverEndsInside) {
    const Obstruction c = GetParam();
    E.Mission = c.mission;
    TDPlayerTank& p = SetupPlayer(1000, 1400, 100000);
    const TDCorners outline = c.setup(*this, E);
    const TRect box = Bounds(outline);
    int32_t deepest = -10000, centreDeepest = -10000;
    for (int f = 0; f < 400; ++f) {
        Frame();
        Drive(DRIVE_FORWARD);
        for (uint8_t code : {PROBE_NOSE, PROBE_FRONT_LEFT, PROBE_FRONT_RIGHT, PROBE_REAR_RIGHT,
                             PROBE_REAR_LEFT})
            deepest = std::max(deepest, Depth(p.ProbePoint(code, 0, 0), box));
        centreDeepest = std::max(centreDeepest, Depth({p.GetX(), p.GetY()}, box));
    }
    int32_t deepestAtEnd = -10000;
    for (uint8_t code :
         {PROBE_NOSE, PROBE_FRONT_LEFT, PROBE_FRONT_RIGHT, PROBE_REAR_RIGHT, PROBE_REAR_LEFT})
        deepestAtEnd = std::max(deepestAtEnd, Depth(p.ProbePoint(code, 0, 0), box));
    if (c.blocks) {
        // It touches and stops; turning away its corners may sweep over
        // the edge, its centre never, and it ends clear of the thing.
        EXPECT_GE(deepest, -2) << c.name << ": the tank never reached it";
        EXPECT_LT(centreDeepest, 0) << c.name;
        EXPECT_LT(deepestAtEnd, 0) << c.name;
    } else {
        EXPECT_GT(deepest, 10) << c.name << ": it should not block";
    }
}

TDCorners TankAhead(LogicBattle& B, TDGameEngine& E) {
    auto& self = static_cast<PlayerBlocked&>(B);
    TDTank& t = self.Tank(0, 1000, 1200);
    (void)E;
    return CornersOf(t.Hull, 0, 0);
}

TDCorners TowerAhead(LogicBattle& B, TDGameEngine&) {
    auto& self = static_cast<PlayerBlocked&>(B);
    return CornersOf(self.Tower(0, 1000, 1200).Body, 0, 0);
}

TDCorners ObstacleAhead(LogicBattle&, TDGameEngine& E) {
    const TDCorners q{TPoint{900, 1150}, TPoint{1100, 1150}, TPoint{1100, 1250},
                      TPoint{900, 1250}};
    AddObstacleQuad(E, q);
    return q;
}

TDCorners BuildingAhead(LogicBattle&, TDGameEngine& E) {
    TDBuildingEx& b = E.MissionObjects.Mission3Buildings[3];
    b.Init({1000, 1200}, {133, 118}, {0, 0}, {40, -40});
    b.SetHitPoints(500, 0);
    const TDCorners q = CornersOf(b.Body, 0, 0);
    AddObstacleQuad(E, q);
    return q;
}

TDCorners TruckAhead(LogicBattle&, TDGameEngine& E) {
    return CornersOf(Vehicle(E.MissionObjects.Mission1Truck, 1000, 1200).Body, 0, 0);
}

TDCorners VanAhead(LogicBattle&, TDGameEngine& E) {
    return CornersOf(Vehicle(E.MissionObjects.Mission2Van, 1000, 1200).Body, 0, 0);
}

TDCorners SpyVanAhead(LogicBattle&, TDGameEngine& E) {
    return CornersOf(Vehicle(E.MissionObjects.Vans[3], 1000, 1200).Body, 0, 0);
}

TDCorners WreckedSpyVanAhead(LogicBattle&, TDGameEngine& E) {
    TDTruck& van = Vehicle(E.MissionObjects.Vans[3], 1000, 1200);
    van.Intact = false; // its blast covers it
    return CornersOf(van.Body, 0, 0);
}

TDCorners SupportHowitzerAhead(LogicBattle&, TDGameEngine& E) {
    TDArtillery& s = E.MissionObjects.SupportHowitzer;
    s.InitSprite(1000, 1200, 0, 0, TOWER_SUPPORT_HOWITZER);
    s.Body.SetProbeOffset({50, -60});
    s.Init(1000, 0, 0);
    s.SetDeployed(1);
    E.SpecialsDone = true;
    return CornersOf(s.Body, 0, 0);
}

TDCorners RemoteTankAhead(LogicBattle&, TDGameEngine& E) {
    E.NetGameRunning = true;
    TDPlayerTank& r = E.PlayerTanks[3];
    r.Init(1000, 1200, 0, 0, 180, 0, true);
    r.InitAI(200, 0, 0);
    r.TDPlayerTank::Init(0, 0, -2);
    r.SelectWeapon(1);
    return CornersOf(r.Hull, 0, 0);
}

TDCorners UnusedRemoteSlotAhead(LogicBattle& B, TDGameEngine& E) {
    const TDCorners q = RemoteTankAhead(B, E);
    E.PlayerTanks[3].Solid = false; // no player has joined into it
    return q;
}

INSTANTIATE_TEST_SUITE_P(
    Things, PlayerBlocked,
    testing::Values(Obstruction{"computer_tank", 2, TankAhead},
                    Obstruction{"tower", 2, TowerAhead},
                    Obstruction{"obstacle_quad", 6, ObstacleAhead},
                    Obstruction{"building", 3, BuildingAhead},
                    Obstruction{"mission1_truck", 1, TruckAhead},
                    Obstruction{"mission2_van", 2, VanAhead},
                    Obstruction{"mission9_van", 9, SpyVanAhead},
                    Obstruction{"support_howitzer", 1, SupportHowitzerAhead},
                    Obstruction{"remote_tank", 5, RemoteTankAhead},
                    // Missions 1, 2, 5, 9 and 10 consult no obstacle list,
                    // and a van whose blast covers it blocks nobody.
                    Obstruction{"obstacle_on_mission1", 1, ObstacleAhead, false},
                    Obstruction{"obstacle_on_mission9", 9, ObstacleAhead, false},
                    Obstruction{"wrecked_van", 9, WreckedSpyVanAhead, false},
                    Obstruction{"unused_remote_slot", 5, UnusedRemoteSlotAhead, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A mine under the tank goes off once: its damage is taken, the mine is
// cleared, and it hurts no more however long the tank stands on it.
TEST_F(LogicBattle, AMineGoesOffOnce) {
    E.Mission = 2;
    TDPlayerTank& p = SetupPlayer(1000, 1400, 200);
    E.MissionObjects.MineTable[2].MineCount = 1;
    TDPowerUp& mine = E.Mines[0];
    const TPoint side = p.ProbePoint(PROBE_LEFT_FRONT_SIDE, 0, 0);
    mine.Place(side.X - 12, side.Y - 12, 0, 0, 24, 24, 5, 5);
    mine.SetKind(ITEM_MINE, -40);
    for (int f = 0; f < 100; ++f) {
        Frame();
        Drive(0);
    }
    EXPECT_EQ(p.Health, 160);
    EXPECT_TRUE(mine.Sprite.Cleared || mine.Empty);
}

} // namespace
