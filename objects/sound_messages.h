// The sound commands the unit records post into the main thread's queue. They
// go with no window, so the main window's message hook takes them by number
// between frames; the numbers are the window commands' own.
#pragma once
#include "platform/app.h"

#include <cstdint>

namespace unit_sound {

constexpr plat::UINT WM_PLAYSOUND = plat::WM_USER + 21;
constexpr plat::UINT WM_STOPSOUND = plat::WM_USER + 22;
constexpr plat::UINT WM_SOUNDPITCH = plat::WM_USER + 23;

// Plays wave item `Item` once, without waiting for it.
inline void Play(uint32_t Item) {
    plat::PostMessage(0, WM_PLAYSOUND, Item, 0);
}

} // namespace unit_sound
