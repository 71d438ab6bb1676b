// The moving, rotating, sprite-backed building block of every unit: a world
// position (the centre of its picture), a heading in 5-degree steps, a target
// point, timers for moving and turning, and the steering that drives it to the
// target round obstacles. Headings are degrees, 0 up, growing clockwise; the
// sprite's frame index is the heading div 5.
#pragma once
#include "display/map_layout.h"
#include "display/sprite.h"
#include "objects/collision.h"

#include <cstdint>

struct TDGameObjectPart {
    int32_t X = 0;
    int32_t Y = 0;
    TDSprite Sprite;
    bool WorldAnchored = false;
    int32_t TargetX = 0;
    int32_t TargetY = 0;
    bool RotateProbes = false;
    int32_t MoveDelay = 0; // ms between movement steps; -1 never moves
    int8_t MoveDir = 0;    // 1 forward, -1 backward, 0 standing
    uint32_t LastMoveTime = 0;
    int32_t TurnDelay = 0; // ms between 5-degree turn steps
    int8_t TurnDir = 0;    // 1 clockwise, -1 anticlockwise, 0 not turning
    uint32_t LastTurnTime = 0;
    uint16_t Angle = 0;
    uint16_t TargetAngle = 0;
    uint8_t HeadingLock = 0;   // steering frames on the target heading, up to 4
    uint8_t RetargetTimer = 0; // 0..35; the heading is searched only at 0
    uint16_t EvadeTicks = 0;   // straight frames left after an avoidance turn
    uint16_t TurnLock = 0;     // blocked checked turns left
    TPoint ProbeOffset{};      // (half-width, nose offset); the nose offset is negative
    int8_t Collision = 0;
    int8_t ReverseTurn = 0;
    bool StepPatternOn = false;
    uint8_t StepIndex = 0;
    bool Aligned = false;
    bool Manual = false;
    uint8_t FrontBlocked = 0;
    uint8_t BackBlocked = 0;
    int8_t AvoidTurn = 0;
    bool MapCheck = false;
    uint16_t ReverseTicks = 0; // steering frames of backing off left
    bool NeedsTurn = false;
    int8_t StepDX = 0;
    int8_t StepDY = 0;

    void Init(int32_t AX, int32_t AY, int32_t CamX, int32_t CamY, int32_t Width, int32_t Height,
              uint8_t FramesX, uint8_t FramesY, uint16_t AAngle, bool ARotateProbes,
              bool AWorldAnchored);
    void Clear();

    void SetMoveSpeed(int32_t Speed);
    void SetTurnSpeed(int32_t Speed);
    void SetMoveDir(int8_t Dir) { MoveDir = Dir; }
    void SetTurnDir(int8_t Dir) { TurnDir = Dir; }

    void SetPosition(int32_t AX, int32_t AY, int32_t CamX, int32_t CamY);
    void SyncScreen(int32_t CamX, int32_t CamY);
    bool SpriteInRect(const TRect& R) const { return Sprite.InsideRect(R); }

    void MoveStep(int32_t CamX, int32_t CamY);
    void TurnStep();
    void ComputeTargetAngle();
    void DriveToTarget(int32_t CamX, int32_t CamY, const TDMapLayout& Map, uint8_t Mode);
    void TurnToTargetAngle();
    void Stop();
    void TurnChecked(int32_t CamX, int32_t CamY, const TDMapLayout& Map, const TDUnitShapes& Units,
                     const TDObstacles& Obstacles);

    void SetProbeOffset(TPoint P) { ProbeOffset = P; }
    void SetAngle(uint16_t A) { Angle = A; }
    void SetTargetAngle(uint16_t A) { TargetAngle = A; }
    uint16_t GetAngle() const { return Angle; }
    void SetTarget(int32_t AX, int32_t AY) {
        TargetX = AX;
        TargetY = AY;
    }
    void HoldPosition() { SetTarget(X, Y); }
    bool AtTarget() const { return X == TargetX && Y == TargetY; }
    bool IsAligned() const { return Aligned; }
    bool GetMapCheck() const { return MapCheck; }
    void SetMapCheck(bool B) { MapCheck = B; }
    void SetFrame(int32_t N) { Sprite.SetFrameIndex(N); }
    int8_t GetStepDX() const { return StepDX; }
    int8_t GetStepDY() const { return StepDY; }
    void SetStepDX(int8_t D) { StepDX = D; }
    void SetStepDY(int8_t D) { StepDY = D; }
    void ClearStep() { StepDX = StepDY = 0; }

    // Collision probes (collision.cpp). Camera arguments are accepted for the
    // callers' sake; probe points are world points.
    TPoint ProbePoint(uint8_t Code, int32_t CamX, int32_t CamY) const;
    int8_t ProbeMap(const TDMapLayout& Map, int32_t CamX, int32_t CamY);
    void ClearCollision() { Collision = 0; }
    bool ProbePolygon(const TDQuad& Shape, int32_t CamX, int32_t CamY);
    bool ProbeUnits(int32_t ExcludeIndex, const TDUnitShapes& Units, int32_t CamX, int32_t CamY);
    bool ProbeObstacles(const TDObstacles& Obstacles, int32_t CamX, int32_t CamY);
    bool ProbeSides(const TDQuad& Shape, int32_t CamX, int32_t CamY) const;

    // The turn direction that reaches TargetAngle the short way; a half turn
    // goes clockwise, and an equal heading leaves TurnDir as it was.
    void ChooseShortestTurn();

  private:
    void PlaceSprite(int32_t CamX, int32_t CamY);
    void StepAngle(int8_t Dir);
};
