#include "objects/tank.h"

#include "objects/explosion_sprite.h"
#include "platform/clock.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

struct TDTankTypeInfo {
    int32_t HullW, HullH;
    uint8_t HullCols, HullRows;
    int32_t TurretW, TurretH;
    uint8_t TurretCols, TurretRows;
    TPoint Probe;
    int32_t HullMove, HullTurn, TurretTurn;
};

const TDTankTypeInfo kTypes[9] = {
    {76, 76, 8, 9, 113, 113, 4, 18, {30, -40}, 70, 80, 80},
    {78, 78, 8, 9, 99, 98, 6, 12, {30, -40}, 70, 80, 80},
    {78, 78, 8, 9, 112, 111, 4, 18, {30, -40}, 70, 80, 80},
    {78, 79, 8, 9, 103, 112, 6, 12, {30, -40}, 70, 80, 80},
    {78, 79, 8, 9, 94, 97, 6, 12, {30, -40}, 70, 80, 80},
    {78, 79, 8, 9, 94, 97, 6, 12, {30, -40}, 70, 80, 80},
    {249, 249, 2, 36, 119, 119, 4, 18, {100, -60}, 80, 80, 80},
    {95, 95, 6, 12, 119, 119, 4, 18, {40, -50}, 60, 80, 70},
    {80, 80, 6, 12, 80, 80, 6, 12, {30, -40}, 100, 100, 70},
};

void InitSprite(TDSprite& S, int32_t X, int32_t Y, uint32_t W, uint32_t H, uint8_t Cols,
                uint8_t Rows, uint32_t IntervalMs, bool Animating) {
    S.Init(X, Y, W, H);
    S.SetFramesX(Cols);
    S.SetFramesY(Rows);
    S.SetInterval(IntervalMs);
    S.SetAnimating(Animating);
}

} // namespace

void TDWeaponSlot::ClearShot() {
    ProjectileActive = false;
    Ticks = 0;
    HitActive = false;
    HitDone = false;
    // A slot that never had its sprite set up has no frames to rewind.
    if (Sprite.FramesX != 0) Sprite.SetFrameIndex(0);
}

void TDTank::Init(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, uint16_t Angle, uint8_t AType,
                  bool WorldAnchored) {
    TankType = AType;
    if (AType <= 8) {
        const TDTankTypeInfo& t = kTypes[AType];
        Hull.Init(X, Y, CamX, CamY, t.HullW, t.HullH, t.HullCols, t.HullRows, Angle, true,
                  WorldAnchored);
        Turret.Init(X, Y, CamX, CamY, t.TurretW, t.TurretH, t.TurretCols, t.TurretRows, Angle,
                    false, WorldAnchored);
        if (AType == 0) {
            Gun.Init(X, Y, CamX, CamY, 41, 41, 6, 12, Angle, false, WorldAnchored);
            Gun.SetPosition(X, Y - 2, CamX, CamY);
        }
        Hull.SetProbeOffset(t.Probe);
        Hull.SetMoveSpeed(t.HullMove);
        Hull.SetTurnSpeed(t.HullTurn);
        Turret.SetTurnSpeed(t.TurretTurn);
        if (AType < 6) Gun.SetTurnSpeed(80);
    }
    TurretMode = 0;

    const uint32_t now = plat::GetTickCount();
    const int32_t sx = X - CamX, sy = Y - CamY;
    InitSprite(MuzzleSprite, sx - 10, sy - 81, 30, 32, 8, 9, 0, false);
    LastShotTime = now;
    MainGunReload = 2000;
    InitSprite(FlashSprite, sx - 10, sy - 81, 30, 32, 8, 9, 0, false);
    Fired = false;

    // A reused record may still hold a shot of its last life, even one whose
    // impact was cut short by the tank's death: that would land or deal its
    // damage in the new life, or keep the slot from firing again.
    for (TDWeaponSlot& s : Weapons)
        s.ClearShot();

    // Weapons 1 and 3 count as fired a full reload ago, so they are ready at
    // once whatever the tick count (a slot that never fired reads 0).
    TDWeaponSlot& w1 = Weapons[1];
    w1.Reload = 10000;
    w1.LastFire = now - uint32_t(w1.Reload);
    w1.SpeedDivisor = 100;
    w1.Ready = false;
    InitSprite(w1.Sprite, sx - 30, sy - 180, 87, 92, 2, 11, 30, true);

    Weapons[2].Reload = 0;
    Weapons[2].Cooldown = 100;

    TDWeaponSlot& w3 = Weapons[3];
    InitSprite(w3.Sprite, sx - 30, sy - 180, 74, 74, 11, 2, 30, true);
    w3.Reload = 2000;
    w3.LastFire = now - uint32_t(w3.Reload);
    w3.SpeedDivisor = 1000;

    Weapons[4].Reload = 0;
    Weapons[4].Cooldown = 100;

    TDWeaponSlot& w5 = Weapons[5];
    w5.LastFire = now;
    w5.Reload = 800;
    w5.Ready = false;

    CurrentWeapon = 1;
    ShellInFlight = false;

    InitSprite(BlastSprite, sx - 30, sy - 180, 87, 92, 2, 11, 30, true);
    ShellTicks = 0;
    BlastRunning = false;
    Alive = true;
    Destroyed = false;

    InitExplosionSprite(WreckSprite, sx, sy);
    WreckSoundPosted = false;
    AimErrorX = AimErrorY = 0;
    MainHitDone = true;

    Turret.SetMapCheck(false);
    Gun.SetMapCheck(false);
    BeamStarted = false;

    InitSprite(LaunchSprite, 0, 0, 20, 20, 11, 2, 20, true);
    MissileLaunching = MissileInFlight = false;

    Missile.Init(X, Y, CamX, CamY, 29, 29, 9, 8, 0, true, true);
    Missile.SetProbeOffset({5, -5});
    Missile.SetMoveSpeed(100);
    Missile.SetTurnSpeed(100);
    Missile.SetMapCheck(false);

    DamageTable = 0;
}

void TDTank::CollideQuad(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX, int32_t CamY) {
    if (Hull.MoveDir == 0) return;
    // Not closed: the fifth point lies 5 px above the first, so the outline's
    // last edge leans a little.
    TDQuad q = ClosedQuad(P1, P2, P3, P4);
    q.Points[4] = TPoint{P1.X, P1.Y - 5};
    Hull.ProbePolygon(q, CamX, CamY);
}

bool TDTank::CollideSides(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX,
                          int32_t CamY) const {
    return Hull.ProbeSides(ClosedQuad(P1, P2, P3, P4), CamX, CamY);
}

void TDTank::SetTurretAngle(uint16_t A) {
    Turret.Sprite.SetFrameIndex(A / 5);
    Turret.Angle = A;
    Turret.Aligned = true;
}

void TDTank::SelectWeapon(int32_t W) {
    if (Weapons[W].Owned) CurrentWeapon = int8_t(W);
}

void TDTank::SetWeaponReload(int32_t W, int32_t Ms) {
    Weapons[W].Reload = Ms;
}

void TDTank::GiveWeapon(int32_t W, int32_t Amount) {
    TDWeaponSlot& s = Weapons[W];
    s.Owned = true;
    // A pile of pick-ups stops at the counter's top instead of wrapping round
    // to an empty weapon.
    const int64_t ammo = int64_t(s.Ammo) + Amount;
    s.Ammo = uint16_t(std::clamp<int64_t>(ammo, 0, std::numeric_limits<uint16_t>::max()));
    s.Ready = true;
    // A weapon given while its last shot's impact still runs must not keep
    // that impact frozen, nor deal its damage a second time.
    s.ClearShot();
}

void TDTank::SetMoveDirection(int32_t Dir) {
    if (Dir < -128 || Dir > 127)
        throw RangeError("TDTank.SetMoveDirection: " + std::to_string(Dir) +
                         " is not a move direction");
    Hull.SetMoveDir(int8_t(Dir));
}

void InitTankTemplates(TDTankTemplates& T, int32_t CamX, int32_t CamY, int32_t Difficulty) {
    constexpr int32_t kOff = -1000;
    constexpr uint16_t kAngle = 180;
    T[0].Init(kOff, kOff, CamX, CamY, kAngle, 0, true);
    T[1].Init(kOff, kOff, CamX, CamY, kAngle, 1, true);
    T[2].InitAI(60, AI_PATROL, Difficulty);
    T[2].SetMoveSpeed(85);
    T[2].SetSenseRadii(250, 200, 0);
    T[2].Init(kOff, kOff, CamX, CamY, kAngle, 2, true);
    T[3].InitAI(150, AI_PATROL, Difficulty);
    T[3].Init(kOff, kOff, CamX, CamY, kAngle, 3, true);
    T[4].InitAI(300, AI_PATROL, Difficulty);
    T[4].Init(kOff, kOff, CamX, CamY, kAngle, 4, true);
    T[5].InitAI(1000, AI_PATROL, Difficulty);
    for (int i = 0; i <= 4; ++i)
        T[i].SetBlastRadii(25, 10);
}
