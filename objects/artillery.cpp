/*
 * Runs a howitzer frame by frame: Update measures the target, fires when the gun is up and the
 * range allows, and moves the shell, or plays out the wreck once health is gone. Raising and
 * lowering are separate steps that the caller drives, and they meet Update only through the Raised
 * and Lowered flags. A shot freezes its aim point, since sensing leaves that alone while
 * ShellInFlight is set. Init needs the body sheet's dimensions in place, because the posture
 * frames are clamped to them.
 */
#include "objects/artillery.h"

#include "display/geometry.h"
#include "display/sound_items.h"
#include "display/tables.h"
#include "objects/damage.h"
#include "objects/explosion_sprite.h"
#include "objects/sound_messages.h"
#include "platform/clock.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kPostureStepMs = 70;
constexpr int32_t kDownFrame = 3;
constexpr int32_t kUpFrame = 15;
constexpr int32_t kShellDivisor = 100; // about 10 pixels a frame
constexpr int32_t kAimRadius = 20;

constexpr uint32_t kSoundWreck = sound::Explosion;
constexpr uint32_t kSoundShot = sound::ArtilleryShot;

} // namespace

// The last index is the frame count less one, so a 4 by 3 sheet gives 11 and keeps frame 3. An
// empty sheet would give -1, which is raised to 0 to keep the clamp's bounds in order.
int32_t TDArtillery::DownFrame() const {
    const int32_t last = int32_t(Body.Sprite.FramesX) * Body.Sprite.FramesY - 1;
    return std::clamp(kDownFrame, 0, std::max(last, 0));
}

int32_t TDArtillery::UpFrame() const {
    const int32_t last = int32_t(Body.Sprite.FramesX) * Body.Sprite.FramesY - 1;
    return std::clamp(kUpFrame, 0, std::max(last, 0));
}

void TDArtillery::Init(int32_t AHealth, uint8_t Side, int32_t ADifficulty) {
    (void)Side;
    (void)ADifficulty; // howitzers take damage alike at both difficulties
    const uint32_t now = plat::GetTickCount();
    Health = AHealth;
    Deployed = false;
    AITargetX = AITargetY = -1;
    ViewRadius = 300;
    FireRadius = 10;
    Raised = Alerted = Lowering = false;
    Lowered = true;
    LastAnimTime = now;
    Body.SetFrame(DownFrame());
    Body.Sprite.SetAnimating(true);
    Body.Sprite.SetInterval(200);
    // Starting the timer now makes a new howitzer wait a whole ShotInterval before its first shot.
    LastFireTime = now;
    Fired = ShellInFlight = false;
    InitEffectSprites();
    Destroyed = false;
    Alive = Standing = true;
    Difficulty = 0;
    ShotInterval = 10000;
}

// Clears Lowered whatever the flag, but leaves Raised alone, so the gun still has to pass through
// Raise before it can fire.
void TDArtillery::SetDeployed(uint8_t Flag) {
    Deployed = Flag != 0;
    Lowered = false;
}

// With Alive false and Destroyed true, Update skips both the fighting and the wreck and only
// refreshes the screen position.
void TDArtillery::Clear() {
    Health = 0;
    AITargetX = AITargetY = -1;
    ViewRadius = FireRadius = 0;
    Raised = Alerted = Lowering = false;
    Lowered = true;
    LastAnimTime = 0;
    Body.Clear(); // position, sprite and probe offset
    ImpactSprite.Clear();
    WreckSprite.Clear();
    LastFireTime = 0;
    Fired = ShellInFlight = ImpactOn = WreckRunning = Reported = false;
    ShellTicks = 0;
    Alive = Standing = false;
    Destroyed = true;
}

void TDArtillery::SenseTarget(int32_t TargetX, int32_t TargetY) {
    const int32_t d2 = Distance2To(TargetX, TargetY);
    if (d2 <= SquareTable[FireRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
    }
    TargetDist2 = d2;
    if (d2 <= SquareTable[ViewRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
        InRange = true;
        // The aim is redrawn each frame until a shot leaves, then held so that the shell keeps one
        // destination.
        if (!ShellInFlight) {
            // The shell lands on a circle round the target, or on it.
            AimErrorX = plat::Random(2 * kAimRadius) - kAimRadius;
            const long double across = std::sqrt(
                static_cast<long double>(kAimRadius * kAimRadius - AimErrorX * AimErrorX));
            // The second error completes the circle with the opposite sign: an X error of 12 gives
            // sqrt(400 - 144) = 16, so Y is -16.
            AimErrorY = int32_t(Round(across * Sign(-AimErrorX)));
            ShellTargetX = TargetX - kImpactCentreDX + AimErrorX;
            ShellTargetY = TargetY - kImpactCentreDY + AimErrorY;
        }
        Alerted = true;
    } else {
        InRange = false;
    }
}

void TDArtillery::Fire() {
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, LastFireTime, ShotInterval)) {
        Fired = false;
        return;
    }
    Fired = true;
    ShellInFlight = true;
    LastFireTime = now;
    Reported = false;
}

// The Ruin step swaps the body for a ruin and drops any shell, while the explosion plays on; Over
// sets Destroyed, after which Update no longer calls this.
void TDArtillery::UpdateWreck(int32_t CamX, int32_t CamY) {
    switch (StepExplosion(WreckSprite, WreckRunning, kSoundWreck, Body.X, Body.Y, CamX, CamY)) {
    case TDExplosionStep::Over:
        Destroyed = true;
        break;
    case TDExplosionStep::Ruin:
        Body.SetFrame(Deployed ? 0 : plat::Random(3));
        Alerted = false;
        Lowered = true;
        Standing = false;
        Fired = false;
        ShellInFlight = false;
        break;
    case TDExplosionStep::Running:
        break;
    }
}

void TDArtillery::Update(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY) {
    if (Health <= 0) Alive = false;
    if (Alive) {
        // Fired tells of a shot in this frame only: nothing else takes it from
        // a howitzer, so a stale flag would repeat the report every frame.
        Fired = false;
        SenseTarget(TargetX, TargetY);
        // SenseTarget must run first, as it sets InRange and TargetDist2. Distances are compared
        // squared: with radii 10 and 300, a target 5 away gives 25, below 100, and is too near to
        // shoot at.
        if (InRange && Raised && !ImpactOn && SquareTable[FireRadius] <= TargetDist2 &&
            TargetDist2 <= SquareTable[ViewRadius])
            Fire();
        if (Fired) unit_sound::Play(kSoundShot);
        RunShell(ShellTargetX, ShellTargetY, CamX, CamY, kShellDivisor);
    } else if (!Destroyed) {
        UpdateWreck(CamX, CamY);
    }
    Body.SyncScreen(CamX, CamY);
}

// Moves one frame per call at most, however late the call. From frame 3 to 15 takes twelve steps,
// and one more sets Raised.
void TDArtillery::Raise() {
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, LastAnimTime, kPostureStepMs)) return;
    const int32_t f = Body.Sprite.GetFrameIndex();
    if (f < UpFrame()) {
        Body.SetFrame(f + 1);
    } else {
        Lowered = false;
        Raised = true;
    }
    LastAnimTime = now;
}

void TDArtillery::Lower() {
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, LastAnimTime, kPostureStepMs)) return;
    const int32_t f = Body.Sprite.GetFrameIndex();
    // Frame 0 starts the descent from the up frame; other frames step down until the down frame,
    // and only then do the flags change.
    if (f == 0) {
        Body.SetFrame(UpFrame());
    } else if (f > DownFrame()) {
        Body.SetFrame(f - 1);
    } else {
        Lowered = true;
        Lowering = false;
        Raised = false;
    }
    LastAnimTime = now;
}

// Only a living howitzer takes damage. Clearing Alive here makes the next Update start on the
// wreck.
void TDArtillery::TakeHit(int32_t X, int32_t Y, int8_t WeaponKind) {
    if (!Alive) return;
    const int32_t d2 = Distance2To(X, Y);
    LastHitDist2 = d2;
    ApplyHit(Health, TDHitUnit::Howitzer, TDDamageColumn::TowerNovice, WeaponKind,
             TowerHitRange(d2, Lowered));
    if (Health <= 0) Alive = false;
}

void TDArtillery::ResetFireTimer() {
    LastFireTime = plat::GetTickCount();
}
