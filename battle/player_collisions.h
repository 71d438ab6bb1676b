// What the local tank touches before it moves, and how many mines its
// mission has: the input step asks both right before the tank drives.
#pragma once
#include <cstdint>

struct TDGameEngine;

// Clears the local tank's collision flag and probes it against everything
// it must not drive through on the current mission; moves nothing.
void CheckPlayerCollisions(TDGameEngine& E);

// The mines of Mission's entry of the mine table: 0 for a mission outside
// 1..10, and never more than the mine array holds.
int32_t MineCount(TDGameEngine& E, int32_t Mission);
