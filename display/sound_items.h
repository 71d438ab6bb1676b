// The items of the sound bank by what they sound. Every layer posts them by
// these numbers, which are the bank's own.
#pragma once
#include <cstdint>

namespace sound {

constexpr int32_t MainGun = 0;     // a main-gun shot
constexpr int32_t ShellImpact = 1; // a shell lands
constexpr int32_t Hover = 2;       // the cursor reaches a button
constexpr int32_t TowerShot = 3;
// The engine's four sounds, played only while the engine sound is on.
constexpr int32_t Engine4 = 4;
constexpr int32_t EngineIdle = 5;
constexpr int32_t EngineStart = 12;
constexpr int32_t EngineRun = 13;
constexpr int32_t Alarm = 6; // looped
constexpr int32_t Explosion = 7;
constexpr int32_t StartUp = 9;
constexpr int32_t Supplies = 10;
constexpr int32_t Health = 11;
constexpr int32_t TowerRisen = 15;
constexpr int32_t TowerSunk = 16;
constexpr int32_t ArtilleryShot = 18; // weapon 1 and the howitzers
constexpr int32_t Radio = 19;         // a radio message comes in
constexpr int32_t Mine = 21;
constexpr int32_t Plane = 22; // mission 2's plane
constexpr int32_t Ready = 23; // the main gun is loaded again
constexpr int32_t Weapon3Shot = 24;
constexpr int32_t RadarBlip = 25;
constexpr int32_t Lightning = 26; // weapon 4's shot
constexpr int32_t Weapon2Shot = 28;
constexpr int32_t Orders = 31; // new orders
constexpr int32_t Pause = 32;
constexpr int32_t Weapon1Pickup = 33;
constexpr int32_t Life = 34;
constexpr int32_t Weapon5Shot = 37;
constexpr int32_t Equipment = 38;
constexpr int32_t Weapon5Ammo = 39;
constexpr int32_t BuildingExplosion = 42;
constexpr int32_t Mission7Start = 43; // played as mission 7's orders come up

} // namespace sound
