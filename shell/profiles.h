// The player list "\CONFIG\PLAYER\players.nme" and the player profiles
// "\CONFIG\PLAYER\" + name + ".ppf", with the key bindings they carry. The
// records keep the files' byte layouts; names in them are code page 1251.
#pragma once
#include "engine/player_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kPlayerEntrySize = 260;
constexpr size_t kPlayerListSize = 6 * kPlayerEntrySize;
constexpr size_t kProfileSize = 376;
// The longest name the name entry can make; a longer one never names a file.
constexpr size_t kMaxProfileNameLength = 11;

// The keys of the start-up table: arrows, Ctrl to fire, E for the next weapon
// and Space for the orders.
TDKeyBindings DefaultKeyBindings();
// What a player starts with when not even the default profile can be read.
TDPlayerProfile BuiltInProfile();

// Byte images in the files' little-endian layouts. The profile decoder takes
// only an image of exactly the record's size; the player list decoder reads
// the whole records present (at most six) and says whether the size was right.
std::vector<uint8_t> EncodePlayerList(const TDPlayerList& Players);
bool DecodePlayerList(const uint8_t* Data, size_t Size, TDPlayerList& Players);
std::vector<uint8_t> EncodeProfile(const TDPlayerProfile& Profile);
bool DecodeProfile(const uint8_t* Data, size_t Size, TDPlayerProfile& Profile);

// Key codes outside 1..255 are replaced by the start-up key of their field.
void RepairKeyBindings(TDKeyBindings& Keys);

// Whether a name (code page 1251) may become a file name: not empty, at most
// kMaxProfileNameLength characters, no path separator, no "..", no control
// character. Reason says why not.
bool IsUsableProfileName(std::string_view Name, std::string* Reason = nullptr);
// "default" in any case: the default profile, which is never written.
bool IsDefaultProfileName(std::string_view Name);

std::string PlayerListName(const std::string& BaseDir);
std::string DefaultProfileName(const std::string& BaseDir);
// The file of a checked name; the name is converted to UTF-8 for the disk.
std::string ProfileFileName(const std::string& BaseDir, std::string_view Name);

// Reads the six entries. A missing file, or one that is not exactly six
// records long, changes nothing and is logged as a failure.
bool LoadPlayerList(const std::string& BaseDir, TDPlayerList& Players);
// Replaces the file atomically; a failure is logged.
bool SavePlayerList(const std::string& BaseDir, const TDPlayerList& Players);

enum class TDProfileSource {
    Own,     // the player's own file ("NEW" or no name: the default profile)
    Default, // the default profile, under the player's name
    BuiltIn, // neither file could be read
};

enum class TDSaveResult { Saved, Skipped, Failed };

// Reads the profile named Profile.Name, falling back to the default profile
// and then to the built-in one; a fallback keeps the player's name and is
// saved under it (with the sound switches given). Key codes are repaired.
TDProfileSource LoadProfile(const std::string& BaseDir, TDPlayerProfile& Profile, bool SoundOn,
                            bool EngineSoundOn);
// Writes the profile under its name with the two sound switches. The default
// profile is skipped; an unusable name or a failed write is logged as a
// failure.
TDSaveResult SaveProfile(const std::string& BaseDir, TDPlayerProfile& Profile, bool SoundOn,
                         bool EngineSoundOn);
