// The 77 by 98 explosion and fire animation every destroyed unit plays: a
// 6 by 6 sheet of frames stepped every 40 ms. Its last frame, 35, is the cue
// that one run of the animation is over; frame 12, half-way, is the cue at
// which the unit under the blast turns into its ruin.
#pragma once
#include "display/sprite.h"

#include <cstdint>

constexpr int32_t kExplosionLastFrame = 35;
constexpr int32_t kExplosionRuinFrame = 12;

inline void InitExplosionSprite(TDSprite& S, int32_t X, int32_t Y) {
    S.Init(X, Y, 77, 98);
    S.SetFramesX(6);
    S.SetFramesY(6);
    S.SetInterval(40);
    S.SetAnimating(true);
}

// What one step of a destruction explosion found.
enum class TDExplosionStep : uint8_t {
    Over,    // the last frame had been shown: the run has ended, nothing was drawn
    Running, // the blast moved on
    Ruin,    // the blast moved on from the ruin cue: the unit shows its ruin now
};

// One frame of a unit's destruction explosion over the unit's world centre
// (X, Y), for the view (CamX, CamY) and shifted by (OffX, OffY). Both cues
// are read from the frame shown before this step, so every kind of unit
// turns into its ruin and ends on the same frames. Started tells whether
// the run's sound has been posted: the first step posts Sound and sets it,
// the end clears it and rewinds the sprite for the next run.
TDExplosionStep StepExplosion(TDSprite& S, bool& Started, uint32_t Sound, int32_t X, int32_t Y,
                              int32_t CamX, int32_t CamY, int32_t OffX = 0, int32_t OffY = 0);
