// The fixed pieces of the campaign's missions that the level set-up builds
// and the game logic, the scene and the mission scripts work on: the
// friendly howitzer, the mission vehicles, the buildings of missions 3, 4, 6
// and 8, and the mine table of all ten missions.
#pragma once
#include "display/common.h"
#include "objects/artillery.h"
#include "objects/building.h"
#include "objects/truck.h"

#include <cstdint>

// The mines of one mission: positions 1..MineCount are in use.
struct TDMineTableEntry {
    Array<TPoint, 1, 26, "MinePoints"> MinePoints;
    int32_t MineCount = 0;
};

// Indexed by mission 1..10.
using TDMineTable = Array<TDMineTableEntry, 1, 10, "MineTable">;

struct TDMissionObjects {
    // Mission 1's friendly howitzer; placed off the map on missions 2, 4, 8,
    // 9 and 10.
    TDArtillery SupportHowitzer;
    TDTruck Mission1Truck;
    TDTruck Mission2Van;
    TDTruck Mission2Plane;
    // Buildings 1 and 2 burn at three fire spots; 3 to 8 have none and use
    // only the plain building's part.
    Array<TDBuildingEx, 1, 8, "Mission3Buildings"> Mission3Buildings;
    // Buildings 1, 2, 4 and 5 burn; 3 uses only the plain building's part.
    Array<TDBuildingEx, 1, 5, "Mission4Buildings"> Mission4Buildings;
    // Missions 4 and 9.
    Array<TDTruck, 0, 3, "Vans"> Vans;
    TDBuildingEx Mission6Main;
    Array<TDBuilding, 1, 3, "Mission6Row"> Mission6Row;
    Array<TDBuilding, 1, 4, "Mission6Column"> Mission6Column;
    // Mission 7, set up by the script when its stage comes.
    TDTruck Train;
    // Mission 8's laboratory.
    TDBuildingEx Lab;
    TDMineTable MineTable;
};
