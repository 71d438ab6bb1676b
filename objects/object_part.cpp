/*
 * Moves and steers one part, with X and Y as its world centre and the sprite's screen corner
 * derived from them through the camera. DriveToTarget runs one steering frame: it picks a heading,
 * reads the probes, settles MoveDir and TurnDir, then hands over to MoveStep, which takes at most
 * one timed turn step and one timed movement step. A turn sets the sprite frame and the frame
 * selects the row of step offsets, so heading, frame and pattern position must change together.
 * TurnToTargetAngle and TurnChecked turn a part without moving it.
 */
#include "objects/object_part.h"

#include "display/checked.h"
#include "display/geometry.h"
#include "display/tables.h"
#include "platform/clock.h"

#include <cmath>
#include <cstdlib>

// Subtracts in 64 bits so that CheckedInt32 sees the true result rather than a wrapped one. X 500,
// camera 300 and width 48 put the sprite's left edge at 176.
void TDGameObjectPart::PlaceSprite(int32_t CamX, int32_t CamY) {
    const int64_t halfW = Sprite.Width / 2, halfH = Sprite.Height / 2;
    Sprite.SetX(CheckedInt32(int64_t(X) - CamX - halfW, "TDGameObjectPart sprite X"));
    Sprite.SetY(CheckedInt32(int64_t(Y) - CamY - halfH, "TDGameObjectPart sprite Y"));
}

void TDGameObjectPart::Init(int32_t AX, int32_t AY, int32_t CamX, int32_t CamY, int32_t Width,
                            int32_t Height, uint8_t FramesX, uint8_t FramesY, uint16_t AAngle,
                            bool ARotateProbes, bool AWorldAnchored) {
    X = AX;
    Y = AY;
    WorldAnchored = AWorldAnchored;
    TargetX = AX;
    TargetY = AY;
    // Has to come before the casts below, which would turn a negative size into a huge unsigned
    // one.
    if (Width < 0 || Height < 0) throw RangeError("TDGameObjectPart.Init: negative picture size");
    // PlaceSprite can't be used yet, as it reads the sprite's size, which this call sets.
    Sprite.Init(CheckedInt32(int64_t(AX) - CamX - Width / 2, "TDGameObjectPart sprite X"),
                CheckedInt32(int64_t(AY) - CamY - Height / 2, "TDGameObjectPart sprite Y"),
                uint32_t(Width), uint32_t(Height));
    Sprite.SetFramesX(FramesX);
    Sprite.SetFramesY(FramesY);
    Angle = AAngle;
    TargetAngle = AAngle;
    Sprite.SetFrameIndex(AAngle / 5);
    RotateProbes = ARotateProbes;
    const uint32_t now = plat::GetTickCount();
    LastMoveTime = now;
    MoveDelay = 0;
    MoveDir = 0;
    LastTurnTime = now;
    TurnDelay = 0;
    TurnDir = 0;
    StepPatternOn = false;
    Aligned = false;
    Manual = false;
    HeadingLock = 0;
    RetargetTimer = 0;
    EvadeTicks = 0;
    TurnLock = 0;
    ReverseTicks = 0;
    Collision = 0;
    ProbeOffset = TPoint{0, 0};
    MapCheck = true;
    // A reused record must not carry an old unit's pattern position, blocked
    // flags or pending turns into the new one.
    StepIndex = 0;
    FrontBlocked = 0;
    BackBlocked = 0;
    AvoidTurn = 0;
    ReverseTurn = 0;
    NeedsTurn = false;
    StepDX = 0;
    StepDY = 0;
}

// WorldAnchored, RotateProbes, Manual and MapCheck keep their values here; Init is what sets them
// for the next use.
void TDGameObjectPart::Clear() {
    X = Y = 0;
    TargetX = TargetY = 0;
    MoveDelay = 0;
    MoveDir = 0;
    LastMoveTime = 0;
    TurnDelay = 0;
    TurnDir = 0;
    LastTurnTime = 0;
    Angle = 0;
    TargetAngle = 0;
    HeadingLock = 0;
    RetargetTimer = 0;
    EvadeTicks = 0;
    ProbeOffset = TPoint{0, 0};
    Collision = 0;
    StepIndex = 0;
    FrontBlocked = 0;
    BackBlocked = 0;
    AvoidTurn = 0;
    ReverseTicks = 0;
    StepDX = StepDY = 0;
    Sprite.Clear();
}

// Turns a speed into a wait: 86 gives 14 ms, 100 or more gives no wait, and zero or less gives the
// -1 that MoveStep takes as never moving.
void TDGameObjectPart::SetMoveSpeed(int32_t Speed) {
    if (Speed >= 100)
        MoveDelay = 0;
    else if (Speed >= 1)
        MoveDelay = 100 - Speed;
    else
        MoveDelay = -1;
}

// Unlike the move speed, zero or less still turns, at the slowest wait of 100 ms.
void TDGameObjectPart::SetTurnSpeed(int32_t Speed) {
    if (Speed >= 100)
        TurnDelay = 0;
    else if (Speed >= 1)
        TurnDelay = 100 - Speed;
    else
        TurnDelay = 100;
}

void TDGameObjectPart::SetPosition(int32_t AX, int32_t AY, int32_t CamX, int32_t CamY) {
    X = AX;
    Y = AY;
    if (WorldAnchored) PlaceSprite(CamX, CamY);
}

// When the camera shifts, an anchored part keeps its world point and its sprite slides. Any other
// part keeps its place on the screen, and its world point is worked out from the sprite.
void TDGameObjectPart::SyncScreen(int32_t CamX, int32_t CamY) {
    if (!WorldAnchored) {
        X = CheckedInt32(int64_t(Sprite.X) + CamX + Sprite.Width / 2, "TDGameObjectPart.X");
        Y = CheckedInt32(int64_t(Sprite.Y) + CamY + Sprite.Height / 2, "TDGameObjectPart.Y");
    }
    PlaceSprite(CamX, CamY);
}

// Wraps only at exactly 0 and 355, so Angle must be a multiple of 5 below 360.
void TDGameObjectPart::StepAngle(int8_t Dir) {
    if (Dir == 1)
        Angle = Angle == 355 ? 0 : uint16_t(Angle + 5);
    else if (Dir == -1)
        Angle = Angle == 0 ? 355 : uint16_t(Angle - 5);
}

void TDGameObjectPart::TurnStep() {
    const uint32_t now = plat::GetTickCount();
    if (TurnDir == 0 || !plat::TimePassed(now, LastTurnTime, TurnDelay)) return;
    // The step pattern belongs to the old heading, so the next movement step starts it afresh.
    StepPatternOn = false;
    StepAngle(TurnDir);
    LastTurnTime = now;
    Sprite.SetFrameIndex(Angle / 5);
}

void TDGameObjectPart::MoveStep(int32_t CamX, int32_t CamY) {
    // Turning first lets the movement below use the row of the new heading.
    TurnStep();
    const uint32_t now = plat::GetTickCount();
    if (MoveDelay == -1 || MoveDir == 0 || !plat::TimePassed(now, LastMoveTime, MoveDelay)) return;
    // Cleared only once a step is due, so between steps the last offsets stay readable until a
    // caller clears them.
    StepDX = 0;
    StepDY = 0;
    // Heading 90 is frame 18 and therefore index 19.
    const TDMoveSteps& steps = MoveStepTable[int64_t(Sprite.FrameIndex) + 1];
    if (MoveDir == 1) {
        // Two unit steps per movement step, restarting before the end marker.
        if (StepPatternOn && steps.DX[StepIndex + 6] != 2 && steps.DY[StepIndex + 6] != 2) {
            StepIndex = uint8_t(StepIndex + 2);
        } else {
            // Entries 2 and 3 are summed for the first step, 4 and 5 for the next.
            StepIndex = 2;
            StepPatternOn = true;
        }
        StepDX = int8_t(steps.DX[StepIndex] + steps.DX[StepIndex + 1]);
        StepDY = int8_t(steps.DY[StepIndex] + steps.DY[StepIndex + 1]);
    } else if (MoveDir == -1) {
        // One unit step per movement step: reversing is half as fast.
        if (StepPatternOn && StepIndex - 2 >= 6) {
            StepIndex = uint8_t(StepIndex - 1);
        } else {
            // The index runs from 50 down to 7 and then starts again at 50; the offsets are
            // negated to go backward.
            StepIndex = 50;
            StepPatternOn = true;
        }
        StepDX = int8_t(-steps.DX[StepIndex]);
        StepDY = int8_t(-steps.DY[StepIndex]);
    }
    X = CheckedInt32(int64_t(X) + StepDX, "TDGameObjectPart.X");
    Y = CheckedInt32(int64_t(Y) + StepDY, "TDGameObjectPart.Y");
    PlaceSprite(CamX, CamY);
    LastMoveTime = now;
}

// The search is skipped while HeadingLock is 4 or RetargetTimer is not 0, and the earlier
// TargetAngle stands. NeedsTurn is refreshed either way.
void TDGameObjectPart::ComputeTargetAngle() {
    if (HeadingLock < 4 && RetargetTimer == 0) {
        const int64_t dy = int64_t(Y) - TargetY; // positive when the target lies above
        const int64_t dx = int64_t(TargetX) - X;
        if (dx == 0) {
            TargetAngle = dy < 0 ? 180 : 0;
        } else if (dy == 0) {
            TargetAngle = dx > 0 ? 90 : 270;
        } else {
            // The cosine of the angle from straight up, matched below to the nearest 5 degrees
            // from 0 to 180. A target 30 right and 30 up gives 0.707 and so 45; the cosine can't
            // tell left from right, so 30 left becomes 360 - 45 = 315.
            const long double c =
                static_cast<long double>(dy) / std::sqrt(static_cast<long double>(SquareTable[dx]) +
                                                         static_cast<long double>(SquareTable[dy]));
            long double best = 100;
            int a = 0;
            for (int k = 0; k <= 36; ++k) {
                const long double diff = std::fabs(c - CosTable[5 * k]);
                if (diff < best) {
                    best = diff;
                    a = 5 * k;
                }
            }
            const int angle = dx > 0 ? a : 360 - a;
            // A target just left of straight up can match 0, and 360 - 0 must be stored as 0 to
            // stay equal to a reachable heading.
            TargetAngle = uint16_t(angle == 360 ? 0 : angle);
        }
    }
    NeedsTurn = TargetAngle != Angle;
}

// From 350 to 10 the difference is 340, so the turn goes clockwise through 0 instead of back
// through 180.
void TDGameObjectPart::ChooseShortestTurn() {
    const int a = Angle, t = TargetAngle, d = std::abs(t - a);
    if (t < a)
        TurnDir = d < 180 ? -1 : 1;
    else if (t > a)
        TurnDir = d <= 180 ? 1 : -1;
}

// Resetting both counters lets the next ComputeTargetAngle search at once, and the target moves to
// the part itself so that it does not set off again.
void TDGameObjectPart::Stop() {
    MoveDir = 0;
    TurnDir = 0;
    HeadingLock = 0;
    RetargetTimer = 0;
    EvadeTicks = 0;
    ReverseTicks = 0;
    HoldPosition();
}

void TDGameObjectPart::DriveToTarget(int32_t CamX, int32_t CamY, const TDMapLayout& Map,
                                     uint8_t Mode) {
    // Arrival.
    if (int64_t(TargetX) >= int64_t(X) - 20 && int64_t(TargetX) <= int64_t(X) + 20 &&
        int64_t(TargetY) >= int64_t(Y) - 20 && int64_t(TargetY) <= int64_t(Y) + 20 &&
        TargetAngle == Angle && !Manual) {
        // The box reaches 20 units each way: from X 100 a target at 120 has been reached, one at
        // 121 has not.
        Stop();
        return;
    }
    if (!Manual) {
        // At zero distance the search would answer 0 and swing the part upward for no reason.
        if (!AtTarget()) ComputeTargetAngle();
        ChooseShortestTurn();
    }
    // Parts that only turn re-aim every frame and never move.
    if (!RotateProbes) {
        TurnStep();
        if (Mode == 0) HoldPosition();
        // Compared after the turn step, so the step that lands on the heading reports it in the
        // same frame.
        if (TargetAngle == Angle) {
            TurnDir = 0;
            Aligned = true;
        } else {
            Aligned = false;
        }
        return;
    }
    if (TargetAngle == Angle && !Manual) {
        // ChooseShortestTurn leaves the old direction standing on equal headings, which would
        // carry the part past its target.
        TurnDir = 0;
        if (HeadingLock < 4) ++HeadingLock;
        if (Mode == 0) HoldPosition();
    }
    if (RetargetTimer < 35) {
        ++RetargetTimer;
    } else {
        // Every 36th frame the lock drops by one, from 4 to 3, which reopens the heading search on
        // the next frame.
        RetargetTimer = 0;
        if (HeadingLock > 0) --HeadingLock;
    }
    if (!Manual && Mode == 0) MoveDir = 0;

    AvoidTurn = MapCheck ? ProbeMap(Map, CamX, CamY) : 0;
    if (Collision != 0) {
        // A collision outranks the map probe. With -2, AvoidTurn becomes -1 and the front counts
        // as blocked, so a part steering itself backs off with ReverseTurn 1.
        AvoidTurn = Sign(Collision);
        if (Collision == 2 || Collision == -2) FrontBlocked = 2;
    }
    if (!Manual && (Mode == 1 || Mode == 2) && (TurnDir == 0 || Collision != 0)) MoveDir = 1;

    if (Manual) {
        // Under manual control a block only cancels the movement; the caller chooses the direction
        // again.
        if (FrontBlocked == 2) {
            MoveDir = 0;
            FrontBlocked = 0;
        }
        if (BackBlocked == 2) {
            MoveDir = 0;
            BackBlocked = 0;
        }
    } else {
        if (BackBlocked == 2) MoveDir = 1;
        // Tested after the back, so backing off wins when both ends are blocked.
        if (FrontBlocked == 2) {
            MoveDir = -1;
            // This frame already uses one of the 80; when none are left, the part goes forward
            // again.
            ReverseTicks = 80;
            ReverseTurn = int8_t(-AvoidTurn);
            FrontBlocked = 0;
        }
        if (MoveDir == -1) {
            if (ReverseTicks == 0) {
                MoveDir = 1;
            } else {
                --ReverseTicks;
                TurnDir = ReverseTurn;
            }
        }
    }

    if (AvoidTurn != 0) {
        // Overrides the turn chosen above, even the one for reversing. EvadeTicks is held while
        // the hit lasts and then counts down up to 50 frames without turning.
        TurnDir = AvoidTurn;
        if (EvadeTicks == 0) EvadeTicks = 50;
    } else if (EvadeTicks > 0) {
        TurnDir = 0;
        --EvadeTicks;
    }
    MoveStep(CamX, CamY);
}

// Expects TargetAngle to be set already, and tests it again after the step so that Aligned is true
// as soon as the last step lands.
void TDGameObjectPart::TurnToTargetAngle() {
    if (TargetAngle == Angle) {
        Stop();
    } else {
        ChooseShortestTurn();
        TurnStep();
    }
    Aligned = TargetAngle == Angle;
    if (Aligned) TurnDir = 0;
}

void TDGameObjectPart::TurnChecked(int32_t CamX, int32_t CamY, const TDMapLayout& Map,
                                   const TDUnitShapes& Units, const TDObstacles& Obstacles) {
    // A standing part turns without probing.
    if (MoveDir == 0) {
        TurnStep();
        return;
    }
    if (TurnLock > 0) {
        --TurnLock;
        return;
    }
    // Try the turn on the heading alone, probe, and take it back.
    StepPatternOn = false;
    // StepAngle changes only Angle, so the trial needs no new sprite frame: 0 goes to 355 for the
    // probes and back to 0.
    StepAngle(TurnDir);
    int8_t blocked = ProbeMap(Map, CamX, CamY);
    ProbeUnits(-1, Units, CamX, CamY);
    ProbeObstacles(Obstacles, CamX, CamY);
    if (Collision != 0) blocked = Collision;
    TurnDir = int8_t(-TurnDir);
    StepAngle(TurnDir);
    if (blocked != 0) {
        // Left reversed, so the next timed turn swings away from the hit.
        TurnLock = 10;
        return;
    }
    TurnDir = int8_t(-TurnDir);
    // The probes run on every unlocked call, but the real turn still waits for TurnDelay.
    TurnStep();
}
