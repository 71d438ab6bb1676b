#include "tools/sampledata/maps.h"

#include "display/resource_tables.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace sampledata {

namespace fs = std::filesystem;

namespace {

using C = MapObjectClass;

// The art of each run of a map set's names (display/resource_tables.h), run
// for run: the size a picture is drawn at and how it behaves on the field.
// A numbered picture is w + dw * number by h + dh * number pixels: most runs
// grow by 6 by 4 per number.
struct RunArt {
    int32_t w, h;
    C cls;
    int32_t dw = 6, dh = 4;
};

// clang-format off
constexpr RunArt kArt1[] = {
    {640, 480, C::Passable}, {80, 64, C::Block}, {160, 120, C::Block}, {160, 120, C::Block},
    {36, 36, C::Passable}, {320, 110, C::Mountain}, {320, 110, C::Mountain},
    {140, 400, C::Water}, {140, 400, C::Water}, {140, 400, C::Water}};
constexpr RunArt kArt2[] = {
    {640, 480, C::Passable}, {80, 64, C::Block}, {360, 200, C::Block}, {180, 120, C::Block},
    {150, 120, C::Block}, {36, 36, C::Passable}, {90, 70, C::Mountain}, {110, 80, C::Mountain},
    {160, 400, C::Passable}};
constexpr RunArt kArt3[] = {
    {640, 480, C::Passable}, {120, 100, C::Passable}, {80, 64, C::Block}, {60, 200, C::Passable},
    {36, 36, C::Passable}};
constexpr RunArt kArt4[] = {
    {640, 480, C::Passable}, {120, 100, C::Passable}, {80, 64, C::Block}, {300, 140, C::Block},
    {140, 120, C::Block}, {200, 80, C::Block}, {36, 36, C::Passable}};
constexpr RunArt kArt5[] = {
    {640, 480, C::Passable}, {80, 64, C::Block}, {36, 36, C::Passable}, {36, 36, C::Passable},
    {300, 160, C::Block}, {320, 110, C::Mountain}, {140, 400, C::Water}, {40, 480, C::Passable},
    {140, 400, C::Water, 0, 0}};
constexpr RunArt kArt6[] = {
    {640, 480, C::Passable}, {80, 64, C::Block}, {36, 36, C::Passable},
    {70, 60, C::Mountain, 20, 10}, {220, 140, C::Mountain}, {200, 150, C::Block},
    {36, 36, C::Passable}};
// clang-format on

constexpr std::span<const RunArt> kArt[7] = {{}, kArt1, kArt2, kArt3, kArt4, kArt5, kArt6};

static_assert([] {
    for (int set = 1; set <= 6; ++set)
        if (kArt[set].size() != resource_tables::kMapSets[set].size()) return false;
    return true;
}(), "one art entry for each run of a map set's names");

// The pictures of each set in the order of their picture numbers.
std::vector<MapObjectInfo> BuildSet(int set) {
    std::vector<MapObjectInfo> v;
    const auto& runs = resource_tables::kMapSets[set];
    for (size_t r = 0; r < runs.size(); ++r) {
        const RunArt& art = kArt[set][r];
        for (int i = 0; i < runs[r].Count(); ++i) {
            const int number = runs[r].Last == 0 ? 0 : runs[r].First + i;
            v.push_back({MapSetName(uint8_t(set), int32_t(v.size())), art.w + art.dw * number,
                         art.h + art.dh * number, art.cls});
        }
    }
    return v;
}

// The outline that blocks movement over a picture placed at (x, y), traced
// over what the picture shows.
std::vector<MapPoint> Outline(const MapObjectInfo& o, int32_t x, int32_t y) {
    const int32_t w = o.width, h = o.height;
    switch (o.cls) {
    case C::Block: // the roof, two pixels inside the picture
        return {{x + 2, y + 2}, {x + w - 2, y + 2}, {x + w - 2, y + h - 2}, {x + 2, y + h - 2}};
    case C::Mountain: // a peak at the top widening to the whole width
        return {{x + w / 2, y}, {x + w - 1, y + h - 1}, {x, y + h - 1}};
    case C::Water: { // a band of half the width winding along the piece
        std::vector<MapPoint> left, right;
        for (int32_t yy = 0; yy <= h; yy += 40) {
            const int32_t row = std::min(yy, h - 1);
            const int32_t wob = int32_t(std::sin(row / 40.0) * w * 0.15);
            left.push_back({x + w / 4 + wob, y + row});
            right.push_back({x + w / 4 + wob + w / 2, y + row});
        }
        left.insert(left.end(), right.rbegin(), right.rend());
        return left;
    }
    case C::Passable:
        break;
    }
    return {};
}

struct P {
    uint8_t kind;
    int32_t x, y;
};

// Hand-placed battlefields. Every picture lies wholly inside one of the three
// 640-pixel background planes (a picture across a plane edge is not drawn),
// and the starts of the player's tank and the mission buildings stay clear.
std::vector<P> Placements(int level) {
    switch (level) {
    case 1: // set 1: a river with a ford, a village, a mountain, a factory
        return {{22, 900, 0},     {23, 900, 400},   {24, 900, 1000}, {1, 80, 160},
                {2, 240, 140},    {3, 400, 200},    {4, 120, 400},   {6, 330, 430},
                {21, 1400, 200},  {20, 1400, 310},  {7, 300, 1100},  {5, 1380, 1250},
                {4, 1700, 1420},  {9, 500, 560},    {10, 560, 700},  {11, 1300, 600},
                {12, 1700, 700},  {13, 200, 1300},  {14, 100, 1500}, {15, 700, 1500},
                {16, 1100, 1450}, {17, 1780, 1100}, {18, 40, 1600},  {19, 1450, 700}};
    case 2: // set 1: a river in the west, two mountains, a village in the middle
        return {{22, 400, 0},     {23, 400, 400},   {24, 400, 1100},  {21, 1500, 900},
                {20, 1500, 1010}, {21, 700, 200},   {1, 700, 1000},   {2, 850, 980},
                {3, 1000, 1060},  {5, 760, 1180},   {6, 940, 1200},   {8, 100, 200},
                {9, 300, 700},    {10, 1100, 500},  {11, 1350, 250},  {12, 1800, 700},
                {13, 150, 1400},  {14, 540, 1450},  {15, 1300, 1350}, {16, 1450, 1450},
                {17, 50, 1550},   {18, 1800, 1500}, {19, 1150, 1500}};
    case 3: // set 2: desert with an airfield, an oasis and rocks
        return {{6, 660, 1300},   {7, 1040, 1320},  {8, 300, 1000},  {12, 520, 500},
                {13, 1100, 1000}, {12, 1700, 1250}, {1, 200, 1350},  {2, 340, 1380},
                {3, 1400, 1150},  {14, 0, 700},     {9, 800, 300},   {10, 1150, 600},
                {11, 1800, 600},  {9, 500, 1550},   {10, 1500, 1500}};
    case 4: // set 2: rocks in the west, a hamlet in the east, an oasis between
        return {{12, 100, 500}, {13, 250, 620}, {8, 900, 900},   {1, 1300, 700},  {2, 1450, 720},
                {3, 1350, 880}, {4, 1500, 900}, {7, 400, 1100},  {6, 700, 1300},  {12, 1700, 1300},
                {14, 0, 1000},  {9, 200, 1000}, {10, 1100, 500}, {11, 1800, 600}, {9, 1150, 1550}};
    case 5: // set 3: a town of blocks along its roads
        return {{1, 0, 0},       {2, 480, 1100},   {3, 1000, 400},   {4, 1300, 1300},
                {5, 700, 1500},  {14, 700, 760},   {15, 700, 970},   {16, 700, 1180},
                {17, 1500, 100}, {10, 200, 300},   {11, 360, 300},   {12, 200, 480},
                {13, 400, 500},  {10, 900, 700},   {11, 1050, 720},  {12, 1400, 900},
                {13, 1550, 920}, {10, 800, 1150},  {11, 1450, 500},  {22, 100, 900},
                {23, 300, 1000}, {24, 1200, 1100}, {25, 1700, 1500}, {26, 520, 200},
                {27, 1600, 100}, {28, 1000, 1600}, {29, 150, 1500},  {30, 1780, 800},
                {31, 1300, 300}, {32, 500, 1300},  {33, 950, 250}};
    case 6: // set 4: a harbour with ships in the north, a power station, a few houses
        return {{1, 0, 1100},     {2, 640, 600},    {3, 1300, 500},  {4, 400, 1500},
                {5, 1600, 1300},  {22, 100, 200},   {24, 80, 40},    {25, 400, 40},
                {26, 700, 40},    {23, 900, 400},   {18, 300, 700},  {19, 450, 720},
                {20, 1400, 1300}, {21, 1600, 1000}, {27, 570, 1000}, {28, 800, 900},
                {29, 1000, 1400}, {30, 1800, 600},  {31, 100, 500},  {32, 1500, 150},
                {33, 700, 1600},  {34, 1100, 800}};
    case 7: // set 5: a railway station, a river with a ford in the east
        return {{19, 1500, 0},    {20, 1500, 400}, {17, 1500, 1000}, {18, 210, 300},
                {18, 210, 780},   {15, 700, 300},  {16, 900, 700},   {1, 700, 1300},
                {2, 850, 1320},   {3, 1000, 1280}, {4, 1300, 1300},  {5, 1700, 600},
                {6, 500, 1400},   {9, 400, 1100},  {10, 1000, 1000}, {11, 1300, 200},
                {12, 1800, 1400}, {13, 100, 1200}, {14, 1200, 1500}};
    case 8: // set 5: a river in the west, houses round the laboratory's grounds
        return {{19, 400, 0},     {20, 400, 400},  {17, 400, 1100},  {1, 100, 1200},
                {2, 150, 1350},   {3, 1400, 1200}, {4, 1550, 1250},  {5, 100, 200},
                {6, 1500, 250},   {16, 700, 150},  {15, 1300, 600},  {18, 580, 1300},
                {9, 700, 500},    {10, 1300, 900}, {11, 1800, 1000}, {12, 900, 1500},
                {13, 1200, 1500}, {14, 1850, 300}};
    case 9: // set 6: forest with rocks, a cave and a crash site
        return {{18, 1000, 200},  {16, 400, 600},  {17, 1500, 700},  {19, 800, 1100},
                {1, 1300, 1300},  {2, 1450, 1320}, {3, 1600, 1290},  {4, 300, 1000},
                {9, 100, 200},    {10, 250, 300},  {11, 700, 500},   {12, 1300, 400},
                {13, 1750, 300},  {14, 540, 1500}, {15, 1100, 1550}, {20, 200, 1450},
                {21, 1750, 1000}, {22, 900, 800},  {23, 1400, 1000}};
    case 10: // set 6: a village by the cave, rocks along the way
        return {{18, 200, 300},   {16, 1000, 700},  {17, 1400, 400}, {16, 500, 1200},
                {19, 1500, 1100}, {1, 700, 300},    {2, 850, 320},   {5, 700, 460},
                {6, 880, 480},    {7, 1700, 300},   {8, 300, 800},   {9, 100, 1000},
                {10, 1200, 200},  {11, 1300, 900},  {12, 1800, 800}, {13, 570, 1550},
                {14, 1000, 1450}, {15, 1450, 1550}, {20, 50, 150},   {21, 1780, 1500},
                {22, 900, 1000},  {23, 350, 1600}};
    }
    return {};
}

// The field's outline: a band along each edge of the world, from a few
// pixels inside what the view can show to well beyond the world, so that no
// probe of a tank that checks the map finds a way past the edge, whichever
// way it faces when it stops. The view shows world x 0..1914 and y 0..1994.
constexpr int32_t kEdgeInset = 8;
constexpr int32_t kEdgeDepth = 200;
constexpr int32_t kFieldRight = 1914;
constexpr int32_t kFieldBottom = 1994;

std::vector<std::vector<MapPoint>> EdgeOutlines() {
    auto band = [](int32_t l, int32_t t, int32_t r, int32_t b) {
        return std::vector<MapPoint>{{l, t}, {r, t}, {r, b}, {l, b}};
    };
    const int32_t l = -kEdgeDepth, t = -kEdgeDepth;
    const int32_t r = kFieldRight + kEdgeDepth, b = kFieldBottom + kEdgeDepth;
    return {band(l, t, kEdgeInset, b),                       // west
            band(kFieldRight - kEdgeInset, t, r, b),         // east
            band(l, t, r, kEdgeInset),                       // north
            band(l, kFieldBottom - kEdgeInset, r, b)};       // south
}

} // namespace

MapObjectInfo MapObject(int set, int kind) {
    if (kind < 0 || kind > MapSetLastIndex[set])
        throw std::out_of_range("picture " + std::to_string(kind) + " of map set " +
                                std::to_string(set));
    return BuildSet(set)[size_t(kind)];
}

MapContents SampleMap(int level) {
    const int set = MapSetOfLevel(level);
    MapContents map;
    for (const P& p : Placements(level)) {
        map.objects.push_back({p.kind, p.x, p.y});
        auto outline = Outline(MapObject(set, p.kind), p.x, p.y);
        if (!outline.empty()) map.polygons.push_back(std::move(outline));
    }
    for (auto& edge : EdgeOutlines())
        map.polygons.push_back(std::move(edge));
    return map;
}

Bytes EncodeMap(const MapContents& map) {
    if (map.objects.size() > 100 || map.polygons.size() > 50)
        throw std::length_error("map with " + std::to_string(map.objects.size()) + " objects and " +
                                std::to_string(map.polygons.size()) + " polygons");
    Bytes b;
    b.reserve(41308);
    for (size_t i = 0; i < 100; ++i) {
        MapPlacement o = i < map.objects.size() ? map.objects[i] : MapPlacement{};
        PutI32(b, o.x);
        PutI32(b, o.y);
    }
    for (size_t i = 0; i < 100; ++i)
        PutU8(b, i < map.objects.size() ? map.objects[i].kind : 0);
    PutU8(b, static_cast<uint8_t>(map.objects.size()));
    for (int i = 0; i < 3; ++i)
        PutU8(b, 0);
    for (size_t m = 0; m < 50; ++m) {
        static const std::vector<MapPoint> kEmpty;
        const auto& poly = m < map.polygons.size() ? map.polygons[m] : kEmpty;
        if (poly.size() > 99) throw std::length_error("polygon with more than 99 vertices");
        // Entry 0 is not a vertex; the vertices are entries 1..count.
        PutI32(b, 0);
        PutI32(b, 0);
        for (size_t v = 1; v <= 99; ++v) {
            MapPoint p = v <= poly.size() ? poly[v - 1] : MapPoint{};
            PutI32(b, p.x);
            PutI32(b, p.y);
        }
        PutU8(b, poly.empty() ? 0 : static_cast<uint8_t>(poly.size() + 1));
        for (int i = 0; i < 7; ++i)
            PutU8(b, 0);
    }
    PutU8(b, static_cast<uint8_t>(map.polygons.size()));
    for (int i = 0; i < 3; ++i)
        PutU8(b, 0);
    return b;
}

bool WriteMaps(const fs::path& dir, std::string& error) {
    for (int level = 1; level <= 10; ++level) {
        std::string name = "CONFIG/MAP0" + std::to_string(level) + ".crd";
        if (!WriteFile(dir, name, EncodeMap(SampleMap(level)), error)) return false;
    }
    return true;
}

} // namespace sampledata
