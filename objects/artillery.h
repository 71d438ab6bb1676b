// A howitzer: a gun tower that lobs a shell every ten seconds at a target
// lying between its minimum and maximum range. It never turns or waits for
// alignment and makes no sound when hit. The support howitzer (kind 101)
// fights on the player's side and stands from the start.
//
// The body sheet shows the howitzer down at frame 3 and up at frame 15, the
// ruins before them; a sheet with fewer frames stands and lies at its last.
//
// The operations below hide the tower's of the same name (nothing is
// virtual: the records stay plain), so call them on the howitzer itself.
#pragma once
#include "objects/tower.h"

#include <cstdint>

struct TDArtillery : TDTower {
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
