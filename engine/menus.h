// The menus are laid out in code, not read from data: every window, button,
// check box, edit box and the slider of the engine record gets its fixed
// place and caption here. The builders are TDGameEngine members (engine.h);
// this header names the widgets by number and holds the tables the screens
// share with the builders.
#pragma once
#include "engine/player_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The windows.
namespace window {
constexpr int32_t MainMenu = 1;
constexpr int32_t QuitToSystem = 2;
constexpr int32_t Options = 3;
constexpr int32_t Statistic = 4;
constexpr int32_t BattleTask = 5;
constexpr int32_t PlayerSelect = 6;
constexpr int32_t LevelSelect = 7;
constexpr int32_t Difficulty = 8;
constexpr int32_t GameMenu = 9;
constexpr int32_t MultiplayerMenu = 10;
constexpr int32_t MultiplayerSetup = 11;
} // namespace window

// The buttons; the runs a screen shows together have a first and a last.
namespace button {
// The main menu.
constexpr int32_t Game = 1;
constexpr int32_t Options = 2;
constexpr int32_t Continue = 3;
constexpr int32_t Authors = 4;
constexpr int32_t Quit = 5;
constexpr int32_t MainMenuFirst = Game;
constexpr int32_t MainMenuLast = Quit;
// The quit confirmation.
constexpr int32_t Yes = 7;
constexpr int32_t No = 8;
// The options' main page.
constexpr int32_t Apply = 9;
constexpr int32_t Save = 10;
constexpr int32_t Cancel = 11;
constexpr int32_t Control = 12;
constexpr int32_t Video = 13;
constexpr int32_t Sound = 14;
constexpr int32_t OptionsFirst = Apply;
constexpr int32_t OptionsLast = Sound;
// The options' other pages: 15 is never built but shown with them, 16 goes
// back to the main page.
constexpr int32_t PageSpare = 15;
constexpr int32_t PageBack = 16;
constexpr int32_t Confirm = 17;
constexpr int32_t Next = 18; // the results
// The level selection, one button a mission.
constexpr int32_t FirstMission = 19;
constexpr int32_t LastMission = 28;
constexpr int32_t Mission(int32_t M) {
    return FirstMission + M - 1;
}
constexpr int32_t Novice = 29;
constexpr int32_t Expert = 30;
// The game menu.
constexpr int32_t New = 31;
constexpr int32_t Load = 32;
constexpr int32_t Multiplayer = 33;
// The multiplayer menu.
constexpr int32_t Host = 34;
constexpr int32_t Join = 35;
// The host and join set-up.
constexpr int32_t Start = 36;
constexpr int32_t SetupCancel = 37;
constexpr int32_t ModelPrev = 38;
constexpr int32_t ModelNext = 39;
constexpr int32_t MapPrev = 40;
constexpr int32_t MapNext = 41;
} // namespace button

// The check boxes.
namespace check_box {
// The controls page's key rows: forward, back, left, right, fire, next
// weapon, briefing.
constexpr int32_t FirstKeyRow = 1;
constexpr int32_t LastKeyRow = 7;
constexpr int32_t Sound = 11;
constexpr int32_t EngineSound = 12;
constexpr int32_t Depth8 = 13;
constexpr int32_t Depth16 = 14;
constexpr int32_t AllVsAll = 15;
constexpr int32_t TeamVsTeam = 16;
constexpr int32_t DirectConnect = 17;
} // namespace check_box

// The edit boxes: the six player slots, then the host address.
namespace edit_box {
constexpr int32_t FirstPlayer = 1;
constexpr int32_t LastPlayer = 6;
constexpr int32_t HostAddress = 7;
} // namespace edit_box

namespace slider {
constexpr int32_t Volume = 1;
} // namespace slider

// The labels of the option check boxes: the seven key rows, three unused
// entries, then the sound and colour-depth boxes. The controls page writes
// the key rows again with the key names after them.
inline constexpr std::array<std::string_view, 14> kOptionLabels = {
    "Forward.........................",
    "Backpedal......................",
    "Turn left.......................",
    "Turn right.....................",
    "Primary fire...................",
    "Change weapon.............",
    "Briefing..........................",
    "",
    "",
    "",
    "Sound",
    "Engine sound",
    "8 bpp",
    "16 bpp",
};

// Entry k (1..14) of the label table.
constexpr std::string_view OptionLabel(int32_t k) {
    return kOptionLabels.at(size_t(k - 1));
}

// What an empty player slot shows.
inline constexpr std::string_view kNewPlayerText = "- NEW -";

// What a player slot's edit box shows: the player's name, or the new-player
// text when the slot is empty.
std::string PlayerSlotText(const TDPlayerEntry& Entry);
