// The fixed tables of the graphics: which module holds each main picture,
// which modules and pictures each level loads, and the pictures of the six
// map sets.
//
// The names, the modules of the pictures and the map sets are constexpr here
// so that the sample data generator writes its modules from the very tables
// the game reads them with, as it paints the font sheets.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <span>
#include <string>

// Levels: 0 the menus, 1 to 10 the missions, 11 the network game.
constexpr int kLastLevel = 11;
constexpr int kMainPictures = 101; // numbered 0 to 100
constexpr int kMainModules = 25;   // numbered 1 to 25
constexpr int kMapSets = 6;        // numbered 1 to 6

// Main module i (1..25), as the game names its file.
// clang-format off
inline constexpr Array<const char*, 1, 25, "ModuleNames"> ModuleNames = {{
    "SYSTEM.DAT", "CONTROLS.DAT", "GE.DAT",   "GO01.DAT", "GO02.DAT", "GO03.DAT", "GO04.DAT",
    "GO05.DAT",   "GO06.DAT",     "GO07.DAT", "GO08.dat", "GO09.dat", "GO10.dat", "GO11.dat",
    "GO12.dat",   "GO13.dat",     "GO14.dat", "GO15.dat", "GO16.dat", "GO17.dat", "GO18.dat",
    "GO19.dat",   "GO20.dat",     "GO21.dat", "GO22.dat",
}};

// Main picture N (0..100), as its resource is named.
inline constexpr Array<const char*, 0, 100, "ResourceNames"> ResourceNames = {{
    "Title",
    "Logo",
    "StatisticScreen",
    "GameOver",
    "bitFONT",
    "EditBox",
    "DIALOGS",
    "iMOUSE",
    "HUD",
    "HUDFont",
    "ARMORex",
    "TurretAmmo",
    "ObjectExplode",
    "EarthExplode",
    "MortairAmmo",
    "TankFire",
    "TowerFire",
    "MortairControl",
    "ARMOR2",
    "EAGLEcorps",
    "EAGLEtower",
    "Tower1Up",
    "Tower1",
    "KingTigerCorps",
    "KingTigerTower",
    "Mortair1",
    "PantherTower",
    "Mortair2",
    "Truck1",
    "EMTowerUp",
    "EMTower",
    "Mine1",
    "MineLayer",
    "Biplane",
    "Cubel",
    "SSTigerTower",
    "SSTigerCorps",
    "OilTank1",
    "OilTank2",
    "EnemyAirCraft1",
    "EnemyAirCraft2",
    "AACannon1",
    "AACannon2",
    "AACannon3",
    "AACannon4",
    "PowerStation",
    "WareHouse",
    "Boxes1",
    "Boxes2",
    "Boxes3",
    "PzTruck",
    "SSDTigerTower",
    "RocketExplode",
    "RocketSmoke",
    "SmallRocket",
    "BitFont2",
    "Pergament",
    "LaserPU",
    "RocketPU",
    "RocketAmmo",
    "CrashSiteSmoke",
    "CaveAlert",
    "SystemPalette",
    "CallSymbol",
    "LTTowerUp",
    "LTTower",
    "SSXTigerTower",
    "SSXTigerCorps",
    "ReLoadSpeedUp",
    "EAGLEtowerEx",
    "MessageBoard",
    "PzTrain",
    "SecretResearchLab",
    "ScorpCorps",
    "ScorpTower",
    "ShipTower",
    "SSPTCorps",
    "SSPTTower",
    "Life",
    "mg264",
    "BuggyCorps",
    "BuggyTower",
    "MGPowerUp",
    "MGAmmo",
    "RadarStation",
    "PowerGenerator",
    "FuelTank",
    "vormis",
    "pstart",
    "p01",
    "p02",
    "p03",
    "p04",
    "p05",
    "p06",
    "p07",
    "p08",
    "p09",
    "pend",
    "MultiSkinz",
    "MultiMapz",
}};
// clang-format on

namespace resource_tables {

// Main pictures From..To lie in module Module.
struct PictureRun {
    uint8_t Module, From, To;
};

inline constexpr PictureRun kPictureRuns[] = {
    {1, 0, 5},    {1, 55, 56},  {1, 62, 62},  {1, 70, 70},  {1, 87, 98},  {2, 6, 9},
    {2, 99, 100}, {3, 10, 18},  {3, 31, 33},  {3, 52, 54},  {3, 57, 61},  {3, 63, 63},
    {3, 68, 68},  {3, 78, 79},  {3, 82, 83},  {4, 19, 20},  {4, 69, 69},  {5, 21, 22},
    {6, 23, 24},  {7, 25, 25},  {8, 26, 26},  {9, 27, 27},  {10, 28, 28}, {11, 29, 30},
    {12, 34, 34}, {13, 35, 36}, {14, 37, 49}, {15, 50, 50}, {16, 51, 51}, {17, 64, 65},
    {18, 66, 67}, {19, 71, 71}, {20, 72, 72}, {21, 73, 74}, {22, 75, 75}, {23, 76, 77},
    {24, 80, 81}, {25, 84, 86},
};

constexpr Array<uint8_t, 0, 100, "PictureModule"> BuildPictureModule() {
    Array<uint8_t, 0, 100, "PictureModule"> modules{};
    for (const PictureRun& r : kPictureRuns)
        for (int i = r.From; i <= r.To; ++i)
            modules.items[i] = r.Module;
    return modules;
}

// A run of map-set picture names: Stem alone when Last is 0, otherwise
// Stem + First .. Stem + Last. Picture 0 of every set is its ground.
struct NameRun {
    const char* Stem;
    uint8_t First, Last;
    constexpr int Count() const { return Last == 0 ? 1 : Last - First + 1; }
};

// clang-format off
inline constexpr NameRun kMapSet1[] = {
    {"GROUND", 0, 0}, {"HOUSE", 1, 6}, {"SecretFabC", 0, 0}, {"SecretFabO", 0, 0},
    {"Tree", 1, 11}, {"MOUNTAINlow", 0, 0}, {"MOUNTAINup", 0, 0}, {"RIVERleft", 0, 0},
    {"RIVERcenter", 0, 0}, {"RIVERright", 0, 0}};
inline constexpr NameRun kMapSet2[] = {
    {"GROUND", 0, 0}, {"HOUSE", 1, 5}, {"AirField", 0, 0}, {"AirAngar", 0, 0}, {"Oasis", 0, 0},
    {"Tree", 1, 3}, {"Rocks", 0, 0}, {"Rocks2", 0, 0}, {"DryRiver", 0, 0}};
inline constexpr NameRun kMapSet3[] = {
    {"GROUND", 0, 0}, {"GROUND", 1, 9}, {"HOUSE", 1, 4}, {"ROAD", 1, 8}, {"TREE", 1, 12}};
inline constexpr NameRun kMapSet4[] = {
    {"GROUND", 0, 0}, {"GROUND", 1, 17}, {"HOUSE", 1, 4}, {"DOCK", 0, 0}, {"EPS", 0, 0},
    {"SHIP", 1, 3}, {"Tree", 1, 12}};
inline constexpr NameRun kMapSet5[] = {
    {"GROUND", 0, 0}, {"HOUSE", 1, 8}, {"ETREE", 1, 4}, {"TREE", 1, 2}, {"TRAINSTATION", 0, 0},
    {"MountainUp", 0, 0}, {"RightRiver", 0, 0}, {"Rails", 0, 0}, {"CenterRiver", 1, 2}};
inline constexpr NameRun kMapSet6[] = {
    {"GROUND", 0, 0}, {"HOUSE", 1, 8}, {"fTREE", 1, 7}, {"FRock", 1, 2}, {"MountainCave", 0, 0},
    {"AirCrashSite", 0, 0}, {"FTree", 8, 11}};
// clang-format on

inline constexpr std::span<const NameRun> kMapSets[7] = {
    {}, kMapSet1, kMapSet2, kMapSet3, kMapSet4, kMapSet5, kMapSet6};

constexpr Array<uint8_t, 1, 6, "MapSetLastIndex"> BuildMapSetLastIndex() {
    Array<uint8_t, 1, 6, "MapSetLastIndex"> last{};
    for (int set = 1; set <= 6; ++set) {
        int count = 0;
        for (const NameRun& r : kMapSets[set])
            count += r.Count();
        last.items[set - 1] = uint8_t(count - 1);
    }
    return last;
}

} // namespace resource_tables

// The module (1..25) that holds main picture N.
inline constexpr Array<uint8_t, 0, 100, "PictureModule"> PictureModule =
    resource_tables::BuildPictureModule();

using TDModuleRow = Array<bool, 1, 25, "ModuleNeeds[]">;
using TDResourceRow = Array<bool, 0, 100, "ResourceNeeds[]">;
extern const Array<TDModuleRow, 0, 11, "ModuleNeeds"> ModuleNeeds;
extern const Array<TDResourceRow, 0, 11, "ResourceNeeds"> ResourceNeeds;

// Map set S's module (1..6), as the game names its file.
inline constexpr Array<const char*, 1, 6, "MapModuleNames"> MapModuleNames = {
    {"MAP01.DAT", "MAP02.DAT", "MAP03.DAT", "MAP04.DAT", "MAP05.DAT", "MAP06.DAT"}};
// The last picture index of each map set (picture 0 is its ground).
inline constexpr Array<uint8_t, 1, 6, "MapSetLastIndex"> MapSetLastIndex =
    resource_tables::BuildMapSetLastIndex();

// Picture I of map set S; I runs from 0 to MapSetLastIndex[S].
inline std::string MapSetName(uint8_t MapSet, int32_t Index) {
    const int32_t last = MapSetLastIndex[MapSet]; // checks the set's number
    if (Index < 0 || Index > last) plat::ThrowRangeError("MapSetNames", Index, 0, last);
    for (const resource_tables::NameRun& r : resource_tables::kMapSets[MapSet]) {
        if (Index < r.Count())
            return r.Last == 0 ? std::string(r.Stem) : r.Stem + std::to_string(r.First + Index);
        Index -= r.Count();
    }
    return {}; // not reached: the runs add up to the last index
}

// The map set a campaign level (1..10) uses; the network game's set follows
// its chosen map, numbered as the levels are.
inline uint8_t MapSetOfLevel(int32_t Level) {
    static constexpr Array<uint8_t, 1, 10, "MapSetOfLevel"> sets = {{1, 1, 2, 2, 3, 4, 5, 5, 6, 6}};
    return sets[Level];
}
