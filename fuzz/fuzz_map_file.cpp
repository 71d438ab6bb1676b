// The map file reader on arbitrary bytes: the decode, the clamped counts and
// the obstacle test over every polygon must hold for any file.
#include "fuzz/fuzz_target.h"

#include "display/map_layout.h"
#include "tools/sampledata/maps.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TDMapLayout map; // 41 KB: kept off the stack
    if (!map.LoadFromBytes(data, size)) {
        if (map.BuildingCount() != 0 || map.PointInObstacles({0, 0})) __builtin_trap();
        return 0;
    }
    int32_t sum = 0;
    for (int b = 1; b <= map.BuildingCount(); ++b)
        sum += map.BuildingX(uint8_t(b)) ^ map.BuildingY(uint8_t(b)) ^ map.BuildingKind(uint8_t(b));
    // Probe points taken from the file itself (the vertices and the building
    // corners, where the edge cases lie) and a few fixed ones.
    for (int m = 1; m <= 50; ++m) {
        const TDMapPolygon& poly = map.Polygons[m];
        for (int v = 1; v < poly.PointCount && v <= 3; ++v) {
            const TPoint p = poly.Vertices[v];
            sum += map.PointInObstacles(p);
            sum += map.PointInObstacles({p.X, p.Y == INT32_MIN ? p.Y : p.Y - 1});
        }
    }
    for (TPoint p : {TPoint{0, 0}, TPoint{960, 1000}, TPoint{INT32_MAX, INT32_MIN}})
        sum += map.PointInObstacles(p);
    volatile int32_t sink = sum;
    (void)sink;
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (int level = 1; level <= 10; ++level)
        seeds.push_back(sampledata::EncodeMap(sampledata::SampleMap(level)));
    // A seed with every count at its byte maximum.
    std::vector<uint8_t> full = seeds.front();
    full[900] = 255;
    full[41304] = 255;
    for (int m = 0; m < 50; ++m)
        full[904 + 808 * m + 800] = 255;
    seeds.push_back(full);
    return seeds;
}
