// The enemy start table of a level: one fixed record per file
// ("\CONFIG\units0N.dat", "\CONFIG\multi.dat" for the network game), held in
// the engine unchanged. The layout below is the file's byte for byte, checked
// at compile time; the reader decodes it field by field (little-endian), so
// the record never depends on the host's byte order.
//
// File layout (one record of 4,056 bytes, little-endian):
//   0      31 x 104   TankStarts[0..30]
//            0   int32   X
//            4   int32   Y
//            8   uint8   AIKind (0 patrol, 1 loop, 2 idle, 3 guard)
//            9   uint8   Model, tank type 1..8
//            10  2 reserved
//            12  11 x (X, Y) int32  Route; X = -1 ends it
//            100 4 reserved
//   3224   21 x 12    TowerStarts[0..20]: X, Y int32, Kind uint8, 3 reserved
//   3476   7 x 12     ArtilleryStarts[0..6]: X, Y int32, 4 reserved
//   3560   492 reserved
//   4052   uint8      nt, computer tanks 0..31
//   4053   uint8      ntow, gun towers 0..21
//   4054   uint8      nm, howitzers 0..7
//   4055   1 reserved
#pragma once
#include "display/common.h"
#include "objects/tank.h"

#include <cstddef>
#include <cstdint>

struct TDTankStart {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t AIKind = 0;
    uint8_t Model = 0;
    uint8_t Reserved1[2] = {};
    TDRoute Route;
    uint8_t Reserved2[4] = {};
};

struct TDTowerStart {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Kind = 0;
    uint8_t Reserved[3] = {};
};

struct TDArtilleryStart {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Reserved[4] = {};
};

struct TDUnitsData {
    static constexpr size_t kFileSize = 4056;
    // What the arrays below hold; a count past these is clamped on reading.
    static constexpr uint8_t kMaxTanks = 31;
    static constexpr uint8_t kMaxTowers = 21;
    static constexpr uint8_t kMaxArtillery = 7;

    Array<TDTankStart, 0, 30, "TankStarts"> TankStarts;
    Array<TDTowerStart, 0, 20, "TowerStarts"> TowerStarts;
    Array<TDArtilleryStart, 0, 6, "ArtilleryStarts"> ArtilleryStarts;
    uint8_t Reserved1[492] = {};
    uint8_t nt = 0;
    uint8_t ntow = 0;
    uint8_t nm = 0;
    uint8_t Reserved2 = 0;
};

static_assert(sizeof(TDRoute) == 88);
static_assert(sizeof(TDTankStart) == 104);
static_assert(offsetof(TDTankStart, AIKind) == 8);
static_assert(offsetof(TDTankStart, Model) == 9);
static_assert(offsetof(TDTankStart, Route) == 12);
static_assert(sizeof(TDTowerStart) == 12);
static_assert(offsetof(TDTowerStart, Kind) == 8);
static_assert(sizeof(TDArtilleryStart) == 12);
static_assert(offsetof(TDUnitsData, TowerStarts) == 3224);
static_assert(offsetof(TDUnitsData, ArtilleryStarts) == 3476);
static_assert(offsetof(TDUnitsData, Reserved1) == 3560);
static_assert(offsetof(TDUnitsData, nt) == 4052);
static_assert(offsetof(TDUnitsData, ntow) == 4053);
static_assert(offsetof(TDUnitsData, nm) == 4054);
static_assert(sizeof(TDUnitsData) == TDUnitsData::kFileSize);
