// The tank the player drives: a tank record with the player's own fields
// (shells, lives, the mine radar, the engine-sound pitches, the fired marks
// the network drawing reads) and what only this tank does: driving by input
// bits, firing at the mouse point, its per-frame upkeep, taking items and
// mines, and finding mines by radar.
//
// Sounds go into the main thread's queue with no window, as every unit's do.
#pragma once
#include "display/map_layout.h"
#include "objects/collision.h"
#include "objects/powerup.h"
#include "objects/tank.h"

#include <cstdint>

// Input bits of Drive.
constexpr int8_t DRIVE_FORWARD = 1;
constexpr int8_t DRIVE_BACK = 2;
constexpr int8_t DRIVE_TURN_LEFT = 4;
constexpr int8_t DRIVE_TURN_RIGHT = 8;

// Which gun Fire uses.
constexpr uint8_t FIRE_MAIN_GUN = 0;
constexpr uint8_t FIRE_CURRENT_WEAPON = 1;

struct TDPlayerTank : TDTank {
    uint16_t Shells = 0;
    int8_t Lives = 0;
    int32_t TurretOffset = 0; // y of the turret seat from the hull centre
    bool EngineSoundRunning = false;
    int32_t RadarRange = 0;
    bool RadarFitted = false;
    bool ReadySoundDone = false; // the frame's latch for the gun's ready signal
    int32_t Sound13Pitch = 0;    // Hz last given to the engine's running sound
    int32_t Sound5Pitch = 0;     // Hz last given to the engine's rev sound
    bool Weapon5Held = false;    // the trigger of weapon 5 is held
    bool NetMainFired = false;   // since the tank was last drawn
    bool NetWeapon5Fired = false;

    // The tank's own set-up comes first (TDTank::Init, then InitAI); this
    // one makes it the player's.
    using TDTank::Init;
    void Init(int32_t CamX, int32_t CamY, int8_t ATurretOffset);

    // One frame of driving by the DRIVE_* bits; the three records are only
    // read, by the turn's collision test.
    void Drive(int32_t CamX, int32_t CamY, int8_t Input, const TDMapLayout& Map,
               const TDUnitShapes& Units, const TDObstacles& Obstacles);
    // Fires at the world point (TargetX, TargetY); Which is FIRE_MAIN_GUN or
    // FIRE_CURRENT_WEAPON, any other value fires nothing.
    void Fire(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY, uint8_t Which);
    // The per-frame upkeep: shots or the wreck, the weapons, weapon 5's rate.
    void Update(int32_t CamX, int32_t CamY);
    // One timed turn step of the turret and the gun toward (X, Y).
    void AimAt(int32_t X, int32_t Y);
    // Seats the turret on the hull (after the hull was moved from outside).
    void PlaceTurret(int32_t CamX, int32_t CamY);
    // Takes the item or mine if the hull touches it.
    void PickUp(TDPowerUp& Item, int32_t CamX, int32_t CamY);
    // Reveals a live item within radar range; returns its distance.
    int32_t RadarCheck(TDPowerUp& Item, int32_t CamX, int32_t CamY);
    void SetRadarRange(int32_t Range) { RadarRange = Range; }

    // Slot W (1..10); another number is a RangeError.
    bool HasWeapon(uint8_t W) const { return Weapons[W].Owned; }
    uint16_t GetWeaponAmmo(uint8_t W) const { return Weapons[W].Ammo; }

    // The hull's last movement step, which the camera follows.
    int8_t GetStepDX() const { return Hull.GetStepDX(); }
    int8_t GetStepDY() const { return Hull.GetStepDY(); }
    void SetStepDX(int8_t D) { Hull.SetStepDX(D); }
    void SetStepDY(int8_t D) { Hull.SetStepDY(D); }
    void ClearStep() { Hull.ClearStep(); }

private:
    void SeatParts(int32_t CamX, int32_t CamY);
    // A random point on the circle of radius 10 for the next aim.
    void RollAimError();
    void FireMainShell(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    void FireCurrentWeapon(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    void RampWeapon5Reload();
};
