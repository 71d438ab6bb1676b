// The network game as the shell and the battle call it: the engine's send
// and receive operations and its table of network players (net_game.h).
// They only change the engine's state and post window commands; the window's
// sockets carry the bytes.
#pragma once
#include "engine/net_game.h"
