// The fixed pieces of each mission written into the game: the mine fields,
// the buildings with their obstacle shapes, the friendly howitzer, the
// vehicles, the fixed items, the reinforcement waves of the scripted events
// and the two bonus items that come back after being taken.
#pragma once
#include "display/common.h"

#include <cstdint>

struct TDGameEngine;
struct TDPowerUp;

// Fills the mine table of all ten missions; N is not read.
void InitMineTable(TDGameEngine& E, uint8_t N);
// Places the hidden mines of the current Mission (1..10).
void PlaceMines(TDGameEngine& E);
// The number of mines of a mission's table entry; 0 outside 1..10.
int32_t MineCount(TDGameEngine& E, int32_t Mission);

// The buildings of the current Mission with their obstacles.
void SetupBuildings(TDGameEngine& E);
// The special objects of the current Mission; marks them done on missions 1,
// 2, 4, 8, 9 and 10.
void SetupMissionSpecials(TDGameEngine& E);
// Mission 1's supply truck, waiting below the map; on every level load.
void InitSpecialTruck(TDGameEngine& E);

// Appends the obstacle (P1, P2, P3, P4, P1). A 32nd obstacle is a
// RangeError.
void AddObstacle(TDGameEngine& E, TPoint P1, TPoint P2, TPoint P3, TPoint P4);
// Obstacle Index (0..30) becomes five (0, 0) points; the count stays.
void ClearObstacle(TDGameEngine& E, int32_t Index);

// The action of scripted event Ev of the current mission. A and B are the
// range of tanks that set off on mission 1 and are not read elsewhere.
void MissionEvent(TDGameEngine& E, uint8_t Ev, uint8_t A, uint8_t B);

// An item slot emptied as the loaders, the respawn and the scripts' drops
// empty it: taken away, not placed, not empty, its picture not cleared.
void EmptyItem(TDPowerUp& Item);

// Brings back bonus items 21 and 22 once taken, at a free random point.
void RespawnBonuses(TDGameEngine& E);

// Every mission object back to its not-set-up state: a level starts with no
// vehicle, building or howitzer of an earlier play. The mine table stays.
void ResetMissionObjects(TDGameEngine& E);
