// The ten sample maps "\CONFIG\MAP01.crd" to "\CONFIG\MAP010.crd": the
// pictures of each level's map set placed as a small battlefield, with
// obstacle polygons over whatever a tank should not drive through and along
// the world's four edges.
#pragma once
#include "tools/sampledata/sampledata.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sampledata {

// How a map picture behaves on the field.
enum class MapObjectClass {
    Passable, // ground patches, roads, rails, trees, the dry river bed
    Block,    // houses, hangars, ships and the other roofed pictures
    Mountain, // mountains and rocks: a peak widening to the picture's foot
    Water,    // river pieces: a winding band down the middle
};

struct MapObjectInfo {
    std::string name; // the picture's resource name in the set's module
    int32_t width = 0;
    int32_t height = 0;
    MapObjectClass cls = MapObjectClass::Passable;
};

// Picture `kind` (0..last) of map set `set` (1..6): its name, the size the
// sample graphics draw it at, and how it behaves on the field. The sets'
// names, last numbers and the levels' sets are the game's own tables
// (display/resource_tables.h).
MapObjectInfo MapObject(int set, int kind);

struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct MapPlacement {
    uint8_t kind = 0;
    int32_t x = 0; // top-left corner of the picture, world pixels
    int32_t y = 0;
};

struct MapContents {
    std::vector<MapPlacement> objects;           // at most 100
    std::vector<std::vector<MapPoint>> polygons; // at most 50, each 1..99 vertices
};

// The file image of a map: 41,308 bytes in the game's layout.
Bytes EncodeMap(const MapContents& map);
// The placements and obstacles of campaign level 1..10.
MapContents SampleMap(int level);
bool WriteMaps(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
