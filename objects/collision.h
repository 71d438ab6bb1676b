// The shapes the collision probes test against: closed four-corner quads, the
// engine's table of unit quads and its list of a mission's static obstacles.
// The probes themselves are operations of TDGameObjectPart (object_part.h).
#pragma once
#include "display/common.h"

#include <cstdint>

// Four corners in order and, as fifth point, the first corner again.
struct TDQuad {
    Array<TPoint, 0, 4, "TDQuad.Points"> Points;
};

// The closed quad of four corners given in order.
inline TDQuad ClosedQuad(TPoint P1, TPoint P2, TPoint P3, TPoint P4) {
    TDQuad q;
    q.Points[0] = P1;
    q.Points[1] = P2;
    q.Points[2] = P3;
    q.Points[3] = P4;
    q.Points[4] = P1;
    return q;
}

// The units' collision shapes: the tanks' rebuilt every frame, the towers'
// and howitzers' at level set-up. Centres are what the distance filter of
// the unit probe measures from.
struct TDUnitShapes {
    Array<TDQuad, 0, 30, "TDUnitShapes.TankQuads"> TankQuads;
    Array<TDQuad, 0, 20, "TDUnitShapes.TowerQuads"> TowerQuads;
    Array<TDQuad, 0, 6, "TDUnitShapes.ArtilleryQuads"> ArtilleryQuads;
    uint8_t TankCount = 0;
    uint8_t TowerCount = 0;
    uint8_t ArtilleryCount = 0;
    Array<TPoint, 0, 30, "TDUnitShapes.TankCentres"> TankCentres;
    Array<TPoint, 0, 20, "TDUnitShapes.TowerCentres"> TowerCentres;
    Array<TPoint, 0, 6, "TDUnitShapes.ArtilleryCentres"> ArtilleryCentres;
};

// A mission's static obstacles; a removed one is zeroed and still counted.
struct TDObstacles {
    Array<TDQuad, 0, 30, "TDObstacles.Quads"> Quads;
    uint8_t Count = 0;
};

// Probe codes: points around a part's outline in its own frame (heading up).
enum TDProbeCode : uint8_t {
    PROBE_NOSE = 0,
    PROBE_FRONT_LEFT = 1,
    PROBE_FRONT_RIGHT = 2,
    PROBE_REAR_RIGHT = 3,
    PROBE_REAR_LEFT = 4,
    PROBE_TAIL = 5,
    PROBE_LEFT_FRONT_SIDE = 10,
    PROBE_RIGHT_FRONT_SIDE = 20,
    PROBE_RIGHT_REAR_SIDE = 30,
    PROBE_LEFT_REAR_SIDE = 40,
    PROBE_INNER_FRONT_LEFT = 100,
    PROBE_INNER_FRONT_RIGHT = 101,
};
