// Snow flakes in screen coordinates: each one is spawned at a random point of
// the screen, drifts a short way toward the centre and is spawned again when
// its life is over. The scene steps them on snowy missions and plots X, Y.
#pragma once
#include "display/common.h"

#include <cstdint>

struct TDSnowParticle {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t SpawnX = 0;
    int32_t SpawnY = 0;
    int32_t Life = 0;
    int32_t Age = 0;
    int32_t Dir = 0;
};

class TDSnowSystem {
  public:
    Array<TDSnowParticle, 0, 100, "Particles"> Particles;

    // Spawns every flake, 0..100 in order.
    void Init();
    // Moves every flake one step, or spawns it anew when its life is over.
    void Step();
    // Moves every flake and its spawn point with the view.
    void Shift(int32_t DX, int32_t DY);
    TDSnowParticle GetParticle(int32_t I) const { return Particles[I]; }

  private:
    static void Spawn(TDSnowParticle& P);
};
