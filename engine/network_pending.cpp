// The network operations not built yet. Each does its documented nothing and
// notes its call as "pending: <name>" for a watching test; the network game
// moves them out of here into its own module.
#include "engine/engine.h"
#include "engine/network.h"

namespace {

void Pending(const char* Name) {
    NoteEngineStep(std::string("pending: ") + Name);
}

} // namespace

// Nothing is sent: no peer is connected.
void SendNetMessage(TDGameEngine&, uint8_t) {
    Pending("SendNetMessage");
}
// No remote tank has taken part yet.
void ResetRemoteTanks(TDGameEngine&) {
    Pending("ResetRemoteTanks");
}
// The list holds nobody: there is no network game to show.
void ResetNetPlayers(TDGameEngine&) {
    Pending("ResetNetPlayers");
}
