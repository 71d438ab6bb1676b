// The jagged polyline of a lightning bolt between two screen points, and the
// straight-line helpers it is built on. The bolt drawing asks for Build and
// Jitter once per bolt per frame and then joins consecutive points.
#pragma once
#include "display/common.h"

#include <cstdint>

// Coefficients of the line through P1 and P2, A*x + B*y + C = 0.
void LineCoefficients(TPoint P1, TPoint P2, double& A, double& B, double& C);
// Bearing from P1 to P2 in whole degrees, 0 up and clockwise, 0..360.
int32_t BearingDeg(TPoint P1, TPoint P2);
// -1, 0 or +1.
int32_t SignOf(double D);

class TDLightning {
  public:
    // The drawing reads the points through a byte index.
    static constexpr int32_t MaxDrawnPoints = 255;

    Array<TPoint, 1, 32000, "BoltPoints"> BoltPoints;
    TPoint BoltStart;
    TPoint BoltEnd;
    double LineA = 0;
    double LineB = 0;
    double LineC = 0;
    int32_t BoltAngle = 0;
    int32_t PointCount = 0;
    int32_t AxisStep = 0;

    // Lays the straight skeleton: the start, the end and the main axis.
    void Build(TPoint Start, TPoint Finish);
    // Fills the inner points with points pushed a few pixels off the line.
    void Jitter();
    TPoint GetPoint(uint8_t I) const { return BoltPoints[I]; }
    // True when the bolt is stepped along y.
    bool SteppedAlongY() const;
};
