// The records the engine holds for the players: the key bindings, the
// entries of the player list and the current profile. They keep the byte
// layouts of the files they are read from (the files themselves are the
// shell's, shell/profiles.h); names in them are code page 1251.
#pragma once
#include "display/common.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A length byte and up to 255 characters. The bytes after the name carry no
// meaning but are kept as read.
struct TDShortString {
    uint8_t Length = 0;
    char Chars[255]{};

    std::string Get() const { return std::string(Chars, Length); }
    // Zeroes every character byte first, then stores at most 255 characters.
    void Assign(std::string_view Text);
};
static_assert(sizeof(TDShortString) == 256);

struct TDKeyBindings {
    uint16_t Up = 0;
    uint16_t Down = 0;
    uint16_t Left = 0;
    uint16_t Right = 0;
    uint16_t Fire = 0;
    uint8_t Reserved1[2]{};
    int32_t ChangeWeapon = 0;
    int32_t Briefing = 0;
    uint8_t Reserved2[24]{};
};
static_assert(sizeof(TDKeyBindings) == 44);
static_assert(offsetof(TDKeyBindings, ChangeWeapon) == 12);
static_assert(offsetof(TDKeyBindings, Briefing) == 16);
static_assert(offsetof(TDKeyBindings, Reserved2) == 20);

struct TDPlayerEntry {
    TDShortString Name;
    int32_t Slot = 0;
};
static_assert(sizeof(TDPlayerEntry) == 260);
static_assert(offsetof(TDPlayerEntry, Slot) == 256);

struct TDPlayerProfile {
    TDShortString Name;
    TDKeyBindings Keys;
    uint8_t SoundSwitch = 0;
    uint8_t EngineSoundSwitch = 0;
    uint8_t NoviceProgress = 0;
    uint8_t Reserved1[9]{};
    int32_t ExpertProgress = 0;
    uint8_t Reserved2[60]{};
};
static_assert(sizeof(TDPlayerProfile) == 376);
static_assert(offsetof(TDPlayerProfile, Keys) == 256);
static_assert(offsetof(TDPlayerProfile, SoundSwitch) == 300);
static_assert(offsetof(TDPlayerProfile, NoviceProgress) == 302);
static_assert(offsetof(TDPlayerProfile, ExpertProgress) == 312);
static_assert(offsetof(TDPlayerProfile, Reserved2) == 316);

using TDPlayerList = Array<TDPlayerEntry, 1, 6, "Players">;
