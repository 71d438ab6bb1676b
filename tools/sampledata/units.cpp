#include "tools/sampledata/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace sampledata {

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileSize = 4056;

struct Box {
    int32_t l, t, r, b;
};

struct Way {
    std::vector<MapPoint> points;
    int32_t half; // half the width kept free along it
};

// The view at the start of each level and where the player's tank starts.
const MapPoint kStartView[10] = {{1275, 1515}, {870, 1515}, {1275, 1515}, {0, 1515}, {10, 1515},
                                 {10, 1000},   {0, 1515},   {1275, 1515}, {0, 1515}, {870, 1515}};

// Points (x, y) spread over one field: each start lies clear of the map's
// obstacle polygons, the boxes and ways kept free, the field's edges and the
// starts already taken.
class Field {
public:
    explicit Field(int level) : polygons_(level >= 1 ? SampleMap(level).polygons : Polygons{}) {
        if (level >= 1) {
            const MapPoint v = kStartView[level - 1];
            Keep({v.x - 60, v.y - 60, v.x + 700, v.y + 540});
        }
    }

    void Keep(Box b) { boxes_.push_back(b); }
    void KeepWay(std::vector<MapPoint> points, int32_t half = 70) {
        ways_.push_back({std::move(points), half});
    }

    // The clear point nearest (x, y), searched ring by ring; `take` keeps
    // other starts away from it.
    MapPoint Spot(int32_t x, int32_t y, bool take = true) {
        for (int32_t r = 0; r <= 2000; r += 20) {
            for (int32_t d = -r; d <= r; d += 20) {
                const MapPoint ring[4] = {{x + d, y - r}, {x + d, y + r}, {x - r, y + d},
                                          {x + r, y + d}};
                for (const MapPoint& p : ring) {
                    if (!Clear(p)) continue;
                    if (take) taken_.push_back(p);
                    return p;
                }
            }
        }
        throw std::runtime_error("no clear point near " + std::to_string(x) + ", " +
                                 std::to_string(y));
    }

private:
    using Polygons = std::vector<std::vector<MapPoint>>;

    static bool InPolygon(const std::vector<MapPoint>& poly, MapPoint p) {
        bool inside = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const MapPoint a = poly[i], b = poly[j];
            if ((a.y > p.y) != (b.y > p.y)) {
                const double x = a.x + double(p.y - a.y) * (b.x - a.x) / double(b.y - a.y);
                if (p.x < x) inside = !inside;
            }
        }
        return inside;
    }

    static double SegmentDistance(MapPoint p, MapPoint a, MapPoint b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        double t = len2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        return std::sqrt(ex * ex + ey * ey);
    }

    bool Clear(MapPoint p) const {
        if (p.x < 70 || p.x > 1850 || p.y < 70 || p.y > 1930) return false;
        // The body of a unit: a square of 100 pixels round its centre.
        for (int32_t dy = -50; dy <= 50; dy += 25) {
            for (int32_t dx = -50; dx <= 50; dx += 25) {
                const MapPoint q{p.x + dx, p.y + dy};
                for (const auto& poly : polygons_)
                    if (poly.size() >= 3 && InPolygon(poly, q)) return false;
                for (const Box& b : boxes_)
                    if (q.x >= b.l && q.x <= b.r && q.y >= b.t && q.y <= b.b) return false;
            }
        }
        for (const Way& w : ways_)
            for (size_t i = 0; i + 1 < w.points.size(); ++i)
                if (SegmentDistance(p, w.points[i], w.points[i + 1]) < w.half) return false;
        for (const MapPoint& t : taken_)
            if (std::abs(t.x - p.x) < 120 && std::abs(t.y - p.y) < 120) return false;
        return true;
    }

    Polygons polygons_;
    std::vector<Box> boxes_;
    std::vector<Way> ways_;
    std::vector<MapPoint> taken_;
};

// A building centred at (x, y), as the set-up places it.
Box Building(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {x - w / 2 - 20, y - h / 2 - 20, x + w / 2 + 20, y + h / 2 + 20};
}

struct TankWish {
    int32_t x, y;
    uint8_t ai, model;
};
struct TowerWish {
    int32_t x, y;
    uint8_t kind;
};

// Patrols go back and forth to a point to one side; loops run a triangle.
std::vector<MapPoint> RouteFor(Field& f, const UnitsTank& t) {
    if (t.ai == 0) return {f.Spot(t.at.x + 260, t.at.y, false), t.at};
    if (t.ai == 1)
        return {f.Spot(t.at.x + 260, t.at.y, false), f.Spot(t.at.x + 130, t.at.y + 230, false),
                t.at};
    return {};
}

UnitsTable Place(Field& f, std::initializer_list<TankWish> tanks,
                 std::initializer_list<TowerWish> towers, std::initializer_list<MapPoint> guns) {
    UnitsTable table;
    for (const TowerWish& w : towers)
        table.towers.push_back({f.Spot(w.x, w.y), w.kind});
    for (const MapPoint& g : guns)
        table.artillery.push_back(f.Spot(g.x, g.y));
    for (const TankWish& w : tanks) {
        UnitsTank t;
        t.at = f.Spot(w.x, w.y);
        t.ai = w.ai;
        t.model = w.model;
        table.tanks.push_back(t);
    }
    for (UnitsTank& t : table.tanks)
        t.route = RouteFor(f, t);
    return table;
}

UnitsTable Level1() {
    Field f(1);
    f.KeepWay({{1300, 2000}, {1300, 1640}}); // the supply truck's way in
    // Tanks 17 to 22 wait for the radio events; the howitzers' fall wakes them
    // and they set off on their patrols.
    return Place(f,
                 {{200, 900, 3, 1},  {600, 900, 0, 1},  {1200, 900, 0, 2},  {1600, 1000, 3, 1},
                  {300, 1300, 2, 2}, {700, 1300, 3, 1}, {1200, 1300, 1, 2}, {200, 700, 3, 2},
                  {700, 600, 0, 1},  {1300, 500, 3, 2}, {1700, 450, 2, 1},  {500, 250, 3, 1},
                  {1100, 200, 0, 2}, {1600, 200, 3, 1}, {300, 1700, 3, 2},  {800, 1750, 0, 1},
                  {1100, 1700, 3, 2},
                  {500, 450, 0, 2},  {700, 450, 0, 1},  {1200, 700, 0, 2},  {1400, 700, 0, 1},
                  {1000, 1900, 0, 2}, {800, 1550, 0, 1}},
                 {{400, 1000, 0}, {1500, 700, 1}, {1100, 450, 0}, {600, 1550, 1}},
                 {{300, 500}, {800, 300}, {1300, 300}, {1700, 800}, {500, 1100}, {1000, 1200},
                  {1500, 1250}});
}

UnitsTable Level2() {
    Field f(2);
    f.Keep({1450, 550, 1750, 1050});                                     // mines
    f.Keep({400, 950, 950, 1150});                                       // mines
    f.KeepWay({{500, -100}, {500, 100}, {200, 300}, {200, 1600}, {700, 1600}, {0, 0}}); // van
    f.KeepWay({{500, 1550}, {1920, 1550}}, 90);                          // the biplane
    f.Keep({600, 60, 1000, 260});                                        // reinforcements
    return Place(f,
                 {{1200, 400, 3, 2}, {800, 600, 0, 3}, {1300, 800, 1, 2}, {600, 1300, 3, 3},
                  {1100, 1300, 2, 2}, {1700, 300, 0, 3}},
                 {{1000, 800, 0}, {1500, 300, 1}, {700, 400, 0}}, {{1200, 1150}, {350, 900}});
}

UnitsTable Level3() {
    Field f(3);
    const Box buildings[] = {Building(100, 220, 192, 226),  Building(400, 230, 221, 195),
                             Building(1450, 900, 133, 118), Building(950, 700, 133, 118),
                             Building(120, 500, 133, 118),  Building(1700, 250, 133, 118),
                             Building(1340, 390, 208, 177), Building(1600, 250, 208, 177)};
    for (const Box& b : buildings)
        f.Keep(b);
    f.Keep({1180, 1000, 1850, 1200}); // mines
    f.Keep({300, 400, 500, 600});     // mines
    // A model-1 start becomes the fast light tank here.
    return Place(f,
                 {{700, 900, 0, 1}, {1200, 600, 3, 1}, {500, 700, 3, 2}, {1000, 400, 1, 3},
                  {1700, 600, 3, 4}, {300, 1200, 0, 2}},
                 {{800, 200, 0}, {1200, 1000, 1}, {600, 1100, 0}, {1650, 1100, 1}},
                 {{700, 500}, {1500, 600}});
}

UnitsTable Level4() {
    Field f(4);
    const Box buildings[] = {Building(695, 159, 438, 313), Building(1710, 155, 360, 304),
                             Building(1600, 1851, 100, 102), Building(1300, 99, 235, 190),
                             Building(1050, 99, 175, 243)};
    for (const Box& b : buildings)
        f.Keep(b);
    f.Keep({960, 300, 1420, 440});   // vans
    f.Keep({1380, 1820, 1520, 1960}); // van
    f.Keep({0, 570, 460, 710});      // mines
    f.Keep({470, 590, 800, 750});    // mines
    f.Keep({1480, 670, 1580, 770});  // mine
    f.Keep({1790, 790, 1890, 900});  // mine
    f.Keep({1420, 420, 1790, 580});  // reinforcements
    return Place(f,
                 {{900, 700, 3, 1}, {1300, 900, 0, 3}, {600, 1000, 3, 4}, {1000, 1300, 1, 3},
                  {1700, 1100, 3, 4}},
                 {{300, 900, 0}, {1100, 600, 1}, {1600, 900, 0}, {800, 450, 1}, {1400, 1400, 0}},
                 {{500, 1300}, {1200, 1500}});
}

UnitsTable Level5() {
    Field f(5);
    f.Keep({1680, 190, 1920, 320});  // the two turrets set up with the level
    f.Keep({890, 980, 1010, 1090});  // mines
    f.Keep({1520, 1090, 1730, 1290}); // mines
    f.Keep({940, 690, 1700, 910});   // mines
    f.Keep({1600, 1700, 1700, 1800}); // the weapon marker
    return Place(f,
                 {{400, 700, 3, 4}, {1200, 500, 0, 5}, {600, 1300, 3, 4}, {1300, 1200, 1, 5},
                  {1700, 500, 3, 5}},
                 {{300, 1100, 0}, {900, 300, 1}, {1500, 1500, 0}, {1200, 1700, 1}},
                 {{1000, 1200}});
}

UnitsTable Level6() {
    Field f(6);
    f.Keep(Building(1198, 1060, 177, 178));
    f.Keep({1460, 330, 1670, 440}); // the row
    f.Keep({1170, 1530, 1310, 1870}); // the column
    f.Keep({1680, 630, 1820, 770});  // the turrets set up with the level
    f.Keep({680, 1730, 810, 1870});
    // Every tank becomes the same heavy model here; kind-0 towers become
    // lightning towers.
    return Place(f, {{500, 500, 3, 7}, {1300, 700, 0, 7}, {900, 1300, 3, 7}, {1600, 1500, 1, 7}},
                 {{700, 800, 0}, {1500, 1000, 1}, {300, 300, 3}, {1000, 400, 0}}, {{1700, 1700}});
}

UnitsTable Level7() {
    Field f(7);
    f.Keep(Building(230, 600, 229, 643)); // the train
    f.Keep({880, 210, 1100, 630});        // mines
    f.Keep({950, 1050, 1050, 1150});      // the marker
    // Towers 5 to 8 guard the yard; their fall brings the train.
    return Place(f,
                 {{1300, 500, 3, 5}, {600, 1200, 0, 6}, {1200, 1100, 3, 7}, {1700, 800, 1, 5},
                  {500, 300, 3, 6}},
                 {{1300, 300, 0}, {1700, 1300, 1}, {800, 1500, 2}, {1100, 1400, 3}, {1600, 400, 0},
                  {500, 200, 0}, {700, 800, 1}, {500, 1000, 2}, {800, 400, 3}, {1700, 1100, 3}},
                 {{1300, 800}, {400, 1300}});
}

UnitsTable Level8() {
    Field f(8);
    f.Keep(Building(1000, 1000, 484, 272)); // the laboratory
    // Seven waves: 0, 1 and 10 come first, close to the player's start, so
    // that the first wave can be met before the far howitzer finds the
    // tank; the rest wait for the radio. Tank 11 of the second wave watches
    // the laboratory from within its view, and goes for it once it sets off.
    UnitsTable t =
        Place(f,
              {{1800, 1600, 0, 1}, {1500, 1500, 0, 2}, {300, 700, 0, 3},   {1700, 700, 0, 4},
               {600, 700, 0, 5},   {1400, 700, 0, 6},  {300, 1000, 0, 7},  {1700, 1000, 0, 8},
               {300, 1300, 0, 1},  {1700, 1300, 0, 2}, {1200, 1400, 3, 3}, {900, 1340, 3, 4},
               {1000, 400, 3, 5},  {600, 1500, 3, 6},  {1400, 400, 3, 7},  {400, 200, 3, 8},
               {1600, 200, 3, 1},  {1000, 200, 3, 2},  {200, 1500, 3, 3},  {600, 400, 3, 4},
               {700, 1100, 3, 5},  {1300, 1100, 3, 6}},
              {{800, 200, 0}, {1200, 200, 1}}, {{500, 1000}, {1500, 1000}});
    // The first waypoint of tanks 0 to 9 is moved by (-100, +200) on loading:
    // written the other way round here, it lands on a clear point.
    for (size_t i = 0; i <= 9; ++i) {
        UnitsTank& tank = t.tanks[i];
        tank.route = {f.Spot(tank.at.x, tank.at.y + 200, false), tank.at};
        tank.route[0].x += 100;
        tank.route[0].y -= 200;
    }
    return t;
}

UnitsTable Level9() {
    Field f(9);
    // The vans' way to the pilot and back.
    f.KeepWay({{490, 1520}, {750, 1575}, {775, 885}, {480, 670}, {500, 340}, {870, 185},
               {1420, 180}, {1550, 400}},
              90);
    f.KeepWay({{870, 1510}, {775, 885}}, 90);
    f.KeepWay({{340, 700}, {500, 340}}, 90);
    f.KeepWay({{322, 170}, {500, 340}}, 90);
    f.KeepWay({{1420, 180}, {1630, 570}}, 90);
    f.KeepWay({{1420, 180}, {1680, 470}}, 90);
    f.KeepWay({{1420, 180}, {1810, 480}}, 90);
    f.Keep({1640, 170, 1760, 320}); // the pilot
    f.Keep({150, 150, 250, 250});   // the marker
    return Place(f,
                 {{1200, 700, 3, 6}, {1500, 1100, 0, 7}, {400, 1100, 3, 8}, {1000, 1300, 1, 6},
                  {1700, 1500, 3, 7}, {1200, 1600, 3, 8}},
                 {{1000, 500, 0}, {1300, 1000, 1}, {600, 1000, 3}}, {{1500, 800}});
}

UnitsTable Level10() {
    Field f(10);
    f.KeepWay({{1000, 450}, {1000, 1800}}, 90); // the last tank's way
    f.Keep({770, 210, 990, 260});              // the gate picture
    f.Keep({350, 150, 450, 250});              // markers
    f.Keep({1550, 150, 1650, 250});
    return Place(f,
                 {{500, 500, 3, 1}, {1500, 600, 0, 2}, {600, 1100, 3, 3}, {1400, 1100, 1, 4},
                  {300, 1500, 3, 5}, {1700, 1400, 3, 6}},
                 {{700, 700, 0}, {1300, 400, 1}, {400, 300, 2}, {1600, 900, 3}},
                 {{800, 1300}, {1200, 1300}});
}

// The network game sets no computer unit up; its table still reads.
UnitsTable Network() {
    Field f(0);
    return Place(f, {{400, 400, 3, 1}, {1500, 400, 0, 2}, {900, 900, 2, 3}},
                 {{600, 1200, 0}, {1300, 1200, 1}}, {{1000, 300}});
}

} // namespace

Bytes EncodeUnits(const UnitsTable& t) {
    if (t.tanks.size() > 31 || t.towers.size() > 21 || t.artillery.size() > 7)
        throw std::length_error("start table with " + std::to_string(t.tanks.size()) + " tanks, " +
                                std::to_string(t.towers.size()) + " towers and " +
                                std::to_string(t.artillery.size()) + " howitzers");
    Bytes b;
    b.reserve(kFileSize);
    for (size_t i = 0; i < 31; ++i) {
        const UnitsTank tank = i < t.tanks.size() ? t.tanks[i] : UnitsTank{};
        if (tank.route.size() > 11) throw std::length_error("route with more than 11 waypoints");
        PutI32(b, tank.at.x);
        PutI32(b, tank.at.y);
        PutU8(b, tank.ai);
        PutU8(b, i < t.tanks.size() ? tank.model : 0);
        PutU16(b, 0);
        for (size_t w = 0; w < 11; ++w) {
            const MapPoint p = w < tank.route.size() ? tank.route[w] : MapPoint{-1, -1};
            PutI32(b, p.x);
            PutI32(b, p.y);
        }
        PutU32(b, 0);
    }
    for (size_t i = 0; i < 21; ++i) {
        const UnitsTower tower = i < t.towers.size() ? t.towers[i] : UnitsTower{};
        PutI32(b, tower.at.x);
        PutI32(b, tower.at.y);
        PutU8(b, tower.kind);
        for (int k = 0; k < 3; ++k)
            PutU8(b, 0);
    }
    for (size_t i = 0; i < 7; ++i) {
        const MapPoint p = i < t.artillery.size() ? t.artillery[i] : MapPoint{};
        PutI32(b, p.x);
        PutI32(b, p.y);
        PutU32(b, 0);
    }
    b.resize(4052, 0);
    PutU8(b, static_cast<uint8_t>(t.tanks.size()));
    PutU8(b, static_cast<uint8_t>(t.towers.size()));
    PutU8(b, static_cast<uint8_t>(t.artillery.size()));
    PutU8(b, 0);
    return b;
}

UnitsTable SampleUnits(int level) {
    switch (level) {
    case 0: return Network();
    case 1: return Level1();
    case 2: return Level2();
    case 3: return Level3();
    case 4: return Level4();
    case 5: return Level5();
    case 6: return Level6();
    case 7: return Level7();
    case 8: return Level8();
    case 9: return Level9();
    case 10: return Level10();
    }
    throw std::out_of_range("start table of level " + std::to_string(level));
}

bool WriteUnits(const fs::path& dir, std::string& error) {
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "CONFIG/units0" + std::to_string(level) + ".dat";
        if (!WriteFile(dir, name, EncodeUnits(SampleUnits(level)), error)) return false;
    }
    return WriteFile(dir, "CONFIG/multi.dat", EncodeUnits(SampleUnits(0)), error);
}

} // namespace sampledata
