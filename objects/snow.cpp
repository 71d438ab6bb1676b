/*
 * Keeps a fixed set of flakes in motion. Init spawns them all and must come first; after that each
 * Step moves a flake along its direction's table until Age reaches Life, then respawns it in
 * place.
 */
#include "objects/snow.h"

#include "display/geometry.h"
#include "display/tables.h"
#include "platform/random.h"

#include <algorithm>

void TDSnowSystem::Spawn(TDSnowParticle& P) {
    P.SpawnX = plat::Random(640);
    P.SpawnY = plat::Random(480);
    P.X = P.SpawnX;
    P.Y = P.SpawnY;
    P.Age = 1;
    // Straight up just left of the centre measures 360, one class past the
    // last direction.
    P.Dir = std::clamp(HeadingFromScreenCentre(P.SpawnX, P.SpawnY) / 5 + 1, 1, 72);
    // One step per 8 px from the centre: a flake from the corner (0, 0) is 400 px away and gets
    // Life 50. Within 8 px Life is 0, so the next Step spawns it again.
    P.Life = Distance(TPoint{P.SpawnX, P.SpawnY}, TPoint{320, 240}) / 8;
}

void TDSnowSystem::Init() {
    for (auto& p : Particles)
        Spawn(p);
}

void TDSnowSystem::Step() {
    for (auto& p : Particles) {
        if (p.Age < p.Life) {
            const TDMoveSteps& steps = MoveStepTable[p.Dir];
            p.X = p.X - steps.DX[p.Age] + (plat::Random(3) - 1);
            p.Y = p.Y - steps.DY[p.Age] + (plat::Random(3) - 1);
            p.Age += 1;
        } else {
            Spawn(p);
        }
    }
}

void TDSnowSystem::Shift(int32_t DX, int32_t DY) {
    for (auto& p : Particles) {
        p.SpawnX += DX;
        p.X += DX;
        p.SpawnY += DY;
        p.Y += DY;
    }
}
