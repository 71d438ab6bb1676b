// The battle operations not built yet. Each does its documented nothing and
// notes its call as "pending: <name>" for a watching test; whoever builds one
// moves it out of here into its own module.
#include "battle/battle.h"
#include "engine/engine.h"

namespace {

void Pending(const char* Name) {
    NoteEngineStep(std::string("pending: ") + Name);
}

} // namespace

// Nothing moves: the battlefield stands as it was set up.
void ProcessGameLogic(TDGameEngine&) {
    Pending("ProcessGameLogic");
}

// The view stays where it is, and so do the background rectangles.
void FollowCamera(TDGameEngine&) {
    Pending("FollowCamera");
}
void CalcBackgroundRects(TDGameEngine&) {
    Pending("CalcBackgroundRects");
}

// No page, no overlay, no message; the script decides nothing.
void DrawBriefingPage(TDGameEngine&, int32_t, int32_t) {
    Pending("DrawBriefingPage");
}
void DrawOrdersOverlay(TDGameEngine&) {
    Pending("DrawOrdersOverlay");
}
void RunMissionScript(TDGameEngine&, int32_t) {
    Pending("RunMissionScript");
}
void DrawDebriefing(TDGameEngine&, int32_t, int32_t) {
    Pending("DrawDebriefing");
}
void DrawMissionMessage(TDGameEngine&, int32_t, int32_t) {
    Pending("DrawMissionMessage");
}

// No level is loaded: MissionLoaded and NetGameLoaded stay clear, so there is
// no local tank to drive.
void StartCampaign(TDGameEngine&) {
    Pending("StartCampaign");
}
void LoadNextLevel(TDGameEngine&) {
    Pending("LoadNextLevel");
}
void LoadNetworkLevel(TDGameEngine&, uint8_t, uint8_t) {
    Pending("LoadNetworkLevel");
}
void LoadUnitsFile(TDGameEngine&, uint8_t) {
    Pending("LoadUnitsFile");
}
void SetupPlayerTank(TDGameEngine&, uint8_t) {
    Pending("SetupPlayerTank");
}
void ResetHowitzerTimers(TDGameEngine&) {
    Pending("ResetHowitzerTimers");
}

// Nothing to collide with and no mines to find.
void CheckPlayerCollisions(TDGameEngine&) {
    Pending("CheckPlayerCollisions");
}
int32_t MineCount(TDGameEngine&, int32_t) {
    Pending("MineCount");
    return 0;
}

// An empty start table and no wrecks.
TDBattleTally ReadBattleTally(TDGameEngine&) {
    Pending("ReadBattleTally");
    return {};
}
