#include "battle/camera.h"

#include "battle/battle.h"
#include "engine/engine.h"

namespace {

constexpr int32_t kMaxViewX = 1275;
constexpr int32_t kMaxViewY = 1515;

// The view's move along one axis for a tank at screen position S that last
// stepped D pixels, with its band Lo..Hi: inside the band the view follows the
// step, and in the band's outer four pixels it also pulls 5 pixels toward the
// middle.
int32_t BandMove(int32_t S, int32_t D, int32_t Lo, int32_t Hi) {
    if (S <= Lo || S >= Hi) return 0;
    if (S <= Lo + 4) return D - 5;
    if (S >= Hi - 4) return D + 5;
    return D;
}

int32_t Clamp(int32_t V, int32_t Max) {
    return V < 0 ? 0 : (V > Max ? Max : V);
}

int32_t Drift(int32_t Now, int32_t Before) {
    return Now > Before ? -2 : (Now < Before ? 2 : 0);
}

} // namespace

void FollowCamera(TDGameEngine& E) {
    TDPlayerTank& T = E.PlayerTanks[1];
    const int32_t sx = T.GetX() - E.ViewX;
    const int32_t sy = T.GetY() - E.ViewY;
    const int32_t ox = E.ViewX, oy = E.ViewY;
    // The network game keeps the tank 60 pixels higher on the screen.
    const int32_t bandTop = E.NetGameRunning ? 220 : 280;
    E.ViewX = Clamp(E.ViewX + BandMove(sx, T.GetStepDX(), 300, 320), kMaxViewX);
    E.ViewY = Clamp(E.ViewY + BandMove(sy, T.GetStepDY(), bandTop, bandTop + 20), kMaxViewY);
    CalcBackgroundRects(E);
    T.ClearStep();
    E.SnowDriftX = Drift(E.ViewX, ox);
    E.SnowDriftY = Drift(E.ViewY, oy);
}

void CalcBackgroundRects(TDGameEngine& E) {
    const int32_t X = E.ViewX, Y = E.ViewY;
    const TRect none{};
    if (X < 640) {
        E.PlaneDest[0] = plat::Rect(0, 0, 640 - X, 480);
        E.PlaneSource[0] = plat::Rect(X, Y, 640, Y + 480);
        E.PlaneDest[1] = plat::Rect(640 - X, 0, 640, 480);
        E.PlaneSource[1] = plat::Rect(0, Y, X, Y + 480);
        E.PlaneDest[2] = none;
        E.PlaneSource[2] = none;
    } else {
        E.PlaneDest[0] = none;
        E.PlaneSource[0] = none;
        E.PlaneDest[1] = plat::Rect(0, 0, 1280 - X, 480);
        E.PlaneSource[1] = plat::Rect(X - 640, Y, 640, Y + 480);
        E.PlaneDest[2] = plat::Rect(1280 - X, 0, 640, 480);
        E.PlaneSource[2] = plat::Rect(0, Y, X - 640, Y + 480);
    }
}

void SetViewPosition(TDGameEngine& E, int32_t X, int32_t Y) {
    E.ViewX = X;
    E.ViewY = Y;
    for (int32_t i = 0; i <= 2; ++i)
        E.PlaneSource[i] = TRect{};
    CalcBackgroundRects(E);
}
