// The battlefield's frame: every computer tank, gun tower and howitzer gets
// its target and its frame of behaviour, their shells hit the local tank,
// the local tank's shells and weapon impacts hit them, dying tanks drop
// bonuses, items and mines animate, and the mission's own objects step.
// Beams are dealt by the scene while they are drawn, not here; the local
// tank is moved later in the frame by the input step.
#pragma once
#include "battle/battle.h"
#include "battle/unit_quads.h"
#include "display/common.h"

#include <cstdint>

struct TDGameEngine;

// What the frame takes of the local tank and the friendly objects before
// anything moves; every later step of the frame reads these values.
struct TDFrameSnapshot {
    TPoint Player{};    // the hull's position
    TPoint Shell{};     // the main shell's impact centre
    TPoint Weapon{};    // the current weapon's impact centre
    TDCorners PlayerQuad{};
    TDCorners TruckQuad{}; // mission 1's truck, or mission 2's van
    TPoint Lab{};          // mission 8
    TPoint Howitzer{};     // the support howitzer, once it exists
    TDCorners HowitzerQuad{};
};

TDFrameSnapshot TakeFrameSnapshot(TDGameEngine& E);

// ProcessGameLogic (battle.h) is one frame of the battle; it must run before
// the screen positions are updated and the scene is drawn, which show the
// state it leaves.

// The weapon kind a computer tank's main shell deals the local tank, by the
// tank's type and the mission; false where that shell hurts nobody.
bool ComputerShellKind(uint8_t TankType, uint8_t Mission, int8_t& Kind);
