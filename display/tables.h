// The lookup tables built once at start-up: sines and cosines of the whole
// degrees, squares for every distance test, the movement step patterns of the
// 72 directions and the view origin each campaign level starts at.
#pragma once
#include "display/common.h"

#include <cstdint>

struct TDMoveSteps {
    Array<int8_t, 1, 100, "MoveStepTable.steps"> DX;
    Array<int8_t, 1, 100, "MoveStepTable.steps"> DY;
};

using TDMoveStepTable = Array<TDMoveSteps, 1, 72, "MoveStepTable">;

extern Array<long double, 0, 359, "SinTable"> SinTable;
extern Array<long double, 0, 359, "CosTable"> CosTable;
extern Array<long double, 0, 359, "TanTable"> TanTable;
extern Array<int32_t, -5000, 5000, "SquareTable"> SquareTable;
extern TDMoveStepTable MoveStepTable;
extern Array<TPoint, 1, 10, "LevelStartPos"> LevelStartPos;
extern Array<TPoint, 1, 72, "DirectionPoints"> DirectionPoints;

void BuildTanTable();
void BuildSinTable();
void BuildCosTable();
void BuildSquareTable();
void BuildDirectionPoints();
void BuildMoveStepTable(TDMoveStepTable& table);
void InitLevelStartPositions();

// The start-up step: recreates process.log with "1", then builds every table.
// Raises InOutError when the log cannot be written.
void InitTrajectoryService();
