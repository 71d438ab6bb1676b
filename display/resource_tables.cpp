#include "display/resource_tables.h"

#include <initializer_list>
#include <utility>
#include <vector>

const Array<const char*, 1, 25, "ModuleNames"> ModuleNames = {{
    "SYSTEM.DAT", "CONTROLS.DAT", "GE.DAT",   "GO01.DAT", "GO02.DAT", "GO03.DAT", "GO04.DAT",
    "GO05.DAT",   "GO06.DAT",     "GO07.DAT", "GO08.dat", "GO09.dat", "GO10.dat", "GO11.dat",
    "GO12.dat",   "GO13.dat",     "GO14.dat", "GO15.dat", "GO16.dat", "GO17.dat", "GO18.dat",
    "GO19.dat",   "GO20.dat",     "GO21.dat", "GO22.dat",
}};

const Array<const char*, 0, 100, "ResourceNames"> ResourceNames = {{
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

namespace {

// Inclusive ranges of numbers, as the tables are written.
using Ranges = std::initializer_list<std::pair<int, int>>;

template <class Row> Row MakeRow(Ranges ranges) {
    Row row{};
    for (auto [from, to] : ranges)
        for (int i = from; i <= to; ++i)
            row[i] = true;
    return row;
}

Array<uint8_t, 0, 100, "PictureModule"> MakePictureModule() {
    struct Entry {
        int module;
        std::vector<std::pair<int, int>> pictures;
    };
    const Entry table[] = {
        {1, {{0, 5}, {55, 56}, {62, 62}, {70, 70}, {87, 98}}},
        {2, {{6, 9}, {99, 100}}},
        {3, {{10, 18}, {31, 33}, {52, 54}, {57, 61}, {63, 63}, {68, 68}, {78, 79}, {82, 83}}},
        {4, {{19, 20}, {69, 69}}},
        {5, {{21, 22}}},
        {6, {{23, 24}}},
        {7, {{25, 25}}},
        {8, {{26, 26}}},
        {9, {{27, 27}}},
        {10, {{28, 28}}},
        {11, {{29, 30}}},
        {12, {{34, 34}}},
        {13, {{35, 36}}},
        {14, {{37, 49}}},
        {15, {{50, 50}}},
        {16, {{51, 51}}},
        {17, {{64, 65}}},
        {18, {{66, 67}}},
        {19, {{71, 71}}},
        {20, {{72, 72}}},
        {21, {{73, 74}}},
        {22, {{75, 75}}},
        {23, {{76, 77}}},
        {24, {{80, 81}}},
        {25, {{84, 86}}},
    };
    Array<uint8_t, 0, 100, "PictureModule"> modules{};
    for (const Entry& e : table)
        for (auto [from, to] : e.pictures)
            for (int i = from; i <= to; ++i)
                modules[i] = static_cast<uint8_t>(e.module);
    return modules;
}

} // namespace

const Array<uint8_t, 0, 100, "PictureModule"> PictureModule = MakePictureModule();

const Array<TDModuleRow, 0, 11, "ModuleNeeds"> ModuleNeeds = {{
    MakeRow<TDModuleRow>({{1, 3}}),
    MakeRow<TDModuleRow>({{1, 10}}),
    MakeRow<TDModuleRow>({{1, 6}, {8, 8}, {12, 13}}),
    MakeRow<TDModuleRow>({{1, 7}, {14, 14}, {24, 24}}),
    MakeRow<TDModuleRow>({{1, 6}, {13, 17}, {24, 24}}),
    // Level 5's howitzers and units are drawn from pictures 25 to 28, so it
    // loads their modules 7 to 10 as well.
    MakeRow<TDModuleRow>({{1, 11}, {13, 13}, {16, 16}, {22, 22}}),
    MakeRow<TDModuleRow>({{1, 4}, {11, 11}, {17, 17}, {22, 23}, {25, 25}}),
    MakeRow<TDModuleRow>({{1, 8}, {11, 11}, {13, 14}, {16, 16}, {19, 19}}),
    MakeRow<TDModuleRow>({{1, 7}, {11, 11}, {13, 14}, {16, 16}, {20, 20}}),
    MakeRow<TDModuleRow>({{1, 4}, {11, 11}, {13, 16}}),
    MakeRow<TDModuleRow>({{1, 4}, {7, 7}, {14, 14}, {17, 18}, {21, 21}}),
    MakeRow<TDModuleRow>({{1, 10}, {13, 13}, {16, 16}}),
}};

const Array<TDResourceRow, 0, 11, "ResourceNeeds"> ResourceNeeds = {{
    MakeRow<TDResourceRow>({{0, 1}, {4, 7}, {62, 62}, {87, 100}}),
    MakeRow<TDResourceRow>({{0, 28}, {55, 56}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 16}, {18, 24}, {26, 26}, {31, 36}, {55, 57}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 25},
                            {31, 31},
                            {37, 44},
                            {55, 56},
                            {62, 63},
                            {68, 68},
                            {70, 70},
                            {78, 78},
                            {80, 81},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 24},
                            {31, 31},
                            {36, 36},
                            {45, 56},
                            {58, 59},
                            {62, 65},
                            {70, 70},
                            {78, 78},
                            {80, 81},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 70},
                            {75, 75},
                            {78, 79},
                            {82, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 16}, {18, 20}, {29, 30}, {52, 56}, {59, 59}, {62, 65}, {70, 70}, {75, 79}, {83, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 26},
                            {29, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 71},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 20},
                            {25, 25},
                            {29, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 70},
                            {72, 72},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 19},
                            {29, 31},
                            {35, 36},
                            {50, 56},
                            {59, 60},
                            {62, 63},
                            {69, 70},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 19},
                            {25, 25},
                            {31, 31},
                            {33, 33},
                            {52, 56},
                            {59, 59},
                            {61, 67},
                            {69, 70},
                            {73, 74},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 28}, {35, 36}, {51, 51}, {55, 56}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
}};

const Array<const char*, 1, 6, "MapModuleNames"> MapModuleNames = {
    {"MAP01.DAT", "MAP02.DAT", "MAP03.DAT", "MAP04.DAT", "MAP05.DAT", "MAP06.DAT"}};

const Array<uint8_t, 1, 6, "MapSetLastIndex"> MapSetLastIndex = {{24, 14, 33, 38, 20, 23}};

namespace {

// A run of numbered names: Prefix + 1 .. Prefix + Last.
struct Series {
    const char* Prefix;
    int First;
    int Last;
};

std::vector<std::string> Expand(std::initializer_list<Series> parts) {
    std::vector<std::string> names;
    for (const Series& s : parts) {
        if (s.Last == 0) {
            names.emplace_back(s.Prefix);
            continue;
        }
        for (int i = s.First; i <= s.Last; ++i)
            names.push_back(s.Prefix + std::to_string(i));
    }
    return names;
}

const std::vector<std::string>& SetNames(uint8_t set) {
    static const std::vector<std::string> sets[7] = {
        {},
        Expand({{"GROUND", 0, 0},
                {"HOUSE", 1, 6},
                {"SecretFabC", 0, 0},
                {"SecretFabO", 0, 0},
                {"Tree", 1, 11},
                {"MOUNTAINlow", 0, 0},
                {"MOUNTAINup", 0, 0},
                {"RIVERleft", 0, 0},
                {"RIVERcenter", 0, 0},
                {"RIVERright", 0, 0}}),
        Expand({{"GROUND", 0, 0},
                {"HOUSE", 1, 5},
                {"AirField", 0, 0},
                {"AirAngar", 0, 0},
                {"Oasis", 0, 0},
                {"Tree", 1, 3},
                {"Rocks", 0, 0},
                {"Rocks2", 0, 0},
                {"DryRiver", 0, 0}}),
        Expand(
            {{"GROUND", 0, 0}, {"GROUND", 1, 9}, {"HOUSE", 1, 4}, {"ROAD", 1, 8}, {"TREE", 1, 12}}),
        Expand({{"GROUND", 0, 0},
                {"GROUND", 1, 17},
                {"HOUSE", 1, 4},
                {"DOCK", 0, 0},
                {"EPS", 0, 0},
                {"SHIP", 1, 3},
                {"Tree", 1, 12}}),
        Expand({{"GROUND", 0, 0},
                {"HOUSE", 1, 8},
                {"ETREE", 1, 4},
                {"TREE", 1, 2},
                {"TRAINSTATION", 0, 0},
                {"MountainUp", 0, 0},
                {"RightRiver", 0, 0},
                {"Rails", 0, 0},
                {"CenterRiver", 1, 2}}),
        Expand({{"GROUND", 0, 0},
                {"HOUSE", 1, 8},
                {"fTREE", 1, 7},
                {"FRock", 1, 2},
                {"MountainCave", 0, 0},
                {"AirCrashSite", 0, 0},
                {"FTree", 8, 11}}),
    };
    (void)MapSetLastIndex[set]; // checks the set's number
    return sets[set];
}

} // namespace

std::string MapSetName(uint8_t MapSet, int32_t Index) {
    const std::vector<std::string>& names = SetNames(MapSet);
    if (Index < 0 || Index > MapSetLastIndex[MapSet])
        plat::ThrowRangeError("MapSetNames", Index, 0, MapSetLastIndex[MapSet]);
    return names[static_cast<size_t>(Index)];
}

uint8_t MapSetOfLevel(int32_t Level) {
    static const Array<uint8_t, 1, 10, "MapSetOfLevel"> sets = {{1, 1, 2, 2, 3, 4, 5, 5, 6, 6}};
    return sets[Level];
}
