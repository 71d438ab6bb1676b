/*
 * Tests how a tank-sized part finds what blocks it, by testing named points on its outline against
 * polygons, other units, obstacles and the map. The helpers build a hull with known probe points
 * and small boxes that cover chosen ones, so expected results can be worked out by hand. The
 * polygon probe adds its hits to the part's Collision, which lasts until cleared, while the map
 * probe returns its result and rewrites the blocked flags.
 */
#include "objects/collision.h"
#include "objects/object_part.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using testing_support::DeterministicPlatform;

// A tank hull at (500, 500) with the usual probe offset (30, -40).
TDGameObjectPart Hull(uint16_t angle = 0, bool rotate = true) {
    // The offset (30, -40) puts the front corners of heading 0 at (470, 460) and (530, 460), with
    // the nose midway at (500, 460). The boxes in the tests are placed by these numbers.
    TDGameObjectPart p;
    p.Init(500, 500, 0, 0, 60, 80, 9, 8, angle, rotate, true);
    p.SetProbeOffset({30, -40});
    return p;
}

TDQuad Box(int32_t l, int32_t t, int32_t r, int32_t b) {
    TDQuad q;
    q.Points[0] = {l, t};
    q.Points[1] = {r, t};
    q.Points[2] = {r, b};
    q.Points[3] = {l, b};
    q.Points[4] = {l, t};
    return q;
}

// A small box around one point.
TDQuad Around(TPoint p, int32_t r = 3) {
    // With r = 3 the box covers one probe point at a time: the closest pair, the outer and inner
    // front corners at x 470 and 480, are 10 apart.
    return Box(p.X - r, p.Y - r, p.X + r, p.Y + r);
}

// A notched outline that holds both front corners of Hull() but not its nose.
TDQuad Chevron() {
    // At x = 470 the outline spans y 456.4 to 466, so the corner at y 460 is inside; at x = 500 it
    // starts at 466, so the nose at y 460 stays outside.
    TDQuad q;
    q.Points[0] = {450, 450};
    q.Points[1] = {500, 466};
    q.Points[2] = {550, 450};
    q.Points[3] = {500, 490};
    q.Points[4] = {450, 450};
    return q;
}

class Probes : public testing::Test {
  protected:
    DeterministicPlatform platform;
};

TEST_F(Probes, PointsAtHeadingsZeroAndNinety) {
    struct Case {
        uint8_t code;
        TPoint at0, at90;
    };
    // A quarter turn takes an offset (dx, dy) to (-dy, dx): the rear right corner at (30, 43) goes
    // to (-43, 30), which gives (457, 530). The rear points lie 43 behind the centre, 3 further
    // than the front ones lie ahead.
    const Case cases[] = {
        {PROBE_NOSE, {500, 460}, {540, 500}},
        {PROBE_FRONT_LEFT, {470, 460}, {540, 470}},
        {PROBE_FRONT_RIGHT, {530, 460}, {540, 530}},
        {PROBE_REAR_RIGHT, {530, 543}, {457, 530}},
        {PROBE_REAR_LEFT, {470, 543}, {457, 470}},
        {PROBE_TAIL, {500, 543}, {457, 500}},
        {PROBE_LEFT_FRONT_SIDE, {485, 475}, {525, 485}},
        {PROBE_RIGHT_FRONT_SIDE, {515, 475}, {525, 515}},
        {PROBE_RIGHT_REAR_SIDE, {515, 525}, {475, 515}},
        {PROBE_LEFT_REAR_SIDE, {485, 525}, {475, 485}},
        {PROBE_INNER_FRONT_LEFT, {480, 460}, {540, 480}},
        {PROBE_INNER_FRONT_RIGHT, {520, 460}, {540, 520}},
    };
    TDGameObjectPart up = Hull(0), right = Hull(90);
    for (const Case& c : cases) {
        EXPECT_EQ(up.ProbePoint(c.code, 123, 456), c.at0) << "code " << int(c.code);
        EXPECT_EQ(right.ProbePoint(c.code, 0, 0), c.at90) << "code " << int(c.code);
    }
    // Facing down, the nose is below and the left corner on the screen's right.
    TDGameObjectPart down = Hull(180);
    EXPECT_EQ(down.ProbePoint(PROBE_NOSE, 0, 0), (TPoint{500, 540}));
    EXPECT_EQ(down.ProbePoint(PROBE_FRONT_LEFT, 0, 0), (TPoint{530, 540}));
}

TEST_F(Probes, PartsThatDoNotRotateKeepTheirPointsUpright) {
    // The heading is ignored when the part was set up not to rotate, so at 90 the nose is still at
    // (500, 460), not (540, 500).
    for (uint16_t angle : {0, 45, 90, 270}) {
        TDGameObjectPart tower = Hull(angle, false);
        EXPECT_EQ(tower.ProbePoint(PROBE_NOSE, 0, 0), (TPoint{500, 460}));
        EXPECT_EQ(tower.ProbePoint(PROBE_REAR_LEFT, 0, 0), (TPoint{470, 543}));
    }
    EXPECT_THROW(Hull().ProbePoint(7, 0, 0), RangeError);
}

TEST_F(Probes, PolygonProbeCornerOrderAndNoseUpgrade) {
    struct Case {
        const char* what;
        TDQuad shape;
        int8_t collision;
        bool hit;
    };
    // A corner sets the sign, 1 for left and -1 for right, and the nose doubles it. A nose hit
    // alone has no sign to double, so the call returns true and Collision stays 0.
    const Case cases[] = {
        {"nothing", Box(0, 0, 10, 10), 0, false},
        {"left corner", Around({470, 460}), 1, true},
        {"right corner", Around({530, 460}), -1, true},
        {"both corners: right wins", Chevron(), -1, true},
        {"both corners and nose", Box(460, 455, 540, 465), -2, true},
        {"left corner and nose", Box(465, 455, 505, 465), 2, true},
        {"nose alone", Around({500, 460}), 0, true},
    };
    for (const Case& c : cases) {
        TDGameObjectPart p = Hull();
        EXPECT_EQ(p.ProbePolygon(c.shape, 0, 0), c.hit) << c.what;
        EXPECT_EQ(p.Collision, c.collision) << c.what;
        EXPECT_EQ(p.FrontBlocked, 0) << c.what;
    }
    // Hits accumulate over calls until the owner clears them; the nose only
    // upgrades what a corner set.
    TDGameObjectPart p = Hull();
    p.ProbePolygon(Around({470, 460}), 0, 0);
    p.ProbePolygon(Around({500, 460}), 0, 0);
    EXPECT_EQ(p.Collision, 2);
    p.ClearCollision();
    EXPECT_EQ(p.Collision, 0);
    // Reversing, the quad probe sees nothing.
    p.SetMoveDir(-1);
    // The box holds all the probe points, so only the backward direction can explain the miss.
    EXPECT_FALSE(p.ProbePolygon(Box(400, 400, 600, 600), 0, 0));
    EXPECT_EQ(p.Collision, 0);
}

TEST_F(Probes, UnitProbeExcludesItsOwnQuadAndFarUnits) {
    TDUnitShapes units;
    units.TankCount = 3;
    // Tank 1 is the probing tank itself: its quad covers its own corners.
    units.TankQuads[1] = Box(470, 460, 530, 543);
    units.TankCentres[1] = {500, 500};
    TDGameObjectPart p = Hull();
    EXPECT_FALSE(p.ProbeUnits(1, units, 0, 0));
    EXPECT_EQ(p.Collision, 0);
    // The same quad now counts, and so does its edge: the front corners and the nose lie exactly
    // on its border at y = 460.
    EXPECT_TRUE(p.ProbeUnits(-1, units, 0, 0)) << "-1 skips no tank";
    EXPECT_EQ(p.Collision, -2);
    EXPECT_EQ(p.FrontBlocked, 2);

    // A unit whose quad reaches the front-left corner: tested at 100 px,
    // not at 101, however far the quad reaches.
    for (int32_t dist : {100, 101}) {
        TDUnitShapes far;
        far.TowerCount = 1;
        far.TowerQuads[0] = Around({470, 460});
        far.TowerCentres[0] = {500 - dist, 500};
        TDGameObjectPart q = Hull();
        EXPECT_EQ(q.ProbeUnits(-1, far, 0, 0), dist == 100) << dist;
        EXPECT_EQ(q.Collision, dist == 100 ? 1 : 0) << dist;
    }

    // Towers and howitzers are never skipped, and only the first four points
    // of a unit quad count: a fifth point elsewhere changes nothing.
    TDUnitShapes mixed;
    mixed.TankCount = 1;
    mixed.TankQuads[0] = Around({530, 460});
    mixed.TankCentres[0] = {520, 480};
    mixed.ArtilleryCount = 1;
    mixed.ArtilleryQuads[0] = Around({500, 460});
    mixed.ArtilleryQuads[0].Points[4] = {0, 0};
    mixed.ArtilleryCentres[0] = {500, 450};
    TDGameObjectPart r = Hull();
    // Number 0 skips only tank 0, whose box would otherwise set Collision to -1. The howitzer,
    // also at index 0, is still tested, and its nose hit sets FrontBlocked.
    EXPECT_TRUE(r.ProbeUnits(0, mixed, 0, 0));
    EXPECT_EQ(r.Collision, 0) << "the nose alone upgrades nothing";
    EXPECT_EQ(r.FrontBlocked, 2);

    TDUnitShapes tooMany;
    // The loop below sets 21 centres, indexes 0 to 20, too far off to be hit; a count of 22 asks
    // for one more, and that must raise an error.
    tooMany.TowerCount = 22;
    for (int i = 0; i <= 20; ++i)
        tooMany.TowerCentres[i] = {3000, 3000};
    EXPECT_THROW(Hull().ProbeUnits(-1, tooMany, 0, 0), RangeError);
}

TEST_F(Probes, ObstacleProbeTestsEveryQuadAtAnyDistance) {
    TDObstacles obstacles;
    obstacles.Count = 2;
    obstacles.Quads[0] = Box(0, 0, 10, 10);
    obstacles.Quads[1] = Box(460, 200, 475, 465); // a long wall: its centre is far away
    TDGameObjectPart p = Hull();
    EXPECT_TRUE(p.ProbeObstacles(obstacles, 0, 0));
    EXPECT_EQ(p.Collision, 1);
    EXPECT_EQ(p.FrontBlocked, 0);
    // A cleared obstacle is five (0, 0) points; it catches only the origin.
    obstacles.Quads[1] = TDQuad{};
    TDGameObjectPart q = Hull();
    EXPECT_FALSE(q.ProbeObstacles(obstacles, 0, 0));
    TDGameObjectPart atOrigin;
    // From (0, 40) the nose, 40 further up, lands on (0, 0), exactly where the points of a zeroed
    // quad lie.
    atOrigin.Init(0, 40, 0, 0, 60, 80, 9, 8, 0, true, true);
    atOrigin.SetProbeOffset({30, -40});
    TDObstacles zeroed;
    zeroed.Count = 1;
    EXPECT_TRUE(atOrigin.ProbeObstacles(zeroed, 0, 0)) << "nose at (0, 0)";
    EXPECT_EQ(atOrigin.FrontBlocked, 2);
}

TEST_F(Probes, SideProbeSetsNoFlag) {
    TDGameObjectPart p = Hull();
    EXPECT_TRUE(p.ProbeSides(Around({515, 525}), 0, 0));
    EXPECT_FALSE(p.ProbeSides(Around({470, 460}), 0, 0)) << "a corner is not a side point";
    p.SetMoveDir(-1);
    EXPECT_TRUE(p.ProbeSides(Around({485, 475}), 0, 0)) << "tested whatever the direction";
    EXPECT_EQ(p.Collision, 0);
    EXPECT_EQ(p.FrontBlocked, 0);
}

TEST_F(Probes, MapProbeByDirection) {
    struct Case {
        const char* what;
        int8_t moveDir;
        std::vector<TPoint> blocked; // single-point map polygons
        int8_t result;
        uint8_t front, back;
    };
    // When both corners are hit, the right one decides going forward (-1) and the left one going
    // backward (1).
    const Case cases[] = {
        {"forward, inner left", 1, {{480, 460}}, 1, 0, 0},
        {"forward, inner right overrides", 1, {{480, 460}, {520, 460}}, -1, 0, 0},
        {"forward, nose", 1, {{500, 460}}, 0, 2, 0},
        {"forward ignores the rear", 1, {{530, 543}, {500, 543}}, 0, 0, 0},
        {"backward, rear right", -1, {{530, 543}}, -1, 0, 1},
        {"backward, rear left", -1, {{470, 543}}, 1, 0, 0},
        {"backward, both rear corners", -1, {{530, 543}, {470, 543}}, 1, 0, 2},
        {"backward, tail", -1, {{500, 543}}, 0, 0, 2},
        {"backward ignores the front", -1, {{500, 460}}, 0, 0, 0},
        {"standing tests nothing", 0, {{500, 460}, {480, 460}, {530, 543}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TDMapLayout map;
        int m = 1;
        for (TPoint b : c.blocked) {
            // Slots are filled from 1 here: the first polygon is Polygons[1] and its one point
            // Vertices[1], stored with a PointCount of 2.
            map.Polygons[m].PointCount = 2;
            map.Polygons[m].Vertices[1] = b;
            ++m;
        }
        TDGameObjectPart p = Hull();
        // Both flags start at a stale 2, so the rows expecting 0 prove that the probe writes them
        // afresh, even while standing.
        p.FrontBlocked = 2;
        p.BackBlocked = 2;
        p.SetMoveDir(c.moveDir);
        EXPECT_EQ(p.ProbeMap(map, 0, 0), c.result) << c.what;
        EXPECT_EQ(p.FrontBlocked, c.front) << c.what;
        EXPECT_EQ(p.BackBlocked, c.back) << c.what;
    }
}

} // namespace
