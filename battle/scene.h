// The battlefield drawn over the background planes: set pieces, mines, the
// player tanks, computer tanks, towers and howitzers, vehicles, effects,
// items and snow. Drawing is also where the beams deal their damage and
// where towers and howitzers take their timed rise, lower and turn steps.
#pragma once
#include <cstdint>

struct TDGameEngine;
struct TDTower;
struct TDArtillery;

// UpdateScreenPositions and DrawScene are the battle's operations
// (battle/battle.h).

// One tower's turn in DrawScene: its body by posture, its rise, sink and
// turn, its muzzle flash or, for a lightning tower, its bolt and the bolt's
// hits on the local tank. True when the tower's shot was taken for drawing
// in this frame.
bool TowerSceneStep(TDGameEngine& E, TDTower& T);
// One howitzer's turn in DrawScene: mission 1's alarm, its rise (looking far
// once it comes up), sink and body.
void HowitzerSceneStep(TDGameEngine& E, TDArtillery& H);

// The spark burst a computer tank's laser uses. The levels with fewer than
// three tanks, for which the shared-slot rule has no value, use slot 1.
int32_t LaserBurstSlot(int32_t TankIndex, int32_t TankCount);
