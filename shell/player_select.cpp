// The engine's side of the player list and the profiles, and the choice of a
// player on the player selection.
#include "display/log.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "platform/text.h"
#include "shell/profiles.h"

#include <string>

void TDGameEngine::SetPlayerName(const std::string& Name, int32_t Index) {
    Players[Index].Slot = Index;
    Players[Index].Name.Assign(Name);
}

void TDGameEngine::SetProfileName(const std::string& Name) {
    Profile.Name.Assign(Name);
}

void TDGameEngine::SavePlayerList() {
    ::SavePlayerList(BaseDir, Players);
}

void TDGameEngine::LoadProfile() {
    ::LoadProfile(BaseDir, Profile, CheckBoxes[check_box::Sound].Checked,
                  CheckBoxes[check_box::EngineSound].Checked);
    ActiveKeys = Profile.Keys;
    EditedKeys = ActiveKeys;
    KeysPending = true;
}

void TDGameEngine::SaveProfile() {
    ::SaveProfile(BaseDir, Profile, CheckBoxes[check_box::Sound].Checked,
                  CheckBoxes[check_box::EngineSound].Checked);
}

void TDGameEngine::CommitName(int32_t K, bool ByClick) {
    NameEntryActive = false;
    int32_t found = 0;
    for (int32_t i = 1; i <= 6 && found == 0; ++i)
        if (Players[i].Name.Get() == NameEntry) found = i;

    const bool boxEmpty = Players[K].Name.Length == 0;
    if (found != 0) {
        WriteLog(0, "имя существует:" + plat::Cp1251ToUtf8(NameEntry), LOG_OK);
        if (NameEntry.empty() && boxEmpty) {
            NameEntry = "PLAYER " + std::to_string(K);
            SetPlayerName(NameEntry, K);
            SetProfileName(NameEntry);
            LoadProfile();
        } else if (!NameEntry.empty()) {
            // The typed name is a player already on the list: that player is
            // chosen, and neither entry is lost.
            SetProfileName(Players[found].Name.Get());
        } else {
            SetProfileName(Players[K].Name.Get());
        }
        SavePlayerList();
    } else if (boxEmpty) {
        SetPlayerName(NameEntry, K);
        SetProfileName(NameEntry);
    } else {
        // Nothing typed into a filled box chooses that box's player.
        if (!NameEntry.empty()) SetPlayerName(NameEntry, K);
        SetProfileName(Players[K].Name.Get());
    }
    if (ByClick) WriteLog(0, "имя установлено:" + plat::Cp1251ToUtf8(Profile.Name.Get()), LOG_OK);
    PlayerSelect = false;
    if (found == 0) SavePlayerList();
    LoadProfile();
    SetScreen(Screen::DifficultySelect);
    NameEntry.clear();
    if (ByClick)
        WriteLog(0, "загрузка профиля завершена:" + plat::Cp1251ToUtf8(Profile.Name.Get()), LOG_OK);
}
