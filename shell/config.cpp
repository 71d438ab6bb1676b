/*
 * Keeps the settings as raw text lines and turns them into checked start-up values. LoadSettings
 * reads the file into the list; ReadSettings then looks keys up through Value and converts them
 * with ParseSettingInt, stopping at the first bad one with Error naming its key. Changes go the
 * other way: SetValue edits the list in memory, and nothing reaches the disk until SaveConfig
 * writes the whole list back. Lines without a "=" take no part in lookups but are written back
 * with the rest.
 */
#include "shell/config.h"

#include "display/log.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cstdint>

TDConfigList ConfigList;

namespace {

// Folds A to Z only, whatever the locale; letters of the upper half of code page 1251 must match
// byte for byte.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// The result is a view into the line, so it must not outlive that string or a change to it.
std::string_view NameOf(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq);
}

} // namespace

// Blank lines are kept as empty entries, but a line end at the very end adds none:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
void TDConfigList::SetText(std::string_view Text) {
    Lines.clear();
    size_t i = 0;
    while (i < Text.size()) {
        size_t end = Text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            Lines.emplace_back(Text.substr(i));
            break;
        }
        Lines.emplace_back(Text.substr(i, end - i));
        i = end + 1;
        // CR LF counts as one line end; without this skip every such line would be followed by an
        // empty one.
        if (Text[end] == '\r' && i < Text.size() && Text[i] == '\n') ++i;
    }
}

std::string TDConfigList::GetText() const {
    std::string text;
    for (const auto& line : Lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool TDConfigList::LoadFromFile(const std::string& FileName, std::string& Error) {
    std::vector<uint8_t> bytes;
    Lines.clear();
    if (!plat::ReadWholeFile(FileName, bytes, Error)) return false;
    SetText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool TDConfigList::SaveToFile(const std::string& FileName) const {
    std::string text = GetText();
    std::string error;
    if (!plat::ReplaceFile(FileName, std::vector<uint8_t>(text.begin(), text.end()), &error)) {
        WriteLog(0, "Сохранение настроек " + error, LOG_FAIL);
        return false;
    }
    return true;
}

long TDConfigList::IndexOfName(std::string_view Name) const {
    for (size_t i = 0; i < Lines.size(); ++i) {
        // NameOf gives an empty name for a line without "=", so an empty Name would otherwise
        // match it and Value would read it wrongly.
        if (Lines[i].find('=') == std::string::npos) continue;
        if (SameName(NameOf(Lines[i]), Name)) return static_cast<long>(i);
    }
    return -1;
}

std::string TDConfigList::Value(std::string_view Name) const {
    long i = IndexOfName(Name);
    if (i < 0) return {};
    const std::string& line = Lines[size_t(i)];
    return line.substr(line.find('=') + 1);
}

// The replaced line takes the caller's spelling of the name. Only the first match is changed or
// erased, so after an erase a later duplicate of the name becomes the one Value finds.
void TDConfigList::SetValue(std::string_view Name, std::string_view Value) {
    long i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Lines.erase(Lines.begin() + i);
        return;
    }
    std::string line = std::string(Name) + "=" + std::string(Value);
    if (i >= 0)
        Lines[size_t(i)] = std::move(line);
    else
        Lines.push_back(std::move(line));
}

std::string ConfigReadName(const std::string& BaseDir) {
    return BaseDir + "\\config\\config.ini";
}
std::string ConfigSaveName(const std::string& BaseDir) {
    return BaseDir + "\\CONFIG\\config.ini";
}

bool SaveConfig(const TDConfigList& List, const std::string& BaseDir) {
    return List.SaveToFile(ConfigSaveName(BaseDir));
}

// Value is written only on success, so a caller's default survives a failure. " -12 " gives -12;
// "1 2", "+" and an empty text are refused.
bool ParseSettingInt(std::string_view Text, int32_t& Value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!Text.empty() && blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && blank(Text.back()))
        Text.remove_suffix(1);
    bool negative = false;
    if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
        negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    if (Text.empty()) return false;
    int64_t v = 0;
    for (char c : Text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One past INT32_MAX is let through here because -2147483648 is valid; the range check
        // after the sign refuses the positive case. Stopping early also keeps a long run of digits
        // from overflowing v.
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    Value = static_cast<int32_t>(v);
    return true;
}

std::string TDSettingsError::Text() const {
    if (Key.empty()) return "Cannot read the settings file " + File + ": " + Reason;
    return "Settings file " + File + ": \"" + Key + "\" " + Reason;
}

namespace {

bool Fail(TDSettingsError& Error, const char* key, const std::string& value,
          const std::string& reason) {
    Error.Key = key;
    Error.Value = value;
    Error.Reason = reason;
    return false;
}

// A value the start-up cannot go on without.
bool RequiredInt(const TDConfigList& List, const char* key, int32_t& out, TDSettingsError& Error) {
    std::string v = List.Value(key);
    if (v.empty()) return Fail(Error, key, v, "is missing or empty");
    if (!ParseSettingInt(v, out))
        return Fail(Error, key, v, "is \"" + plat::Cp1251ToUtf8(v) + "\", not a whole number");
    return true;
}

bool OptionalFlag(const TDConfigList& List, const char* key) {
    int32_t v = 0;
    return ParseSettingInt(List.Value(key), v) && v == 1;
}

} // namespace

bool ReadSettings(const TDConfigList& List, TDSettings& Out, TDSettingsError& Error) {
    int32_t sound, esound, volume, bpp;
    if (!RequiredInt(List, "sound", sound, Error)) return false;
    if (!RequiredInt(List, "esound", esound, Error)) return false;
    if (!RequiredInt(List, "volume", volume, Error)) return false;
    if (!RequiredInt(List, "bpp", bpp, Error)) return false;
    // The slider and the volume command know 0..100 only.
    if (volume < 0 || volume > 100)
        return Fail(Error, "volume", List.Value("volume"),
                    "is " + std::to_string(volume) + ", outside 0..100");
    if (bpp < 0 || bpp > 255)
        return Fail(Error, "bpp", List.Value("bpp"),
                    "is " + std::to_string(bpp) + ", which does not fit 0..255");

    // Values gather in a local copy, so Out stays untouched when a later key is refused.
    TDSettings s;
    // Only 1 switches a sound on; 0, 2 or -1 pass the number check and mean off.
    s.SoundOn = sound == 1;
    s.EngineSoundOn = esound == 1;
    s.Volume = volume;
    s.ColorDepth = static_cast<uint8_t>(bpp);
    for (auto [key, field] : {std::pair{"tank", &s.Tank}, std::pair{"map", &s.Map}}) {
        std::string v = List.Value(key);
        // A missing or empty key keeps the default 0, while text that is not a number is an error.
        if (!v.empty() && !ParseSettingInt(v, *field))
            return Fail(Error, key, v, "is \"" + plat::Cp1251ToUtf8(v) + "\", not a whole number");
    }
    s.HostAddress = List.Value("addr");
    if (s.HostAddress.empty()) s.HostAddress = "127.0.0.1";
    s.BadMode = OptionalFlag(List, "badmode");
    s.SuperBarrel = OptionalFlag(List, "superbarrel");
    Out = s;
    return true;
}

bool LoadSettings(const std::string& BaseDir, TDConfigList& List, TDSettings& Out,
                  TDSettingsError& Error) {
    std::string name = ConfigReadName(BaseDir);
    Error = TDSettingsError{};
    // Set before anything can fail, because ReadSettings fills in the other fields of Error but
    // never the file name.
    Error.File = plat::ResolvePath(name).string();
    std::string why;
    if (!List.LoadFromFile(name, why)) {
        Error.Reason = why;
        return false;
    }
    return ReadSettings(List, Out, Error);
}
