// The sample maps must be usable levels: pictures that exist in the level's
// map set and are drawn (wholly inside one background plane), obstacles over
// what blocks, and the places where missions put their own things kept clear.
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "platform/bitmap.h"
#include "platform/modules.h"

#include "tests/support/fixtures.h"
#include "tools/sampledata/maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using sampledata::MapObject;
using sampledata::MapObjectClass;
using testing_support::DeterministicPlatform;
using testing_support::SampleData;

struct Zone {
    TPoint centre;
    int32_t width, height;
};

// Centres and sizes of what the level set-ups place by themselves: the
// player's start, the mission buildings, the train, the added towers.
std::vector<Zone> KeepClear(int level) {
    static const TPoint starts[] = {{1600, 1800}, {1180, 1805}, {1600, 1800}, {310, 1800},
                                    {250, 1805},  {320, 1290},  {310, 1800},  {1600, 1800},
                                    {100, 1800},  {1180, 1805}};
    std::vector<Zone> z = {{starts[level - 1], 80, 80}};
    switch (level) {
    case 3:
        z.insert(z.end(), {{{100, 220}, 192, 226},
                           {{400, 230}, 221, 195},
                           {{1450, 900}, 133, 118},
                           {{950, 700}, 133, 118},
                           {{120, 500}, 133, 118},
                           {{1700, 250}, 133, 118},
                           {{1340, 390}, 208, 177},
                           {{1600, 250}, 208, 177}});
        break;
    case 4:
        z.insert(z.end(), {{{695, 159}, 438, 313},
                           {{1710, 155}, 360, 304},
                           {{1600, 1851}, 100, 102},
                           {{1300, 99}, 235, 190},
                           {{1050, 99}, 175, 243}});
        break;
    case 5:
        z.insert(z.end(), {{{1750, 255}, 80, 80}, {{1860, 255}, 80, 80}});
        break;
    case 6:
        z.insert(z.end(), {{{1198, 1060}, 177, 178},
                           {{1620, 385}, 55, 81},
                           {{1565, 385}, 55, 81},
                           {{1510, 385}, 55, 81},
                           {{1240, 1580}, 104, 72},
                           {{1240, 1660}, 104, 72},
                           {{1240, 1740}, 104, 72},
                           {{1240, 1820}, 104, 72},
                           {{1750, 700}, 80, 80},
                           {{745, 1800}, 80, 80}});
        break;
    case 7:
        z.push_back({{230, 600}, 229, 643});
        break;
    case 8:
        z.push_back({{1000, 1000}, 484, 272});
        break;
    }
    return z;
}

class SampleMaps : public testing::TestWithParam<int> {
protected:
    DeterministicPlatform platform;
};

TEST_P(SampleMaps, ObjectsExistAndAreDrawn) {
    const int level = GetParam();
    const int set = MapSetOfLevel(level);
    TDMapLayout map;
    ASSERT_TRUE(LoadLevelMap(map, SampleData().string() + "/", level));
    ASSERT_GE(map.BuildingCount(), 10);
    int blocking = 0;
    for (int b = 1; b <= map.BuildingCount(); ++b) {
        const uint8_t kind = map.BuildingKind(uint8_t(b));
        ASSERT_GE(kind, 1) << "picture 0 is the ground";
        ASSERT_LE(kind, MapSetLastIndex[set]);
        const auto info = MapObject(set, kind);
        const int32_t x = map.BuildingX(uint8_t(b)), y = map.BuildingY(uint8_t(b));
        SCOPED_TRACE(testing::Message()
                     << "object " << b << " kind " << int(kind) << " at " << x << "," << y);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + info.height, 2000);
        const int plane = x / 640;
        EXPECT_LE(x + info.width, 640 * (plane + 1)) << "crosses a plane edge: not drawn";
        const TPoint centre{x + info.width / 2, y + info.height / 2};
        if (info.cls != MapObjectClass::Passable) {
            ++blocking;
            EXPECT_TRUE(map.PointInObstacles(centre)) << "shows a block but lets tanks through";
        }
    }
    EXPECT_GE(blocking, 3);
}

TEST_P(SampleMaps, MissionPlacesStayClear) {
    const int level = GetParam();
    TDMapLayout map;
    ASSERT_TRUE(LoadLevelMap(map, SampleData().string() + "/", level));
    for (const Zone& z : KeepClear(level)) {
        // The zone with a tank's reach around it, as far as the field goes:
        // the outline along the world's edges starts 8 px inside the part
        // of the world the view shows (x 0..1914, y 0..1994).
        const int32_t hw = z.width / 2 + 40, hh = z.height / 2 + 40;
        const int32_t left = std::max(z.centre.X - hw, 9), right = std::min(z.centre.X + hw, 1905);
        const int32_t top = std::max(z.centre.Y - hh, 9), bottom = std::min(z.centre.Y + hh, 1985);
        for (int32_t x = left; x <= right; x += 8)
            for (int32_t y = top; y <= bottom; y += 8)
                ASSERT_FALSE(map.PointInObstacles({x, y}))
                    << "level " << level << ": obstacle at " << x << "," << y << " near "
                    << z.centre.X << "," << z.centre.Y;
    }
}

// No tank that checks the map finds a gap along an edge of the world, nor
// beyond it: the view shows world x 0..1914 and y 0..1994.
TEST_P(SampleMaps, TheFieldIsClosedAlongEveryEdge) {
    const int level = GetParam();
    TDMapLayout map;
    ASSERT_TRUE(LoadLevelMap(map, SampleData().string() + "/", level));
    for (int32_t depth : {-150, -60, 0, 8}) {
        for (int32_t x = -100; x <= 2014; x += 2) {
            ASSERT_TRUE(map.PointInObstacles({x, depth})) << "north " << x << "," << depth;
            ASSERT_TRUE(map.PointInObstacles({x, 1994 - depth})) << "south " << x;
        }
        for (int32_t y = -100; y <= 2094; y += 2) {
            ASSERT_TRUE(map.PointInObstacles({depth, y})) << "west " << depth << "," << y;
            ASSERT_TRUE(map.PointInObstacles({1914 - depth, y})) << "east " << y;
        }
    }
}

// The obstacles are traced over the pictures at the sizes the maps assume;
// the map-set modules must hold pictures of exactly those names and sizes.
TEST(SampleMapSets, PicturesHaveTheAssumedSizes) {
    for (int set = 1; set <= 6; ++set) {
        plat::ResourceModule module;
        std::string error;
        const auto file = SampleData() / "DATA" / "GFX" / ("MAP0" + std::to_string(set) + ".DAT");
        ASSERT_TRUE(module.Load(file.string(), error)) << error;
        for (int kind = 0; kind <= MapSetLastIndex[set]; ++kind) {
            const auto info = MapObject(set, kind);
            std::span<const uint8_t> data;
            ASSERT_TRUE(module.FindBitmap(info.name, data, error)) << error;
            plat::DecodedBitmap bitmap;
            ASSERT_TRUE(plat::DecodeDib(data.data(), data.size(), bitmap, error)) << error;
            EXPECT_EQ(bitmap.Width, info.width) << info.name << " of set " << set;
            EXPECT_EQ(std::abs(bitmap.Height), info.height) << info.name << " of set " << set;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleMaps, testing::Range(1, 11));

} // namespace
