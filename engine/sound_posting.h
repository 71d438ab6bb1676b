// Sounds are the main window's: the engine asks for them by posting a command
// to the window, whose message hook plays or stops the wave list's item.
#pragma once
#include "display/window_commands.h"
#include "engine/engine.h"
#include "platform/app.h"

#include <cstdint>

inline void PostPlaySound(TDGameEngine& E, int32_t Item) {
    plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, static_cast<plat::WPARAM>(Item), 0);
}
inline void PostStopSound(TDGameEngine& E, int32_t Item) {
    plat::PostMessage(E.WindowHandle, WM_STOPSOUND, static_cast<plat::WPARAM>(Item), 0);
}
