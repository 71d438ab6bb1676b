// The sample enemy start tables "\CONFIG\units01.dat" to "\CONFIG\units010.dat"
// and the network table "\CONFIG\multi.dat": each mission's tanks, towers and
// howitzers placed on its sample map, every start clear of the map's
// obstacles, the mission's own buildings and vehicles' ways, and the player's
// first view.
#pragma once
#include "tools/sampledata/maps.h"
#include "tools/sampledata/sampledata.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sampledata {

struct UnitsTank {
    MapPoint at;
    uint8_t ai = 0; // 0 patrol, 1 loop, 2 idle, 3 guard
    uint8_t model = 1;
    std::vector<MapPoint> route; // at most 11 waypoints
};

struct UnitsTower {
    MapPoint at;
    uint8_t kind = 0;
};

struct UnitsTable {
    std::vector<UnitsTank> tanks;     // at most 31
    std::vector<UnitsTower> towers;   // at most 21
    std::vector<MapPoint> artillery;  // at most 7
};

// The file image: 4,056 bytes in the game's layout.
Bytes EncodeUnits(const UnitsTable& table);
// The table of campaign level 1..10, or with 0 the network table.
UnitsTable SampleUnits(int level);
bool WriteUnits(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
