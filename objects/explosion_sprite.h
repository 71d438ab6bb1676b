// The 77 by 98 explosion and fire animation shared by vehicles and buildings:
// a 6 by 6 sheet of frames stepped every 40 ms. Its last frame, 35, is the
// cue that one run of the animation is over.
#pragma once
#include "display/sprite.h"

#include <cstdint>

constexpr int32_t kExplosionLastFrame = 35;

inline void InitExplosionSprite(TDSprite& S, int32_t X, int32_t Y) {
    S.Init(X, Y, 77, 98);
    S.SetFramesX(6);
    S.SetFramesY(6);
    S.SetInterval(40);
    S.SetAnimating(true);
}
