#include "tools/sampledata/maps.h"

#include <stdexcept>

namespace sampledata {

namespace fs = std::filesystem;

namespace {

using C = MapObjectClass;

const MapObjectInfo kHouses[] = {{96, 80, C::Block},  {80, 96, C::Block},  {112, 80, C::Block},
                                 {96, 96, C::Block},  {128, 96, C::Block}, {80, 80, C::Block},
                                 {112, 96, C::Block}, {96, 112, C::Block}};
const MapObjectInfo kTrees[] = {
    {48, 48, C::Passable}, {40, 40, C::Passable}, {56, 56, C::Passable}};
const MapObjectInfo kWaterPiece = {160, 96, C::Water};

MapObjectInfo House(int i) {
    return kHouses[i % 8];
}
MapObjectInfo Tree(int i) {
    return kTrees[i % 3];
}
MapObjectInfo Patch(int i) {
    return i % 2 ? MapObjectInfo{192, 128, C::Passable} : MapObjectInfo{160, 160, C::Passable};
}

MapObjectInfo Set1(int k) {
    if (k <= 6) return House(k - 1);             // HOUSE1..6
    if (k <= 8) return {160, 128, C::Block};     // SecretFabC, SecretFabO
    if (k <= 19) return Tree(k - 9);             // Tree1..11
    if (k <= 21) return {224, 128, C::Mountain}; // MOUNTAINlow, MOUNTAINup
    return kWaterPiece;                          // RIVERleft, RIVERcenter, RIVERright
}

MapObjectInfo Set2(int k) {
    if (k <= 5) return House(k - 1);            // HOUSE1..5
    if (k == 6) return {320, 192, C::Passable}; // AirField
    if (k == 7) return {160, 112, C::Block};    // AirAngar
    if (k == 8) return {160, 112, C::Water};    // Oasis
    if (k <= 11) return Tree(k - 9);            // Tree1..3
    if (k == 12) return {128, 96, C::Mountain}; // Rocks
    if (k == 13) return {112, 80, C::Mountain}; // Rocks2
    return {320, 96, C::Passable};              // DryRiver
}

MapObjectInfo Set3(int k) {
    if (k <= 9) return Patch(k);                // GROUND1..9
    if (k <= 13) return House(k - 10);          // HOUSE1..4
    if (k <= 17) return {160, 48, C::Passable}; // ROAD1..4, across
    if (k <= 21) return {48, 160, C::Passable}; // ROAD5..8, along
    return Tree(k - 22);                        // TREE1..12
}

MapObjectInfo Set4(int k) {
    if (k <= 17) return Patch(k);             // GROUND1..17
    if (k <= 21) return House(k - 18);        // HOUSE1..4
    if (k == 22) return {256, 96, C::Block};  // DOCK
    if (k == 23) return {160, 128, C::Block}; // EPS
    if (k == 24) return {224, 80, C::Block};  // SHIP1
    if (k == 25) return {192, 72, C::Block};  // SHIP2
    if (k == 26) return {160, 64, C::Block};  // SHIP3
    return Tree(k - 27);                      // Tree1..12
}

MapObjectInfo Set5(int k) {
    if (k <= 8) return House(k - 1);             // HOUSE1..8
    if (k <= 14) return Tree(k - 9);             // ETREE1..4, TREE1, TREE2
    if (k == 15) return {256, 128, C::Block};    // TRAINSTATION
    if (k == 16) return {224, 128, C::Mountain}; // MountainUp
    if (k == 18) return {48, 320, C::Passable};  // Rails
    return kWaterPiece;                          // RightRiver, CenterRiver1, 2
}

MapObjectInfo Set6(int k) {
    if (k <= 8) return House(k - 1);             // HOUSE1..8
    if (k <= 15) return Tree(k - 9);             // fTREE1..7
    if (k == 16) return {128, 96, C::Mountain};  // FRock1
    if (k == 17) return {112, 96, C::Mountain};  // FRock2
    if (k == 18) return {224, 160, C::Mountain}; // MountainCave
    if (k == 19) return {192, 128, C::Block};    // AirCrashSite
    return Tree(k - 20);                         // FTree8..11
}

// The outline that blocks movement over a picture placed at (x, y).
std::vector<MapPoint> Outline(const MapObjectInfo& o, int32_t x, int32_t y) {
    const int32_t w = o.width, h = o.height;
    switch (o.cls) {
    case C::Block:
        return {{x + 4, y + 4}, {x + w - 4, y + 4}, {x + w - 4, y + h - 4}, {x + 4, y + h - 4}};
    case C::Mountain:
        return {{x + w / 4, y + 6},         {x + 3 * w / 4, y + 6},     {x + w - 6, y + h / 3},
                {x + w - 6, y + 2 * h / 3}, {x + 3 * w / 4, y + h - 6}, {x + w / 4, y + h - 6},
                {x + 6, y + 2 * h / 3},     {x + 6, y + h / 3}};
    case C::Water:
        return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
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
    case 1: // set 1: a river with two fords, a village, a mountain, a factory
        return {{22, 0, 860},     {23, 160, 860},  {23, 320, 860},  {24, 480, 860},
                {22, 800, 860},   {23, 960, 860},  {24, 1120, 860}, {22, 1440, 860},
                {23, 1600, 860},  {24, 1760, 860}, {1, 80, 160},    {2, 240, 140},
                {3, 400, 200},    {4, 120, 400},   {6, 330, 430},   {21, 1000, 200},
                {20, 1000, 328},  {7, 700, 1250},  {5, 1380, 1250}, {4, 1700, 1420},
                {9, 500, 560},    {10, 560, 620},  {11, 1300, 600}, {12, 1700, 400},
                {13, 200, 1200},  {14, 260, 1260}, {15, 900, 1500}, {16, 1100, 1450},
                {17, 1800, 1100}, {18, 40, 1600},  {19, 1450, 700}};
    case 2: // set 1: a river in the north, two mountains, a village in the middle
        return {{22, 0, 500},     {23, 160, 500},   {24, 320, 500},   {22, 720, 500},
                {23, 880, 500},   {24, 1040, 500},  {22, 1440, 500},  {23, 1600, 500},
                {24, 1760, 500},  {21, 100, 1000},  {20, 100, 1128},  {21, 1500, 900},
                {20, 1500, 1028}, {1, 700, 1000},   {2, 850, 980},    {3, 1000, 1060},
                {5, 760, 1180},   {6, 940, 1200},   {8, 1100, 200},   {9, 300, 250},
                {10, 500, 300},   {11, 1350, 250},  {12, 1800, 700},  {13, 450, 1400},
                {14, 570, 1450},  {15, 1300, 1350}, {16, 1450, 1450}, {17, 50, 1550},
                {18, 1850, 1500}, {19, 1150, 1500}};
    case 3: // set 2: desert with an airfield, an oasis and rocks
        return {{6, 660, 1300},   {7, 1000, 1320},  {8, 300, 1000},  {12, 500, 500},
                {13, 1100, 1000}, {12, 1700, 1250}, {1, 200, 1350},  {2, 340, 1380},
                {3, 1400, 1150},  {14, 0, 760},     {9, 800, 300},   {10, 1150, 600},
                {11, 1800, 600},  {9, 500, 1550},   {10, 1500, 1500}};
    case 4: // set 2: rocks in the west, a hamlet in the east, an oasis between
        return {{12, 100, 500}, {13, 250, 620}, {8, 900, 900},   {1, 1300, 700},  {2, 1450, 720},
                {3, 1350, 880}, {4, 1500, 900}, {7, 400, 1100},  {6, 660, 1300},  {12, 1700, 1300},
                {14, 0, 1450},  {9, 200, 1000}, {10, 1100, 500}, {11, 1800, 600}, {9, 1150, 1550}};
    case 5: // set 3: a town of blocks between roads
        return {
            {1, 0, 0},        {2, 480, 1100},   {3, 1000, 400},  {4, 1300, 1300}, {5, 700, 1500},
            {14, 0, 640},     {15, 160, 640},   {16, 320, 640},  {17, 480, 640},  {18, 700, 760},
            {19, 700, 920},   {20, 700, 1080},  {21, 700, 1240}, {10, 200, 300},  {11, 360, 300},
            {12, 200, 480},   {13, 400, 500},   {10, 900, 700},  {11, 1050, 720}, {12, 1400, 900},
            {13, 1550, 920},  {10, 800, 1150},  {11, 1450, 500}, {22, 100, 900},  {23, 300, 1000},
            {24, 1200, 1100}, {25, 1700, 1500}, {26, 600, 200},  {27, 1600, 100}, {28, 1000, 1600},
            {29, 150, 1500},  {30, 1850, 800},  {31, 1300, 300}, {32, 500, 1300}, {33, 950, 250}};
    case 6: // set 4: a harbour with ships in the north, a power station, a few houses
        return {{1, 0, 1100},     {2, 640, 600},    {3, 1300, 500},  {4, 400, 1500},
                {5, 1600, 1300},  {22, 100, 200},   {24, 80, 60},    {25, 400, 80},
                {26, 700, 60},    {23, 900, 400},   {18, 300, 700},  {19, 450, 720},
                {20, 1400, 1300}, {21, 1600, 1000}, {27, 570, 1000}, {28, 800, 900},
                {29, 1000, 1400}, {30, 1800, 600},  {31, 100, 500},  {32, 1500, 150},
                {33, 700, 1600},  {34, 1100, 800}};
    case 7: // set 5: a railway station in the west, a river with a ford in the east
        return {{19, 640, 1000},  {20, 800, 1000},  {19, 960, 1000},  {17, 1120, 1000},
                {19, 1440, 1000}, {20, 1600, 1000}, {17, 1760, 1000}, {18, 206, 280},
                {18, 206, 600},   {15, 700, 300},   {16, 1000, 300},  {1, 700, 1300},
                {2, 850, 1320},   {3, 1000, 1280},  {4, 1500, 1300},  {5, 1650, 600},
                {6, 500, 1400},   {9, 400, 800},    {10, 900, 700},   {11, 1300, 200},
                {12, 1800, 1400}, {13, 100, 1200},  {14, 1200, 1500}};
    case 8: // set 5: a river in the north, houses round the laboratory's grounds
        return {{19, 0, 600},    {20, 160, 600},   {17, 320, 600},  {19, 800, 600},
                {20, 960, 600},  {17, 1120, 600},  {20, 1440, 600}, {17, 1600, 600},
                {1, 200, 1200},  {2, 350, 1250},   {3, 1400, 1200}, {4, 1550, 1250},
                {5, 300, 200},   {6, 1500, 250},   {16, 1000, 150}, {15, 100, 900},
                {18, 580, 1300}, {9, 700, 400},    {10, 1300, 900}, {11, 1800, 1000},
                {12, 500, 1500}, {13, 1200, 1500}, {14, 1850, 300}};
    case 9: // set 6: forest with rocks, a cave and a crash site
        return {{18, 1000, 200},  {16, 400, 600},  {17, 1500, 700},  {19, 800, 1100},
                {1, 1300, 1300},  {2, 1450, 1320}, {3, 1600, 1290},  {4, 300, 1000},
                {9, 100, 200},    {10, 250, 300},  {11, 700, 500},   {12, 1300, 400},
                {13, 1750, 300},  {14, 570, 1500}, {15, 1100, 1550}, {20, 200, 1450},
                {21, 1800, 1000}, {22, 900, 800},  {23, 1400, 1000}};
    case 10: // set 6: a village by the cave, rocks along the way
        return {{18, 200, 300},   {16, 1000, 700},  {17, 1400, 400}, {16, 500, 1200},
                {19, 1500, 1100}, {1, 700, 300},    {2, 850, 320},   {5, 700, 460},
                {6, 880, 480},    {7, 1700, 300},   {8, 300, 800},   {9, 100, 1000},
                {10, 1200, 200},  {11, 1300, 900},  {12, 1800, 800}, {13, 600, 1550},
                {14, 1000, 1450}, {15, 1450, 1550}, {20, 50, 150},   {21, 1850, 1500},
                {22, 900, 1000},  {23, 350, 1600}};
    }
    return {};
}

} // namespace

int MapSetLastIndex(int set) {
    static const int last[] = {24, 14, 33, 38, 20, 23};
    if (set < 1 || set > 6) throw std::out_of_range("map set " + std::to_string(set));
    return last[set - 1];
}

int MapSetOfLevel(int level) {
    static const int sets[] = {1, 1, 2, 2, 3, 4, 5, 5, 6, 6};
    if (level < 1 || level > 10) throw std::out_of_range("level " + std::to_string(level));
    return sets[level - 1];
}

MapObjectInfo MapObject(int set, int kind) {
    if (kind < 1 || kind > MapSetLastIndex(set))
        throw std::out_of_range("picture " + std::to_string(kind) + " of map set " +
                                std::to_string(set));
    switch (set) {
    case 1:
        return Set1(kind);
    case 2:
        return Set2(kind);
    case 3:
        return Set3(kind);
    case 4:
        return Set4(kind);
    case 5:
        return Set5(kind);
    default:
        return Set6(kind);
    }
}

MapContents SampleMap(int level) {
    const int set = MapSetOfLevel(level);
    MapContents map;
    for (const P& p : Placements(level)) {
        map.objects.push_back({p.kind, p.x, p.y});
        auto outline = Outline(MapObject(set, p.kind), p.x, p.y);
        if (!outline.empty()) map.polygons.push_back(std::move(outline));
    }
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
