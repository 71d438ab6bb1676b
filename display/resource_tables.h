// The fixed tables of the graphics: which module holds each main picture,
// which modules and pictures each level loads, and the pictures of the six
// map sets.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <string>

// Levels: 0 the menus, 1 to 10 the missions, 11 the network game.
constexpr int kLastLevel = 11;
constexpr int kMainPictures = 101; // numbered 0 to 100
constexpr int kMainModules = 25;   // numbered 1 to 25
constexpr int kMapSets = 6;        // numbered 1 to 6

// Main module i (1..25), as the game names its file.
extern const Array<const char*, 1, 25, "ModuleNames"> ModuleNames;
// Main picture N (0..100), as its resource is named.
extern const Array<const char*, 0, 100, "ResourceNames"> ResourceNames;
// The module (1..25) that holds main picture N.
extern const Array<uint8_t, 0, 100, "PictureModule"> PictureModule;

using TDModuleRow = Array<bool, 1, 25, "ModuleNeeds[]">;
using TDResourceRow = Array<bool, 0, 100, "ResourceNeeds[]">;
extern const Array<TDModuleRow, 0, 11, "ModuleNeeds"> ModuleNeeds;
extern const Array<TDResourceRow, 0, 11, "ResourceNeeds"> ResourceNeeds;

extern const Array<const char*, 1, 6, "MapModuleNames"> MapModuleNames;
// The last picture index of each map set (picture 0 is its ground).
extern const Array<uint8_t, 1, 6, "MapSetLastIndex"> MapSetLastIndex;
// Picture I of map set S; I runs from 0 to MapSetLastIndex[S].
std::string MapSetName(uint8_t MapSet, int32_t Index);

// The map set a campaign level (1..10) uses; the network game's set follows
// its chosen map, numbered as the levels are.
uint8_t MapSetOfLevel(int32_t Level);
