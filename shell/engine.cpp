#include "shell/engine.h"

#include "display/dd_service.h"

using namespace plat;

namespace {

TDGameEngine g_engine;
TDGameEngine* g_current = &g_engine;
std::function<void(std::string_view)> g_stepObserver;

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

TDGameEngine& Engine() {
    return *g_current;
}
void SetEngine(TDGameEngine* engine) {
    g_current = engine ? engine : &g_engine;
}

void SetEngineStepObserver(std::function<void(std::string_view)> observer) {
    g_stepObserver = std::move(observer);
}
void NoteEngineStep(std::string_view name) {
    if (g_stepObserver) g_stepObserver(name);
}
void NotePendingStep(std::string_view name) {
    NoteEngineStep(std::string("pending: ") + std::string(name));
}

void TDGameEngine::Shutdown() {
    Net.SendBuffer.clear();
    Net.SendBuffer.shrink_to_fit();
    Net.SendLength = 0;
    DDService().Done();
    plat::PostMessage(0, WM_QUIT, 0, 0);
}

void TDGameEngine::ApplyVolume() {
    if (!SoundOn) return;
    // The window clamps a level outside 0..100; a negative one reaches it
    // as a signed wParam.
    plat::PostMessage(WindowHandle, WM_SETVOLUME,
                      static_cast<WPARAM>(intptr_t(Sliders[1].Position)), 0);
}

void TDGameEngine::StopAllSounds() {
    for (WPARAM item = 1; item <= 20; ++item)
        plat::PostMessage(WindowHandle, WM_STOPSOUND, item, 0);
}

void TDGameEngine::ResetMissionEvents() {
    for (int32_t i = 1; i <= 10; ++i)
        MissionEvents[i] = TDMissionEvent{};
}

void TDGameEngine::ResetMissionStages() {
    for (int32_t i = 0; i <= 5; ++i)
        MissionStages[i] = false;
}

void TDGameEngine::SetGameOptions(uint8_t ABadMode, uint8_t ASuperBarrel) {
    BadMode = ABadMode;
    SuperBarrel = ASuperBarrel;
}

void TDGameEngine::PlayVideo(const std::string& Name, int32_t Next, int32_t ReturnState,
                             int32_t Palette) {
    VideoRequested = true;
    VideoName = Name;
    VideoNext = Next;
    VideoReturn = ReturnState;
    // At 8 bits the video shows in the palette of its picture.
    if (ColorDepth == 8) DDService().SetPicturePalette(Palette);
}

void TDGameEngine::LoadPlayerList() {
    ::LoadPlayerList(BaseDir, Players);
}

void TDGameEngine::SetViewPosition(int32_t X, int32_t Y) {
    ViewX = X;
    ViewY = Y;
    // The background rectangles follow the view; they come with the camera.
    NotePendingStep("CalcBackgroundRects");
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
