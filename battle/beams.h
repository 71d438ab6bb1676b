// The beam weapons on the screen and the drawing of the player tanks. The
// beams' damage is dealt by their callers in the scene; these operations
// draw and keep a laser's spark burst going.
#pragma once
#include "display/common.h"
#include "display/geometry.h"

#include <cstdint>

struct TDGameEngine;
struct TDTank;

// The local tank and, in a network game, the joined players' tanks, with
// their flashes, weapon-5 guns and wrecks; runs each drawn tank's upkeep and
// applies the remote players' main-gun shots to the local tank.
void DrawPlayerTanks(TDGameEngine& E);
// One remote tank, PlayerTanks[I] (2..4), when it holds a joined player;
// Aim is the world point its player aimed its last main-gun shot at, which
// hits the local tank when the shot is first drawn.
void DrawRemoteTank(TDGameEngine& E, int32_t I, TPoint Aim);
// A laser from Tank's beam start to the world point Target: four lines and
// the 36 sparks of Burst around the target. A tank left of or above the
// view origin draws nothing and its burst starts afresh.
void DrawLaserBeam(TDGameEngine& E, TDBurst& Burst, TDTank& Tank, TPoint Target);
// A jagged bolt between two screen points, a fresh path on every call.
void DrawLightningBolt(TDGameEngine& E, TPoint Start, TPoint Finish, bool Double);

// Main pictures the player tanks use.
constexpr uint8_t kMuzzleSurface = 15;      // "TankFire"
constexpr uint8_t kEagleTowerExSurface = 69; // turrets of missions 9 and 10
constexpr uint8_t kRemoteHullSurface = 19;  // "EAGLEcorps"
constexpr uint8_t kRemoteTurretSurface = 20; // "EAGLEtower"
constexpr uint8_t kWeapon5GunSurface = 79;  // "mg264"
constexpr uint8_t kWreckSurface = 12;       // "ObjectExplode"
constexpr uint8_t kBlastSurface = 13;       // "EarthExplode"
