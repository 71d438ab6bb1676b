// The battlefield drawn over the background planes: set pieces, mines, the
// player tanks, computer tanks, towers and howitzers, vehicles, effects,
// items and snow. Drawing is also where the beams deal their damage and
// where towers and howitzers take their timed rise, lower and turn steps.
#pragma once
#include <cstdint>

struct TDGameEngine;

// UpdateScreenPositions and DrawScene are the battle's operations
// (battle/battle.h).

// The spark burst a computer tank's laser uses. The levels with fewer than
// three tanks, for which the shared-slot rule has no value, use slot 1.
int32_t LaserBurstSlot(int32_t TankIndex, int32_t TankCount);
