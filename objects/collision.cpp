/*
 * Places probe points around a part in world coordinates and tests them against the map's
 * obstacles and closed quads. ProbePoint underlies all the tests: it picks an offset by code,
 * turns it with the part and adds the centre. The tests report through their return value and,
 * apart from ProbeSides, through fields of the part. Collision is not cleared here, so an earlier
 * value survives a miss and can affect the next nose test. ProbeMap resets FrontBlocked, so
 * running it after ProbeUnits or ProbeObstacles would erase their finding.
 */
#include "objects/collision.h"

#include "display/checked.h"
#include "display/geometry.h"
#include "display/tables.h"
#include "objects/object_part.h"

#include <string>

namespace {

struct Offset {
    int64_t ox, oy;
};

// A probe's offset from the part's centre in the part's own frame, heading
// up: x to the right, y down the screen; my is negative, so it lies ahead.
Offset ProbeOffsetOf(uint8_t Code, int64_t mx, int64_t my) {
    // With mx 20 and my -30, the front left probe is (-20, -30), the rear left (-20, 33) and the
    // left front side (-5, -15).
    switch (Code) {
    case PROBE_NOSE:
        return {0, my};
    case PROBE_FRONT_LEFT:
        return {-mx, my};
    case PROBE_FRONT_RIGHT:
        return {mx, my};
    case PROBE_REAR_RIGHT:
        return {mx, 3 - my};
    case PROBE_REAR_LEFT:
        return {-mx, 3 - my};
    case PROBE_TAIL:
        return {0, 3 - my};
    case PROBE_LEFT_FRONT_SIDE:
        return {15 - mx, my + 15};
    case PROBE_RIGHT_FRONT_SIDE:
        return {mx - 15, my + 15};
    case PROBE_RIGHT_REAR_SIDE:
        return {mx - 15, -(my + 15)};
    case PROBE_LEFT_REAR_SIDE:
        return {15 - mx, -(my + 15)};
    case PROBE_INNER_FRONT_LEFT:
        return {10 - mx, my};
    case PROBE_INNER_FRONT_RIGHT:
        return {mx - 10, my};
    }
    throw RangeError("TDGameObjectPart.ProbePoint: no probe " + std::to_string(Code));
}

// N is how many of the five stored points are used: 5 includes the repeated first corner, 4 leaves
// it out.
bool Inside(TPoint P, const TDQuad& Q, uint16_t N) {
    return PointInPolygon(P, Q.Points.begin(), N);
}

} // namespace

TPoint TDGameObjectPart::ProbePoint(uint8_t Code, int32_t, int32_t) const {
    const Offset o = ProbeOffsetOf(Code, ProbeOffset.X, ProbeOffset.Y);
    // Such a part ignores Angle; its offsets are added to the centre as they stand.
    if (!RotateProbes)
        return TPoint{CheckedInt32(X + o.ox, "probe X"), CheckedInt32(Y + o.oy, "probe Y")};
    const long double bx = static_cast<long double>(-o.ox), by = static_cast<long double>(o.oy);
    // X is mirrored going in and again coming out, and the angle is mirrored with it, which gives
    // a clockwise turn on the screen. At Angle 90 the offset (0, -30) uses d 270, rx is -30 and ry
    // 0, so the nose lies 30 pixels to the right. Angle 0 is kept at 0 because 360 - 0 would step
    // past index 359.
    const int d = Angle == 0 ? 0 : 360 - int(Angle);
    const long long rx = Round(bx * CosTable[d] - by * SinTable[d]);
    const long long ry = Round(bx * SinTable[d] + by * CosTable[d]);
    return TPoint{CheckedInt32(X - rx, "probe X"), CheckedInt32(Y + ry, "probe Y")};
}

int8_t TDGameObjectPart::ProbeMap(const TDMapLayout& Map, int32_t CamX, int32_t CamY) {
    int8_t result = 0;
    // Both flags are cleared before MoveDir is looked at, so a part at rest ends with neither set
    // and a result of 0.
    FrontBlocked = 0;
    BackBlocked = 0;
    if (MoveDir == 1) {
        // An obstacle on the left suggests turning clockwise, on the right
        // anticlockwise; the right-hand test is the later and wins.
        if (Map.PointInObstacles(ProbePoint(PROBE_INNER_FRONT_LEFT, CamX, CamY))) result = 1;
        if (Map.PointInObstacles(ProbePoint(PROBE_INNER_FRONT_RIGHT, CamX, CamY))) result = -1;
        if (Map.PointInObstacles(ProbePoint(PROBE_NOSE, CamX, CamY))) FrontBlocked = 2;
    } else if (MoveDir == -1) {
        if (Map.PointInObstacles(ProbePoint(PROBE_REAR_RIGHT, CamX, CamY))) {
            result = -1;
            BackBlocked = 1;
        }
        // When both rear corners hit, this later test decides the result and raises BackBlocked
        // from 1 to 2.
        if (Map.PointInObstacles(ProbePoint(PROBE_REAR_LEFT, CamX, CamY))) {
            result = 1;
            if (BackBlocked == 1) BackBlocked = 2;
        }
        if (Map.PointInObstacles(ProbePoint(PROBE_TAIL, CamX, CamY))) BackBlocked = 2;
    }
    return result;
}

bool TDGameObjectPart::ProbePolygon(const TDQuad& Shape, int32_t CamX, int32_t CamY) {
    // A reversing part leaves here before Collision is touched.
    if (MoveDir != 0 && MoveDir != 1) return false;
    bool hit = false;
    if (Inside(ProbePoint(PROBE_FRONT_LEFT, CamX, CamY), Shape, 5)) {
        Collision = 1;
        hit = true;
    }
    if (Inside(ProbePoint(PROBE_FRONT_RIGHT, CamX, CamY), Shape, 5)) {
        Collision = -1;
        hit = true;
    }
    if (Inside(ProbePoint(PROBE_NOSE, CamX, CamY), Shape, 5)) {
        // The nose strengthens the side already recorded: left and nose give 2, both corners and
        // nose give -2. With Collision at 0 a nose hit leaves it 0, so only the return value
        // reports it.
        if (Collision == 1) Collision = 2;
        if (Collision == -1) Collision = -2;
        hit = true;
    }
    return hit;
}

namespace {

// The corner and nose test of the unit and obstacle probes against one quad.
bool HitQuad(TDGameObjectPart& Part, TPoint Nose, TPoint Left, TPoint Right, const TDQuad& Q,
             uint16_t N) {
    // Collision carries over from quad to quad: a corner hit on a later quad replaces the earlier
    // side, and a nose hit alone can double a side found on another quad.
    bool hit = false;
    if (Inside(Left, Q, N)) {
        Part.Collision = 1;
        hit = true;
    }
    if (Inside(Right, Q, N)) {
        Part.Collision = -1;
        hit = true;
    }
    if (Inside(Nose, Q, N)) {
        if (Part.Collision == 1) Part.Collision = 2;
        if (Part.Collision == -1) Part.Collision = -2;
        Part.FrontBlocked = 2;
        hit = true;
    }
    return hit;
}

} // namespace

bool TDGameObjectPart::ProbeUnits(int32_t ExcludeIndex, const TDUnitShapes& Units, int32_t CamX,
                                  int32_t CamY) {
    const TPoint nose = ProbePoint(PROBE_NOSE, CamX, CamY);
    const TPoint left = ProbePoint(PROBE_FRONT_LEFT, CamX, CamY);
    const TPoint right = ProbePoint(PROBE_FRONT_RIGHT, CamX, CamY);
    // The filter includes its limit: a unit 60 across and 80 down gives 3600 + 6400 = 10000 and is
    // still tested.
    const TPoint centre{X, Y};
    // Units more than 100 pixels away are not tested at all.
    auto near = [&](TPoint c) { return SquaredDistance(centre, c) <= 10000; };
    bool hit = false;
    for (int i = 0; i < Units.TankCount; ++i) {
        // ExcludeIndex counts in the tank table alone, so towers and howitzers are never skipped
        // by it; a negative value excludes no tank.
        if (i == ExcludeIndex || !near(Units.TankCentres[i])) continue;
        hit |= HitQuad(*this, nose, left, right, Units.TankQuads[i], 4);
    }
    for (int i = 0; i < Units.TowerCount; ++i)
        if (near(Units.TowerCentres[i]))
            hit |= HitQuad(*this, nose, left, right, Units.TowerQuads[i], 4);
    for (int i = 0; i < Units.ArtilleryCount; ++i)
        if (near(Units.ArtilleryCentres[i]))
            hit |= HitQuad(*this, nose, left, right, Units.ArtilleryQuads[i], 4);
    return hit;
}

bool TDGameObjectPart::ProbeObstacles(const TDObstacles& Obstacles, int32_t CamX, int32_t CamY) {
    const TPoint nose = ProbePoint(PROBE_NOSE, CamX, CamY);
    const TPoint left = ProbePoint(PROBE_FRONT_LEFT, CamX, CamY);
    const TPoint right = ProbePoint(PROBE_FRONT_RIGHT, CamX, CamY);
    bool hit = false;
    // There is no distance filter, and the loop goes on after a hit, so the last quad struck by a
    // corner sets the side.
    for (int i = 0; i < Obstacles.Count; ++i)
        hit |= HitQuad(*this, nose, left, right, Obstacles.Quads[i], 5);
    return hit;
}

bool TDGameObjectPart::ProbeSides(const TDQuad& Shape, int32_t CamX, int32_t CamY) const {
    // Works for any MoveDir and changes no field of the part.
    bool hit = false;
    for (uint8_t code : {PROBE_LEFT_FRONT_SIDE, PROBE_RIGHT_FRONT_SIDE, PROBE_RIGHT_REAR_SIDE,
                         PROBE_LEFT_REAR_SIDE})
        if (Inside(ProbePoint(code, CamX, CamY), Shape, 5)) hit = true;
    return hit;
}
