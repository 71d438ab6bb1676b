// Route vehicles: mission trucks, vans, the biplane and the train. A vehicle
// has one body and no weapon; it drives its route back and forth or round
// and round, or heads home, can be told to wait a while or to stay parked
// until a mission script lets it go, and blows up when its health runs out.
#pragma once
#include "display/common.h"
#include "display/map_layout.h"
#include "display/sprite.h"
#include "objects/collision.h"
#include "objects/object_part.h"
#include "objects/tank.h"

#include <cstdint>

// Route behaviour by AIKind.
enum TDTruckKind : uint8_t {
    TRUCK_PATROL = 0,     // back and forth along the route
    TRUCK_LOOP = 1,       // round the route
    TRUCK_GO_HOME = 3,    // to where it stood at InitAI
    TRUCK_PATROL_ALT = 7, // back and forth, with destination mode -1
};

struct TDTruck {
    TDGameObjectPart Body;
    TDSprite WreckSprite; // the explosion
    int8_t DestMode = 0;  // mode of the last destination
    bool WreckRunning = false;
    bool Alive = false;
    bool Destroyed = false;     // the explosion has finished
    bool Intact = false;        // not yet wrecked; cleared mid-explosion
    int32_t Wait = 0;           // ms still to wait; -1 parked until released; 0 not waiting
    uint32_t WaitStart = 0;     // tick the current wait is measured from
    uint8_t ResumeWaypoint = 0; // waypoint at which the last wait was ordered
    int32_t Health = 0;
    int32_t HomeX = 0;
    int32_t HomeY = 0;
    TDRoute Route;
    int8_t RouteDir = 0;  // 1 forward, -1 back, 0 none
    uint8_t Waypoint = 0; // 0 before the first
    uint8_t AIKind = 0;
    int32_t LastHitDist2 = 0;
    uint8_t BlastOuter = 0; // far and near damage radii in pixels
    uint8_t BlastInner = 0;
    bool Armed = false;

    static constexpr int32_t kParked = -1;

    // Offset is accepted for the set-up's sake and plays no part.
    void Init(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, int32_t Angle, TPoint Size,
              bool WorldAnchored, TPoint Offset);
    // Vehicles go unarmed: Armed stays clear and they never sense a target.
    void InitAI(int32_t AHealth, uint8_t Kind);
    void SetRoute(const TDRoute& ARoute);
    // Ms > 0 waits that long, counted from the previous frame; -1 parks the
    // vehicle; 0 releases it.
    void SetWait(int32_t Ms);
    // Ignored as a target while the vehicle waits, is parked or is wrecked.
    void SetDestination(int32_t X, int32_t Y, int8_t Mode);

    // Route stepping. The travel uses none of the arguments.
    void UpdateAI(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    // Driving, explosion, placing for the camera, wait timing.
    void Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map);

    void TakeHit(int32_t X, int32_t Y, int8_t Kind);
    void SetBlastRadii(uint8_t Outer, uint8_t Inner) {
        BlastOuter = Outer;
        BlastInner = Inner;
    }

    int32_t GetX() const { return Body.X; }
    int32_t GetY() const { return Body.Y; }

    void SetSpeed(int32_t Speed) { Body.SetMoveSpeed(Speed); }
    void SetFrame(int32_t Frame) { Body.SetFrame(Frame); }
    void SetMapCheck(bool Value) { Body.SetMapCheck(Value); }
    void SetProbeOffset(TPoint P) { Body.SetProbeOffset(P); }
    // At most 255 columns and rows.
    void SetFrameColumns(int32_t N);
    void SetFrameRows(int32_t N);
    TPoint ProbePoint(uint8_t Code, int32_t CamX, int32_t CamY) const {
        return Body.ProbePoint(Code, CamX, CamY);
    }
    void ClearCollision() { Body.ClearCollision(); }

    // Tests the body's probes against the quad P1..P4, also while the
    // vehicle stands; a hit sets the body's collision flag.
    bool HitsQuad(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX, int32_t CamY);
    void CollideUnits(int32_t ExcludeIndex, const TDUnitShapes& Units, int32_t CamX, int32_t CamY);

    TRect GetBodySourceRect() const { return Body.Sprite.GetSourceRect(); }
    TRect GetBodyScreenRect() const { return Body.Sprite.GetBoundsRect(); }
    TRect GetWreckSourceRect() const { return WreckSprite.GetSourceRect(); }
    TRect GetWreckScreenRect() const { return WreckSprite.GetBoundsRect(); }

private:
    void ExplosionStep(int32_t CamX, int32_t CamY);
};
