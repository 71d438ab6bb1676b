// Shot geometry shared by the tank's weapons and the drawing of their beams.
#pragma once
#include "display/common.h"

#include <cstdint>

// The barrel point (OX, OY) of a turret, given in the turret's own frame
// (heading up, x right, y down) from the base point (BaseX, BaseY), turned by
// the turret's heading and shifted to the screen of (CamX, CamY).
TPoint BarrelPoint(int32_t BaseX, int32_t BaseY, int32_t OX, int32_t OY, uint16_t Heading,
                   int32_t CamX, int32_t CamY);

// Charge limits of the two beam weapons.
constexpr int32_t kLaserCharge = 50;     // weapon 2
constexpr int32_t kLightningCharge = 20; // weapon 4
