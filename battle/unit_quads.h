// Small pieces the battle's frame shares: a body's collision quad taken at
// the moment of use, the live unit counts kept inside the unit arrays, and
// the hit loops that hand one impact to every computer unit.
#pragma once
#include "display/common.h"
#include "objects/object_part.h"

#include <array>
#include <cstdint>

struct TDGameEngine;
struct TDTank;
struct TDTruck;

// Probe points 1, 2, 3 and 4 of a body, in that order.
using TDCorners = std::array<TPoint, 4>;

TDCorners CornersOf(const TDGameObjectPart& Body, int32_t CamX, int32_t CamY);

// The collision probes against one quad, handed its corners in order.
void CollideWith(TDTank& Tank, const TDCorners& Q, int32_t CamX, int32_t CamY);
void CollideWith(TDTruck& Truck, const TDCorners& Q, int32_t CamX, int32_t CamY);

// The start table's counts, never beyond the unit arrays, whatever a table
// or a mission event left in them.
int32_t LiveTanks(const TDGameEngine& E);
int32_t LiveTowers(const TDGameEngine& E);
int32_t LiveHowitzers(const TDGameEngine& E);

// A weapon kind as the hit routines take it; a value beyond a signed byte
// is a fault of the data and raises a RangeError naming its source.
int8_t WeaponKindOf(int64_t Kind, const char* What);

// The tank has a weapon slot selected, and that slot's impact is on and
// has not yet been dealt.
bool HasCurrentWeapon(const TDTank& T);
bool WeaponImpactDue(const TDTank& T);

// One impact at At with Kind on every computer tank, tower and howitzer in
// index order; each hit routine applies its own range rule and ignores a
// unit that is not alive.
void HitAllUnits(TDGameEngine& E, TPoint At, int8_t Kind);
