// The settings file "\config\config.ini": a list of name=value lines, held
// whole in memory and written back whole after every change, and the values
// the start-up takes from it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The settings file's lines, in the file's code page, in file order.
class TDConfigList {
public:
    std::vector<std::string> Lines;

    // Replaces the list with the lines of Text, split at CR, LF or CR LF.
    void SetText(std::string_view Text);
    // Each line followed by CR LF.
    std::string GetText() const;

    // Replaces the list with the file's lines. False, with the list emptied
    // and Error naming the file, when it cannot be read.
    bool LoadFromFile(const std::string& FileName, std::string& Error);
    // Writes the whole list, replacing the file atomically. A failure is
    // logged and answered false.
    bool SaveToFile(const std::string& FileName) const;

    // The text after the first "=" of the first line whose name equals Name
    // without regard to case; empty when there is none.
    std::string Value(std::string_view Name) const;
    // Replaces the value of the first line named Name, or appends
    // "Name=Value"; an empty value removes that line.
    void SetValue(std::string_view Name, std::string_view Value);

private:
    long IndexOfName(std::string_view Name) const;
};

extern TDConfigList ConfigList;

// The settings file's names as the game reads and writes them.
std::string ConfigReadName(const std::string& BaseDir);
std::string ConfigSaveName(const std::string& BaseDir);

// Saves the list to BaseDir + "\CONFIG\config.ini".
bool SaveConfig(const TDConfigList& List, const std::string& BaseDir);

// The values the start-up takes from the settings.
struct TDSettings {
    bool SoundOn = false;
    bool EngineSoundOn = false;
    int32_t Volume = 0;
    uint8_t ColorDepth = 0;
    int32_t Tank = 0;
    int32_t Map = 0;
    std::string HostAddress; // code page 1251, as in the file
    bool BadMode = false;
    bool SuperBarrel = false;
};

// Why the settings cannot be used: the file, and the key at fault (empty
// when the file itself could not be read).
struct TDSettingsError {
    std::string File;  // UTF-8
    std::string Key;   // empty: the file could not be read
    std::string Value; // code page 1251, as in the file
    std::string Reason;
    // One line for the message box and the log, naming the file and the key.
    std::string Text() const;
};

// A decimal integer, blanks around it allowed; false when Text is not one or
// does not fit 32 bits.
bool ParseSettingInt(std::string_view Text, int32_t& Value);

// Takes the start-up's values from the list. "sound", "esound", "volume" and
// "bpp" have no fallback, and a non-numeric "tank" or "map" is not taken
// either: false with Error naming the key. Error.File is left to the caller.
bool ReadSettings(const TDConfigList& List, TDSettings& Out, TDSettingsError& Error);

// Loads BaseDir + "\config\config.ini" into List and reads it.
bool LoadSettings(const std::string& BaseDir, TDConfigList& List, TDSettings& Out,
                  TDSettingsError& Error);
