// Weapon kinds and the damage tables every unit's hit routine reads. A hit
// routine measures the squared distance from its centre to the hit point,
// classes it near, far or out of reach by its own range rule, subtracts the
// entry for the weapon kind in its own column and posts its hit sound.
#pragma once
#include <cstdint>

// Who dealt a hit. The game logic and the scene pick the kind by the source.
enum TDWeaponKind : int8_t {
    WEAPON_SUPER_SHELL = -1, // the player's shell with the super-shell option on
    WEAPON_SHELL = 0,        // the player's and remote players' shell; tank types 1 and 3
    WEAPON_HEAVY_SHELL = 1,  // tank types 2, 4..7 and their missiles; tower kind 0
    WEAPON_PROJECTILE = 2,   // the player's weapon 1; howitzer shells
    WEAPON_BEAM = 3,         // every laser, and computer tanks' beams; every frame
    WEAPON_MISSILE = 4,      // the player's weapon 3
    WEAPON_LIGHTNING = 5,    // the player's weapon 4 and tower kind 2's bolt; every frame
    WEAPON_TOWER1_SHELL = 6, // tower kind 1
    WEAPON_TOWER3_SHELL = 7, // tower kind 3
    WEAPON_AREA = 8,         // the player's weapon 5; tank type 8's shell
};

constexpr int8_t kFirstWeaponKind = -1;
constexpr int8_t kLastWeaponKind = 8;

// The six columns of the damage tables.
enum class TDDamageColumn : uint8_t {
    ComputerTank,
    PlayerTank,
    TowerNovice, // towers at difficulty 0, and every howitzer
    TowerExpert, // towers at difficulty 1
    RouteVehicle,
    Building,
};

// The units that post a sound when a hit subtracts damage.
enum class TDHitUnit : uint8_t { Tank, Tower, Howitzer, RouteVehicle, Building };

struct TDDamage {
    int32_t Near = 0;
    int32_t Far = 0;
    // False where the table has no entry: such a hit deals nothing and makes
    // no sound.
    bool Defined = false;
};

enum class TDHitRange : uint8_t { Near, Far, Out };

// The entry of Kind in Column; kinds outside -1..8 have none.
TDDamage DamageFor(int8_t Kind, TDDamageColumn Column);

// The tank column by the tank's DamageTable field (0 computer, else player);
// the tower column by the tower's difficulty (0 novice, else expert).
TDDamageColumn TankColumn(int32_t DamageTable);
TDDamageColumn TowerColumn(int32_t Difficulty);

// Squared distance between a unit's centre and a hit point, each axis taken
// through SquareTable (differences must lie within -5000..5000).
int32_t HitDistance2(int32_t UnitX, int32_t UnitY, int32_t HitX, int32_t HitY);

// Tanks and route vehicles: near within the inner radius, far up to and
// including the outer one (both in pixels).
TDHitRange TankHitRange(int32_t D2, uint8_t Inner, uint8_t Outer);
// Towers and howitzers: near within 20 px, far under 40 px; nothing at all
// while the unit is lowered.
TDHitRange TowerHitRange(int32_t D2, bool Lowered);
// Buildings keep their radius values ready to compare with squared
// distances: near up to Inner2, far under Outer2.
TDHitRange BuildingHitRange(int32_t D2, int32_t Inner2, int32_t Outer2);

// The hit points a hit in Range takes: the entry's near or far damage, 0
// when out of reach or when the table has no entry.
int32_t DamagePoints(const TDDamage& Damage, TDHitRange Range);

// True when the hit subtracts damage: in reach and with an entry.
bool HitLands(const TDDamage& Damage, TDHitRange Range);

// The wave item a unit plays when a hit of Kind subtracts damage, or -1 for
// none (beams and lightning are silent on some units; howitzers always are).
int32_t HitSound(TDHitUnit Unit, int8_t Kind);

// Posts the unit's hit sound for Kind, when it has one.
void PostHitSound(TDHitUnit Unit, int8_t Kind);

// One hit in full: when it lands, Health loses its points and the unit's hit
// sound is posted. Returns whether it landed.
bool ApplyHit(int32_t& Health, TDHitUnit Unit, TDDamageColumn Column, int8_t Kind,
              TDHitRange Range);
