// What the main window asks of the engine: the view, the keys being bound,
// typed characters, and the player list at start-up.
#include "battle/battle.h"
#include "engine/engine.h"
#include "shell/profiles.h"

using namespace plat;

namespace {

// The characters that can go on typing a name or an address.
constexpr size_t kNameEntryMax = 11;
constexpr size_t kAddressEntryMax = 16;

void EditEntry(std::string& Entry, char Ch, size_t Max) {
    if (static_cast<uint8_t>(Ch) == 8) {
        if (!Entry.empty()) Entry.pop_back();
    } else if (Entry.size() < Max) {
        Entry.push_back(Ch);
    }
}

} // namespace

void TDGameEngine::LoadPlayerList() {
    ::LoadPlayerList(BaseDir, Players);
}

void TDGameEngine::SetViewPosition(int32_t X, int32_t Y) {
    ::SetViewPosition(*this, X, Y);
}

bool TDGameEngine::IsWaitingForKey() const {
    // Only the controls page waits for a key. Bindings pending after a
    // profile load or APPLY are written by the next frame, whatever keys are
    // pressed before it.
    if (!ControlsPage) return false;
    for (int32_t row = 1; row <= 7; ++row)
        if (CheckBoxes[row].Checked) return true;
    return false;
}

void TDGameEngine::AssignKey(int32_t Key) {
    // The first five rows hold 16-bit codes; the window only ever passes one.
    const uint16_t key16 = static_cast<uint16_t>(Key);
    uint16_t* const rows16[] = {&EditedKeys.Up, &EditedKeys.Down, &EditedKeys.Left,
                                &EditedKeys.Right, &EditedKeys.Fire};
    for (int32_t row = 1; row <= 5; ++row)
        if (CheckBoxes[row].Checked) *rows16[row - 1] = key16;
    if (CheckBoxes[6].Checked) EditedKeys.ChangeWeapon = Key;
    if (CheckBoxes[7].Checked) EditedKeys.Briefing = Key;
}

void TDGameEngine::EditNameKey(char Ch) {
    EditEntry(NameEntry, Ch, kNameEntryMax);
}

void TDGameEngine::EditAddressKey(char Ch) {
    EditEntry(AddressEntry, Ch, kAddressEntryMax);
}
