/*
 * Holds the one pointer through which the program reaches its engine, and the engine operations
 * that change its own state or post window commands. Sound changes are only posted here, so they
 * take effect when the window handles the message, not when the call returns.
 */
#include "engine/engine.h"

#include "display/dd_service.h"

using namespace plat;

namespace {

TDGameEngine g_engine;
// Never null: SetEngine puts the built-in engine back when it is given nullptr, so Engine() can
// dereference it unchecked.
TDGameEngine* g_current = &g_engine;
std::function<void(std::string_view)> g_stepObserver;

} // namespace

TDGameEngine& Engine() {
    return *g_current;
}
void SetEngine(TDGameEngine* engine) {
    g_current = engine ? engine : &g_engine;
}

TDPlayerTank* LocalTank(TDGameEngine& E) {
    return E.MissionLoaded || E.NetGameLoaded ? &E.PlayerTanks[1] : nullptr;
}

void SetEngineStepObserver(std::function<void(std::string_view)> observer) {
    g_stepObserver = std::move(observer);
}
void NoteEngineStep(std::string_view name) {
    if (g_stepObserver) g_stepObserver(name);
}

// The send buffer and its length are emptied together so they keep matching. The quit message goes
// to no window but to the calling thread's own queue, after the display is done.
void TDGameEngine::Shutdown() {
    Net.SendBuffer.clear();
    Net.SendBuffer.shrink_to_fit();
    Net.SendLength = 0;
    DDService().Done();
    plat::PostMessage(0, WM_QUIT, 0, 0);
}

// With sound off the slider's position is not sent; it needs another call once sound is on.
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
    // Only a request is recorded; nothing plays yet.
    VideoRequested = true;
    VideoName = Name;
    VideoNext = Next;
    VideoReturn = ReturnState;
    // At 8 bits the video shows in the palette of its picture.
    if (ColorDepth == 8) DDService().SetPicturePalette(Palette);
}
