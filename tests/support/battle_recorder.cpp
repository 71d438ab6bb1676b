/*
 * Stands in for the battle and movie functions that the engine calls, so that tests can check
 * which calls were made and in what order. Most functions pass through Record, which appends a
 * line of text to one shared recorder and then runs the action a test has registered under that
 * name. The queries record nothing and answer from values held in the recorder. Since that state
 * is global, it lasts from one test to the next until it is reset.
 */
#include "tests/support/battle_recorder.h"

#include "engine/engine.h"
#include "engine/movie.h"

namespace battle_testing {

namespace {

Recorder g_recorder;

// Builds the name followed by its numbers, separated by spaces, so SetViewPosition with 10 and 20
// is listed as "SetViewPosition 10 20". Actions are looked up by the bare name, without the
// numbers.
template <class... Args> void Record(TDGameEngine& E, const char* Name, Args... args) {
    std::string call = Name;
    ((call += " " + std::to_string(args)), ...);
    g_recorder.Calls.push_back(call);
    const auto action = g_recorder.Actions.find(Name);
    // Runs after the call is listed, so calls made by the action itself come later in the list. An
    // empty action is skipped, since calling one would throw.
    if (action != g_recorder.Actions.end() && action->second) action->second(E);
}

} // namespace

Recorder& Battle() {
    return g_recorder;
}
void Reset() {
    // Assigns into the same object, so references obtained from Battle() stay valid and see the
    // cleared state.
    g_recorder = Recorder{};
}

} // namespace battle_testing

using battle_testing::Record;

void ProcessGameLogic(TDGameEngine& E) {
    Record(E, "ProcessGameLogic");
}
void UpdateScreenPositions(TDGameEngine& E) {
    Record(E, "UpdateScreenPositions");
}
void DrawScene(TDGameEngine& E) {
    Record(E, "DrawScene");
}
void DrawHud(TDGameEngine& E) {
    Record(E, "DrawHud");
}
void FollowCamera(TDGameEngine& E) {
    Record(E, "FollowCamera");
}
void CalcBackgroundRects(TDGameEngine& E) {
    Record(E, "CalcBackgroundRects");
}
// The view moves as the real one moves it; the rectangles stay.
void SetViewPosition(TDGameEngine& E, int32_t X, int32_t Y) {
    E.ViewX = X;
    E.ViewY = Y;
    // Recorded after the view is changed, so an action sees the new position.
    Record(E, "SetViewPosition", X, Y);
}
void DrawBriefingPage(TDGameEngine& E, int32_t Mission, int32_t Page) {
    Record(E, "DrawBriefingPage", Mission, Page);
}
void DrawOrdersOverlay(TDGameEngine& E) {
    Record(E, "DrawOrdersOverlay");
}
void RunMissionScript(TDGameEngine& E, int32_t Mission) {
    Record(E, "RunMissionScript", Mission);
}
void DrawDebriefing(TDGameEngine& E, int32_t Mission, int32_t Page) {
    Record(E, "DrawDebriefing", Mission, Page);
}
void DrawMissionMessage(TDGameEngine& E, int32_t Mission, int32_t Msg) {
    Record(E, "DrawMissionMessage", Mission, Msg);
}
void StartCampaign(TDGameEngine& E) {
    Record(E, "StartCampaign");
}
void LoadNextLevel(TDGameEngine& E) {
    Record(E, "LoadNextLevel");
}
void LoadNetworkLevel(TDGameEngine& E, uint8_t Map, uint8_t GameType) {
    Record(E, "LoadNetworkLevel", int(Map), int(GameType));
}
void LoadUnitsFile(TDGameEngine& E, uint8_t N) {
    Record(E, "LoadUnitsFile", int(N));
}
void SetupPlayerTank(TDGameEngine& E, uint8_t Level) {
    Record(E, "SetupPlayerTank", int(Level));
}
void ResetHowitzerTimers(TDGameEngine& E) {
    Record(E, "ResetHowitzerTimers");
}
void CheckPlayerCollisions(TDGameEngine& E) {
    Record(E, "CheckPlayerCollisions");
}
int32_t MineCount(TDGameEngine&, int32_t) {
    return battle_testing::Battle().Mines;
}
TDBattleTally ReadBattleTally(TDGameEngine&) {
    return battle_testing::Battle().Tally;
}

// The movie player, so that a test can run a video and watch its calls.
void MovieSetFileName(TDGameEngine& E, const std::string& Name) {
    // Record turns its arguments into text with std::to_string, which takes numbers only, so the
    // file name is joined here and the action lookup repeated.
    battle_testing::Battle().Calls.push_back("MovieSetFileName " + Name);
    const auto action = battle_testing::Battle().Actions.find("MovieSetFileName");
    if (action != battle_testing::Battle().Actions.end() && action->second) action->second(E);
}
void MoviePlay(TDGameEngine& E) {
    Record(E, "MoviePlay");
    // Set after Record, so an action on MoviePlay can still choose MovieRuns. When that is false,
    // the movie counts as not playing straight after it starts.
    battle_testing::Battle().MoviePlaying = battle_testing::Battle().MovieRuns;
}
void MovieStop(TDGameEngine& E) {
    Record(E, "MovieStop");
    battle_testing::Battle().MoviePlaying = false;
}
bool MoviePlaying(TDGameEngine&) {
    return battle_testing::Battle().MoviePlaying;
}
void MovieUpdateFrame(TDGameEngine& E) {
    Record(E, "MovieUpdateFrame");
}
