// The level loaders: a new campaign, the next mission, and the network map.
// Each moves the engine from any state (a menu, the results, another level)
// to a loaded level, or, when the level's start table cannot be read or the
// mission does not exist, leaves everything as it was, says so and returns
// to the main menu.
#pragma once
#include <cstdint>

struct TDGameEngine;

void StartCampaign(TDGameEngine& E);
// The mission after the current one (0..9 on entry).
void LoadNextLevel(TDGameEngine& E);
// A network game on map 1..10; GameType is accepted and not used.
void LoadNetworkLevel(TDGameEngine& E, uint8_t Map, uint8_t GameType);
