/*
 * Plays one destruction run over successive calls and rewinds itself at the end, so a caller that
 * keeps stepping after Over starts a second run, sound included.
 */
#include "objects/explosion_sprite.h"

#include "display/checked.h"
#include "objects/sound_messages.h"

TDExplosionStep StepExplosion(TDSprite& S, bool& Started, uint32_t Sound, int32_t X, int32_t Y,
                              int32_t CamX, int32_t CamY, int32_t OffX, int32_t OffY) {
    const int32_t f = S.GetFrameIndex();
    if (f == kExplosionLastFrame) {
        S.SetFrameIndex(0);
        Started = false;
        return TDExplosionStep::Over;
    }
    if (!Started) {
        Started = true;
        unit_sound::Play(Sound);
    }
    // With X 500, CamX 100 and OffX 0 the left edge lands at 360.
    S.SetX(CheckedInt32(int64_t(X) - CamX - 40 + OffX, "explosion sprite X"));
    S.SetY(CheckedInt32(int64_t(Y) - CamY - 50 + OffY, "explosion sprite Y"));
    S.Animate();
    return f == kExplosionRuinFrame ? TDExplosionStep::Ruin : TDExplosionStep::Running;
}
