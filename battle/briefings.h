// The campaign's texts and their display: each mission's pages of orders
// (shown while the mission is paused), its closing text on the results
// screen, and its short messages during play; and the orders overlay that
// signals new orders. Lines are code page 1251, at most 60 characters, "^"
// standing for the apostrophe, which the small font lacks. An empty line
// draws nothing and keeps its place.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <string>

struct TDGameEngine;

using TDTextPage = Array<std::string, 1, 10, "Lines">;
// [mission 1..10][page or message 1..N][line 1..10]
using TDBriefingTable = Array<Array<TDTextPage, 1, 3, "Pages">, 1, 10, "Missions">;
using TDMessageTable = Array<Array<TDTextPage, 1, 10, "Messages">, 1, 10, "Missions">;

extern TDBriefingTable Briefings;
extern TDBriefingTable Debriefings; // only page 1 is filled and drawn
extern TDMessageTable LevelMessages;

// Fill the three tables; run once at program start, in this order.
void FillBriefings();
void FillDebriefings();
void FillLevelMessages();

// The longest line a table may hold.
constexpr size_t kTextLineMax = 60;

// DrawOrdersOverlay, DrawBriefingPage, DrawDebriefing and DrawMissionMessage
// are the battle's operations (battle/battle.h).

// A new stage's orders: the overlay comes up, or, when it is still up,
// starts again on the next page.
void RaiseOrdersOverlay(TDGameEngine& E);

// Where the pictures come from.
constexpr uint8_t kOrdersSurface = 63;
constexpr uint8_t kBriefingBoardSurface = 70;
// The item slot whose sprite is the orders picture.
constexpr int32_t kOrdersItem = 38;
// Frames the overlay stays up, and the one that plays its signal.
constexpr int32_t kOverlayFrames = 300;
constexpr int32_t kOverlaySignalFrame = 10;
