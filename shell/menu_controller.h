// The menu controller and the input step reach the local player's tank and
// the modules that are not part of the program yet (the level loaders, the
// howitzers, the network messages, the player's collisions; the network
// level and the movie go through the frame's links) through these links. The
// tank's links start out acting on the engine's local tank; the others start
// empty. An empty link notes its call as a pending step (NoteEngineStep) and
// answers "nothing there": no tank, no weapon, nothing moving. Tests fill the
// links they watch; the modules fill theirs when they come.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

struct TDGameEngine;
struct TDPlayerTank;

struct TDControllerLinks {
    // Fills the tank's links with the engine's local tank.
    TDControllerLinks();

    // nullptr: there is no local tank.
    std::function<TDPlayerTank*(TDGameEngine&)> LocalTank;
    std::function<void(TDGameEngine&, int32_t X, int32_t Y)> AimAt;
    // Which: 0 the main gun, 1 the current weapon.
    std::function<void(TDGameEngine&, int32_t X, int32_t Y, int32_t Which)> Fire;
    std::function<bool(TDGameEngine&, int32_t W)> HasWeapon;
    std::function<int32_t(TDGameEngine&, int32_t W)> GetWeaponAmmo;
    std::function<void(TDGameEngine&, int32_t W)> SelectWeapon;
    std::function<bool(TDGameEngine&)> WeaponProjectileActive;
    std::function<bool(TDGameEngine&)> TakeFired;
    std::function<bool(TDGameEngine&)> WeaponFiring;
    // The last move left the tank moving or turning, or its turret still
    // needs turning.
    std::function<bool(TDGameEngine&)> TankInMotion;
    std::function<void(TDGameEngine&)> CheckPlayerCollisions;
    std::function<void(TDGameEngine&, uint8_t Flags)> Drive;
    std::function<void(TDGameEngine&, int32_t Item)> PickUpItem;
    // Mines of the mine table entry of a mission.
    std::function<int32_t(TDGameEngine&, int32_t Mission)> MineCount;
    std::function<void(TDGameEngine&, int32_t Mine)> RadarCheck;
    std::function<void(TDGameEngine&, int32_t Mine)> PickUpMine;
    std::function<void(TDGameEngine&, int32_t Kind)> SendNetMessage;
    std::function<void(TDGameEngine&)> StartCampaign;
    std::function<void(TDGameEngine&)> LoadNextLevel;
    // Howitzer entries 1 to 6 wait a full interval before their next shot.
    std::function<void(TDGameEngine&)> ResetHowitzerTimers;
    // Forgets the tanks of an earlier network game.
    std::function<void(TDGameEngine&)> ResetRemoteTanks;
};
TDControllerLinks& ControllerLinks();

// The next-weapon key: the weapon that follows Current, given which weapons
// the tank owns.
int32_t NextWeapon(int32_t Current, const std::function<bool(int32_t)>& Owns);

// The number of missions open after winning mission Won (1..10) when
// Progress were open before: at least the mission after it, at most 10.
int32_t ProgressAfterWin(int32_t Progress, int32_t Won);

// The sound a weapon makes when a right click fires it; 0 for none.
int32_t WeaponSound(int32_t W);

void NotePendingStep(std::string_view name); // shell/engine.h

// Runs a link, or notes its call as pending and answers the empty value.
template <class R, class... Args>
R AskLink(const std::function<R(TDGameEngine&, Args...)>& Link, const char* Name, TDGameEngine& E,
          Args... args) {
    if (Link) return Link(E, args...);
    NotePendingStep(Name);
    if constexpr (!std::is_void_v<R>) return R{};
}

// The local player's tank, or nullptr while there is none.
TDPlayerTank* LocalTank(TDGameEngine& E);
