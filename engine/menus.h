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

// The widgets are numbered by their entries in the engine record's arrays;
// each list counts on from its first entry, and a run that skips entries
// names its first number.

// The windows.
namespace window {
enum : int32_t {
    MainMenu = 1,
    QuitToSystem,
    Options,
    Statistic,
    BattleTask,
    PlayerSelect,
    LevelSelect,
    Difficulty,
    GameMenu,
    MultiplayerMenu,
    MultiplayerSetup,
};
} // namespace window

// The buttons; the runs a screen shows together have a first and a last.
namespace button {
enum : int32_t {
    // The main menu.
    Game = 1,
    Options,
    Continue,
    Authors,
    Quit,
    // The quit confirmation.
    Yes = 7,
    No,
    // The options' main page.
    Apply,
    Save,
    Cancel,
    Control,
    Video,
    Sound,
    // The options' other pages: 15 is never built but shown with them, 16
    // goes back to the main page.
    PageSpare,
    PageBack,
    Confirm,
    Next, // the results
    // The level selection, one button a mission.
    FirstMission,
    LastMission = FirstMission + 9,
    Novice,
    Expert,
    // The game menu.
    New,
    Load,
    Multiplayer,
    // The multiplayer menu.
    Host,
    Join,
    // The host and join set-up.
    Start,
    SetupCancel,
    ModelPrev,
    ModelNext,
    MapPrev,
    MapNext,
    // The runs.
    MainMenuFirst = Game,
    MainMenuLast = Quit,
    OptionsFirst = Apply,
    OptionsLast = Sound,
};
constexpr int32_t Mission(int32_t M) {
    return FirstMission + M - 1;
}
} // namespace button

// The check boxes.
namespace check_box {
enum : int32_t {
    // The controls page's key rows: forward, back, left, right, fire, next
    // weapon, briefing.
    FirstKeyRow = 1,
    LastKeyRow = 7,
    Sound = 11,
    EngineSound,
    Depth8,
    Depth16,
    AllVsAll,
    TeamVsTeam,
    DirectConnect,
};
} // namespace check_box

// The edit boxes: the six player slots, then the host address.
namespace edit_box {
enum : int32_t { FirstPlayer = 1, LastPlayer = 6, HostAddress };
} // namespace edit_box

namespace slider {
enum : int32_t { Volume = 1 };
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
