#include "objects/damage.h"

#include "display/checked.h"
#include "display/geometry.h"
#include "display/tables.h"
#include "objects/sound_messages.h"

namespace {

constexpr TDDamage N{0, 0, false}; // no entry

// Rows by weapon kind -1..8; columns in TDDamageColumn order.
//
// Three hits that do happen have no value of their own: the player's guided
// missile (4) on a route vehicle, and lightning (5) on a route vehicle and on
// a building. Left empty, the player's strongest weapons could not stop a
// convoy, so they borrow the nearest column: a missile hits a vehicle as it
// hits a building, and lightning hits vehicles and buildings as it hits the
// player's tank. Lightning strikes every frame, so like the beam it is
// silent on them (HitSound).
constexpr TDDamage kTable[10][6] = {
    // computer tank, player tank, tower novice, tower expert, route vehicle, building
    {{10000, 10000, true},
     {10000, 10000, true},
     {10000, 10000, true},
     {10000, 10000, true},
     {10000, 10000, true},
     {10000, 10000, true}},
    {{80, 40, true},
     {50, 20, true},
     {80, 40, true},
     {50, 20, true},
     {50, 20, true},
     {50, 20, true}},
    {{50, 30, true},
     {60, 30, true},
     {50, 30, true},
     {60, 30, true},
     {60, 30, true},
     {60, 30, true}},
    {{1000, 1000, true},
     {1000, 800, true},
     {1000, 1000, true},
     {1000, 800, true},
     {1000, 800, true},
     {1000, 800, true}},
    {{5, 5, true}, {2, 2, true}, {5, 5, true}, {2, 2, true}, {1, 1, true}, {2, 2, true}},
    {{150, 100, true},
     {100, 80, true},
     {150, 100, true},
     {100, 80, true},
     {100, 80, true},
     {100, 80, true}},
    {{25, 25, true}, {10, 10, true}, {25, 25, true}, {10, 10, true}, {10, 10, true}, {10, 10, true}},
    {{150, 100, true}, {80, 50, true}, N, N, N, N},
    {{180, 150, true}, {150, 100, true}, N, N, N, N},
    {{10, 10, true}, {5, 5, true}, {10, 10, true}, {5, 5, true}, N, N},
};

} // namespace

TDDamage DamageFor(int8_t Kind, TDDamageColumn Column) {
    if (Kind < kFirstWeaponKind || Kind > kLastWeaponKind) return N;
    const auto col = static_cast<uint8_t>(Column);
    if (col > static_cast<uint8_t>(TDDamageColumn::Building)) return N;
    return kTable[Kind - kFirstWeaponKind][col];
}

TDDamageColumn TankColumn(int32_t DamageTable) {
    return DamageTable == 0 ? TDDamageColumn::ComputerTank : TDDamageColumn::PlayerTank;
}

TDDamageColumn TowerColumn(int32_t Difficulty) {
    return Difficulty == 0 ? TDDamageColumn::TowerNovice : TDDamageColumn::TowerExpert;
}

int32_t HitDistance2(int32_t UnitX, int32_t UnitY, int32_t HitX, int32_t HitY) {
    return SquaredDistance(TPoint{UnitX, UnitY}, TPoint{HitX, HitY});
}

TDHitRange TankHitRange(int32_t D2, uint8_t Inner, uint8_t Outer) {
    if (D2 <= SquareTable[Inner]) return TDHitRange::Near;
    if (D2 <= SquareTable[Outer]) return TDHitRange::Far;
    return TDHitRange::Out;
}

TDHitRange TowerHitRange(int32_t D2, bool Lowered) {
    if (Lowered) return TDHitRange::Out;
    if (D2 <= 400) return TDHitRange::Near;
    if (D2 < 1600) return TDHitRange::Far;
    return TDHitRange::Out;
}

TDHitRange BuildingHitRange(int32_t D2, int32_t Inner2, int32_t Outer2) {
    if (D2 <= Inner2) return TDHitRange::Near;
    if (D2 < Outer2) return TDHitRange::Far;
    return TDHitRange::Out;
}

bool HitLands(const TDDamage& Damage, TDHitRange Range) {
    return Damage.Defined && Range != TDHitRange::Out;
}

int32_t DamagePoints(const TDDamage& Damage, TDHitRange Range) {
    if (!HitLands(Damage, Range)) return 0;
    return Range == TDHitRange::Near ? Damage.Near : Damage.Far;
}

int32_t HitSound(TDHitUnit Unit, int8_t Kind) {
    switch (Unit) {
    case TDHitUnit::Tank:
        return Kind == WEAPON_BEAM || Kind == WEAPON_LIGHTNING ? -1 : 14;
    case TDHitUnit::Tower:
        return Kind == WEAPON_BEAM || Kind == WEAPON_LIGHTNING ? -1 : 20;
    case TDHitUnit::Howitzer:
        return -1;
    case TDHitUnit::RouteVehicle:
        return Kind == WEAPON_BEAM || Kind == WEAPON_LIGHTNING ? -1 : 14;
    case TDHitUnit::Building:
        return Kind == WEAPON_BEAM || Kind == WEAPON_LIGHTNING ? -1 : 36;
    }
    return -1;
}

void PostHitSound(TDHitUnit Unit, int8_t Kind) {
    const int32_t item = HitSound(Unit, Kind);
    if (item >= 0) unit_sound::Play(uint32_t(item));
}

bool ApplyHit(int32_t& Health, TDHitUnit Unit, TDDamageColumn Column, int8_t Kind,
              TDHitRange Range) {
    const TDDamage damage = DamageFor(Kind, Column);
    if (!HitLands(damage, Range)) return false;
    Health = CheckedInt32(int64_t(Health) - DamagePoints(damage, Range), "Health after a hit");
    PostHitSound(Unit, Kind);
    return true;
}
