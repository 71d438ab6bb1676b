// The menus are laid out in code, not read from data: every window, button,
// check box, edit box and the slider of the engine record gets its fixed
// place and caption here. The builders are TDGameEngine members (engine.h);
// this header holds the tables the screens share with them.
#pragma once
#include "shell/profiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
