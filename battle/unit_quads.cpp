/*
 * Reads units out of the engine for the frame's collision and hit steps and keeps no state of its
 * own. CornersOf produces the quad that CollideWith passes on, and the live counts bound the loops
 * of HitAllUnits.
 */
#include "battle/unit_quads.h"

#include "objects/artillery.h"
#include "objects/tank.h"
#include "objects/tower.h"
#include "objects/truck.h"
#include "engine/engine.h"

#include <algorithm>
#include <string>

TDCorners CornersOf(const TDGameObjectPart& Body, int32_t CamX, int32_t CamY) {
    // Rear right comes before rear left, so the points run round the body and neighbours share a
    // side.
    return {Body.ProbePoint(PROBE_FRONT_LEFT, CamX, CamY),
            Body.ProbePoint(PROBE_FRONT_RIGHT, CamX, CamY),
            Body.ProbePoint(PROBE_REAR_RIGHT, CamX, CamY),
            Body.ProbePoint(PROBE_REAR_LEFT, CamX, CamY)};
}

void CollideWith(TDTank& Tank, const TDCorners& Q, int32_t CamX, int32_t CamY) {
    Tank.CollideQuad(Q[0], Q[1], Q[2], Q[3], CamX, CamY);
}

void CollideWith(TDTruck& Truck, const TDCorners& Q, int32_t CamX, int32_t CamY) {
    Truck.HitsQuad(Q[0], Q[1], Q[2], Q[3], CamX, CamY);
}

int32_t LiveTanks(const TDGameEngine& E) {
    // A count of 40 with 31 array entries gives 31.
    return std::min<int32_t>(E.UnitsData.nt, int32_t(E.Tanks.size()));
}

int32_t LiveTowers(const TDGameEngine& E) {
    return std::min<int32_t>(E.UnitsData.ntow, int32_t(E.Towers.size()));
}

int32_t LiveHowitzers(const TDGameEngine& E) {
    return std::min<int32_t>(E.UnitsData.nm, int32_t(E.Artillery.size()));
}

int8_t WeaponKindOf(int64_t Kind, const char* What) {
    // Checked before the cast, which would otherwise turn 200 into -56.
    if (Kind < -128 || Kind > 127)
        throw RangeError(std::string(What) + ": weapon kind " + std::to_string(Kind) +
                         " does not fit a signed byte");
    return static_cast<int8_t>(Kind);
}

bool HasCurrentWeapon(const TDTank& T) {
    return T.CurrentWeapon >= 1 && T.CurrentWeapon <= 10;
}

bool WeaponImpactDue(const TDTank& T) {
    // The slot range is tested first, so the hit state is not asked for without a selected weapon.
    return HasCurrentWeapon(T) && T.WeaponHitActive() && !T.WeaponHitDone();
}

void HitAllUnits(TDGameEngine& E, TPoint At, int8_t Kind) {
    for (int32_t k = 0; k < LiveTanks(E); ++k)
        E.Tanks[k].TakeHit(At.X, At.Y, Kind);
    for (int32_t j = 0; j < LiveTowers(E); ++j)
        E.Towers[j].TakeHit(At.X, At.Y, Kind);
    for (int32_t h = 0; h < LiveHowitzers(E); ++h)
        E.Artillery[h].TakeHit(At.X, At.Y, Kind);
}
