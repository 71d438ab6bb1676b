/*
 * Checks how the player's tank is set up and driven: the hull's steps and turns, the commands
 * posted for sounds 13 and 5, and the seat and aim of the turret. A test feeds the tank key bits a
 * frame at a time, or calls a method directly, then compares its fields and the drained command
 * queue. Draining empties the queue, so a comparison covers just the frames since the last one.
 * The pitches live in the tank and carry over between frames, which makes the number and order of
 * frames part of the expected sound values.
 */
#include "objects/player_tank.h"

#include "tests/objects/player_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

class PlayerTankDrive : public PlayerTankTest {
protected:
    // Frames of forward driving until both pitches stand at their tops.
    void RevUp(TDPlayerTank& p) {
        // Sound 13 climbs 200 a frame from 10000 to 22000 in 60 frames, and sound 5 climbs 500 a
        // frame from 10000 to 44000 in 68, so the later one sets the count.
        for (int i = 0; i < 68; ++i)
            DriveFrame(p, DRIVE_FORWARD);
        Posted();
    }
};

TEST_F(PlayerTankDrive, InitMakesThePlayersTankFromAReusedRecord) {
    for (int8_t offset : {int8_t(-2), int8_t(0)}) {
        SCOPED_TRACE("turret offset " + std::to_string(offset));
        // MakePlayer cannot serve here, because the fields have to be dirtied before the set-up
        // runs; the same three calls are repeated below in its order.
        auto p = std::make_unique<TDPlayerTank>();
        // Left over from an earlier level.
        p->Shells = 3;
        p->Lives = 1;
        p->LastPickedWeapon = 5;
        p->NetMainFired = true;
        for (int w = 1; w <= 10; ++w) {
            p->Weapons[w].Owned = true;
            p->Weapons[w].Ammo = 7;
        }
        p->Weapons[1].ProjectileActive = true;
        p->Weapons[1].LastFire = 123;
        p->Sound13Pitch = p->Sound5Pitch = 30000;

        p->Init(kTankX, kTankY, camX, camY, 0, 0, true);
        p->InitAI(200, AI_PATROL, 0);
        p->Init(camX, camY, offset);

        EXPECT_EQ(p->Shells, 50);
        EXPECT_EQ(p->Lives, 3);
        EXPECT_TRUE(p->ReadySoundDone);
        EXPECT_FALSE(p->NetMainFired);
        EXPECT_EQ(p->LastPickedWeapon, 0);
        for (int w = 1; w <= 10; ++w) {
            EXPECT_FALSE(p->HasWeapon(uint8_t(w))) << "slot " << w;
            EXPECT_EQ(p->GetWeaponAmmo(uint8_t(w)), 0) << "slot " << w;
        }
        EXPECT_TRUE(p->Weapons[1].Ready);
        EXPECT_FALSE(p->Weapons[1].ProjectileActive);
        EXPECT_EQ(p->Weapons[1].LastFire, 0u);
        EXPECT_EQ(p->Sound13Pitch, 10000);
        EXPECT_EQ(p->Sound5Pitch, 10000);
        EXPECT_TRUE(p->Hull.Manual);
        EXPECT_EQ(p->Hull.MoveDelay, 14); // move speed 86
        EXPECT_EQ(p->TurretOffset, offset);
        // The seat is one pixel right of the hull's centre, and the offset moves it vertically: -2
        // puts it at 998, 0 leaves it at 1000.
        EXPECT_EQ(p->Turret.X, kTankX + 1);
        EXPECT_EQ(p->Turret.Y, kTankY + offset);
        // The 113 x 113 turret's picture is centred on its seat, on screen.
        EXPECT_EQ(p->TurretScreenRect().Left, kTankX + 1 - camX - 56);
        EXPECT_EQ(p->TurretScreenRect().Top, kTankY + offset - camY - 56);
    }
}

TEST_F(PlayerTankDrive, HoldingForwardStartsTheEngineAndRampsBothPitches) {
    auto p = MakePlayer();
    DriveFrame(*p, DRIVE_FORWARD);
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Play(13), Pitch(13, 10200), Pitch(5, 10500)}));
    EXPECT_TRUE(p->EngineSoundRunning);
    EXPECT_LT(p->GetY(), kTankY); // heading 0: up the screen
    EXPECT_EQ(p->GetStepDY(), p->GetY() - kTankY);
    // The turret and the gun ride along on their seats.
    EXPECT_EQ(p->Turret.X, p->GetX() + 1);
    EXPECT_EQ(p->Turret.Y, p->GetY() - 2);
    EXPECT_EQ(p->Gun.X, p->GetX());
    EXPECT_EQ(p->Gun.Y, p->GetY() - 2);

    // These 59 frames post two pitches each, 118 commands, and end with sound 13 at 10000 + 60 *
    // 200 = 22000 while sound 5 has only reached 40000.
    for (int frame = 2; frame <= 60; ++frame)
        DriveFrame(*p, DRIVE_FORWARD);
    EXPECT_EQ(p->Sound13Pitch, 22000);
    std::vector<PostedCommand> rises = Posted();
    EXPECT_EQ(rises.size(), 2u * 59);
    EXPECT_EQ(std::count(rises.begin(), rises.end(), Play(13)), 0); // started once only

    for (int frame = 61; frame <= 68; ++frame)
        DriveFrame(*p, DRIVE_FORWARD);
    EXPECT_EQ(p->Sound5Pitch, 44000);
    std::vector<PostedCommand> tail = Posted();
    // Sound 5 needs 4000 more at 500 a frame, hence eight commands. The check is fatal because
    // back() on an empty vector is undefined.
    ASSERT_EQ(tail.size(), 8u); // only sound 5 still rising
    EXPECT_EQ(tail.back(), Pitch(5, 44000));

    // A pitch already at its top is not posted again.
    DriveFrame(*p, DRIVE_FORWARD);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(p->Sound13Pitch, 22000);
    EXPECT_EQ(p->Sound5Pitch, 44000);
}

TEST_F(PlayerTankDrive, ReleasingTheKeysWindsTheEngineDown) {
    auto p = MakePlayer();
    RevUp(*p);

    std::vector<PostedCommand> expected{Play(5, 1)};
    // Falling pitches are posted before each step down: 13 from 22000 to
    // 10500 in 24 frames, 5 from 44000 to 23000 in 22.
    for (int k = 0; k < 24; ++k) {
        // Because the post precedes the step, the fields end one step below the last posted
        // values, at 10000 and 22000.
        expected.push_back(Pitch(13, 22000 - 500 * k));
        if (k < 22) expected.push_back(Pitch(5, 44000 - 1000 * k));
    }
    for (int frame = 0; frame < 24; ++frame)
        DriveFrame(*p, 0);
    EXPECT_EQ(Posted(), expected);
    EXPECT_FALSE(p->EngineSoundRunning);
    EXPECT_EQ(p->Sound13Pitch, 10000);
    EXPECT_EQ(p->Sound5Pitch, 22000);
    EXPECT_EQ(p->GetMoveDirection(), 0);

    // With sound 13 back at 10000, its stop is posted on each of these idle frames, and sound 5
    // rests at 22000 without another command.
    for (int frame = 0; frame < 3; ++frame)
        DriveFrame(*p, 0);
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Stop(13), Stop(13), Stop(13)}));
}

TEST_F(PlayerTankDrive, ReversingRevsSoundFiveOnlyWhileTheEngineRuns) {
    auto p = MakePlayer();
    DriveFrame(*p, DRIVE_BACK);
    // Without the engine running, reversing raises the pitch by 1000 but posts no play command.
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Pitch(5, 11000)}));
    EXPECT_GT(p->GetY(), kTankY);
    EXPECT_EQ(p->Turret.Y, p->GetY() - 2);

    // This frame starts the engine and adds 500 to sound 5, so the reversing frames below count up
    // from 11500.
    DriveFrame(*p, DRIVE_FORWARD);
    Posted();
    for (int frame = 0; frame < 3; ++frame)
        DriveFrame(*p, DRIVE_BACK);
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Play(5, 1), Pitch(5, 12500), Play(5, 1),
                                                    Pitch(5, 13500), Play(5, 1), Pitch(5, 14500)}));
    EXPECT_EQ(p->GetMoveDirection(), -1);
    EXPECT_TRUE(p->EngineSoundRunning);
}

TEST_F(PlayerTankDrive, TurnKeysTurnTheHullAndLeaveTheEngineSoundsAlone) {
    struct Case {
        int8_t input;
        uint16_t heading;
    };
    // One five-degree step from heading 0 gives 5 to the right and wraps to 355 to the left.
    for (Case c : {Case{DRIVE_TURN_LEFT, 355}, Case{DRIVE_TURN_RIGHT, 5},
                   // Both: the left turn runs first and the right one finds
                   // its timed step already taken.
                   Case{DRIVE_TURN_LEFT | DRIVE_TURN_RIGHT, 355}}) {
        SCOPED_TRACE("input " + std::to_string(c.input));
        auto p = MakePlayer();
        Posted();
        // A running engine above its lowest pitch winds down on a frame with no keys, as the
        // release test shows; a turn key alone must leave it untouched.
        p->Sound13Pitch = 15000;
        p->EngineSoundRunning = true;
        DriveFrame(*p, c.input);
        EXPECT_EQ(p->GetHullAngle(), c.heading);
        EXPECT_TRUE(Posted().empty());
        EXPECT_EQ(p->Sound13Pitch, 15000);
        EXPECT_TRUE(p->EngineSoundRunning);
        EXPECT_EQ(p->GetMoveDirection(), 0);

        DriveFrame(*p, DRIVE_FORWARD);
        EXPECT_EQ(p->GetTurnDirection(), 0); // no turn bit: the turn stops
    }
}

TEST_F(PlayerTankDrive, ABlockedFrontKeepsTheTankAndTheEngineSoundStill) {
    auto p = MakePlayer();
    p->Hull.FrontBlocked = 2;
    DriveFrame(*p, DRIVE_FORWARD);
    EXPECT_EQ(p->GetY(), kTankY);
    EXPECT_FALSE(p->EngineSoundRunning);
    // The pitches still rise with the key held.
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Pitch(13, 10200), Pitch(5, 10500)}));
}

TEST_F(PlayerTankDrive, StepAccessorsReadAndClearTheHullsLastStep) {
    auto p = MakePlayer();
    p->SetStepDX(2);
    p->SetStepDY(-1);
    EXPECT_EQ(p->Hull.StepDX, 2);
    EXPECT_EQ(p->GetStepDY(), -1);
    p->ClearStep();
    EXPECT_EQ(p->GetStepDX(), 0);
    EXPECT_EQ(p->GetStepDY(), 0);
}

TEST_F(PlayerTankDrive, PlaceTurretSeatsItOnAHullMovedFromOutside) {
    auto p = MakePlayer(-2);
    p->SetX(1500);
    p->SetY(1300);
    // A view corner other than the fixture's is passed, so the screen rectangle has to follow the
    // argument: 1501 - 1000 - 56 = 445.
    p->PlaceTurret(1000, 1000);
    EXPECT_EQ(p->Turret.X, 1501);
    EXPECT_EQ(p->Turret.Y, 1298);
    EXPECT_EQ(p->TurretScreenRect().Left, 1501 - 1000 - 56);
    EXPECT_EQ(p->TurretScreenRect().Top, 1298 - 1000 - 56);
}

TEST_F(PlayerTankDrive, AimAtTurnsTurretAndGunOneTimedStepTowardThePoint) {
    auto p = MakePlayer();
    // A turret step needs time to have passed; the second call below, made on the same tick, turns
    // nothing.
    platform.clock.Advance(100);
    p->AimAt(kTankX + 300, kTankY); // due right: 90 degrees
    EXPECT_EQ(p->GetTurretAngle(), 5);
    EXPECT_EQ(p->Gun.Angle, 5);
    EXPECT_EQ(p->Turret.TargetAngle, 90);
    p->AimAt(kTankX + 300, kTankY); // too soon for another step
    EXPECT_EQ(p->GetTurretAngle(), 5);
    EXPECT_FALSE(p->Turret.Aligned);

    platform.clock.Advance(100);
    // From 5 degrees to 270 it is 95 back against 265 forward, so the step goes down to 0.
    p->AimAt(kTankX - 300, kTankY); // now due left: the short way back
    EXPECT_EQ(p->GetTurretAngle(), 0);
    EXPECT_EQ(p->Gun.Angle, 0);
}

} // namespace
