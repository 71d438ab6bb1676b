// The network game as the shell and the battle see it: the engine's send and
// receive operations and its list of network players. They only change the
// engine's state and post window commands (the window's sockets carry them
// out). Those not built yet have their bodies in engine/network_pending.cpp.
#pragma once
#include <cstdint>

struct TDGameEngine;

// Builds the message of Kind into the send buffer and posts it to the window.
void SendNetMessage(TDGameEngine& E, uint8_t Kind);
// Forgets the tanks of an earlier network game.
void ResetRemoteTanks(TDGameEngine& E);
// The start-up's list of network players: this machine alone, as player 2.
void ResetNetPlayers(TDGameEngine& E);
