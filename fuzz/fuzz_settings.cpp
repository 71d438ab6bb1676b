// The readers of the settings file, the player list and the profiles, on
// arbitrary bytes. The record decoders must give back exactly the bytes they
// took, and the settings reader must either take every value or name a key.
#include "fuzz/fuzz_target.h"
#include "shell/config.h"
#include "shell/profiles.h"
#include "tools/sampledata/config.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    TDConfigList list;
    list.SetText(text);
    TDSettings settings;
    TDSettingsError error;
    if (!ReadSettings(list, settings, error) && error.Key.empty()) std::abort();
    // Saving and reading again keeps every line.
    TDConfigList again;
    again.SetText(list.GetText());
    if (again.Lines != list.Lines) std::abort();
    list.SetValue("addr", list.Value("sound"));
    (void)error.Text();

    TDPlayerList players;
    if (DecodePlayerList(data, size, players)) {
        if (EncodePlayerList(players) != std::vector<uint8_t>(data, data + size)) std::abort();
        for (const auto& p : players)
            (void)IsUsableProfileName(p.Name.Get());
    }
    TDPlayerProfile profile;
    if (DecodeProfile(data, size, profile)) {
        if (EncodeProfile(profile) != std::vector<uint8_t>(data, data + size)) std::abort();
        RepairKeyBindings(profile.Keys);
        for (int32_t key :
             {int32_t(profile.Keys.Up), int32_t(profile.Keys.Down), int32_t(profile.Keys.Left),
              int32_t(profile.Keys.Right), int32_t(profile.Keys.Fire), profile.Keys.ChangeWeapon,
              profile.Keys.Briefing})
            if (key < 1 || key > 255) std::abort();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    return {sampledata::ConfigIni(), sampledata::PlayerList(), sampledata::DefaultProfile()};
}
