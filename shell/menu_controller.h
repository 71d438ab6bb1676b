// What every button, check box, edit box and the slider do, and which screen
// follows which; the input step's helpers for the local tank's weapons.
#pragma once
#include <cstdint>
#include <functional>

// The next-weapon key: the weapon that follows Current, given which weapons
// the tank owns.
int32_t NextWeapon(int32_t Current, const std::function<bool(int32_t)>& Owns);

// The number of missions open after winning mission Won (1..10) when
// Progress were open before: at least the mission after it, at most 10.
int32_t ProgressAfterWin(int32_t Progress, int32_t Won);

// The sound a weapon makes when a right click fires it; 0 for none.
int32_t WeaponSound(int32_t W);
