// What the scene and the HUD keep from one frame to the next: the spark
// bursts of the laser beams and the values the HUD last showed.
#pragma once
#include "display/common.h"
#include "display/geometry.h"

#include <cstdint>

struct TDSceneState {
    // Bursts 1..30 serve the computer tanks' lasers, 31 the player's.
    Array<TDBurst, 1, 32, "LaserBursts"> LaserBursts;
    // The local tank's Health, CurrentWeapon, Shells and current weapon's
    // ammunition as last shown; the player's set-up starts them at 200, 1,
    // 50 and 10.
    int32_t HudArmour = 0;
    int32_t HudWeapon = 0;
    int32_t HudShells = 0;
    int32_t HudAmmo = 0;
};
