// The image of one map file: where the background pictures of a level are
// stamped and the obstacle polygons that units may not drive into.
//
// File layout (one record of 41,308 bytes, little-endian):
//   0      100 x (X, Y)  int32   Buildings[1..100], top-left corner of each picture
//   800    100 x uint8           Kinds[1..100], picture number in the level's map set
//   900    uint8                 BuildingCount
//   901    3 reserved
//   904    50 x 808              Polygons[1..50]:
//            0    100 x (X, Y) int32  Vertices[0..99] (entry 0 unused)
//            800  uint8               PointCount, vertices + 1
//            801  7 reserved
//   41304  uint8                 PolygonCount (every slot is tested regardless)
//   41305  3 reserved
#pragma once
#include "display/common.h"

#include <cstdint>
#include <string>

struct TDMapPolygon {
    Array<TPoint, 0, 99, "TDMapPolygon.Vertices"> Vertices;
    uint8_t PointCount = 0;
    uint8_t Reserved[7] = {};
};

struct TDMapLayout {
    static constexpr size_t kFileSize = 41308;

    Array<TPoint, 1, 100, "TDMapLayout.Buildings"> Buildings;
    Array<uint8_t, 1, 100, "TDMapLayout.Kinds"> Kinds;
    uint8_t FBuildingCount = 0;
    uint8_t Reserved1[3] = {};
    Array<TDMapPolygon, 1, 50, "TDMapLayout.Polygons"> Polygons;
    uint8_t PolygonCount = 0;
    uint8_t Reserved2[3] = {};

    void Clear();
    // Reads the file whole. A missing, unreadable or short file leaves the
    // layout empty, not holding the previous level's objects and obstacles
    // or the start of a short image over them: a level with no obstacles
    // runs, one with another level's would block roads that are not there.
    // The failure is logged with the file's path on disk; false then.
    bool LoadFromFile(const std::string& FileName);
    // Decodes one file image; false (and the layout empty) when it is short.
    bool LoadFromBytes(const uint8_t* Data, size_t Size);

    uint8_t BuildingCount() const { return FBuildingCount; }
    int32_t BuildingX(uint8_t Index) const { return Buildings[Index].X; }
    int32_t BuildingY(uint8_t Index) const { return Buildings[Index].Y; }
    uint8_t BuildingKind(uint8_t Index) const { return Kinds[Index]; }
    bool PointInObstacles(TPoint P) const;
};

static_assert(sizeof(TDMapPolygon) == 808);
static_assert(sizeof(TDMapLayout) == TDMapLayout::kFileSize);

// The even-odd test of one map polygon: vertices 1..N-1, an edge from the
// last back to vertex 1, a point on an edge inside.
bool PolygonContainsPoint(const TDMapPolygon& Polygon, TPoint P);

// BaseDir + "\CONFIG\MAP0" + level + ".crd" (level 10 gives MAP010.crd).
std::string MapFileName(const std::string& BaseDir, int Level);

// The map step of start-up and of the level loaders: clears Map and reads
// the level's map file into it.
bool LoadLevelMap(TDMapLayout& Map, const std::string& BaseDir, int Level);
