/*
 * Fills the global lookup tables in one start-up pass. The tangents give 72 points around the edge
 * of a 50 by 50 square, and each pair of opposite points gives one direction's pattern of
 * single-pixel steps. The other tables depend on nothing computed here.
 */
#include "display/tables.h"

#include "display/log.h"

#include <cmath>
#include <cstdlib>
#include <memory>

Array<long double, 0, 359, "SinTable"> SinTable;
Array<long double, 0, 359, "CosTable"> CosTable;
Array<long double, 0, 359, "TanTable"> TanTable;
Array<int32_t, -5000, 5000, "SquareTable"> SquareTable;
TDMoveStepTable MoveStepTable;
Array<TPoint, 1, 10, "LevelStartPos"> LevelStartPos;
Array<TPoint, 1, 72, "DirectionPoints"> DirectionPoints;

// At a tie the default rounding mode takes the even neighbour: 2.5 gives 2.
long long Round(long double value) { return std::llrint(value); }

namespace {
constexpr long double kPi = 3.14159265358979323846264338327950288L;
long double Angle(int i) { return kPi * i / 180.0L; }
} // namespace

void BuildTanTable() {
    for (int i = 0; i <= 359; ++i) TanTable[i] = std::tan(Angle(i));
    WriteLog(0, "Создание таблицы тангенсов", LOG_OK);
}

void BuildSinTable() {
    for (int i = 0; i <= 359; ++i) SinTable[i] = std::sin(Angle(i));
    // kPi is rounded, so the computed sine of 180 degrees is tiny but not 0; the quarter turns are
    // set exactly.
    SinTable[0] = 0;
    SinTable[90] = 1;
    SinTable[180] = 0;
    SinTable[270] = -1;
    WriteLog(0, "Создание таблицы синусов", LOG_OK);
}

void BuildCosTable() {
    for (int i = 0; i <= 359; ++i) CosTable[i] = std::cos(Angle(i));
    CosTable[0] = 1;
    CosTable[90] = 0;
    CosTable[180] = -1;
    CosTable[270] = 0;
    WriteLog(0, "Создание таблицы косинусов", LOG_OK);
}

void BuildSquareTable() {
    for (int i = -5000; i <= 5000; ++i) SquareTable[i] = i * i;
    WriteLog(0, "Создание таблицы квадратов целых чисел (от -x до x)", LOG_OK);
}

// Runs clockwise from the top middle: point 1 is (25, 0), 10 the corner (50, 0), 19 is (50, 25),
// 37 is (25, 50) and 55 is (0, 25). The first loop computes points 1 to 19, the others mirror them
// round the square.
void BuildDirectionPoints() {
    auto& P = DirectionPoints;
    P.Fill(TPoint{0, 0});
    for (int i = 1; i <= 10; ++i) {
        int t = static_cast<int>(Round(25 * TanTable[5 * (i - 1)]));
        P[i].X = 25 + t;
        P[20 - i].Y = 50 - P[i].X;
        P[20 - i].X = 50;
    }
    for (int i = 1; i <= 10; ++i) {
        P[29 - i] = TPoint{50, P[11 - i].X};
        P[38 - i] = TPoint{P[i].X, 50};
        P[47 - i] = TPoint{P[i + 9].Y, 50};
        P[56 - i] = TPoint{0, P[i].X};
        P[65 - i] = TPoint{0, P[i + 9].Y};
    }
    for (int i = 1; i <= 9; ++i) P[73 - i] = TPoint{P[19 - i].Y, 0};
}

void BuildMoveStepTable(TDMoveStepTable& table) {
    BuildDirectionPoints();
    auto buffer = std::make_unique<TDMoveStepTable>();
    // Real steps are -1, 0 or 1, so a 2 marks the entries past the last step, here 51 to 100.
    for (auto& row : *buffer) {
        row.DX.Fill(2);
        row.DY.Fill(2);
    }
    for (int d = 1; d <= 72; ++d) {
        TPoint a = d <= 36 ? DirectionPoints[d + 36] : DirectionPoints[d - 36];
        TPoint b = DirectionPoints[d];
        int dx = b.X - a.X, dy = b.Y - a.Y;
        int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        int adx = std::abs(dx), ady = std::abs(dy);
        int n = adx > ady ? adx : ady;
        int accX = 0, accY = 0;
        auto& row = (*buffer)[d];
        for (int j = 1; j <= n && j <= 100; ++j) {
            // Spreads the shorter axis over n steps. Direction 2 runs from (23, 50) to (27, 0), so
            // adx is 4 and n is 50: accX exceeds 50 at steps 13, 26 and 38, and DX is 1 only
            // there.
            accX += adx;
            if (accX > n) {
                accX -= n;
                row.DX[j] = static_cast<int8_t>(sx);
            } else {
                row.DX[j] = 0;
            }
            accY += ady;
            if (accY > n) {
                accY -= n;
                row.DY[j] = static_cast<int8_t>(sy);
            } else {
                row.DY[j] = 0;
            }
        }
    }
    table = *buffer;
    WriteLog(0, "Создание таблицы смещений движения объектов", LOG_OK);
}

void InitLevelStartPositions() {
    static const TPoint kStart[10] = {{1275, 1515}, {870, 1515}, {1275, 1515}, {0, 1515},
                                      {10, 1515},   {10, 1000},  {0, 1515},    {1275, 1515},
                                      {0, 1515},    {870, 1515}};
    for (int i = 1; i <= 10; ++i) LevelStartPos[i] = kStart[i - 1];
}

void InitTrajectoryService() {
    // Comes first because the builders write to the log; the tangents must precede the movement
    // steps, which read them.
    RecreateLog();
    BuildTanTable();
    BuildSinTable();
    BuildCosTable();
    BuildSquareTable();
    BuildMoveStepTable(MoveStepTable);
    InitLevelStartPositions();
}
