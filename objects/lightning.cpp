#include "objects/lightning.h"

#include "platform/random.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr long double kDegreesPerRadian = 180.0L / 3.14159265358979323846264338327950288L;

bool AxisIsY(int32_t angle) {
    return (angle >= 0 && angle <= 40) || (angle >= 140 && angle <= 220) ||
           (angle >= 315 && angle <= 355);
}
} // namespace

void LineCoefficients(TPoint P1, TPoint P2, double& A, double& B, double& C) {
    // In 64 bits: the cross products of two screen-sized coordinates already
    // leave 32 bits once the points lie some 46,000 pixels out.
    A = static_cast<double>(int64_t(P1.Y) - P2.Y);
    B = static_cast<double>(int64_t(P2.X) - P1.X);
    C = static_cast<double>(int64_t(P1.X) * P2.Y - int64_t(P2.X) * P1.Y);
}

int32_t BearingDeg(TPoint P1, TPoint P2) {
    double A, B, C;
    LineCoefficients(P1, P2, A, B, C);
    long double a =
        B == 0 ? -90.0L : std::atan(static_cast<long double>(-A) / B) * kDegreesPerRadian;
    if (P2.Y <= P1.Y)
        a += P2.X >= P1.X ? 90 : 270;
    else
        a += P2.X <= P1.X ? 270 : 90;
    return static_cast<int32_t>(Round(a));
}

int32_t SignOf(double D) {
    if (D == 0) return 0;
    return static_cast<int32_t>(std::trunc(D / std::fabs(D)));
}

bool TDLightning::SteppedAlongY() const {
    return AxisIsY(BoltAngle);
}

void TDLightning::Build(TPoint Start, TPoint Finish) {
    BoltStart = Start;
    BoltEnd = Finish;
    LineCoefficients(Start, Finish, LineA, LineB, LineC);
    BoltPoints[1] = Start;

    int32_t bearing = BearingDeg(Start, Finish);
    if (bearing % 5 != 0) bearing -= bearing % 5;
    BoltAngle = bearing == 360 ? 0 : bearing;

    int64_t extent = AxisIsY(BoltAngle) ? int64_t(Finish.Y) - Start.Y : int64_t(Finish.X) - Start.X;
    int64_t count = std::llabs(extent) / 5;
    AxisStep = 5;
    if (extent != 0) AxisStep = SignOf(static_cast<double>(extent)) * 5;
    // A bolt under 5 pixels along its axis is just its end point; a bolt the
    // drawing could not index whole keeps its first points and its end, so no
    // point ever lands outside what can be read back.
    if (count < 1) count = 1;
    if (count > MaxDrawnPoints) count = MaxDrawnPoints;
    PointCount = static_cast<int32_t>(count);
    BoltPoints[PointCount] = Finish;
}

void TDLightning::Jitter() {
    bool alongY = AxisIsY(BoltAngle);
    for (int32_t i = 2; i <= PointCount - 1; ++i) {
        int64_t offset = int64_t(i - 1) * AxisStep;
        TPoint& p = BoltPoints[i];
        // Two draws per point, the main axis first.
        if (alongY) {
            int64_t y = BoltStart.Y + offset + plat::Random(10) - 5;
            long double x = -static_cast<long double>(LineB) / LineA * y -
                            static_cast<long double>(LineC) / LineA;
            p.Y = static_cast<int32_t>(y);
            p.X = static_cast<int32_t>(Round(x) + plat::Random(10) - 5);
        } else {
            int64_t x = BoltStart.X + offset + plat::Random(10) - 5;
            long double y = -static_cast<long double>(LineA) / LineB * x -
                            static_cast<long double>(LineC) / LineB;
            p.X = static_cast<int32_t>(x);
            p.Y = static_cast<int32_t>(Round(y) + plat::Random(10) - 5);
        }
    }
}
