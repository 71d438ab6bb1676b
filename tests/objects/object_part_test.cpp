/*
 * Drives one part of a unit, a hull or a turret, call by call and checks its placement, timing,
 * aiming, arrival and its answer to obstacles. DriveToTarget ties these together: it aims at the
 * target, turns, steps through a table of pixel moves and reacts to what the probe points hit.
 * Steps and turns are timed against the platform clock, which the tests set or advance themselves;
 * at speed 100 there is no wait, so a call is a step. Many tests write counters such as
 * RetargetTimer or HeadingLock directly to enter a state midway, and these values carry over from
 * one call to the next.
 */
#include "objects/object_part.h"

#include "display/tables.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::SampleData;

// A tank hull: 60 by 80 picture on a 9 by 8 grid (72 headings), probe
// offset (30, -40), camera at the world origin.
TDGameObjectPart Hull(int32_t x = 500, int32_t y = 500, uint16_t angle = 0) {
    TDGameObjectPart p;
    // The first flag is true for a part that drives and false for a turret-like one that just
    // turns in place; the second anchors the sprite to the world position. Tests further down pass
    // other combinations.
    p.Init(x, y, 0, 0, 60, 80, 9, 8, angle, true, true);
    // The offset is half the picture size, which puts the probes on the edges of the hull.
    p.SetProbeOffset({30, -40});
    return p;
}

// A map whose only obstacle is the given polygon.
TDMapLayout MapWith(std::initializer_list<TPoint> vertices) {
    TDMapLayout map;
    // Vertices are numbered from 1, so slot 0 is left alone.
    int v = 1;
    for (TPoint p : vertices)
        map.Polygons[1].Vertices[v++] = p;
    // The count is one more than the number of vertices, since v has moved past the last one: four
    // vertices in slots 1 to 4 give 5.
    map.Polygons[1].PointCount = uint8_t(v);
    return map;
}

// Each test gets a fresh fixture, so clock changes do not leak from one test into the next. The
// empty map serves the drives that should meet no obstacle.
class ObjectPart : public testing::Test {
  protected:
    DeterministicPlatform platform;
    TDMapLayout empty;
};

TEST_F(ObjectPart, InitGivesACleanPlacedPart) {
    platform.clock.Set(777);
    TDGameObjectPart p;
    // A record reused from an earlier unit.
    p.StepIndex = 40;
    p.FrontBlocked = 2;
    p.BackBlocked = 2;
    p.AvoidTurn = 1;
    p.ReverseTurn = -1;
    p.NeedsTurn = true;
    p.StepDX = 2;
    p.StepDY = -2;
    p.TurnLock = 7;
    p.Manual = true;
    // The picture is centred on the world position less the camera, with half sizes rounded down:
    // 300 - 100 - 30 = 170 and 200 - 50 - 40 = 110. Heading 95 is frame 95 / 5 = 19, which on a
    // grid 9 wide is column 1 of row 2.
    p.Init(300, 200, 100, 50, 61, 81, 9, 8, 95, true, true);
    EXPECT_EQ(p.Sprite.BoundsRect, plat::Rect(170, 110, 231, 191));
    EXPECT_EQ(p.Sprite.FrameIndex, 19);
    EXPECT_EQ(p.Sprite.FrameX, 1);
    EXPECT_EQ(p.Sprite.FrameY, 2);
    EXPECT_EQ(p.Angle, 95);
    EXPECT_EQ(p.TargetAngle, 95);
    EXPECT_TRUE(p.AtTarget());
    // Both timers start at the present clock, so the first delay counts from the placement and not
    // from an old stamp.
    EXPECT_EQ(p.LastMoveTime, 777u);
    EXPECT_EQ(p.LastTurnTime, 777u);
    EXPECT_TRUE(p.MapCheck);
    EXPECT_FALSE(p.Manual);
    EXPECT_EQ(p.TurnLock, 0);
    EXPECT_EQ(p.StepIndex, 0);
    EXPECT_EQ(p.FrontBlocked, 0);
    EXPECT_EQ(p.BackBlocked, 0);
    EXPECT_EQ(p.AvoidTurn, 0);
    EXPECT_EQ(p.ReverseTurn, 0);
    EXPECT_FALSE(p.NeedsTurn);
    EXPECT_EQ(p.StepDX, 0);
    EXPECT_EQ(p.StepDY, 0);
}

// Clear is weaker than Init: it resets place, heading and move delay, but Manual, TurnLock and
// ReverseTurn survive it, while Init resets all three. A record taken over from another unit
// therefore needs Init.
TEST_F(ObjectPart, ClearEmptiesThePartAndKeepsItsFlags) {
    TDGameObjectPart p = Hull(900, 800, 45);
    p.SetMoveSpeed(50);
    p.SetMapCheck(false);
    p.TurnLock = 3;
    p.ReverseTurn = 1;
    p.Manual = true;
    p.Clear();
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    EXPECT_EQ(p.Angle, 0);
    EXPECT_EQ(p.MoveDelay, 0);
    EXPECT_TRUE(p.Sprite.Cleared);
    EXPECT_FALSE(p.GetMapCheck());
    EXPECT_TRUE(p.Manual);
    EXPECT_TRUE(p.RotateProbes);
    EXPECT_EQ(p.TurnLock, 3);
    EXPECT_EQ(p.ReverseTurn, 1);
}

TEST_F(ObjectPart, SpeedMappings) {
    struct Case {
        int32_t speed, moveDelay, turnDelay;
    };
    // The delay is 100 minus the speed in milliseconds and not below 0, so 60 waits 40 ms and 250
    // does not wait. At speed 0 and under the two differ: the move delay becomes -1, a mark for
    // standing still, while the turn delay stays at 100.
    const Case cases[] = {{250, 0, 0}, {100, 0, 0},  {99, 1, 1},   {60, 40, 40},
                          {1, 99, 99}, {0, -1, 100}, {-7, -1, 100}};
    for (const Case& c : cases) {
        TDGameObjectPart p = Hull();
        p.SetMoveSpeed(c.speed);
        p.SetTurnSpeed(c.speed);
        EXPECT_EQ(p.MoveDelay, c.moveDelay) << c.speed;
        EXPECT_EQ(p.TurnDelay, c.turnDelay) << c.speed;
    }
}

TEST_F(ObjectPart, SpeedsInMotion) {
    // Speed 100 steps on every call, even within one millisecond.
    TDGameObjectPart fast = Hull();
    fast.SetMoveSpeed(100);
    fast.SetMoveDir(1);
    for (int i = 0; i < 3; ++i)
        fast.MoveStep(0, 0);
    // Three steps of two pixels each, up the screen at heading 0.
    EXPECT_EQ(fast.Y, 494);

    // Speed 0 never moves, but the turn step still runs.
    TDGameObjectPart stuck = Hull();
    stuck.SetMoveSpeed(0);
    stuck.SetMoveDir(1);
    stuck.SetTurnDir(1);
    platform.clock.Advance(1000);
    stuck.MoveStep(0, 0);
    EXPECT_EQ(stuck.Y, 500);
    EXPECT_EQ(stuck.Angle, 5);

    // Turn speed 0 turns once per 100 ms.
    TDGameObjectPart slow = Hull();
    slow.SetTurnSpeed(0);
    slow.SetTurnDir(-1);
    std::vector<uint16_t> angles;
    // The sums show when the timer restarts: 99 is too early, 99 + 1 turns, 50 is too early, 50 +
    // 50 turns again, and the last 99 falls one short. A call that does not turn leaves the timer
    // running.
    for (int ms : {99, 1, 50, 50, 99}) {
        platform.clock.Advance(ms);
        slow.TurnStep();
        angles.push_back(slow.Angle);
    }
    EXPECT_EQ(angles, (std::vector<uint16_t>{0, 355, 355, 350, 350}));
    // Heading 350 is frame 350 / 5 = 70.
    EXPECT_EQ(slow.Sprite.FrameIndex, 70);
}

TEST_F(ObjectPart, TimedStepsAcrossTheTickCountWrap) {
    // Ten ticks before the 32-bit counter wraps to 0. The elapsed time has to be an unsigned
    // difference: 10 - 0xFFFFFFF6 is 20, although the later stamp is the smaller number.
    platform.clock.Set(0xFFFFFFF6u);
    TDGameObjectPart p = Hull();
    p.SetMoveSpeed(80); // 20 ms
    p.SetTurnSpeed(80);
    p.SetMoveDir(1);
    p.SetTurnDir(1);
    platform.clock.Set(5); // 15 ms later
    p.MoveStep(0, 0);
    EXPECT_EQ(p.Y, 500);
    EXPECT_EQ(p.Angle, 0);
    platform.clock.Set(10); // 20 ms later
    p.MoveStep(0, 0);
    EXPECT_EQ(p.Angle, 5);
    // The turn comes before the step, so this step already follows heading 5; the check asks no
    // more than that the part moved.
    EXPECT_NE(p.Y, 500);
    EXPECT_EQ(p.LastMoveTime, 10u);
}

TEST_F(ObjectPart, TargetHeadings) {
    struct Case {
        int32_t dx, dy; // target offset on the screen (y down)
        uint16_t heading;
    };
    // Headings come in steps of 5 degrees: (1, -2) bears about 26.6 and gives 25. The offset
    // (4999, -1) lies just under 90 and must still give 90, not 85. A target on the part itself
    // gives 0.
    const Case cases[] = {
        {0, -100, 0},      {100, 0, 90},    {0, 100, 180},   {-100, 0, 270},
        {0, 0, 0},         {100, -100, 45}, {100, 100, 135}, {-100, 100, 225},
        {-100, -100, 315}, {1, -2, 25},     {-300, -1, 270}, {4999, -1, 90},
    };
    for (const Case& c : cases) {
        TDGameObjectPart p = Hull(1000, 1000, 0);
        p.SetTarget(1000 + c.dx, 1000 + c.dy);
        p.ComputeTargetAngle();
        EXPECT_EQ(p.TargetAngle, c.heading) << c.dx << "," << c.dy;
        // The part faces 0, so any other heading calls for a turn.
        EXPECT_EQ(p.NeedsTurn, c.heading != 0);
    }
    TDGameObjectPart far = Hull(0, 0, 0);
    far.SetTarget(5001, 3);
    EXPECT_THROW(far.ComputeTargetAngle(), RangeError) << "beyond the square table";
}

TEST_F(ObjectPart, ShortestTurns) {
    struct Case {
        uint16_t from, to;
        int8_t dir;
    };
    // 1 is clockwise. An exact half turn goes clockwise from either side, as 190 to 10 and 10 to
    // 190 show, and 350 to 10 is measured as 20 degrees through 0, not as 340 back.
    const Case cases[] = {{0, 180, 1},   {190, 10, 1}, {10, 190, 1}, {350, 10, 1},
                          {10, 350, -1}, {90, 45, -1}, {45, 90, 1},  {0, 355, -1}};
    for (const Case& c : cases) {
        TDGameObjectPart p = Hull(500, 500, c.from);
        p.SetTargetAngle(c.to);
        p.ChooseShortestTurn();
        EXPECT_EQ(p.TurnDir, c.dir) << c.from << " to " << c.to;
    }
    TDGameObjectPart same = Hull(500, 500, 120);
    same.SetTargetAngle(120);
    same.SetTurnDir(-1);
    same.ChooseShortestTurn();
    EXPECT_EQ(same.TurnDir, -1) << "on the heading the turn is left as it was";

    // The wrap through 0 in both senses.
    TDGameObjectPart w = Hull(500, 500, 350);
    w.SetTurnDir(1);
    w.TurnStep();
    w.TurnStep();
    // 350 goes to 355 and then to 0, not 360, which keeps the heading usable as a frame number.
    EXPECT_EQ(w.Angle, 0);
    w.SetTurnDir(-1);
    w.TurnStep();
    EXPECT_EQ(w.Angle, 355);
}

// The pattern indexes a run takes from a fresh start.
std::vector<int> Indexes(TDGameObjectPart& p, int steps) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
        // The clock is not advanced here, so the part must be at speed 100; with a delay the same
        // index would be recorded again.
        p.MoveStep(0, 0);
        out.push_back(p.StepIndex);
    }
    return out;
}

TEST_F(ObjectPart, ForwardAndBackwardStepCycles) {
    // Rows of the step table count from 1, so heading 10 uses row 10 / 5 + 1 = 3.
    TDGameObjectPart p = Hull(500, 500, 10); // direction 3, bearing 10
    p.SetMoveSpeed(100);
    p.SetMoveDir(1);
    // A forward step uses up two table entries and StepIndex keeps the lower one: 2 after entries
    // 2 and 3, and 46 after the 23rd step.
    std::vector<int> forward = Indexes(p, 24);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(forward[i], 2 + 2 * i);
    EXPECT_EQ(forward[23], 2) << "starts again before the end marker";
    // 23 steps walk entries 2..47 once; the next step walks 2 and 3 again.
    const TDMoveSteps& row = MoveStepTable[3];
    int dx = 0, dy = 0;
    for (int e = 2; e <= 47; ++e) {
        dx += row.DX[e];
        dy += row.DY[e];
    }
    EXPECT_EQ(p.X, 500 + dx + row.DX[2] + row.DX[3]);
    EXPECT_EQ(p.Y, 500 + dy + row.DY[2] + row.DY[3]);
    EXPECT_EQ(p.GetStepDY(), -2);
    EXPECT_EQ(p.Sprite.BoundsRect.Left, p.X - 30) << "the sprite follows";

    TDGameObjectPart b = Hull(500, 500, 0);
    b.SetMoveSpeed(100);
    b.SetMoveDir(-1);
    // Backing walks down the table one entry at a time, from 50 to 7, which makes 44 steps before
    // it starts over. At one pixel a step it is half as fast as driving forward.
    std::vector<int> backward = Indexes(b, 45);
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(backward[i], 50 - i);
    EXPECT_EQ(backward[44], 50);
    EXPECT_EQ(b.Y, 500 + 44 + 1) << "one pixel per step, entries 50..7 then 50";
    EXPECT_EQ(b.GetStepDY(), 1);
}

TEST_F(ObjectPart, TurnRestartsTheStepPattern) {
    TDGameObjectPart p = Hull();
    p.SetMoveSpeed(100);
    p.SetMoveDir(1);
    Indexes(p, 5);
    EXPECT_EQ(p.StepIndex, 10);
    p.SetTurnDir(1);
    p.MoveStep(0, 0); // the turn runs first and restarts the pattern
    EXPECT_EQ(p.Angle, 5);
    EXPECT_EQ(p.StepIndex, 2);
    p.SetTurnDir(0);
    // Both directions share StepIndex, but forward runs through 2 to 47 and backward from 50 down
    // to 7. The 2 left by the forward run lies below the backward range, so the pattern has to
    // start over.
    p.SetMoveDir(-1);
    EXPECT_EQ(Indexes(p, 3), (std::vector<int>{50, 49, 48})) << "reversing from 2 starts at 50";
    p.SetTurnDir(-1);
    // The index stood at 48; without the restart by the turn it would go on to 47.
    p.MoveStep(0, 0);
    EXPECT_EQ(p.StepIndex, 50);
    p.SetTurnDir(0);
    p.SetMoveDir(1);
    EXPECT_EQ(Indexes(p, 2), (std::vector<int>{2, 4})) << "shared index, marker ahead: restart";
}

TEST_F(ObjectPart, PlacementFollowsTheWorldOrTheSprite) {
    TDGameObjectPart anchored = Hull(500, 400);
    anchored.SetPosition(510, 420, 100, 200);
    EXPECT_EQ(anchored.Sprite.X, 510 - 100 - 30);
    EXPECT_EQ(anchored.Sprite.Y, 420 - 200 - 40);
    EXPECT_TRUE(anchored.SpriteInRect(plat::Rect(0, 0, 640, 480)));
    // Moving the camera alone shifts an anchored sprite: 510 - 500 - 30 = -20. The picture then
    // covers x from -20 to 40, and being partly inside the rectangle is not enough.
    anchored.SyncScreen(500, 0);
    EXPECT_EQ(anchored.Sprite.X, -20);
    EXPECT_FALSE(anchored.SpriteInRect(plat::Rect(0, 0, 640, 480)));

    TDGameObjectPart loose;
    loose.Init(500, 400, 0, 0, 60, 80, 9, 8, 0, true, false);
    loose.SetPosition(900, 900, 0, 0);
    EXPECT_EQ(loose.Sprite.X, 470) << "not anchored: the sprite stays";
    loose.Sprite.SetX(100);
    loose.Sprite.SetY(50);
    // For a part that is not anchored the sum runs the other way, from sprite to world: 100 + 1000
    // + 30 = 1130 and 50 + 2000 + 40 = 2090.
    loose.SyncScreen(1000, 2000);
    EXPECT_EQ(loose.X, 1130);
    EXPECT_EQ(loose.Y, 2090);
    EXPECT_EQ(loose.Sprite.X, 100);
    loose.SetMoveSpeed(100);
    loose.SetMoveDir(1);
    loose.MoveStep(1000, 2000);
    EXPECT_EQ(loose.Y, 2088);
    EXPECT_EQ(loose.Sprite.Y, 48) << "the movement places the sprite from the world";
}

TEST_F(ObjectPart, ArrivalAndStop) {
    TDGameObjectPart p = Hull(500, 500, 0);
    p.SetTarget(515, 480); // within 20 px, heading 35
    p.SetTargetAngle(35);
    p.SetMoveSpeed(100);
    p.SetTurnSpeed(100);
    p.DriveToTarget(0, 0, empty, 1);
    EXPECT_FALSE(p.AtTarget()) << "not on the heading yet: no arrival";
    EXPECT_EQ(p.Angle, 5);
    TDGameObjectPart q = Hull(500, 500, 0);
    // Arrival is measured per axis with 20 included: this target is about 28 pixels away in a
    // straight line and still counts.
    q.SetTarget(520, 480); // within 20 px, heading 45
    // The heading is set to the one the part already faces, since arrival also asks for that; a
    // re-aim would replace it with 45.
    q.SetTargetAngle(0);
    q.RetargetTimer = 3; // no re-aim this frame
    q.SetMoveDir(1);
    q.EvadeTicks = 9;
    q.DriveToTarget(0, 0, empty, 1);
    // Arriving drops the target and clears the drive direction and both counters set above, so
    // nothing of this drive carries into the next.
    EXPECT_TRUE(q.AtTarget());
    EXPECT_EQ(q.MoveDir, 0);
    EXPECT_EQ(q.EvadeTicks, 0);
    EXPECT_EQ(q.RetargetTimer, 0);
}

TEST_F(ObjectPart, ReAimsOncePer36FramesWhileDriving) {
    TDGameObjectPart p = Hull(1000, 1000, 0);
    p.SetMoveSpeed(0); // stays put, so only the aim changes
    // The clock stands still in this test, so the turn delay of 100 ms does not run out and the
    // part keeps facing 0.
    p.SetTurnSpeed(0);
    p.SetTarget(1500, 1000); // to the right
    std::vector<int> changes;
    uint16_t last = p.TargetAngle;
    // The target moves round every frame, through five headings none of
    // which the part faces; only some frames look.
    const TPoint round[] = {{1000, 500}, {1500, 1000}, {1000, 1500}, {500, 1000}, {1500, 500}};
    // The part looks on frames 1, 37 and 73. As 36 is not a multiple of 5, those frames meet
    // targets 1, 2 and 3 of the round, to the right, below and to the left, so each look shows up
    // as a change.
    for (int frame = 1; frame <= 80; ++frame) {
        p.SetTarget(round[frame % 5].X, round[frame % 5].Y);
        p.DriveToTarget(0, 0, empty, 1);
        if (p.TargetAngle != last) changes.push_back(frame);
        last = p.TargetAngle;
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 37, 73}));
}

TEST_F(ObjectPart, HeadingLockCountsFourFramesAndDecays) {
    TDGameObjectPart p = Hull(1000, 1000, 0);
    p.SetMoveSpeed(0);
    // On the target heading the lock grows by one a frame and stops at 4.
    p.SetTarget(1000, 0); // straight ahead: on the heading every frame
    std::vector<int> locks;
    for (int frame = 1; frame <= 6; ++frame) {
        p.DriveToTarget(0, 0, empty, 1);
        locks.push_back(p.HeadingLock);
    }
    EXPECT_EQ(locks, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    // The wrap of the retarget counter takes one off.
    p.RetargetTimer = 35;
    p.SetTarget(2000, 1000); // off the heading now
    p.DriveToTarget(0, 0, empty, 1);
    EXPECT_EQ(p.RetargetTimer, 0);
    EXPECT_EQ(p.HeadingLock, 3);

    // Locked, the search keeps the heading; below the lock it looks again.
    TDGameObjectPart q = Hull(1000, 1000, 0);
    q.SetTarget(2000, 1000);
    q.HeadingLock = 4;
    q.ComputeTargetAngle();
    EXPECT_EQ(q.TargetAngle, 0);
    EXPECT_FALSE(q.NeedsTurn);
    q.HeadingLock = 3;
    q.ComputeTargetAngle();
    EXPECT_EQ(q.TargetAngle, 90);
    EXPECT_TRUE(q.NeedsTurn);
}

TEST_F(ObjectPart, TurretLikePartsTurnEveryFrameAndModeZeroDropsTheTarget) {
    TDGameObjectPart turret;
    turret.Init(500, 500, 0, 0, 40, 40, 9, 8, 0, false, true);
    turret.SetTurnSpeed(100);
    turret.SetTarget(600, 500);
    std::vector<uint16_t> angles;
    // The target is at 90 degrees, 18 turns of 5 away. The two spare frames show that the turret
    // rests there instead of turning past.
    for (int i = 0; i < 20; ++i) {
        turret.DriveToTarget(0, 0, empty, 1);
        angles.push_back(turret.Angle);
    }
    EXPECT_EQ(angles[0], 5);
    EXPECT_EQ(angles[17], 90);
    EXPECT_TRUE(turret.IsAligned());
    EXPECT_EQ(turret.TurnDir, 0);
    EXPECT_EQ(turret.X, 500) << "turret-like parts never move";
    EXPECT_EQ(turret.RetargetTimer, 0);

    TDGameObjectPart hull = Hull(500, 500, 0);
    hull.SetMoveSpeed(100);
    hull.SetTarget(500, 100);
    hull.SetMoveDir(1);
    hull.DriveToTarget(0, 0, empty, 0);
    EXPECT_EQ(hull.MoveDir, 0);
    EXPECT_TRUE(hull.AtTarget()) << "mode 0 turns and drops the target";
    EXPECT_EQ(hull.Y, 500);

    TDGameObjectPart gun = Hull(500, 500, 350);
    gun.SetTargetAngle(10);
    // No direction was set: the call picks the shorter way itself and passes 355, 0 and 5 before
    // it rests on 10.
    gun.TurnToTargetAngle();
    EXPECT_EQ(gun.Angle, 355);
    EXPECT_FALSE(gun.IsAligned());
    gun.TurnToTargetAngle();
    gun.TurnToTargetAngle();
    EXPECT_FALSE(gun.IsAligned());
    gun.TurnToTargetAngle();
    EXPECT_EQ(gun.Angle, 10) << "clockwise through 0";
    EXPECT_TRUE(gun.IsAligned());
    EXPECT_EQ(gun.TurnDir, 0);
}

// A sliver ahead of a hull at (500, 500) heading 0: the nose (500, 460) meets
// it, the inner corners (480 and 520) do not, so no avoidance turn is
// suggested and the part backs straight off.
TDMapLayout Sliver() {
    return MapWith({{497, 300}, {503, 300}, {503, 462}, {497, 462}});
}

TEST_F(ObjectPart, BacksOffFor80FramesThenDrivesOn) {
    const TDMapLayout map = Sliver();
    TDGameObjectPart p = Hull();
    p.SetMoveSpeed(100);
    p.SetTurnSpeed(100);
    p.SetMoveDir(1);
    p.SetTarget(900, 500); // off the heading: step 9 never applies
    p.SetTargetAngle(90);
    // A timer that is not 0 skips the re-aim in this frame, so the heading set by hand stays.
    p.RetargetTimer = 1;
    p.DriveToTarget(0, 0, map, 1);
    EXPECT_EQ(p.MoveDir, -1) << "backs off in the frame of the hit";
    // The countdown starts at 80 and the frame of the hit already takes one off, which is also why
    // the count of backing frames below starts at 1.
    EXPECT_EQ(p.ReverseTicks, 79);
    EXPECT_EQ(p.FrontBlocked, 0);
    EXPECT_EQ(p.ReverseTurn, 0);
    int backing = 1;
    // The limit of 200 ends the loop should the part keep backing.
    while (p.MoveDir == -1 && backing < 200) {
        p.DriveToTarget(0, 0, map, 1);
        if (p.MoveDir == -1) ++backing;
    }
    EXPECT_EQ(backing, 80);
    EXPECT_EQ(p.MoveDir, 1);
    EXPECT_EQ(p.ReverseTicks, 0);
    EXPECT_GT(p.Y, 500 + 70) << "it backed away";
}

TEST_F(ObjectPart, BackingOffEndsEarly) {
    const TDMapLayout sliver = Sliver();
    // Returns a hull in its first frame of backing off. The target is placed to agree with the
    // heading asked for, straight ahead for 0 and to the right otherwise, so a later re-aim does
    // not contradict it.
    auto hitSliver = [&](uint16_t targetAngle) {
        TDGameObjectPart p = Hull();
        p.SetMoveSpeed(100);
        p.SetTurnSpeed(100);
        p.SetMoveDir(1);
        p.SetTarget(targetAngle == 0 ? 500 : 900, targetAngle == 0 ? 100 : 500);
        p.SetTargetAngle(targetAngle);
        p.RetargetTimer = 1;
        p.DriveToTarget(0, 0, sliver, 1);
        EXPECT_EQ(p.MoveDir, -1);
        return p;
    };

    // On the target heading the next frame drives forward again, and the
    // renewed nose hit starts backing off again.
    TDGameObjectPart onHeading = hitSliver(0);
    onHeading.DriveToTarget(0, 0, sliver, 1);
    EXPECT_EQ(onHeading.MoveDir, 1);
    EXPECT_EQ(onHeading.ReverseTicks, 79) << "the countdown just stops";
    onHeading.DriveToTarget(0, 0, sliver, 1);
    EXPECT_EQ(onHeading.MoveDir, -1);
    EXPECT_EQ(onHeading.ReverseTicks, 79);

    // A collision flagged by the unit probes ends it as well.
    TDGameObjectPart collided = hitSliver(90);
    // A plain frame first shows that backing goes on by itself, so the end of it below is due to
    // the collision flag.
    collided.DriveToTarget(0, 0, sliver, 1);
    ASSERT_EQ(collided.MoveDir, -1);
    collided.Collision = -1;
    collided.DriveToTarget(0, 0, sliver, 1);
    EXPECT_EQ(collided.MoveDir, 1);
    EXPECT_EQ(collided.TurnDir, -1) << "and turns away from the corner";

    // Both rear corners in a map obstacle: forward at once.
    TDMapLayout wall = MapWith({{497, 300}, {503, 300}, {503, 462}, {497, 462}});
    // The second polygon runs from x 400 to 600, wider than the hull, so both rear corners meet
    // it. Its top edge at 550 is 10 pixels behind the rear of a hull standing at y 500.
    wall.Polygons[2].PointCount = 5;
    wall.Polygons[2].Vertices[1] = {400, 550};
    wall.Polygons[2].Vertices[2] = {600, 550};
    wall.Polygons[2].Vertices[3] = {600, 600};
    wall.Polygons[2].Vertices[4] = {400, 600};
    TDGameObjectPart backed = hitSliver(90);
    int frames = 0;
    while (backed.MoveDir == -1 && frames < 50) {
        backed.DriveToTarget(0, 0, wall, 1);
        ++frames;
    }
    EXPECT_EQ(backed.MoveDir, 1);
    EXPECT_LT(frames, 10) << "the rear corners reach the wall within a few pixels";
    EXPECT_EQ(backed.BackBlocked, 2) << "the flag stays";
}

TEST_F(ObjectPart, MapCheckOffIgnoresTheMapPolygons) {
    const TDMapLayout map = Sliver();
    TDGameObjectPart p = Hull();
    p.SetMoveSpeed(100);
    p.SetMoveDir(1);
    p.SetTarget(500, 100);
    p.SetMapCheck(false);
    // 30 frames of two pixels bring the hull to about y 440, with its nose far inside the polygon
    // that starts at 462.
    for (int i = 0; i < 30; ++i)
        p.DriveToTarget(0, 0, map, 1);
    EXPECT_EQ(p.MoveDir, 1);
    EXPECT_LT(p.Y, 450) << "drove straight into the sliver";
}

TEST_F(ObjectPart, ManualPartsOnlyStopAtWhatTheyHit) {
    const TDMapLayout map = Sliver();
    TDGameObjectPart p = Hull();
    p.Manual = true;
    p.SetMoveSpeed(100);
    p.SetMoveDir(1);
    p.SetTurnDir(1); // from the input
    // The target is the hull's own position, so distance alone would allow an arrival.
    p.SetTarget(500, 500);
    p.DriveToTarget(0, 0, map, 1);
    EXPECT_EQ(p.MoveDir, 0) << "the nose hit stops the player's hull";
    EXPECT_EQ(p.FrontBlocked, 0);
    EXPECT_EQ(p.ReverseTicks, 0) << "and it never backs off by itself";
    EXPECT_EQ(p.Angle, 5) << "its own turn goes on";
    // With the hull stopped on its target, the turn still being set is what tells this state from
    // an arrival.
    EXPECT_FALSE(p.AtTarget() && p.MoveDir == 0 && p.TurnDir == 0) << "a manual part never arrives";
}

TEST_F(ObjectPart, CheckedTurnLocksAfterAHit) {
    // A helper part turned to heading 5 tells where the front right corner will be after the trial
    // turn, so the obstacle can be put exactly there.
    TDGameObjectPart probe = Hull();
    probe.SetAngle(5);
    const TPoint turnedCorner = probe.ProbePoint(PROBE_FRONT_RIGHT, 0, 0);
    TDObstacles obstacles;
    obstacles.Count = 1;
    // The quad is 20 by 4 pixels and starts one pixel left of and two above that corner, which
    // leaves the corner just inside.
    const int32_t l = turnedCorner.X - 1, t = turnedCorner.Y - 2;
    obstacles.Quads[0].Points[0] = {l, t};
    obstacles.Quads[0].Points[1] = {l + 20, t};
    obstacles.Quads[0].Points[2] = {l + 20, t + 4};
    obstacles.Quads[0].Points[3] = {l, t + 4};
    // The fifth point repeats the first and closes the outline.
    obstacles.Quads[0].Points[4] = {l, t};
    TDUnitShapes units;

    TDGameObjectPart p = Hull();
    // Without this the later hit could come from the starting heading and say nothing about the
    // turn.
    ASSERT_FALSE(p.ProbeObstacles(obstacles, 0, 0)) << "clear at heading 0";
    p.SetTurnSpeed(100);
    p.SetMoveDir(1);
    p.SetTurnDir(1);
    p.TurnChecked(0, 0, empty, units, obstacles);
    EXPECT_EQ(p.Angle, 0) << "the trial turn is undone";
    EXPECT_EQ(p.TurnLock, 10);
    EXPECT_EQ(p.TurnDir, -1) << "left reversed";
    EXPECT_EQ(p.Collision, -1);
    // The lock is used up by ten calls. The direction is set again before each one, because the
    // failed turn left it reversed, and still the heading does not change.
    for (int i = 0; i < 10; ++i) {
        p.SetTurnDir(1);
        p.TurnChecked(0, 0, empty, units, obstacles);
        EXPECT_EQ(p.Angle, 0);
    }
    EXPECT_EQ(p.TurnLock, 0);
    // The flag from the failed turn is cleared before the other direction is tried.
    p.ClearCollision();
    p.SetTurnDir(-1);
    p.TurnChecked(0, 0, empty, units, obstacles);
    EXPECT_EQ(p.Angle, 355) << "the other way is free";

    // Standing, the turn is not checked at all, lock or no lock.
    TDGameObjectPart standing = Hull();
    standing.TurnLock = 5;
    standing.SetTurnDir(1);
    standing.TurnChecked(0, 0, empty, units, obstacles);
    EXPECT_EQ(standing.Angle, 5);
    EXPECT_EQ(standing.TurnLock, 5);

    // The map is probed even with map checks off.
    TDGameObjectPart trial = Hull(500, 500, 355);
    const TPoint inner = trial.ProbePoint(PROBE_INNER_FRONT_RIGHT, 0, 0);
    TDMapLayout map;
    // A count of 2 means one vertex, so this polygon is a single point lying on the probe that a
    // turn to 355 brings there.
    map.Polygons[1].PointCount = 2;
    map.Polygons[1].Vertices[1] = inner;
    TDGameObjectPart mapped = Hull();
    mapped.SetMoveDir(1);
    ASSERT_EQ(mapped.ProbeMap(map, 0, 0), 0) << "clear at heading 0";
    mapped.SetMapCheck(false);
    // The part has to be moving, since a standing part turns unchecked.
    mapped.SetMoveDir(1);
    mapped.SetTurnDir(-1);
    mapped.TurnChecked(0, 0, map, units, TDObstacles{});
    EXPECT_EQ(mapped.Angle, 0);
    EXPECT_EQ(mapped.TurnLock, 10);
}

TEST_F(ObjectPart, SteersRoundAnObstacleOnTheSampleMap) {
    TDMapLayout map;
    ASSERT_TRUE(LoadLevelMap(map, SampleData().string() + "/", 1));
    const TPoint start{1444, 1500}, target{1500, 1100};
    // The straight road runs through a house.
    bool blocked = false;
    // Samples 101 points on the straight line. If none were in an obstacle, the drive below would
    // prove nothing about steering round one.
    for (int i = 0; i <= 100; ++i)
        blocked |= map.PointInObstacles(
            {start.X + (target.X - start.X) * i / 100, start.Y + (target.Y - start.Y) * i / 100});
    ASSERT_TRUE(blocked);

    TDGameObjectPart p = Hull(start.X, start.Y, 0);
    p.SetMoveSpeed(100);
    // Turn speed 90 waits 10 ms, and the clock moves 20 ms per call, so a turn is possible on each
    // call.
    p.SetTurnSpeed(90);
    p.SetTarget(target.X, target.Y);
    bool backedOff = false, arrived = false;
    int calls = 0;
    // The limit turns a part that circles or gets stuck into a failed arrival instead of an
    // endless loop.
    for (; calls < 600 && !arrived; ++calls) {
        platform.clock.Advance(20);
        p.DriveToTarget(0, 0, map, 1);
        backedOff |= p.MoveDir == -1;
        ASSERT_FALSE(map.PointInObstacles({p.X, p.Y})) << "inside at call " << calls;
        // A dropped target counts as an arrival here only once the hull has stopped too.
        arrived = p.AtTarget() && p.MoveDir == 0;
    }
    EXPECT_TRUE(backedOff);
    ASSERT_TRUE(arrived) << "at " << p.X << "," << p.Y << " after " << calls << " calls";
    // Compared with the target kept by the test, as the part has dropped its own by now; 20 pixels
    // per axis is the arrival range.
    EXPECT_LE(std::abs(p.X - target.X), 20);
    EXPECT_LE(std::abs(p.Y - target.Y), 20);
}

} // namespace
