// The head-up display of a running battle: the panels, the armour bar, the
// shell counter, the counter of the selected weapon, the lives, and the
// radar that plots nearby tanks and gun towers around the local tank.
#pragma once
#include <cstdint>

struct TDGameEngine;

// DrawHud, the whole HUD after the scene, is the battle's operation
// (battle/battle.h).
// Draws counter Kind (0 the shells, 1..5 the ammunition of that weapon slot)
// showing Number, then the lives. Another Kind draws only the lives.
void DrawCounter(TDGameEngine& E, uint16_t Kind, uint16_t Number);

// Where the radar stands for the local tank, and how far it sees.
constexpr int32_t kRadarCentreX = 600;
constexpr int32_t kRadarCentreY = 37;
constexpr int32_t kRadarRange = 500;
