// The commands the engine and the unit records post into the main thread's
// queue; the main window's message hook carries them out, by number alone.
#pragma once
#include "platform/app.h"

constexpr plat::UINT WM_PLAYSOUND = plat::WM_USER + 21;
constexpr plat::UINT WM_STOPSOUND = plat::WM_USER + 22;
constexpr plat::UINT WM_SOUNDPITCH = plat::WM_USER + 23;
constexpr plat::UINT WM_SETVOLUME = plat::WM_USER + 28;
constexpr plat::UINT WM_STARTSERVER = plat::WM_USER + 29;
constexpr plat::UINT WM_SERVERSEND = plat::WM_USER + 30;
constexpr plat::UINT WM_STOPSERVER = plat::WM_USER + 31;
constexpr plat::UINT WM_STARTCLIENT = plat::WM_USER + 32;
constexpr plat::UINT WM_CLIENTSEND = plat::WM_USER + 33;
constexpr plat::UINT WM_STOPCLIENT = plat::WM_USER + 34;
