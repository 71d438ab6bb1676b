// A howitzer: a gun tower that lobs a shell every ten seconds at a target
// lying between its minimum and maximum range. It never turns or waits for
// alignment and makes no sound when hit. The support howitzer (kind 101)
// fights on the player's side and stands from the start.
//
// The body sheet shows the howitzer down at frame 3 and up at frame 15, the
// ruins before them; a sheet with fewer frames stands and lies at its last.
//
// A howitzer is not a tower to its callers: its shot, posture and damage
// differ, and a howitzer handled as a tower would run the tower's shell code
// with a divisor it never set. So it holds the tower's record privately and
// brings forward only the fields and operations the two share.
#pragma once
#include "objects/tower.h"

#include <cstdint>

struct TDArtillery : private TDTower {
    using TDTower::Body;
    using TDTower::Health;
    using TDTower::AITargetX;
    using TDTower::AITargetY;
    using TDTower::ViewRadius;
    using TDTower::FireRadius;
    using TDTower::InRange;
    using TDTower::Raised;
    using TDTower::Alerted;
    using TDTower::Lowering;
    using TDTower::Lowered;
    using TDTower::LastAnimTime;
    using TDTower::ImpactSprite;
    using TDTower::WreckSprite;
    using TDTower::LastFireTime;
    using TDTower::Fired;
    using TDTower::ShellInFlight;
    using TDTower::ShellTicks;
    using TDTower::ImpactOn;
    using TDTower::WreckRunning;
    using TDTower::ShellTargetX;
    using TDTower::ShellTargetY;
    using TDTower::Alive;
    using TDTower::Destroyed;
    using TDTower::AimErrorX;
    using TDTower::AimErrorY;
    using TDTower::Standing;
    using TDTower::Reported;
    using TDTower::Kind;
    using TDTower::Difficulty;

    using TDTower::InitSprite;
    using TDTower::SetSenseRadii;
    using TDTower::GetShellTargetX;
    using TDTower::GetShellTargetY;
    using TDTower::GetBodySourceRect;
    using TDTower::GetBodyScreenRect;
    using TDTower::GetImpactSourceRect;
    using TDTower::GetImpactScreenRect;
    using TDTower::GetWreckSourceRect;
    using TDTower::GetWreckScreenRect;

    int32_t ShotInterval = 0;
    int32_t LastHitDist2 = 0;
    int32_t TargetDist2 = 0;
    bool Deployed = false;

    void Init(int32_t AHealth, uint8_t Side, int32_t ADifficulty);
    void SetDeployed(uint8_t Flag);
    void Clear();

    void Update(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    void Raise();
    void Lower();
    void TakeHit(int32_t X, int32_t Y, int8_t WeaponKind);
    void ResetFireTimer();

    // The body frames of the howitzer down and up, within its own sheet.
    int32_t DownFrame() const;
    int32_t UpFrame() const;

private:
    void SenseTarget(int32_t TargetX, int32_t TargetY);
    void Fire();
    void UpdateWreck(int32_t CamX, int32_t CamY);
};
