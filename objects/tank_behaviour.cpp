/*
 * Runs the computer tanks and applies hits to any tank. UpdateAI senses the target first, which
 * sets the range flags and aim points, then picks the next waypoint once the hull has arrived, and
 * AIStep turns the result into orders and shots. TakeHit feeds back into this by widening the view
 * radius. InitAI empties the route, so SetRoute has to follow it.
 */
#include "display/sound_items.h"
#include "objects/damage.h"
#include "objects/sound_messages.h"
#include "objects/tank.h"

#include "display/geometry.h"
#include "display/tables.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kMainGunSound = sound::MainGun;

bool RouteEmpty(const TDRoute& R) {
    return R[1].X == -1;
}

} // namespace

void TDTank::InitAI(int32_t AHealth, uint8_t Kind, int32_t /*Difficulty*/) {
    Health = AHealth;
    AIKind = Kind;
    AITargetX = AITargetY = -1;
    Route.Fill(TPoint{-1, -1});
    RouteDir = 0;
    Solid = true;
    // These defaults replace earlier radii, so a caller's own SetSenseRadii must come after
    // InitAI.
    SetSenseRadii(300, 200, 300);
    // A guard's post is wherever the hull stands now, so the hull must be placed before this call.
    if (Kind == AI_GUARD) {
        HomeX = Hull.X;
        HomeY = Hull.Y;
        HomeAngle = Hull.Angle;
    }
}

void TDTank::SetRoute(const TDRoute& ARoute) {
    Route = ARoute;
    // Waypoint 0 lies before the route: AIStep holds the tank where it stands until the hull
    // reports arrival, and the first step then leads to waypoint 1.
    Waypoint = 0;
    RouteDir = 1;
}

void TDTank::SenseTarget(int32_t TargetX, int32_t TargetY) {
    const int32_t d2 = SquaredDistance({Hull.X, Hull.Y}, {TargetX, TargetY});
    const int32_t d = int32_t(Round(std::sqrt(static_cast<long double>(d2))));

    // Squares are compared with squares; the root above serves only the aim error.
    if (d2 <= SquareTable[ViewRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
        TargetSeen = true;
    } else {
        TargetSeen = false;
    }

    if (d2 <= SquareTable[FireRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
        // A shell on its way keeps the point it was fired at; the aim moves only between shells.
        if (!ShellInFlight) {
            if (!Hull.Manual && DamageTable == 0) {
                // The error grows with distance: at 200 px k is 40, so each axis is off by -40 to
                // 38 in steps of two.
                const int32_t k = d / 5;
                AimErrorX = 2 * plat::Random(k) - k;
                AimErrorY = 2 * plat::Random(k) - k;
            }
            ShellTargetX = TargetX - 43 + AimErrorX;
            ShellTargetY = TargetY - 46 + AimErrorY;
        }
        InFireRange = true;
        // After this call TargetSeen means seen but still too far to fire at, which is AIStep's
        // cue to close in.
        TargetSeen = false;
    } else {
        InFireRange = false;
    }

    if (d2 <= SquareTable[WeaponRadius]) {
        // Unlike the shell, a flying missile is aimed anew on each call within the weapon radius,
        // to within 25 px of the target per axis.
        if (!Hull.Manual && CurrentWeapon == 3 && MissileInFlight) {
            AimErrorX = plat::Random(50) - 25;
            AimErrorY = plat::Random(50) - 25;
            Weapons[CurrentWeapon].HitX = TargetX - 43 + AimErrorX;
            Weapons[CurrentWeapon].HitY = TargetY - 46 + AimErrorY;
        }
        InWeaponRange = true;
    } else {
        InWeaponRange = false;
    }
}

// Not a plain test: success also makes the point the tank's target, while failure leaves the old
// target alone.
bool TDTank::TargetWithin(int32_t X, int32_t Y, int32_t Radius) {
    if (SquaredDistance({Hull.X, Hull.Y}, {X, Y}) > SquareTable[Radius]) return false;
    AITargetX = X;
    AITargetY = Y;
    return true;
}

void TDTank::UpdateAI(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY) {
    if (!Alive) return;
    SenseTarget(TargetX, TargetY);
    // Without a single waypoint there is nowhere to step to; the tank keeps
    // its place instead of reading past the route.
    const bool stepping = !RouteEmpty(Route) && Hull.AtTarget();
    switch (AIKind) {
    case AI_PATROL:
        if (stepping) {
            // With three waypoints the tank goes 1, 2, 3, 2, 1. A single waypoint sets the
            // direction to 1 and then to -1, and neither step applies, so it stays there.
            if (Waypoint == 1) RouteDir = 1;
            if (Waypoint == 10 || Route[int64_t(Waypoint) + 1].X == -1) RouteDir = -1;
            if (RouteDir == 1 && Waypoint != 10)
                ++Waypoint;
            else if (RouteDir == -1 && Waypoint != 1)
                --Waypoint;
        }
        AIStep(CamX, CamY);
        break;
    case AI_LOOP:
        if (stepping) {
            // Zero is only passed through: the increment below makes it 1, so three waypoints run
            // 1, 2, 3, 1.
            if (Waypoint == 10 || Route[int64_t(Waypoint) + 1].X == -1) Waypoint = 0;
            ++Waypoint;
        }
        AIStep(CamX, CamY);
        break;
    case AI_GUARD:
        AIStep(CamX, CamY);
        break;
    // AI_IDLE ends up here: it has sensed the target but gets no orders.
    default:
        break;
    }
}

void TDTank::AIStep(int32_t CamX, int32_t CamY) {
    if (InFireRange) {
        if (Hull.TargetX == AITargetX && Hull.TargetY == AITargetY) Hull.HoldPosition();
        // Strafe to a point on the circle of 50 px round the hull.
        const int32_t a = plat::Random(100) - 50;
        // b takes the sign opposite to a: a = 30 gives b = -40, so the points lie only to the
        // upper right or lower left.
        const int32_t b = int32_t(Round(std::sqrt(static_cast<long double>(2500 - a * a)) *
                                        static_cast<long double>(Sign(-a))));
        if (Hull.AtTarget()) SetOrder(Hull.X + a, Hull.Y + b, 0, 1);
        // Must come second: order 1 turns the turret back to the target and leaves the hull the
        // strafe point just set.
        SetOrder(AITargetX, AITargetY, 1, 1);
        if (!BlastRunning) {
            FireMainGun(CamX, CamY);
            MainHitDone = false;
        }
        if (CurrentWeapon == 3 && !Weapons[3].HitActive) {
            FireWeapon(CamX, CamY);
            Weapons[3].HitDone = false;
        }
        if (Fired) unit_sound::Play(kMainGunSound);
    } else if (TargetSeen && !ShellInFlight && !Fired) {
        SetOrder(AITargetX, AITargetY, 0, 1);
    } else if (AIKind == AI_PATROL || AIKind == AI_LOOP) {
        // Waypoint 0 or an empty route falls to the other branch, which orders the tank to its own
        // position.
        if (Waypoint >= 1 && Waypoint <= 11 && !RouteEmpty(Route))
            SetOrder(Route[Waypoint].X, Route[Waypoint].Y, 0, 2);
        else
            SetOrder(Hull.X, Hull.Y, 0, 2);
    } else if (AIKind == AI_GUARD) {
        SetOrder(HomeX, HomeY, 0, 2);
        // Takes back the 450 that a hit may have set: a fire radius of 200 gives a view of 300.
        // The cap stops a large radius from wrapping.
        ViewRadius = uint16_t(
            std::min<int32_t>(int32_t(FireRadius) + 100, std::numeric_limits<uint16_t>::max()));
    }
}

void TDTank::TakeHit(int32_t X, int32_t Y, int8_t Kind) {
    if (!Alive) return;
    if (Hull.Manual) DamageTable = 1;
    const int32_t d2 = HitDistance2(Hull.X, Hull.Y, X, Y);
    LastHitDist2 = d2;
    ApplyHit(Health, TDHitUnit::Tank, TankColumn(DamageTable), Kind,
             TankHitRange(d2, BlastInner, BlastOuter));
    // A tank that survives a hit looks further for whoever fired it.
    if (d2 <= SquareTable[BlastOuter] && Health != 0) ViewRadius = 450;
    // Destroyed stays as it is, so Update goes on to run the wreck.
    if (Health <= 0) Alive = false;
}

void TDTank::ClearAI() {
    Hull.Clear();
    Turret.Clear();
    Health = 0;
    HomeAngle = 0;
    AIKind = 0;
    ViewRadius = 0;
    FireRadius = 0;
    InFireRange = InWeaponRange = TargetSeen = false;
    LastHitDist2 = 0;
    BlastOuter = BlastInner = 0;
    Alive = false;
    // Dead and destroyed together make Update skip both the driving and the wreck.
    Destroyed = true;
    // Whole slots are reset, so ownership and ammunition go too, which ClearShot would keep.
    for (TDWeaponSlot& s : Weapons)
        s = TDWeaponSlot{};
    CurrentWeapon = 1;
    ShellInFlight = false;
    ShellTicks = 0;
    BlastRunning = false;
    ShellTargetX = ShellTargetY = 0;
    AimErrorX = AimErrorY = 0;
    AimX = AimY = 0;
    Fired = false;
    MainHitDone = true;
    BeamStarted = false;
    Missile.Clear();
    LaunchSprite.Clear();
    MissileLaunching = MissileInFlight = false;
    DamageTable = 0;
}
