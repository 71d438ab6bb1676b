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

