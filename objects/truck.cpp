/*
 * Drives an unarmed vehicle along a route or back home, and blows it up when its health is gone.
 * Init places the body, InitAI then sets the behaviour and empties the route, and SetRoute has to
 * follow InitAI or its route is lost. In play, UpdateAI chooses the destination and Update does
 * the driving, the waiting and the explosion. Wait and Alive gate both: a waiting vehicle takes no
 * new target and does not move.
 */
#include "objects/truck.h"

#include "display/checked.h"
#include "display/sound_items.h"
#include "objects/damage.h"
#include "objects/explosion_sprite.h"
#include "platform/clock.h"

#include <string>

namespace {

constexpr uint32_t kExplosionSound = sound::Explosion;
constexpr uint8_t kLastWaypoint = 10;

} // namespace

void TDTruck::Init(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, int32_t Angle, TPoint Size,
                   bool WorldAnchored, TPoint /*Offset*/) {
    // Checked before the cast below, which would turn -1 into 65535.
    if (Angle < 0 || Angle > 0xFFFF)
        throw RangeError("TDTruck.Init: angle " + std::to_string(Angle) + " outside 16 bits");
    Body.Init(X, Y, CamX, CamY, Size.X, Size.Y, 4, 18, uint16_t(Angle), true, WorldAnchored);
    Body.SetProbeOffset({30, -40});
    Body.SetMoveSpeed(80);
    Body.SetTurnSpeed(100);
    Destroyed = false;
    InitExplosionSprite(WreckSprite, CheckedInt32(int64_t(X) - CamX, "TDTruck wreck X"),
                        CheckedInt32(int64_t(Y) - CamY, "TDTruck wreck Y"));
    WreckRunning = false;
    DestMode = 0;
    Alive = true;
}

void TDTruck::InitAI(int32_t AHealth, uint8_t Kind) {
    Health = AHealth;
    AIKind = Kind;
    // Marks each waypoint as unused; UpdateAI takes an X of -1 as the end of the route.
    Route.Fill(TPoint{-1, -1});
    RouteDir = 0;
    Intact = true;
    if (Kind == TRUCK_GO_HOME) {
        // Home is wherever the body stands now, so Init must have placed it first.
        HomeX = Body.X;
        HomeY = Body.Y;
    }
    // Every mission drives its vehicles unarmed; there is no armed travel.
    Armed = false;
    Wait = 0;
    WaitStart = plat::GetTickCount();
    ResumeWaypoint = 1;
    Destroyed = false;
    Alive = true;
}

void TDTruck::SetRoute(const TDRoute& ARoute) {
    Route = ARoute;
    // Waypoints count from 1; 0 means the route has not been started.
    Waypoint = 0;
    RouteDir = 1;
}

void TDTruck::SetWait(int32_t Ms) {
    Wait = Ms;
    if (AIKind == TRUCK_PATROL || AIKind == TRUCK_LOOP) ResumeWaypoint = Waypoint;
}

void TDTruck::SetDestination(int32_t X, int32_t Y, int8_t Mode) {
    DestMode = Mode;
    // The mode is stored in any case, but a dead or waiting vehicle keeps its old target.
    if (Alive && Wait == 0) Body.SetTarget(X, Y);
}

void TDTruck::UpdateAI(int32_t, int32_t, int32_t, int32_t) {
    if (!Alive || Wait == kParked) return;
    // Without a first waypoint there is nowhere to go: a route vehicle holds
    // where it stands, as a tank does, instead of reading the end marker
    // (-1, -1) as a place.
    const bool empty = Route[1].X == -1;
    switch (AIKind) {
    case TRUCK_PATROL:
    case TRUCK_PATROL_ALT: {
        if (empty) {
            SetDestination(Body.X, Body.Y, AIKind == TRUCK_PATROL_ALT ? -1 : 0);
            break;
        }
        // Runs the route back and forth: with three waypoints the order is 1, 2, 3, 2, 1, 2. With
        // a single one the direction turns to -1 but the index cannot drop below 1, so the vehicle
        // stays there.
        if (Body.AtTarget()) {
            if (Waypoint == 1) RouteDir = 1;
            // The test for the last waypoint must come first, as it keeps the look-ahead from
            // going past the route's end.
            if (Waypoint == kLastWaypoint || Route[int64_t(Waypoint) + 1].X == -1) RouteDir = -1;
            if (RouteDir == 1 && Waypoint != kLastWaypoint)
                ++Waypoint;
            else if (RouteDir == -1 && Waypoint > 1)
                --Waypoint;
        }
        const int8_t mode = AIKind == TRUCK_PATROL_ALT ? -1 : 0;
        // Before the route is started the vehicle aims at its own position, which lets the arrival
        // test move it on to waypoint 1.
        if (Waypoint == 0)
            SetDestination(Body.X, Body.Y, mode);
        else
            SetDestination(Route[Waypoint].X, Route[Waypoint].Y, mode);
        break;
    }
    case TRUCK_LOOP:
        if (empty) {
            SetDestination(Body.X, Body.Y, 0);
            break;
        }
        if (Body.AtTarget()) {
            // Going through 0 lets the increment below serve both cases: after the last waypoint
            // comes 1 again.
            if (Waypoint == kLastWaypoint || Route[int64_t(Waypoint) + 1].X == -1) Waypoint = 0;
            ++Waypoint;
        }
        SetDestination(Route[Waypoint].X, Route[Waypoint].Y, 0);
        break;
    case TRUCK_GO_HOME:
        SetDestination(HomeX, HomeY, 0);
        break;
    default:
        break;
    }
}

void TDTruck::ExplosionStep(int32_t CamX, int32_t CamY) {
    switch (StepExplosion(WreckSprite, WreckRunning, kExplosionSound, Body.X, Body.Y, CamX, CamY)) {
    case TDExplosionStep::Over:
        Destroyed = true;
        break;
    case TDExplosionStep::Ruin:
        // From here on the blast covers the vehicle, so it counts as wrecked.
        Intact = false;
        break;
    case TDExplosionStep::Running:
        break;
    }
}

// Moves a living vehicle, or steps the explosion of a dead one until Destroyed is set. Modes
// outside -1 to 4 hold the vehicle in place.
void TDTruck::Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map) {
    const uint32_t now = plat::GetTickCount();
    if (Alive && Wait == 0 && DestMode >= -1 && DestMode <= 4)
        Body.DriveToTarget(CamX, CamY, Map, 1);
    if (!Alive && !Destroyed) ExplosionStep(CamX, CamY);
    if (Body.WorldAnchored) Body.SyncScreen(CamX, CamY);
    // Restarting the measure on every frame without a wait makes a new wait
    // count from the last frame. Waits below -1 are taken as none.
    if (Wait != kParked && plat::TimePassed(now, WaitStart, Wait)) {
        WaitStart = now;
        Wait = 0;
    }
}

void TDTruck::TakeHit(int32_t X, int32_t Y, int8_t Kind) {
    if (!Alive) return;
    const int32_t d2 = HitDistance2(Body.X, Body.Y, X, Y);
    // Recorded for any hit on a living vehicle, whether or not it does damage.
    LastHitDist2 = d2;
    ApplyHit(Health, TDHitUnit::RouteVehicle, TDDamageColumn::RouteVehicle, Kind,
             TankHitRange(d2, BlastInner, BlastOuter));
    // Death is marked at once, so further hits in the same frame are ignored and the next Update
    // begins the explosion.
    if (Health <= 0) Alive = false;
}

// Init lays the sheet out as 4 by 18, so a different grid has to be set after it.
void TDTruck::SetFrameColumns(int32_t N) {
    Body.Sprite.SetFramesX(CheckedGridCount(N, "TDTruck.SetFrameColumns"));
}

void TDTruck::SetFrameRows(int32_t N) {
    Body.Sprite.SetFramesY(CheckedGridCount(N, "TDTruck.SetFrameRows"));
}

bool TDTruck::HitsQuad(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX, int32_t CamY) {
    return Body.ProbePolygon(ClosedQuad(P1, P2, P3, P4), CamX, CamY);
}

void TDTruck::CollideUnits(int32_t ExcludeIndex, const TDUnitShapes& Units, int32_t CamX,
                           int32_t CamY) {
    Body.ProbeUnits(ExcludeIndex, Units, CamX, CamY);
}
