/*
 * Carries a gun tower from set-up through combat to its ruin. InitSprite must run before Init,
 * which reads the kind and the body it sets. Update then drives each frame: SenseTarget picks the
 * aim, Fire starts a shell and RunShell counts it to its impact, until health runs out and
 * UpdateWreck takes over. Raise and Lower change the posture step by step and are called from
 * outside; Update sets Alerted and Lowering, and fires only while Raised is set.
 */
#include "objects/tower.h"

#include "display/checked.h"
#include "display/sound_items.h"
#include "display/tables.h"
#include "objects/damage.h"
#include "objects/explosion_sprite.h"
#include "objects/sound_messages.h"
#include "platform/clock.h"
#include "platform/random.h"

#include <cmath>
#include <string>

namespace {

struct KindShape {
    uint8_t Kind;
    int32_t Width, Height;
    uint8_t FramesX, FramesY;
};

constexpr KindShape kShapes[] = {
    {TOWER_GUN, 124, 124, 3, 24},     {TOWER_HEAVY, 116, 116, 3, 24},
    {TOWER_LIGHTNING, 77, 77, 3, 24}, {TOWER_SHIP, 156, 154, 4, 18},
    {TOWER_HOWITZER, 56, 104, 8, 2},  {TOWER_SUPPORT_HOWITZER, 85, 115, 2, 1},
};

// Posture steps come at most this often.
constexpr uint32_t kPostureStepMs = 70;
// The body frame a lowered tower shows on its rise sheet.
constexpr int32_t kLoweredFrame = 4;
// Frames without a target before a raised tower sinks.
constexpr int32_t kIdleFramesBeforeSinking = 200;
// The impact sheet has 2 by 11 frames, numbered 0 to 21.
constexpr int32_t kLastImpactFrame = 21;
constexpr int32_t kMuzzleDistance = 69;

constexpr uint32_t kSoundImpact = sound::ShellImpact;
constexpr uint32_t kSoundTowerShot = sound::TowerShot;
constexpr uint32_t kSoundWreck = sound::Explosion;
constexpr uint32_t kSoundRisen = sound::TowerRisen;
constexpr uint32_t kSoundSunk = sound::TowerSunk;
constexpr uint32_t kSoundLightningShot = sound::Lightning;

const TRect kScreen{0, 0, 640, 480};

} // namespace

int32_t TowerRuinFrame(uint16_t Heading) {
    // Frame 0 straddles the wrap at 360, hence the two tests: 350 and 10 both give 0, while 300
    // falls through to 3.
    if (Heading < 45 || Heading >= 315) return 0;
    if (Heading < 135) return 1;
    if (Heading < 225) return 2;
    return 3;
}

void TDTower::InitSprite(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, uint8_t AKind) {
    Kind = AKind;
    // A kind without a shape gets an empty body; the set-up never uses one,
    // but its frame operations must still be defined.
    KindShape shape{AKind, 0, 0, 1, 1};
    for (const KindShape& s : kShapes)
        if (s.Kind == AKind) shape = s;
    Body.Init(X, Y, CamX, CamY, shape.Width, shape.Height, shape.FramesX, shape.FramesY, 0, false,
              true);
    // Raise climbs to this frame and Lower starts down from it, so it has to match the kind's rise
    // sheet.
    if (AKind == TOWER_GUN) LastRaiseFrame = 11;
    if (AKind == TOWER_HEAVY || AKind == TOWER_LIGHTNING) LastRaiseFrame = 23;
    Body.SetTurnSpeed(90);
}

// Reads the body's position for the wreck sprite, so the body must be set up first.
void TDTower::InitEffectSprites() {
    ImpactSprite.Init(0, 0, 87, 92);
    ImpactSprite.SetFramesX(2);
    ImpactSprite.SetFramesY(11);
    ImpactSprite.SetInterval(30);
    ImpactSprite.SetAnimating(true);
    ShellTicks = 0;
    ImpactOn = false;
    InitExplosionSprite(WreckSprite, Body.X, Body.Y);
    WreckRunning = false;
    Reported = false;
}

void TDTower::Init(int32_t AHealth, uint8_t Side, int32_t ADifficulty) {
    (void)Side;
    const uint32_t now = plat::GetTickCount();
    Health = AHealth;
    AITargetX = AITargetY = -1;
    // These defaults overwrite earlier radii, so SetSenseRadii has to be called after Init.
    ViewRadius = 300;
    FireRadius = 200;
    Raised = Alerted = Lowering = false;
    Lowered = true;
    LastAnimTime = now;
    // A reused record must not bring an old idle count into the new tower:
    // it would sink long before its time.
    IdleTicks = 0;
    Body.SetFrame(kLoweredFrame);
    Body.Sprite.SetAnimating(true);
    Body.Sprite.SetInterval(100);
    ShellSprite.Init(0, 0, 59, 58);
    ShellSprite.SetAnimating(false);
    // 8 by 9 gives 72 frames, one for each five degrees, which is how Fire picks them.
    ShellSprite.SetFramesX(8);
    ShellSprite.SetFramesY(9);
    // Starting the clock here makes a new tower wait a full FireInterval before its first shot.
    LastFireTime = now;
    Fired = ShellInFlight = false;
    InitEffectSprites();
    Alive = Standing = true;
    Destroyed = false;
    Difficulty = ADifficulty;
    BoltCounter = 0;
    FireInterval = 1000;
    // 324 is 18 squared, for about 18 pixels a frame; the ship's 224 gives just under 15.
    ShellDivisor = 324;
    if (Kind == TOWER_SHIP) {
        // The ship's turret stands from the start and watches the lower left.
        Raised = true;
        Lowered = false;
        Body.SetTurnSpeed(50);
        Body.SetTarget(Body.X - 100, Body.Y + 100);
        Body.ComputeTargetAngle();
        FireInterval = 3000;
        ShellDivisor = 224;
    }
}

int32_t TDTower::Distance2To(int32_t X, int32_t Y) const {
    return HitDistance2(Body.X, Body.Y, X, Y);
}

uint32_t TDTower::FireSound() const {
    return Kind == TOWER_LIGHTNING ? kSoundLightningShot : kSoundTowerShot;
}

// Refreshes the aim and the range flags on each frame. A target in view raises Alerted, which
// stays set when the target leaves; Update clears it when the tower begins to sink.
void TDTower::SenseTarget(int32_t TargetX, int32_t TargetY) {
    const int32_t d2 = Distance2To(TargetX, TargetY);
    const int32_t d = int32_t(Round(std::sqrt(static_cast<long double>(d2))));
    if (d2 <= SquareTable[ViewRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
        InRange = true;
        // The aim of a shell on its way stays where it was fired.
        if (!ShellInFlight) {
            // The error grows with distance and is halved above difficulty 0: at 200 pixels k is
            // 40 or 20. Doubling the draw and taking k off spreads the error to both sides of the
            // target.
            const int32_t k = Difficulty == 0 ? d / 5 : d / 10;
            AimErrorX = 2 * plat::Random(k) - k;
            AimErrorY = 2 * plat::Random(k) - k;
            // Stored as the impact sprite's top-left corner, not its centre. A target at 500 with
            // an error of 6 is kept as 463, and GetShellTargetX adds the 43 back to give 506.
            ShellTargetX = TargetX - kImpactCentreDX + AimErrorX;
            ShellTargetY = TargetY - kImpactCentreDY + AimErrorY;
        }
        Alerted = true;
    } else {
        InRange = false;
    }
    // Matters when FireRadius is larger than ViewRadius: the target is then noted, but InRange
    // stays false and Update does not shoot at it.
    if (d2 <= SquareTable[FireRadius]) {
        AITargetX = TargetX;
        AITargetY = TargetY;
    }
}

void TDTower::Fire(int32_t CamX, int32_t CamY) {
    const uint32_t now = plat::GetTickCount();
    // The angles must match exactly, so Update computes the target angle before calling. A refusal
    // also clears Fired.
    if (!plat::TimePassed(now, LastFireTime, FireInterval) || Body.Angle != Body.TargetAngle) {
        Fired = false;
        return;
    }
    // Mirrored heading for the tables, with 0 kept at 0. At heading 90 the index is 270 and the
    // sine -1, which puts the shell 69 pixels to the right. The 30 and 29 are about half the 59 by
    // 58 sprite and centre it on that point.
    const int32_t a = Body.Angle == 0 ? 0 : 360 - Body.Angle;
    const long double sx = Body.X - 30 - kMuzzleDistance * SinTable[a];
    const long double sy = Body.Y - 29 - kMuzzleDistance * CosTable[a];
    ShellSprite.SetX(CheckedInt32(Round(sx) - CamX, "TDTower shell sprite X"));
    ShellSprite.SetY(CheckedInt32(Round(sy) - CamY, "TDTower shell sprite Y"));
    Fired = true;
    ShellInFlight = true;
    ShellSprite.SetFrameIndex(Body.Angle / 5);
    LastFireTime = now;
    // A new shell has not been asked about yet; reading either target coordinate sets this again.
    Reported = false;
}

// Shows no moving shell: it counts frames until the distance is covered, then runs the impact. The
// target is the sprite's top-left corner, as SenseTarget stores it.
void TDTower::RunShell(int32_t ShellX, int32_t ShellY, int32_t CamX, int32_t CamY,
                       int32_t Divisor) {
    // A tower record updated before its Init has no divisor yet.
    if (Divisor <= 0)
        throw RangeError("TDTower shell divisor " + std::to_string(Divisor) + " is not positive");
    const int32_t d2 = Distance2To(ShellX, ShellY);
    const int32_t f = ImpactSprite.GetFrameIndex();
    if (ShellInFlight) {
        // The shell covers about sqrt(Divisor) pixels a frame.
        if (d2 / Divisor > SquareTable[ShellTicks]) {
            ++ShellTicks;
        } else if (f == kLastImpactFrame) {
            ImpactSprite.SetFrameIndex(0);
            ShellInFlight = false;
            ShellTicks = 0;
            ImpactOn = false;
        } else if (!ImpactOn) {
            ImpactOn = true;
            unit_sound::Play(kSoundImpact);
        }
    }
    // Runs after the state step, so an impact begun above is placed and animated in the same call.
    if (ImpactOn) {
        ImpactSprite.SetX(CheckedInt32(int64_t(ShellX) - CamX, "TDTower impact sprite X"));
        ImpactSprite.SetY(CheckedInt32(int64_t(ShellY) - CamY, "TDTower impact sprite Y"));
        ImpactSprite.Animate();
    }
}

void TDTower::UpdateWreck(int32_t CamX, int32_t CamY) {
    switch (StepExplosion(WreckSprite, WreckRunning, kSoundWreck, Body.X, Body.Y, CamX, CamY)) {
    case TDExplosionStep::Over:
        Standing = false;
        Destroyed = true;
        break;
    case TDExplosionStep::Ruin:
        // Uses the heading the tower died with; the flags below then leave the ruin neither
        // alerted nor sinking.
        Body.SetFrame(TowerRuinFrame(Body.Angle));
        Lowering = false;
        Lowered = true;
        Alerted = false;
        // The ship stops standing here already, the other kinds when the explosion is over.
        if (Kind == TOWER_SHIP) Standing = false;
        break;
    case TDExplosionStep::Running:
        break;
    }
}

void TDTower::Update(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY) {
    // TakeHit only lowers Health; death takes effect here, on the next update.
    if (Health <= 0) Alive = false;
    if (Alive) {
        SenseTarget(TargetX, TargetY);
        if (InRange && Raised) {
            Body.SetTarget(AITargetX, AITargetY);
            IdleTicks = 0;
            Body.ComputeTargetAngle();
            // No new shot while an impact is still playing, since the one impact sprite and tick
            // count serve all of the tower's shells.
            if (Body.IsAligned() && !ImpactOn) Fire(CamX, CamY);
            if (Fired && Body.IsAligned()) unit_sound::Play(FireSound());
        } else {
            Body.Aligned = false;
        }
        // A raised tower with a target had its count zeroed just above, so it never gets past 1.
        // Without one, sinking starts when the count reaches 201. The ship is left out and stays
        // up.
        if (!Lowered && Kind != TOWER_SHIP) {
            ++IdleTicks;
            if (IdleTicks > kIdleFramesBeforeSinking) {
                Alerted = false;
                Lowering = true;
                Raised = false;
                IdleTicks = 0;
                Body.Aligned = false;
            }
        }
        RunShell(ShellTargetX, ShellTargetY, CamX, CamY, ShellDivisor);
    } else if (!Destroyed) {
        UpdateWreck(CamX, CamY);
    }
    // Done for ruins too, because the view keeps moving after the tower is dead.
    Body.SyncScreen(CamX, CamY);
}

// Climbs one frame per call, at least 70 ms apart. A TOWER_GUN goes from frame 4 to 11 in seven
// steps, and an eighth switches to frame 0 at heading 0, so rising takes at least 560 ms.
void TDTower::Raise() {
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, LastAnimTime, kPostureStepMs)) return;
    const int32_t f = Body.Sprite.GetFrameIndex();
    // A frame already past the last rise frame means the tower is up; it
    // must not climb on through the sheet.
    if (f < LastRaiseFrame) {
        Body.SetFrame(f + 1);
    } else {
        Lowered = false;
        Raised = true;
        Body.SetFrame(0);
        Body.SetAngle(0);
        unit_sound::Play(kSoundRisen);
    }
    LastAnimTime = now;
}

void TDTower::Lower() {
    // The tower turns back to heading 0 before it sinks, one turn per call and without the 70 ms
    // pacing. On arrival it switches to the top of the rise sheet.
    if (Body.Angle != 0) {
        Body.SetTargetAngle(0);
        Body.TurnToTargetAngle();
        if (Body.Angle == 0) Body.SetFrame(LastRaiseFrame);
        return;
    }
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, LastAnimTime, kPostureStepMs)) return;
    const int32_t f = Body.Sprite.GetFrameIndex();
    // A tower that was already at heading 0 may still show a frame below the lowered one; it
    // enters the rise sheet at the top before stepping down.
    if (f < kLoweredFrame) {
        Body.SetFrame(LastRaiseFrame);
    } else if (f != kLoweredFrame) {
        Body.SetFrame(f - 1);
    } else {
        Lowered = true;
        Body.SetAngle(0);
        Lowering = false;
        if (Body.SpriteInRect(kScreen)) unit_sound::Play(kSoundSunk);
    }
    LastAnimTime = now;
}

void TDTower::TakeHit(int32_t X, int32_t Y, int8_t WeaponKind) {
    // The scene hands every hit to every tower; a dead one ignores it.
    if (!Alive) return;
    // Lowered goes into the range class, so a hit at the same distance is judged separately for a
    // sunk and a raised tower.
    const int32_t d2 = Distance2To(X, Y);
    ApplyHit(Health, TDHitUnit::Tower, TowerColumn(Difficulty), WeaponKind,
             TowerHitRange(d2, Lowered));
}

// Not a plain getter: it marks the shell as reported and returns the impact centre, undoing the
// corner offset from SenseTarget.
int32_t TDTower::GetShellTargetX() {
    Reported = true;
    return ShellTargetX + kImpactCentreDX;
}

int32_t TDTower::GetShellTargetY() {
    Reported = true;
    return ShellTargetY + kImpactCentreDY;
}

// Clears the flag as it is read, so the shot is drawn once.
bool TDTower::TakeFiredFlag() {
    const bool fired = Fired;
    Fired = false;
    return fired;
}
