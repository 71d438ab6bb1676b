// The posture steps the scene runs on towers and howitzers after the game
// logic, in its order, so that a test can play whole frames.
#pragma once
#include "display/map_layout.h"
#include "objects/artillery.h"
#include "objects/tower.h"

namespace testing_support {

// One frame of the scene's tower steps; true when the tower's shot was taken
// for drawing in this frame.
inline bool TowerSceneStep(TDTower& t, int32_t camX, int32_t camY, const TDMapLayout& map) {
    if (t.Lowered && t.Alerted && !t.Destroyed) t.Raise();
    if (t.Lowering && !t.Destroyed) t.Lower();
    bool shot = false;
    if (!t.Lowered && !t.Lowering) {
        t.Body.DriveToTarget(camX, camY, map, 0);
        shot = t.InRange && t.TakeFiredFlag() && !t.WreckRunning;
    }
    return shot;
}

// One frame of the scene's howitzer steps: a raising howitzer looks far.
inline void HowitzerSceneStep(TDArtillery& h) {
    if (h.Lowered && h.Alerted && h.Alive) {
        h.Raise();
        h.SetSenseRadii(1200, 200);
    }
    if (h.Lowering) h.Lower();
}

} // namespace testing_support
