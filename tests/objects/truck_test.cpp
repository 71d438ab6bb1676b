/*
 * Drives a TDTruck as the game would and checks where it goes, when it stops and how it is
 * wrecked. Set-up is Init, InitAI, SetRoute and SetBlastRadii, in that order, since the route is
 * empty after InitAI. In a frame UpdateAI picks the waypoint and sets the body's target, then
 * Update drives towards it or, once TakeHit has used up the health, plays the explosion. A wait
 * set by SetWait holds both driving and new destinations. The shared clock decides waits and
 * animation steps.
 */
#include "objects/truck.h"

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

// Waypoints start at slot 1, and the first (-1, -1) after them ends the route. Slot 0 stays at the
// marker, and an empty list gives a route with no waypoint.
TDRoute RouteOf(std::initializer_list<TPoint> points) {
    TDRoute r;
    r.Fill(TPoint{-1, -1});
    int i = 1;
    for (TPoint p : points)
        r[i++] = p;
    return r;
}

// Waypoints 40 pixels apart straight up from the start (500, 500).
TDRoute StraightUp(int count) {
    TDRoute r;
    r.Fill(TPoint{-1, -1});
    for (int i = 1; i <= count; ++i)
        r[i] = TPoint{500, 500 - 40 * i};
    return r;
}

class Truck : public testing::Test {
protected:
    DeterministicPlatform platform;
    std::unique_ptr<TDMapLayout> map = std::make_unique<TDMapLayout>();

    // A 60 x 80 vehicle at (500, 500) facing up, as the set-up builds one.
    void Make(TDTruck& t, uint8_t kind, const TDRoute& route) {
        t.Init(500, 500, 0, 0, 0, {60, 80}, true, {0, 0});
        // 100 health is two near hits of WEAPON_SHELL at 50 each.
        t.InitAI(100, kind);
        t.SetRoute(route);
        t.SetBlastRadii(30, 10);
    }

    // One frame of the game logic, Ms after the previous one.
    void Frame(TDTruck& t, uint32_t Ms = 20) {
        platform.clock.Advance(Ms);
        // The AI goes first so that Update drives to the target chosen in this same frame.
        // Clearing in between keeps a collision from the last frame from affecting this move.
        t.UpdateAI(0, 0, 0, 0);
        t.ClearCollision();
        t.Update(0, 0, *map);
    }

    // The waypoints taken up in turn, until Count are seen.
    std::vector<int> Visits(TDTruck& t, size_t Count) {
        std::vector<int> seen;
        // -1 matches no waypoint number, so the one in force after the first frame is recorded
        // too, even if it was taken up earlier. If the vehicle gets stuck, the frame limit returns
        // a short list and the comparison fails.
        int last = -1;
        for (int f = 0; f < 20000 && seen.size() < Count; ++f) {
            Frame(t);
            if (t.Waypoint != last) seen.push_back(last = t.Waypoint);
        }
        return seen;
    }
};

TEST_F(Truck, SetUp) {
    platform.clock.Set(5000);
    TDTruck t;
    t.Init(700, 650, 100, 50, 90, {60, 80}, true, {3, 4});
    EXPECT_TRUE(t.Alive);
    EXPECT_FALSE(t.Destroyed);
    EXPECT_EQ(t.Body.ProbeOffset, (TPoint{30, -40}));
    EXPECT_EQ(t.Body.MoveDelay, 20);
    EXPECT_EQ(t.Body.TurnDelay, 0);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 18); // 4 x 18 grid, one frame per heading
    // Frame 18 in a grid 4 wide is column 2 of row 4, so with the sheet offset of 3 the left edge
    // is 3 + 2 * 60 = 123.
    EXPECT_EQ(t.GetBodySourceRect(), plat::Rect(123, 325, 183, 405));
    // The body is centred on its position: 700 - 100 - 30 = 570 and 650 - 50 - 40 = 560. The wreck
    // below has its corner at the position itself.
    EXPECT_EQ(t.GetBodyScreenRect(), plat::Rect(570, 560, 630, 640));
    EXPECT_EQ(t.GetWreckScreenRect(), plat::Rect(600, 600, 677, 698));

    t.InitAI(250, TRUCK_GO_HOME);
    EXPECT_EQ(t.Health, 250);
    EXPECT_TRUE(t.Intact);
    EXPECT_FALSE(t.Armed);
    EXPECT_EQ(t.Wait, 0);
    EXPECT_EQ(t.WaitStart, 5000u);
    EXPECT_EQ(t.ResumeWaypoint, 1);
    EXPECT_EQ(t.RouteDir, 0);
    EXPECT_EQ(t.HomeX, 700);
    EXPECT_EQ(t.HomeY, 650);
    for (const TPoint& p : t.Route)
        EXPECT_EQ(p, (TPoint{-1, -1}));

    t.SetFrameColumns(1);
    t.SetFrameRows(255);
    // Columns and rows must fit 8 bits, and the heading 70000 is too large for 16; each is refused
    // rather than cut down.
    EXPECT_THROW(t.SetFrameColumns(256), RangeError);
    EXPECT_THROW(t.SetFrameRows(-1), RangeError);
    EXPECT_THROW(t.Init(0, 0, 0, 0, 70000, {60, 80}, true, {}), RangeError);
}

// A patrol turns round at the last waypoint without visiting it twice (1, 2, 3, 2, 1), while a
// loop goes from the last straight to the first. The end is the marker or waypoint 10, whichever
// comes first. TRUCK_PATROL_ALT takes the same path and differs in DestMode.
TEST_F(Truck, RouteKindsVisitTheirWaypointsInOrder) {
    struct Case {
        const char* name;
        uint8_t kind;
        TDRoute route;
        std::vector<int> visits;
        int8_t destMode;
    };
    TDRoute full = StraightUp(10);
    full[11] = TPoint{500, 40}; // never taken: the route turns at 10
    const Case cases[] = {
        {"patrol", TRUCK_PATROL, StraightUp(3), {1, 2, 3, 2, 1, 2, 3, 2}, 0},
        {"patrol, mode -1", TRUCK_PATROL_ALT, StraightUp(3), {1, 2, 3, 2, 1, 2, 3, 2}, -1},
        {"loop", TRUCK_LOOP, StraightUp(3), {1, 2, 3, 1, 2, 3, 1}, 0},
        {"patrol of ten", TRUCK_PATROL, full, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8}, 0},
        {"loop of ten", TRUCK_LOOP, full, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}, 0},
        {"one waypoint", TRUCK_PATROL, StraightUp(1), {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDTruck t;
        Make(t, c.kind, c.route);
        EXPECT_EQ(Visits(t, c.visits.size()), c.visits);
        EXPECT_EQ(t.DestMode, c.destMode);
    }
}

TEST_F(Truck, PatrolAndLoopTakeTheSameRoadsForKindsZeroAndSeven) {
    const TDRoute route = RouteOf({{600, 400}, {600, 300}, {450, 350}});
    TDTruck a, b;
    Make(a, TRUCK_PATROL, route);
    Make(b, TRUCK_PATROL_ALT, route);
    for (int f = 0; f < 3000; ++f) {
        // One clock step serves both vehicles. Frame would move the clock for each of them, so
        // they would be stepped at different ticks and could drift apart.
        platform.clock.Advance(20);
        a.UpdateAI(0, 0, 0, 0);
        a.Update(0, 0, *map);
        b.UpdateAI(0, 0, 0, 0);
        b.Update(0, 0, *map);
        ASSERT_EQ(a.GetX(), b.GetX()) << "frame " << f;
        ASSERT_EQ(a.GetY(), b.GetY()) << "frame " << f;
        ASSERT_EQ(a.Body.Angle, b.Body.Angle) << "frame " << f;
        ASSERT_EQ(a.Waypoint, b.Waypoint) << "frame " << f;
    }
    EXPECT_NE(a.GetX(), 500); // they did drive
}

TEST_F(Truck, EmptyRoutes) {
    struct Case {
        const char* name;
        uint8_t kind;
        TPoint target;
    };
    const Case cases[] = {
        {"patrol holds", TRUCK_PATROL, {500, 500}},
        {"patrol, mode -1, holds", TRUCK_PATROL_ALT, {500, 500}},
        {"loop holds too, never driving for the end marker", TRUCK_LOOP, {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDTruck t;
        Make(t, c.kind, RouteOf({}));
        for (int f = 0; f < 10; ++f)
            ASSERT_NO_THROW(Frame(t));
        // With no waypoint to take, the target is the vehicle's own place, not the marker (-1,
        // -1), and Waypoint stays 0.
        EXPECT_EQ((TPoint{t.Body.TargetX, t.Body.TargetY}), c.target);
        EXPECT_EQ(t.Waypoint, 0);
        EXPECT_EQ(t.GetX(), 500);
        EXPECT_EQ(t.GetY(), 500);
    }
}

TEST_F(Truck, GoHomeReturnsToWhereItStoodAtSetUp) {
    TDTruck t;
    Make(t, TRUCK_GO_HOME, StraightUp(3)); // the route plays no part
    // Home was recorded at set-up as (500, 500); this puts the vehicle 200 px below it. It may
    // stop up to 20 px short, so the check allows 500 to 520.
    t.Body.SetPosition(500, 700, 0, 0);
    for (int f = 0; f < 400; ++f)
        Frame(t);
    EXPECT_EQ(t.Waypoint, 0);
    EXPECT_EQ(t.GetX(), 500);
    EXPECT_LE(t.GetY(), 520);
    EXPECT_GE(t.GetY(), 500);
    EXPECT_TRUE(t.Body.AtTarget()); // arrived and stopped
    EXPECT_EQ(t.Body.MoveDir, 0);
}

TEST_F(Truck, WaitCountsFromThePreviousFrame) {
    // The gap between the last frame and the order does not lengthen the wait.
    for (uint32_t gap : {0u, 15u, 19u}) {
        SCOPED_TRACE("ordered " + std::to_string(gap) + " ms after the frame");
        TDTruck t;
        Make(t, TRUCK_PATROL, RouteOf({{500, 100}, {500, 50}}));
        for (int f = 0; f < 10; ++f)
            Frame(t);
        ASSERT_LT(t.GetY(), 500);
        ASSERT_EQ(t.Waypoint, 1);
        // The wait runs from this tick, not from the SetWait call. Ordered 15 ms later, 2000 ms
        // still end at last + 2000 and not at last + 2015.
        const uint32_t last = platform.clock.Ticks();
        platform.clock.Advance(gap);
        t.SetWait(2000);
        EXPECT_EQ(t.ResumeWaypoint, 1);
        const int32_t y = t.GetY();

        // A new destination is not taken while the vehicle waits.
        t.SetDestination(900, 900, 2);
        EXPECT_EQ(t.DestMode, 2);
        EXPECT_EQ((TPoint{t.Body.TargetX, t.Body.TargetY}), (TPoint{500, 100}));

        // Steps of 5 ms stop just before the end, and the frame after the loop takes what is left.
        // With a gap of 19 the loop reaches last + 1999, so that frame is 1 ms long. It clears the
        // wait but does not move yet; driving starts a frame later.
        while (platform.clock.Ticks() + 5 < last + 2000) {
            Frame(t, 5);
            ASSERT_EQ(t.Wait, 2000) << "at " << platform.clock.Ticks() - last;
            ASSERT_EQ(t.GetY(), y);
        }
        Frame(t, last + 2000 - platform.clock.Ticks());
        EXPECT_EQ(t.Wait, 0);
        EXPECT_EQ(t.GetY(), y);
        Frame(t);
        EXPECT_LT(t.GetY(), y); // on its way again, to the same waypoint
        EXPECT_EQ(t.Waypoint, 1);
        EXPECT_EQ((TPoint{t.Body.TargetX, t.Body.TargetY}), (TPoint{500, 100}));
    }
}

TEST_F(Truck, ParkedUntilReleased) {
    struct Case {
        uint8_t kind;
        int resumeAfterPark; // ResumeWaypoint records the park for kinds 0 and 1 only
    };
    for (const Case& c : {Case{TRUCK_PATROL, 2}, Case{TRUCK_LOOP, 2}, Case{TRUCK_PATROL_ALT, 1}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        TDTruck t;
        Make(t, c.kind, StraightUp(3));
        while (t.Waypoint != 2)
            Frame(t);
        Frame(t);
        t.SetWait(TDTruck::kParked);
        EXPECT_EQ(t.ResumeWaypoint, c.resumeAfterPark);
        // A full copy, to show afterwards that 20 seconds of frames and a new destination changed
        // neither place, target nor WaitStart. Parking has no time limit.
        const TDTruck before = t;
        t.SetDestination(100, 100, 0);
        for (int f = 0; f < 500; ++f) {
            Frame(t, 40);
            ASSERT_EQ(t.Waypoint, 2) << "frame " << f;
        }
        EXPECT_EQ(t.Wait, -1);
        EXPECT_EQ(t.WaitStart, before.WaitStart);
        EXPECT_EQ(t.GetX(), before.GetX());
        EXPECT_EQ(t.GetY(), before.GetY());
        EXPECT_EQ(t.Body.TargetY, before.Body.TargetY);

        t.SetWait(0);
        // Visits lists the current waypoint first, so 2 here means that the vehicle finishes its
        // old leg before it takes 3.
        std::vector<int> visits = Visits(t, 2);
        EXPECT_EQ(visits, (std::vector<int>{2, 3})); // it goes on from where it parked
    }

    // Parked right on a waypoint it has reached, it does not step on either.
    TDTruck t;
    Make(t, TRUCK_PATROL, StraightUp(3));
    // Stops in the frame of arrival, before the AI has had the chance to take up waypoint 3.
    while (!(t.Waypoint == 2 && t.Body.AtTarget()))
        Frame(t);
    t.SetWait(TDTruck::kParked);
    for (int f = 0; f < 50; ++f) {
        Frame(t);
        ASSERT_EQ(t.Waypoint, 2) << "frame " << f;
    }
}

// The near radius, 10, and the far radius, 30, both count as inside: offset (6, 8) is exactly 10
// px and costs the full 50, 11 px costs 20, and 31 px costs nothing. LastHitDist2 holds the
// squared distance even for a miss, 961 in that case.
TEST_F(Truck, HitsOnAStandingVehicle) {
    struct Case {
        const char* name;
        int dx, dy;
        int8_t kind;
        int lost;
        std::vector<int> sounds;
    };
    // Radii 30 and 10 px; a vehicle's far range includes its outer radius.
    const Case cases[] = {
        {"centre", 0, 0, WEAPON_SHELL, 50, {14}},
        {"10 px", 6, 8, WEAPON_SHELL, 50, {14}},
        {"11 px", 11, 0, WEAPON_SHELL, 20, {14}},
        {"30 px", 0, -30, WEAPON_HEAVY_SHELL, 30, {14}},
        {"31 px", -31, 0, WEAPON_SUPER_SHELL, 0, {}},
        {"projectile far", 18, 24, WEAPON_PROJECTILE, 800, {14}},
        {"beam is silent", 0, 0, WEAPON_BEAM, 1, {}},
        // The player's missile and lightning stop a convoy too.
        {"missile near", 0, 0, WEAPON_MISSILE, 100, {14}},
        {"missile far", 20, 0, WEAPON_MISSILE, 80, {14}},
        {"lightning is silent", 0, 0, WEAPON_LIGHTNING, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDTruck t;
        Make(t, TRUCK_PATROL, StraightUp(2));
        // Far above the largest loss in the table, 800, so no case wrecks the vehicle.
        t.Health = 5000;
        t.SetWait(TDTruck::kParked);
        t.TakeHit(500 + c.dx, 500 + c.dy, c.kind);
        EXPECT_EQ(5000 - t.Health, c.lost);
        EXPECT_EQ(t.LastHitDist2, c.dx * c.dx + c.dy * c.dy);
        EXPECT_EQ(TakePlayedSounds(platform.app), c.sounds);
        EXPECT_TRUE(t.Alive);
    }

    // Health exactly 0 wrecks it; a wreck takes no further hits.
    TDTruck t;
    Make(t, TRUCK_PATROL, StraightUp(2));
    t.TakeHit(500, 500, WEAPON_SHELL);
    t.TakeHit(500, 500, WEAPON_SHELL);
    EXPECT_EQ(t.Health, 0);
    EXPECT_FALSE(t.Alive);
    TakePlayedSounds(platform.app);
    // Offset (3, 4) would record 25. LastHitDist2 stays 0 from the centre hits, so a wreck turns
    // the hit away before it is measured.
    t.TakeHit(503, 504, WEAPON_PROJECTILE);
    EXPECT_EQ(t.Health, 0);
    EXPECT_EQ(t.LastHitDist2, 0);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

// Each call moves the clock by 40 ms and the explosion by one frame. Call 36 finds frame 35, the
// last, and sets Destroyed, stops the animation and puts the frame back to 0. Later updates must
// not start it again.
TEST_F(Truck, ExplosionRunsOnce) {
    TDTruck t;
    Make(t, TRUCK_LOOP, StraightUp(3));
    for (int f = 0; f < 10; ++f)
        Frame(t);
    t.TakeHit(t.GetX(), t.GetY(), WEAPON_SUPER_SHELL);
    ASSERT_FALSE(t.Alive);
    // Drops the sound of the hit itself, so that what is gathered below belongs to the explosion.
    TakePlayedSounds(platform.app);
    const int32_t x = t.GetX(), y = t.GetY();

    std::vector<int> sounds;
    for (int call = 1; call <= 36; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        platform.clock.Advance(40);
        t.UpdateAI(0, 0, 100, 50);
        t.Update(100, 50, *map);
        const auto posted = TakePlayedSounds(platform.app);
        sounds.insert(sounds.end(), posted.begin(), posted.end());
        if (call <= 35) {
            EXPECT_EQ(t.WreckSprite.GetFrameIndex(), call);
            EXPECT_TRUE(t.WreckRunning);
            EXPECT_FALSE(t.Destroyed);
            // Frame 12 is the cue, read as the step begins: the vehicle
            // is wrecked from the step that moves the blast past it.
            EXPECT_EQ(t.Intact, call <= 12);
            // The corner is the position less the camera (100, 50) and less a further 40 and 50
            // px; the size stays 77 x 98.
            EXPECT_EQ(t.GetWreckScreenRect(),
                      plat::Rect(x - 140, y - 100, x - 140 + 77, y - 100 + 98));
        }
        EXPECT_EQ(t.GetX(), x); // a wreck does not drive
        EXPECT_EQ(t.GetY(), y);
    }
    EXPECT_TRUE(t.Destroyed);
    EXPECT_FALSE(t.WreckRunning);
    EXPECT_EQ(t.WreckSprite.GetFrameIndex(), 0);
    EXPECT_EQ(sounds, std::vector<int>{7});

    for (int f = 0; f < 50; ++f) {
        platform.clock.Advance(40);
        t.Update(100, 50, *map);
    }
    EXPECT_EQ(t.WreckSprite.GetFrameIndex(), 0);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

// A standing vehicle still tests its probes, unlike a tank's hull in CollideQuad. Nose and both
// corners together give -2, the left corner alone gives 1, and a miss leaves the code at 0.
TEST_F(Truck, CollisionsWhileStandingAndDriving) {
    TDTruck t;
    Make(t, TRUCK_PATROL, StraightUp(2));
    t.SetWait(TDTruck::kParked);
    ASSERT_EQ(t.Body.MoveDir, 0);
    // Nose (500, 460) and front corners (470, 460), (530, 460): both corners
    // and the nose inside.
    const TPoint a{460, 440}, b{540, 440}, c{540, 470}, d{460, 470};
    EXPECT_TRUE(t.HitsQuad(a, b, c, d, 0, 0));
    EXPECT_EQ(t.Body.Collision, -2);
    t.ClearCollision();
    EXPECT_EQ(t.Body.Collision, 0);
    EXPECT_FALSE(t.HitsQuad({600, 600}, {650, 600}, {650, 650}, {600, 650}, 0, 0));
    EXPECT_EQ(t.Body.Collision, 0);
    // Only the left corner inside.
    EXPECT_TRUE(t.HitsQuad({460, 450}, {480, 450}, {480, 470}, {460, 470}, 0, 0));
    EXPECT_EQ(t.Body.Collision, 1);
    t.ClearCollision();

    TDUnitShapes units;
    units.TankCount = 2;
    for (int i = 0; i < 2; ++i) {
        units.TankCentres[i] = {500, 455};
        units.TankQuads[i].Points[0] = a;
        units.TankQuads[i].Points[1] = b;
        units.TankQuads[i].Points[2] = c;
        units.TankQuads[i].Points[3] = d;
        // The fifth point repeats the first to close the outline.
        units.TankQuads[i].Points[4] = a;
    }
    units.TankQuads[1].Points.Fill(TPoint{}); // shape 1 is nowhere
    // The first argument is the index of a shape to leave out, so that a unit does not collide
    // with itself. Skipping 0 leaves the far-off shape 1 alone; -1 skips none, and shape 0 is hit.
    t.CollideUnits(0, units, 0, 0);
    EXPECT_EQ(t.Body.Collision, 0); // the only shape in the way is skipped
    t.CollideUnits(-1, units, 0, 0);
    EXPECT_EQ(t.Body.Collision, -2);
}

} // namespace
