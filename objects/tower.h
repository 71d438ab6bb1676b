// A gun tower: a fixed emplacement that comes up out of the ground when a
// target comes within range, turns toward it, shells it with a random aim
// error and sinks back after a long idle spell. A destroyed tower plays an
// explosion and leaves a ruin drawn by its last heading.
//
// The work is split with the scene: Update (once a frame, from the game
// logic) senses, aims, fires, flies the shell and runs the destruction; the
// scene calls Raise, Lower and the body's turn, and takes the fired flag to
// draw the shot. Howitzers share this record and several of its operations.
#pragma once
#include "display/common.h"
#include "display/sprite.h"
#include "objects/object_part.h"

#include <cstdint>

// Tower kinds; the howitzer kinds share the record (objects/artillery.h).
constexpr uint8_t TOWER_GUN = 0;
constexpr uint8_t TOWER_HEAVY = 1;
constexpr uint8_t TOWER_LIGHTNING = 2;
constexpr uint8_t TOWER_SHIP = 3;
constexpr uint8_t TOWER_HOWITZER = 100;
constexpr uint8_t TOWER_SUPPORT_HOWITZER = 101;

// The impact sprite's top-left corner lies this far from the impact centre.
constexpr int32_t kImpactCentreDX = 43;
constexpr int32_t kImpactCentreDY = 46;

struct TDTower {
    TDGameObjectPart Body;
    int32_t Health = 0;
    int32_t AITargetX = -1;
    int32_t AITargetY = -1;
    uint16_t ViewRadius = 0;
    uint16_t FireRadius = 0;
    bool InRange = false;
    bool Raised = false;
    bool Alerted = false;
    bool Lowering = false;
    bool Lowered = false;
    uint32_t LastAnimTime = 0;
    int32_t IdleTicks = 0; // frames, not ms
    int32_t FireInterval = 0;
    int32_t ShellDivisor = 0;
    TDSprite ShellSprite;
    TDSprite ImpactSprite;
    TDSprite WreckSprite;
    uint32_t LastFireTime = 0;
    bool Fired = false;
    bool ShellInFlight = false;
    uint16_t ShellTicks = 0;
    int32_t BoltCounter = 0;
    bool ImpactOn = false;
    bool WreckRunning = false;
    int32_t ShellTargetX = 0;
    int32_t ShellTargetY = 0;
    bool Alive = false;
    bool Destroyed = false;
    int32_t AimErrorX = 0;
    int32_t AimErrorY = 0;
    bool Standing = false;
    bool Reported = false;
    uint8_t Kind = 0;
    uint8_t LastRaiseFrame = 0;
    int32_t Difficulty = 0;

    void InitSprite(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, uint8_t AKind);
    void Init(int32_t AHealth, uint8_t Side, int32_t ADifficulty);
    void SetSenseRadii(uint16_t View, uint16_t Fire) {
        ViewRadius = View;
        FireRadius = Fire;
    }

    void Update(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    void Raise();
    void Lower();
    void TakeHit(int32_t X, int32_t Y, int8_t WeaponKind);

    int32_t GetShellTargetX();
    int32_t GetShellTargetY();
    bool TakeFiredFlag();

    TRect GetBodySourceRect() const { return Body.Sprite.GetSourceRect(); }
    TRect GetBodyScreenRect() const { return Body.Sprite.GetBoundsRect(); }
    TRect GetShellSourceRect() const { return ShellSprite.GetSourceRect(); }
    TRect GetShellScreenRect() const { return ShellSprite.GetBoundsRect(); }
    TRect GetImpactSourceRect() const { return ImpactSprite.GetSourceRect(); }
    TRect GetImpactScreenRect() const { return ImpactSprite.GetBoundsRect(); }
    TRect GetWreckSourceRect() const { return WreckSprite.GetSourceRect(); }
    TRect GetWreckScreenRect() const { return WreckSprite.GetBoundsRect(); }

protected:
    // Squared distance from the body's centre, each axis through SquareTable.
    int32_t Distance2To(int32_t X, int32_t Y) const;
    // The shell's flight and impact, shared with howitzers (which fly theirs
    // with their own divisor).
    void RunShell(int32_t ShellX, int32_t ShellY, int32_t CamX, int32_t CamY, int32_t Divisor);
    // Sets up the impact and destruction sprites both kinds of unit use.
    void InitEffectSprites();

private:
    // The wave item the kind's shot plays.
    uint32_t FireSound() const;
    void SenseTarget(int32_t TargetX, int32_t TargetY);
    void Fire(int32_t CamX, int32_t CamY);
    void UpdateWreck(int32_t CamX, int32_t CamY);
};

// The ruin frame of a destroyed tower by its last heading: one per quarter,
// the first centred on heading 0.
int32_t TowerRuinFrame(uint16_t Heading);
