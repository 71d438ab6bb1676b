// The edges of every sample level's field hold: the player's tank and a
// computer tank driven at an edge reach it and, however they go on pushing
// and turning there, never leave the field the view can show.
#include "tests/battle/logic_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using logic_test::LogicBattle;

// The field the view can show: world x 0..1914, y 0..1994.
constexpr int32_t kRight = 1914;
constexpr int32_t kBottom = 1994;

struct Edge {
    const char* name;
    int32_t heading; // facing the edge
    int32_t dx, dy;  // one step toward it
};
constexpr Edge kEdges[4] = {
    {"north", 0, 0, -1}, {"east", 90, 1, 0}, {"south", 180, 0, 1}, {"west", 270, -1, 0}};

// How far a world point lies inside the field from the edge.
int32_t InsetFrom(const Edge& e, TPoint p) {
    if (e.dy < 0) return p.Y;
    if (e.dx > 0) return kRight - p.X;
    if (e.dy > 0) return kBottom - p.Y;
    return p.X;
}

bool OnField(TPoint p) {
    return p.X >= 0 && p.X <= kRight && p.Y >= 0 && p.Y <= kBottom;
}

class FieldEdges : public LogicBattle, public testing::WithParamInterface<uint8_t> {
protected:
    // The level's map alone: no unit, building or mission obstacle stands
    // in a lane, so whatever stops a tank there is the map.
    void LoadBareLevel() {
        LoadSampleLevel(GetParam());
        E.UnitsData.nt = E.UnitsData.ntow = E.UnitsData.nm = 0;
        E.UnitShapes = TDUnitShapes{};
        E.Obstacles = TDObstacles{};
        ResetMissionObjects(E);
    }

    // A start 300 px from the edge whose way to the edge, 60 px to either
    // side, crosses no obstacle but the edge's own (the last 8 px).
    TPoint Lane(const Edge& e) {
        for (int32_t along = 200; along <= 1700; along += 20) {
            const bool vertical = e.dx == 0;
            const int32_t from = 300;
            auto at = [&](int32_t inset, int32_t side) {
                const int32_t across = vertical ? along + side : 0;
                const int32_t down = vertical ? 0 : along + side;
                if (e.dy < 0) return TPoint{across, inset};
                if (e.dy > 0) return TPoint{across, kBottom - inset};
                if (e.dx > 0) return TPoint{kRight - inset, down};
                return TPoint{inset, down};
            };
            bool clear = true;
            for (int32_t inset = 9; clear && inset <= from + 60; inset += 5)
                for (int32_t side = -60; clear && side <= 60; side += 10)
                    clear = !E.Map.PointInObstacles(at(inset, side));
            if (clear) return at(from, 0);
        }
        ADD_FAILURE() << "no clear lane to the " << e.name << " edge";
        return {960, 1000};
    }

    // The local tank as the set-up makes it, facing Heading.
    TDPlayerTank& PlacePlayer(TPoint At, int32_t Heading) {
        TDPlayerTank& p = Player();
        p.Init(At.X, At.Y, E.ViewX, E.ViewY, Heading, 0, true);
        p.InitAI(200, 0, E.Difficulty);
        p.TDPlayerTank::Init(E.ViewX, E.ViewY, -2);
        p.SetBlastRadii(25, 10);
        p.SetAim(At.X, At.Y + 70);
        p.SelectWeapon(1);
        return p;
    }
};

TEST_P(FieldEdges, ThePlayersTankReachesEachEdgeAndStaysOnTheField) {
    LoadBareLevel();
    // Pushing on at the edge: straight, swerving both ways, backing off,
    // turning where it stands.
    const int8_t kPush[] = {DRIVE_FORWARD | DRIVE_TURN_LEFT, DRIVE_FORWARD, DRIVE_TURN_RIGHT,
                            DRIVE_FORWARD | DRIVE_TURN_RIGHT, DRIVE_BACK, DRIVE_TURN_LEFT,
                            DRIVE_BACK | DRIVE_TURN_LEFT};
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(std::string("level ") + std::to_string(GetParam()) + " " + e.name);
        TDPlayerTank& p = PlacePlayer(Lane(e), e.heading);
        // Head on into the edge: the probes turn the tank aside along it.
        int32_t nearest = kBottom;
        for (int f = 0; f < 400; ++f) {
            Frame();
            Drive(DRIVE_FORWARD);
            p.Health = 200;
            const TPoint at{p.GetX(), p.GetY()};
            ASSERT_TRUE(OnField(at)) << "frame " << f << " at " << at.X << "," << at.Y;
            nearest = std::min(nearest, InsetFrom(e, at));
        }
        EXPECT_LE(nearest, 60) << "never reached the edge";
        for (int f = 0; f < 2100; ++f) {
            Frame();
            Drive(kPush[(f / 60) % 7]);
            p.Health = 200;
            const TPoint at{p.GetX(), p.GetY()};
            ASSERT_TRUE(OnField(at)) << "frame " << f << " at " << at.X << "," << at.Y;
        }
    }
}

TEST_P(FieldEdges, AComputerTankSentBeyondEachEdgeStaysOnTheField) {
    LoadBareLevel();
    // Far from every lane, so that nothing draws the tank off its route.
    PlacePlayer({960, 1000}, 0);
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(std::string("level ") + std::to_string(GetParam()) + " " + e.name);
        const TPoint start = Lane(e);
        TDTank& t = AddTank(0, start.X, start.Y, 2, AI_PATROL, false);
        TDRoute beyond;
        beyond.Fill(TPoint{-1, -1});
        beyond[1] = {start.X + 900 * e.dx, start.Y + 900 * e.dy};
        t.SetRoute(beyond);
        int32_t nearest = InsetFrom(e, start);
        for (int f = 0; f < 3000; ++f) {
            Frame();
            const TPoint at{t.GetX(), t.GetY()};
            ASSERT_TRUE(OnField(at)) << "frame " << f << " at " << at.X << "," << at.Y;
            nearest = std::min(nearest, InsetFrom(e, at));
        }
        EXPECT_TRUE(t.Alive);
        EXPECT_LE(nearest, 60) << "never reached the edge";
    }
}

// Some minutes of each level as it stands, the player driving about: its
// computer tanks chase, patrol and back off obstacles, and none of them
// wanders off the field.
TEST_P(FieldEdges, InLongPlayNoComputerTankLeavesTheField) {
    LoadSampleLevel(GetParam(), true);
    const int8_t moves[] = {DRIVE_FORWARD, DRIVE_FORWARD | DRIVE_TURN_LEFT, 0, DRIVE_BACK};
    for (int f = 0; f < 20000; ++f) {
        Frame();
        Drive(moves[(f / 100) % 4]);
        Player().Health = 100000;
        for (int32_t k = 0; k < E.UnitsData.nt; ++k) {
            const TDTank& t = E.Tanks[k];
            if (!t.Alive) continue;
            ASSERT_TRUE(OnField({t.GetX(), t.GetY()}))
                << "tank " << k << " at " << t.GetX() << "," << t.GetY() << " in frame " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FieldEdges, testing::Range(uint8_t(1), uint8_t(11)));

} // namespace
