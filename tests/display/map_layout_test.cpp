/*
 * Checks how a fixed-size map record is decoded, how points are tested against its obstacle
 * polygons, and how level files are found and read. Most tests build the record in memory, patch
 * bytes at known offsets, decode it and query the layout. The file tests write records to a
 * temporary folder and load them by level or by name, with a DeterministicPlatform set up first so
 * that the log can be read.
 */
#include "display/map_layout.h"

#include "tests/support/fixtures.h"
#include "tools/sampledata/maps.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace {

using sampledata::Bytes;
using sampledata::EncodeMap;
using sampledata::MapContents;
using testing_support::DeterministicPlatform;
using testing_support::TempDir;

namespace fs = std::filesystem;

// Slot m starts at 904 + (m - 1) * 808, so the 50 slots end at 41304, the offset of the
// PolygonCount byte.
constexpr size_t kPolygonsAt = 904;
// A slot holds 100 vertices of 8 bytes, X before Y, and then its PointCount byte at offset 800.
constexpr size_t kPolygonSize = 808;

// Overwrites four bytes in place, lowest first: -2 becomes FE FF FF FF. The buffer must already
// reach past at + 3.
void PutI32At(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// Polygon m (1-based) with the given vertices written from entry 1 on.
void PutPolygon(Bytes& b, int m, std::initializer_list<TPoint> vertices, int pointCount = -1) {
    size_t at = kPolygonsAt + size_t(m - 1) * kPolygonSize;
    int v = 1;
    for (TPoint p : vertices) {
        PutI32At(b, at + v * 8, p.X);
        PutI32At(b, at + v * 8 + 4, p.Y);
        ++v;
    }
    // PointCount is one more than the last vertex's index, as entry 0 is counted but not used:
    // four vertices give 5. A pointCount argument of 0 or more is written as it is, which lets a
    // test store a count that does not fit the vertices.
    b[at + 800] = uint8_t(pointCount >= 0 ? pointCount : int(vertices.size()) + 1);
}

TDMapLayout Decode(const Bytes& b) {
    TDMapLayout map;
    EXPECT_TRUE(map.LoadFromBytes(b.data(), b.size()));
    return map;
}

// Binary mode keeps the bytes from being changed by newline translation, and the stream is closed
// on return, before the test loads the file.
void WriteBytes(const fs::path& file, const Bytes& b) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(MapLayout, ZeroFileHasNoObjectsAndNoObstacles) {
    TDMapLayout map = Decode(Bytes(TDMapLayout::kFileSize, 0));
    EXPECT_EQ(map.BuildingCount(), 0);
    for (int x = -100; x <= 2000; x += 50)
        for (int y = -100; y <= 2000; y += 50)
            EXPECT_FALSE(map.PointInObstacles({x, y}));
    EXPECT_FALSE(map.PointInObstacles({0, 0})) << "empty slots hold (0, 0) and catch nothing";
}

TEST(MapLayout, PolygonTestOnEdgesVerticesAndOutside) {
    // PolygonCount stays 0 in this record, yet slots 3 and 50 must both be found: the search does
    // not depend on that count, nor does it stop at the empty slots between them.
    Bytes b(TDMapLayout::kFileSize, 0);
    PutPolygon(b, 3, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    // Entry 0 is not a vertex, whatever it holds.
    size_t at = kPolygonsAt + 2 * kPolygonSize;
    // If entry 0 were taken as a vertex, the outline would stretch to (5000, -5000) and that point
    // would be a hit.
    PutI32At(b, at, 5000);
    PutI32At(b, at + 4, -5000);
    PutPolygon(b, 50, {{0, 0}, {10, 0}, {0, 10}});
    TDMapLayout map = Decode(b);
    struct Case {
        TPoint p;
        bool inside;
    };
    // The last five cases test the triangle in slot 50, whose slanted edge is x + y = 10: (5, 5)
    // lies on it and counts as inside, (6, 6) lies beyond it.
    const Case cases[] = {
        {{150, 150}, true}, {{200, 150}, true},  {{100, 100}, true},     {{200, 200}, true},
        {{150, 100}, true}, {{150, 200}, true},  {{201, 150}, false},    {{99, 150}, false},
        {{150, 99}, false}, {{150, 201}, false}, {{5000, -5000}, false}, {{2, 2}, true},
        {{5, 5}, true},     {{6, 6}, false},     {{0, 10}, true},        {{-1, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.PointInObstacles(c.p), c.inside) << c.p.X << "," << c.p.Y;
}

TEST(MapLayout, CrossingAbscissaIsNotTruncated) {
    // The edge from (0, 0) to (3, 10) crosses y = 5 at x = 1.5: the point
    // (1, 5) lies left of it (inside), and truncating the crossing to 1 would
    // put it outside.
    Bytes b(TDMapLayout::kFileSize, 0);
    // The shape fills the side to the right of that edge, at y = 5 from x = 1.5 to x = 20, so (1,
    // 5) is outside and (2, 5) inside.
    PutPolygon(b, 1, {{0, 0}, {3, 10}, {20, 10}, {20, 0}});
    TDMapLayout map = Decode(b);
    EXPECT_FALSE(map.PointInObstacles({1, 5}));
    EXPECT_TRUE(map.PointInObstacles({2, 5}));
    // On the negative side the shape spans -20 to -1.5 at y = 5, so -1 is outside and -2 inside.
    // Rounding the crossing toward zero would move it to -1.
    TDMapPolygon mirrored{};
    mirrored.PointCount = 5;
    mirrored.Vertices[1] = {0, 0};
    mirrored.Vertices[2] = {-3, 10};
    mirrored.Vertices[3] = {-20, 10};
    mirrored.Vertices[4] = {-20, 0};
    EXPECT_FALSE(PolygonContainsPoint(mirrored, {-1, 5}));
    EXPECT_TRUE(PolygonContainsPoint(mirrored, {-2, 5}));
}

TEST(MapLayout, SmallSlotsAndExtremeCoordinates) {
    // With a PointCount of 2 only entry 1 is a vertex, and the polygon is that single point. With
    // 1 there is no vertex left, so nothing can match.
    TDMapPolygon single{};
    single.Vertices[1] = {40, 50};
    single.PointCount = 2;
    EXPECT_TRUE(PolygonContainsPoint(single, {40, 50}));
    EXPECT_FALSE(PolygonContainsPoint(single, {41, 50}));
    single.PointCount = 1;
    EXPECT_FALSE(PolygonContainsPoint(single, {40, 50}));

    // A damaged file may put vertices at the ends of the 32-bit range; the
    // test must still answer (and answer right), not overflow.
    TDMapPolygon huge{};
    huge.PointCount = 5;
    huge.Vertices[1] = {INT32_MIN, INT32_MIN};
    huge.Vertices[2] = {INT32_MAX, INT32_MIN};
    huge.Vertices[3] = {INT32_MAX, INT32_MAX};
    huge.Vertices[4] = {INT32_MIN, INT32_MAX};
    EXPECT_TRUE(PolygonContainsPoint(huge, {0, 0}));
    EXPECT_TRUE(PolygonContainsPoint(huge, {INT32_MAX, 7}));
    // Coordinate differences here reach 2^32 - 1, and their products no longer fit in a signed
    // 64-bit integer. Near the origin the triangle is only about half a unit deep, so (5, 5) on
    // its long edge is inside while (0, 5) is not.
    TDMapPolygon sliver{};
    sliver.PointCount = 4;
    sliver.Vertices[1] = {INT32_MIN, INT32_MIN};
    sliver.Vertices[2] = {INT32_MAX, INT32_MAX};
    sliver.Vertices[3] = {INT32_MAX, INT32_MAX - 1};
    EXPECT_FALSE(PolygonContainsPoint(sliver, {0, 5}));
    EXPECT_TRUE(PolygonContainsPoint(sliver, {5, 5}));
}

TEST(MapLayout, CountsFromTheFileAreClampedToTheArrays) {
    Bytes b(TDMapLayout::kFileSize, 0);
    b[900] = 255;   // BuildingCount
    b[41304] = 200; // PolygonCount
    // PointCount 255 would reach past the 100 vertex entries.
    PutPolygon(b, 7, {{10, 10}, {90, 10}, {90, 90}}, 255);
    TDMapLayout map = Decode(b);
    EXPECT_EQ(map.BuildingCount(), 100);
    EXPECT_EQ(map.PolygonCount, 50);
    EXPECT_EQ(map.Polygons[7].PointCount, 100);
    for (int i = 1; i <= map.BuildingCount(); ++i)
        EXPECT_NO_THROW(map.BuildingKind(uint8_t(i)));
    // Vertices 4..99 are (0, 0): the outline runs back to the origin.
    EXPECT_NO_THROW(map.PointInObstacles({50, 20}));
    // The origin is a hit here, unlike in the zero file, because the clamped PointCount of 100
    // makes the zeroed entries 4 to 99 real vertices.
    EXPECT_TRUE(map.PointInObstacles({0, 0}));
    // Objects are numbered from 1, so 0 and 101 lie just outside the 100 and must throw.
    EXPECT_THROW(map.BuildingX(0), RangeError);
    EXPECT_THROW(map.BuildingY(101), RangeError);
}

TEST(MapLayout, FieldsAreReadLittleEndianAtTheirOffsets) {
    MapContents c;
    c.objects = {{3, 600, -20}, {24, 1760, 1999}};
    c.polygons = {{{1, 2}, {3, 4}, {-5, 6}}};
    Bytes b = EncodeMap(c);
    ASSERT_EQ(b.size(), TDMapLayout::kFileSize);
    // This works out to 41296, the PointCount byte of the last slot. The value 2 leaves entry 1 as
    // its only vertex.
    b[kPolygonsAt + 50 * kPolygonSize - 808 + 800] = 2; // slot 50 holds one point
    // The one-point slot matches nothing but its own vertex, so the hit at the end proves both
    // coordinates. A negative X checks the sign, and a Y of four different bytes would show a
    // wrong byte order.
    PutI32At(b, kPolygonsAt + 49 * kPolygonSize + 8, -123456);
    PutI32At(b, kPolygonsAt + 49 * kPolygonSize + 12, 0x12345678);
    TDMapLayout map = Decode(b);
    EXPECT_EQ(map.BuildingCount(), 2);
    EXPECT_EQ(map.BuildingX(1), 600);
    EXPECT_EQ(map.BuildingY(1), -20);
    EXPECT_EQ(map.BuildingKind(1), 3);
    EXPECT_EQ(map.BuildingX(2), 1760);
    EXPECT_EQ(map.BuildingY(2), 1999);
    EXPECT_EQ(map.BuildingKind(2), 24);
    EXPECT_EQ(map.Polygons[1].PointCount, 4);
    EXPECT_EQ(map.Polygons[1].Vertices[3], (TPoint{-5, 6}));
    EXPECT_TRUE(map.PointInObstacles({-123456, 0x12345678}));
}

// The prefix is always MAP0, so level 10 gives MAP010 rather than MAP10. The name keeps its
// backslashes here; loading has to turn them into a path that the system can open.
TEST(MapLayout, LevelFileNames) {
    EXPECT_EQ(MapFileName("/data/", 1), "/data/\\CONFIG\\MAP01.crd");
    EXPECT_EQ(MapFileName("/data/", 10), "/data/\\CONFIG\\MAP010.crd");
}

TEST(MapLayout, LoadLevelMapReadsTheLevelsFileFromTheConfigFolder) {
    DeterministicPlatform platform;
    TempDir dir;
    MapContents ten;
    ten.objects = {{5, 111, 222}};
    WriteBytes(dir.path() / "config" / "map010.crd", EncodeMap(ten)); // case differs on disk
    MapContents one;
    one.objects = {{1, 10, 20}, {2, 30, 40}};
    WriteBytes(dir.path() / "config" / "MAP01.crd", EncodeMap(one));

    // The same layout is loaded twice, so the second load must replace the first level's single
    // object with two, not add to it.
    TDMapLayout map;
    ASSERT_TRUE(LoadLevelMap(map, dir.str() + "/", 10));
    EXPECT_EQ(map.BuildingCount(), 1);
    EXPECT_EQ(map.BuildingX(1), 111);
    ASSERT_TRUE(LoadLevelMap(map, dir.str() + "/", 1));
    EXPECT_EQ(map.BuildingCount(), 2);
    EXPECT_EQ(map.BuildingKind(2), 2);
    EXPECT_EQ(platform.LogText(), "1\r\n") << "a good read logs nothing";
}

TEST(MapLayout, MissingOrShortFileClearsTheLayoutAndLogsThePath) {
    DeterministicPlatform platform;
    TempDir dir;
    MapContents full;
    full.objects = {{1, 10, 20}};
    full.polygons = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
    const Bytes good = EncodeMap(full);
    WriteBytes(dir.path() / "CONFIG" / "MAP01.crd", good);
    // Only the last byte is missing and the PolygonCount byte at 41304 is still there, but the
    // record must be refused as a whole.
    Bytes shortFile(good.begin(), good.begin() + 41307);
    WriteBytes(dir.path() / "CONFIG" / "MAP02.crd", shortFile);
    Bytes longFile = good;
    longFile.resize(good.size() + 100, 0xAB);
    WriteBytes(dir.path() / "CONFIG" / "MAP04.crd", longFile);
    const std::string base = dir.str() + "/";

    struct Case {
        int level;
        const char* why;
    };
    // Level 2 is the short file and level 3 was never written, so the log must give a different
    // reason for each.
    for (Case c : {Case{2, "41307 байт из 41308"}, Case{3, "не найден"}}) {
        TDMapLayout map;
        // Level 1 is loaded first to give the failing load something to clear; without it the
        // checks for an empty layout would prove nothing.
        ASSERT_TRUE(LoadLevelMap(map, base, 1));
        ASSERT_TRUE(map.PointInObstacles({50, 50}));
        // The engine's one layout, loaded again for the next level.
        EXPECT_FALSE(map.LoadFromFile(MapFileName(base, c.level)));
        // The layout is cleared rather than keeping the previous level's
        // objects and obstacles (or, for a short file, its start over them).
        EXPECT_EQ(map.BuildingCount(), 0) << "level " << c.level;
        EXPECT_FALSE(map.PointInObstacles({50, 50})) << "nothing of the previous map is kept";
        // The log keeps growing over both cases; the level number in the path ties the line to the
        // current one.
        std::string log = platform.LogText();
        const std::string path =
            (dir.path() / "CONFIG" / ("MAP0" + std::to_string(c.level) + ".crd")).string();
        EXPECT_NE(log.find(path + " : "), std::string::npos) << log;
        EXPECT_EQ(log.find('\\'), std::string::npos) << "one kind of separator: " << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_NE(log.find("....Fail"), std::string::npos);
    }

    TDMapLayout map;
    EXPECT_TRUE(map.LoadFromFile(MapFileName(base, 4))) << "bytes past the record are ignored";
    EXPECT_EQ(map.BuildingCount(), 1);
    EXPECT_TRUE(map.PointInObstacles({100, 100}));
}

} // namespace
