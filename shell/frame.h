// One frame of the program: the mission or the network game, every flagged
// screen in a fixed order (later ones on top), the video, input, camera,
// text, cursor and the flip. The dispatcher is TDGameEngine::RunFrame
// (frame.cpp); the screens are in screens.cpp.
#pragma once
#include "display/common.h"
#include "platform/clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TDGameEngine;

// What the frame reads of the battle: the local player's tank (all zero while
// there is none), the start table's counts and the wrecks some failure
// messages wait for.
struct TDBattleReadout {
    bool MainGunLoaded = false;                      // reload over and shells left
    bool HasWeapon1 = false;                         // weapon slot 1 owned
    bool WeaponReady = false;                        // the current weapon can fire
    int32_t CurrentWeaponAmmo = 0;                   // what the current weapon has left
    Array<int32_t, 0, 9, "WeaponAmmo"> WeaponAmmo{}; // by weapon slot
    int32_t Shells = 0;
    int32_t Health = 0;
    int32_t TankCount = 0;  // computer tanks of the start table
    int32_t TowerCount = 0; // gun towers of the start table
    bool SupportHowitzerWreck = false;
    bool LabDestroyed = false;
};

// The clock of the running mission's latest frame, as the system time and
// as the tick count; its start is the engine's (the level loaders take it).
// The shown time is taken from the ticks, so a mission across midnight still
// shows how long it ran.
extern plat::SystemTime MissionClock;
extern uint32_t MissionClockTick;

// "h:m:s" of an elapsed time, hours whole, no leading zeros.
std::string ElapsedText(uint32_t Ms);

// The overall rating in percent from what is left of the start table. A
// count of 0 has nothing to destroy, so its half counts as full marks.
int32_t MissionRating(int32_t TanksLeft, int32_t DefencesLeft, int32_t TankCount,
                      int32_t TowerCount);

struct TDResultsRow {
    int32_t Y;
    std::string Label; // drawn at x 20
    std::string Value; // drawn at x 450
};
// The rows under "Remains" on the results screen of the current mission.
std::vector<TDResultsRow> ResultsRows(const TDGameEngine& E, const TDBattleReadout& Battle);

// The cursor sheet's frame for the local tank's state.
int32_t BattleCursorFrame(const TDBattleReadout& Battle);

inline constexpr std::string_view kVersionText = "version 1.02e";
inline constexpr std::string_view kNetGameFault = "we have some BIIIIIIIIGGGG truoble here:";

// Pictures the frame draws.
constexpr uint8_t kTitleSurface = 0;
constexpr uint8_t kLogoSurface = 1;
constexpr uint8_t kStatisticSurface = 2;
constexpr uint8_t kGameOverSurface = 3;
constexpr uint8_t kCursorSurface = 7;
constexpr uint8_t kModelsSurface = 99;
constexpr uint8_t kMapsSurface = 100;

// The screens, each drawn by RunFrame when its flag is set.
namespace screens {
void MainMenu(TDGameEngine& E);
void GameMenu(TDGameEngine& E);
void MultiplayerMenu(TDGameEngine& E);
void HostSetup(TDGameEngine& E);
void JoinSetup(TDGameEngine& E);
void Credits(TDGameEngine& E);
void AuthorScreen(TDGameEngine& E);
void PlayerSelect(TDGameEngine& E);
void DifficultySelect(TDGameEngine& E);
void MissionSelect(TDGameEngine& E);
void Options(TDGameEngine& E);
void Results(TDGameEngine& E);
void GameOver(TDGameEngine& E);
void ExitConfirm(TDGameEngine& E);
} // namespace screens

// Shared by the screens and the dispatcher.
void DrawBackgroundPlanes(TDGameEngine& E);
TDBattleReadout ReadBattle(TDGameEngine& E);
// The local tank's part of the readout alone.
TDBattleReadout ReadLocalTank(TDGameEngine& E);
// The fade-in latch of a screen: due (2) fades in from black, armed (1)
// becomes due, so a freshly armed latch fades on its second frame. True when
// it faded.
bool RunFadeInLatch(uint8_t& Latch);
