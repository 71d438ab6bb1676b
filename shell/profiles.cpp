/*
 * Converts the player list and player profiles between memory and fixed-size byte records, and
 * reads and writes them as files under a base directory. Loading reads a whole file, decodes it
 * and logs the outcome; a profile load also repairs key codes and settles which name the profile
 * keeps. If a player's file cannot be used, the default file and then built-in values take its
 * place, and the result is saved under the player's name when that can name a file. The encode and
 * decode functions must agree on every offset, since the records carry no version or field
 * markers.
 */
#include "shell/profiles.h"

#include "display/log.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

// RepairKeyBindings falls back on these codes, so each must itself lie in 1..255.
TDKeyBindings DefaultKeyBindings() {
    TDKeyBindings k;
    k.Up = 38;
    k.Down = 40;
    k.Left = 37;
    k.Right = 39;
    k.Fire = 17;
    k.ChangeWeapon = 69;
    k.Briefing = 32;
    return k;
}

// The name is not set here; LoadProfile puts the player's name back after copying this in.
TDPlayerProfile BuiltInProfile() {
    TDPlayerProfile p;
    p.Keys = DefaultKeyBindings();
    p.SoundSwitch = 1;
    p.EngineSoundSwitch = 1;
    p.NoviceProgress = 1;
    p.ExpertProgress = 1;
    return p;
}

namespace {

// The length byte comes first, then the whole character array, including bytes past Length.
// Leftover bytes there survive a load and save unchanged.
void PutName(uint8_t* b, const TDShortString& s) {
    b[0] = s.Length;
    std::memcpy(b + 1, s.Chars, sizeof s.Chars);
}
void GetName(const uint8_t* b, TDShortString& s) {
    s.Length = b[0];
    std::memcpy(s.Chars, b + 1, sizeof s.Chars);
}

// File names match without regard to the case of Latin letters, and so does
// a profile's stored name with its player's.
bool SameLettersIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only A to Z are folded, so "IVAN" equals "ivan", while Cyrillic letters in code page 1251
    // must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Names go into log lines; a control character there could forge a line.
std::string LogName(std::string_view cp1251) {
    std::string s(cp1251);
    // The cast matters where char is signed: Cyrillic bytes would be negative there, compare below
    // 0x20 and turn into question marks.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return plat::Cp1251ToUtf8(s);
}

const char* const kListLoadText = "Загрузка структуры профилей ";
const char* const kListSaveText = "Сохранение структуры профилей ";
const char* const kProfileLoadText = "Загрузка профиля игрока ";
const char* const kProfileSaveText = "Сохранение профиля игрока ";

enum class ReadResult { Read, Missing, WrongSize };

// Both failures leave Profile untouched, because decoding checks the size before it writes a
// field. LoadProfile relies on this to find the player's name still in place. Missing covers every
// failed read, not just an absent file.
ReadResult ReadProfileFile(const std::string& name, TDPlayerProfile& Profile, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(name, bytes, why)) return ReadResult::Missing;
    if (!DecodeProfile(bytes.data(), bytes.size(), Profile)) {
        why = plat::ResolvePath(name).string() + " is " + std::to_string(bytes.size()) +
              " bytes long, not " + std::to_string(kProfileSize);
        return ReadResult::WrongSize;
    }
    return ReadResult::Read;
}

} // namespace

std::vector<uint8_t> EncodePlayerList(const TDPlayerList& Players) {
    // The buffer starts zeroed, so any byte no field covers is written as zero.
    std::vector<uint8_t> out(kPlayerListSize);
    for (int i = 1; i <= 6; ++i) {
        // Players are numbered from 1 but records from 0: player 3 starts at byte 2 * 260 = 520.
        uint8_t* b = out.data() + size_t(i - 1) * kPlayerEntrySize;
        PutName(b, Players[i].Name);
        plat::WriteLE32(b + 256, uint32_t(Players[i].Slot));
    }
    return out;
}

bool DecodePlayerList(const uint8_t* Data, size_t Size, TDPlayerList& Players) {
    // Every whole record present is a player; entries past the end keep
    // what they hold, so a cut list loses nothing that was read.
    const size_t records = std::min<size_t>(Size / kPlayerEntrySize, 6);
    // With 600 bytes, 600 / 260 gives two records: players 1 and 2 are replaced, 3 to 6 are left
    // alone, and the result is false.
    for (size_t i = 1; i <= records; ++i) {
        const uint8_t* b = Data + (i - 1) * kPlayerEntrySize;
        GetName(b, Players[int(i)].Name);
        Players[int(i)].Slot = plat::ReadLE32Signed(b + 256);
    }
    return Size == kPlayerListSize;
}

// The reserved blocks are copied as they stand, so data this code does not interpret outlives a
// load and save. DecodeProfile mirrors each offset; change both together.
std::vector<uint8_t> EncodeProfile(const TDPlayerProfile& P) {
    std::vector<uint8_t> out(kProfileSize);
    uint8_t* b = out.data();
    PutName(b, P.Name);
    plat::WriteLE16(b + 256, P.Keys.Up);
    plat::WriteLE16(b + 258, P.Keys.Down);
    plat::WriteLE16(b + 260, P.Keys.Left);
    plat::WriteLE16(b + 262, P.Keys.Right);
    plat::WriteLE16(b + 264, P.Keys.Fire);
    std::memcpy(b + 266, P.Keys.Reserved1, sizeof P.Keys.Reserved1);
    // From here the two remaining key codes take four bytes each, unlike the five two-byte codes
    // before them.
    plat::WriteLE32(b + 268, uint32_t(P.Keys.ChangeWeapon));
    plat::WriteLE32(b + 272, uint32_t(P.Keys.Briefing));
    std::memcpy(b + 276, P.Keys.Reserved2, sizeof P.Keys.Reserved2);
    b[300] = P.SoundSwitch;
    b[301] = P.EngineSoundSwitch;
    b[302] = P.NoviceProgress;
    std::memcpy(b + 303, P.Reserved1, sizeof P.Reserved1);
    plat::WriteLE32(b + 312, uint32_t(P.ExpertProgress));
    std::memcpy(b + 316, P.Reserved2, sizeof P.Reserved2);
    return out;
}

bool DecodeProfile(const uint8_t* Data, size_t Size, TDPlayerProfile& P) {
    if (Size != kProfileSize) return false;
    const uint8_t* b = Data;
    GetName(b, P.Name);
    P.Keys.Up = plat::ReadLE16(b + 256);
    P.Keys.Down = plat::ReadLE16(b + 258);
    P.Keys.Left = plat::ReadLE16(b + 260);
    P.Keys.Right = plat::ReadLE16(b + 262);
    P.Keys.Fire = plat::ReadLE16(b + 264);
    std::memcpy(P.Keys.Reserved1, b + 266, sizeof P.Keys.Reserved1);
    P.Keys.ChangeWeapon = plat::ReadLE32Signed(b + 268);
    P.Keys.Briefing = plat::ReadLE32Signed(b + 272);
    std::memcpy(P.Keys.Reserved2, b + 276, sizeof P.Keys.Reserved2);
    P.SoundSwitch = b[300];
    P.EngineSoundSwitch = b[301];
    P.NoviceProgress = b[302];
    std::memcpy(P.Reserved1, b + 303, sizeof P.Reserved1);
    P.ExpertProgress = plat::ReadLE32Signed(b + 312);
    std::memcpy(P.Reserved2, b + 316, sizeof P.Reserved2);
    return true;
}

void RepairKeyBindings(TDKeyBindings& Keys) {
    const TDKeyBindings d = DefaultKeyBindings();
    // The lambda is generic because the key fields differ in width. A Fire code of 0 becomes 17
    // and a Briefing code of 300 becomes 32, while 255 stays.
    auto fix = [](auto& key, auto fallback) {
        if (key < 1 || key > 255) key = fallback;
    };
    fix(Keys.Up, d.Up);
    fix(Keys.Down, d.Down);
    fix(Keys.Left, d.Left);
    fix(Keys.Right, d.Right);
    fix(Keys.Fire, d.Fire);
    fix(Keys.ChangeWeapon, d.ChangeWeapon);
    fix(Keys.Briefing, d.Briefing);
}

bool IsUsableProfileName(std::string_view Name, std::string* Reason) {
    // Returns false so that each check can refuse and explain in one statement. Reason may be
    // null, and it is left unchanged when the name passes.
    auto no = [Reason](const char* why) {
        if (Reason) *Reason = why;
        return false;
    };
    if (Name.empty()) return no("the name is empty");
    if (Name.size() > kMaxProfileNameLength) return no("the name is longer than 11 characters");
    for (char c : Name) {
        if (c == '/' || c == '\\') return no("the name contains a path separator");
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return no("the name contains a control character");
    }
    // Two dots are refused anywhere, so "A..B" fails, while a single dot as in "A.B" passes.
    if (Name.find("..") != std::string_view::npos) return no("the name contains \"..\"");
    return true;
}

bool IsDefaultProfileName(std::string_view Name) {
    return SameLettersIgnoringCase(Name, "default");
}

std::string PlayerListName(const std::string& BaseDir) {
    return BaseDir + "\\CONFIG\\PLAYER\\players.nme";
}

std::string DefaultProfileName(const std::string& BaseDir) {
    return BaseDir + "\\CONFIG\\PLAYER\\default.ppf";
}

// Does no checking of its own, so callers pass the name through IsUsableProfileName first. "IVAN"
// gives "\CONFIG\PLAYER\IVAN.ppf" under BaseDir.
std::string ProfileFileName(const std::string& BaseDir, std::string_view Name) {
    return BaseDir + "\\CONFIG\\PLAYER\\" + plat::Cp1251ToUtf8(Name) + ".ppf";
}

// False does not mean Players is unchanged: a failed read leaves it alone, but a file of the wrong
// size still hands over its whole records.
bool LoadPlayerList(const std::string& BaseDir, TDPlayerList& Players) {
    std::string name = PlayerListName(BaseDir);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!plat::ReadWholeFile(name, bytes, why)) {
        WriteLog(0, kListLoadText, LOG_FAIL);
        return false;
    }
    // A cut or padded list gives the whole records it holds; the next save
    // writes them back with the rest empty.
    if (!DecodePlayerList(bytes.data(), bytes.size(), Players)) {
        WriteLog(0,
                 std::string(kListLoadText) + ": " + plat::ResolvePath(name).string() + " is " +
                     std::to_string(bytes.size()) + " bytes long, not " +
                     std::to_string(kPlayerListSize),
                 LOG_FAIL);
        return false;
    }
    WriteLog(0, kListLoadText, LOG_OK);
    return true;
}

bool SavePlayerList(const std::string& BaseDir, const TDPlayerList& Players) {
    std::string error;
    if (!plat::ReplaceFile(PlayerListName(BaseDir), EncodePlayerList(Players), &error)) {
        WriteLog(0, kListSaveText + error, LOG_FAIL);
        return false;
    }
    WriteLog(0, "0", LOG_OK);
    return true;
}

TDProfileSource LoadProfile(const std::string& BaseDir, TDPlayerProfile& Profile, bool SoundOn,
                            bool EngineSoundOn) {
    // A copy is needed because a successful read overwrites Profile.Name with the name stored in
    // the file.
    const std::string name = Profile.Name.Get();
    const std::string loadText = kProfileLoadText + LogName(name);
    // The match with "NEW" is exact, so "new" is treated as an ordinary player name.
    const bool fromDefault = name.empty() || name == "NEW";
    std::string reason;
    // The default file has a fixed name, so an empty name is acceptable on that path and skips the
    // check.
    const bool usable = fromDefault || IsUsableProfileName(name, &reason);

    std::string failure;
    bool defaultTried = false;
    if (usable) {
        std::string why;
        std::string file =
            fromDefault ? DefaultProfileName(BaseDir) : ProfileFileName(BaseDir, name);
        const TDShortString asked = Profile.Name;
        ReadResult r = ReadProfileFile(file, Profile, why);
        if (r == ReadResult::Read) {
            WriteLog(0, loadText, LOG_OK);
            RepairKeyBindings(Profile.Keys);
            // The player's name comes from the player list. A player's own
            // file that stores another name (or, for the default profile, a
            // name no file can carry) would rename the player and make every
            // later save go astray or fail.
            const std::string stored = Profile.Name.Get();
            // Asked for "IVAN", a stored "Ivan" is accepted but the asked spelling is put back
            // silently; a stored "PETR" is also replaced and logged. Either way the rest of the
            // file is used. From the default file, a usable stored name is adopted.
            const bool wrong =
                fromDefault ? !IsUsableProfileName(stored) : !SameLettersIgnoringCase(stored, name);
            // The bytes after a matching name stay as the file holds them.
            if (wrong || (!fromDefault && stored != name)) Profile.Name = asked;
            if (wrong) {
                WriteLog(0,
                         loadText + " : " + plat::ResolvePath(file).string() +
                             " stores the name \"" + LogName(stored) + "\"; kept \"" +
                             LogName(asked.Get()) + "\"",
                         LOG_FAIL);
            }
            return TDProfileSource::Own;
        }
        // Remembers that the default file has just failed, so the fallback below goes straight to
        // the built-in profile instead of reading it again.
        defaultTried = fromDefault;
        failure = (r == ReadResult::WrongSize || fromDefault) ? loadText + " : " + why : loadText;
    } else {
        failure = loadText + " : " + reason;
    }
    WriteLog(0, failure, LOG_FAIL);

    // Still the requested name, since no failed read has changed Profile. The fallback is about to
    // overwrite it.
    const TDShortString kept = Profile.Name;
    TDProfileSource source = TDProfileSource::Default;
    std::string why;
    if (defaultTried ||
        ReadProfileFile(DefaultProfileName(BaseDir), Profile, why) != ReadResult::Read) {
        if (!defaultTried)
            WriteLog(0, kProfileLoadText + std::string("default : ") + why, LOG_FAIL);
        // Never the previous player's keys and progress.
        Profile = BuiltInProfile();
        source = TDProfileSource::BuiltIn;
    }
    Profile.Name = kept;
    RepairKeyBindings(Profile.Keys);
    // A name that cannot name a file keeps its profile in memory only.
    if (IsUsableProfileName(name)) SaveProfile(BaseDir, Profile, SoundOn, EngineSoundOn);
    return source;
}

TDSaveResult SaveProfile(const std::string& BaseDir, TDPlayerProfile& Profile, bool SoundOn,
                         bool EngineSoundOn) {
    const std::string name = Profile.Name.Get();
    // Tested before anything is changed, so a skipped save leaves the switches in Profile as they
    // were.
    if (IsDefaultProfileName(name)) return TDSaveResult::Skipped;
    // The switches are updated in the caller's profile too, and stay updated even if the name
    // check or the write then fails.
    Profile.SoundSwitch = SoundOn ? 1 : 0;
    Profile.EngineSoundSwitch = EngineSoundOn ? 1 : 0;
    std::string error;
    if (!IsUsableProfileName(name, &error)) {
        WriteLog(0, kProfileSaveText + LogName(name) + " : " + error, LOG_FAIL);
        return TDSaveResult::Failed;
    }
    if (!plat::ReplaceFile(ProfileFileName(BaseDir, name), EncodeProfile(Profile), &error)) {
        WriteLog(0, kProfileSaveText + LogName(name) + " : " + error, LOG_FAIL);
        return TDSaveResult::Failed;
    }
    WriteLog(65535, "0", LOG_OK);
    return TDSaveResult::Saved;
}
