// The bonus a dead computer tank or a destroyed van leaves where it stood:
// what the local tank lacks most (health, shells), else the mission's
// choice. Each unit owns one fixed item slot, so it drops at most once per
// level, and nothing when another use has taken that slot.
#pragma once
#include <cstdint>

struct TDGameEngine;

// Tank K (0..30) drops into item slot K; run in the frame its wreck ended.
void TankKillDrop(TDGameEngine& E, int32_t K);

// Van J (0..3) of missions 4 and 9 drops into item slot 23 + J; run every
// frame while the van is destroyed, it succeeds once.
void VanKillDrop(TDGameEngine& E, int32_t J);

// The picture size of a dropped item of Kind (0, 1, 2, 16 or 18).
int32_t DropSize(uint8_t Kind);
