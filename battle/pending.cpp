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

// Nothing to collide with.
void CheckPlayerCollisions(TDGameEngine&) {
    Pending("CheckPlayerCollisions");
}

