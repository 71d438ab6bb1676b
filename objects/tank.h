// A tank: a hull that drives, a turret seated on it (and, for the player's
// type 0, a third part the player code aims), the effect sprites of its shots
// and its wreck, the main gun, ten weapon slots and the fields of the computer
// behaviour. The same record serves the computer tanks, the menu and network
// templates and, as its first part, the player's tank.
//
// tank.cpp: set-up by type, sprite rectangles, collision wrappers, accessors.
// tank_orders.cpp: orders and the per-frame update.
// tank_weapons.cpp: main gun, weapon slots, shots, missile, wreck, upkeep.
// tank_behaviour.cpp: computer behaviour, sensing and damage.
#pragma once
#include "display/common.h"
#include "display/map_layout.h"
#include "display/sprite.h"
#include "objects/collision.h"
#include "objects/object_part.h"

#include <cstdint>

// Waypoints 1..11 in world pixels; the first one whose X is -1 ends the route.
using TDRoute = Array<TPoint, 1, 11, "TDRoute">;

struct TDWeaponSlot {
    uint32_t LastFire = 0; // tick count of the last shot or refill step
    int32_t Reload = 0;    // ms between shots, or between a beam's refill steps
    int32_t Counter = 0;   // beam charge: weapon 2 up to 50, weapon 4 up to 20
    int32_t SpeedDivisor = 0;
    bool Ready = false;
    bool ProjectileActive = false; // the projectile flies, or the beam is on
    int32_t ProjX = 0;             // screen start of the projectile or beam
    int32_t ProjY = 0;
    TDSprite Sprite; // the impact explosion
    int32_t Ticks = 0;
    bool HitActive = false;
    int32_t HitX = 0; // top-left of the impact sprite; the centre is (43, 46) further
    int32_t HitY = 0;
    bool HitDone = false;
    bool Owned = false;
    uint16_t Ammo = 0;
    int32_t Cooldown = 0; // refill periods waited after a player's beam shot
    int32_t AimX = 0;
    int32_t AimY = 0;

    // Ends the shot the slot has on its way, if any: its flight, its impact
    // and the impact's damage mark, and rewinds the impact animation.
    void ClearShot();
};

// Behaviour kinds.
enum TDAIKind : uint8_t { AI_PATROL = 0, AI_LOOP = 1, AI_IDLE = 2, AI_GUARD = 3 };

struct TDTank {
    TDGameObjectPart Hull;
    TDGameObjectPart Turret;
    TDGameObjectPart Gun;
    TDSprite MuzzleSprite;
    TDSprite FlashSprite;
    TDSprite BlastSprite;
    TDSprite WreckSprite;
    TDGameObjectPart Missile;
    TDSprite LaunchSprite;
    uint8_t Order = 0;
    uint8_t TankType = 0;
    uint8_t TurretMode = 0;
    uint32_t LastShotTime = 0;
    bool Fired = false;
    bool MainGunReady = false;
    int32_t AITargetX = 0;
    int32_t AITargetY = 0;
    bool ShellInFlight = false;
    uint16_t ShellTicks = 0;
    int32_t MainGunReload = 0;
    bool BlastRunning = false;
    bool WreckSoundPosted = false;
    int32_t ShellTargetX = 0; // top-left of the blast; the centre is (43, 46) further
    int32_t ShellTargetY = 0;
    bool Alive = false;
    bool Destroyed = false;
    bool Solid = false;
    int32_t AimErrorX = 0;
    int32_t AimErrorY = 0;
    bool MainHitDone = false;
    bool MissileLaunching = false;
    bool MissileInFlight = false;
    int32_t DamageTable = 0; // 0 computer-tank table, 1 player-tank table
    Array<TDWeaponSlot, 1, 10, "TDTank.Weapons"> Weapons;
    int8_t CurrentWeapon = 0;
    int32_t AimX = 0; // where the current weapon's flight is measured from
    int32_t AimY = 0;
    bool BeamStarted = false;
    int32_t Health = 0;
    int32_t HomeX = 0;
    int32_t HomeY = 0;
    uint16_t HomeAngle = 0;
    TDRoute Route;
    int8_t RouteDir = 0;
    int8_t Waypoint = 0;
    uint8_t AIKind = 0;
    uint16_t ViewRadius = 0;
    uint16_t FireRadius = 0;
    uint16_t WeaponRadius = 0;
    bool InFireRange = false;
    bool InWeaponRange = false;
    bool TargetSeen = false;
    int32_t LastHitDist2 = 0;
    uint8_t BlastOuter = 0;
    uint8_t BlastInner = 0;
    // The slot of the weapon the player's tank last picked up (1, 2, 3 or 5;
    // 0 for none since its set-up): the mission hints read it.
    int8_t LastPickedWeapon = 0;

    // --- set-up and parts (tank.cpp)
    void Init(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, uint16_t Angle, uint8_t AType,
              bool WorldAnchored);
    void SetMoveSpeed(int32_t Speed) { Hull.SetMoveSpeed(Speed); }
    void SetMapCheck(bool B) { Hull.SetMapCheck(B); }
    uint8_t GetType() const { return TankType; }

    TRect HullFrameRect() const { return Hull.Sprite.GetSourceRect(); }
    TRect HullScreenRect() const { return Hull.Sprite.GetBoundsRect(); }
    TRect TurretFrameRect() const { return Turret.Sprite.GetSourceRect(); }
    TRect TurretScreenRect() const { return Turret.Sprite.GetBoundsRect(); }
    TRect GunFrameRect() const { return Gun.Sprite.GetSourceRect(); }
    TRect GunScreenRect() const { return Gun.Sprite.GetBoundsRect(); }
    TRect MuzzleFrameRect() const { return MuzzleSprite.GetSourceRect(); }
    TRect MuzzleScreenRect() const { return MuzzleSprite.GetBoundsRect(); }
    TRect FlashFrameRect() const { return FlashSprite.GetSourceRect(); }
    TRect FlashScreenRect() const { return FlashSprite.GetBoundsRect(); }
    TRect BlastFrameRect() const { return BlastSprite.GetSourceRect(); }
    TRect BlastScreenRect() const { return BlastSprite.GetBoundsRect(); }
    TRect ProjectileFrameRect() const { return Weapons[CurrentWeapon].Sprite.GetSourceRect(); }
    TRect ProjectileScreenRect() const { return Weapons[CurrentWeapon].Sprite.GetBoundsRect(); }
    TRect WreckFrameRect() const { return WreckSprite.GetSourceRect(); }
    TRect WreckScreenRect() const { return WreckSprite.GetBoundsRect(); }
    TRect LaunchFrameRect() const { return LaunchSprite.GetSourceRect(); }
    TRect LaunchScreenRect() const { return LaunchSprite.GetBoundsRect(); }

    void ClearCollision() { Hull.ClearCollision(); }
    TPoint ProbePoint(uint8_t Code, int32_t CamX, int32_t CamY) const {
        return Hull.ProbePoint(Code, CamX, CamY);
    }
    void CollideQuad(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX, int32_t CamY);
    void CollideUnits(int32_t ExcludeIndex, const TDUnitShapes& Units, int32_t CamX, int32_t CamY) {
        Hull.ProbeUnits(ExcludeIndex, Units, CamX, CamY);
    }
    void CollideObstacles(const TDObstacles& Obstacles, int32_t CamX, int32_t CamY) {
        Hull.ProbeObstacles(Obstacles, CamX, CamY);
    }
    bool CollideSides(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int32_t CamX, int32_t CamY) const;

    TDSprite GetHullSprite() const { return Hull.Sprite; }
    TDSprite GetTurretSprite() const { return Turret.Sprite; }
    void SetHullSprite(const TDSprite& S) { Hull.Sprite = S; }
    void SetTurretSprite(const TDSprite& S) { Turret.Sprite = S; }
    int32_t GetX() const { return Hull.X; }
    int32_t GetY() const { return Hull.Y; }
    void SetX(int32_t X) { Hull.X = X; }
    void SetY(int32_t Y) { Hull.Y = Y; }
    void SetHullFrame(uint16_t A) { Hull.Sprite.SetFrameIndex(A / 5); }
    void SetTurretAngle(uint16_t A);
    uint16_t GetHullAngle() const { return Hull.Angle; }
    uint16_t GetTurretAngle() const { return Turret.Angle; }
    bool TurretNeedsTurn() const { return Turret.NeedsTurn; }
    bool WeaponFiring() const { return Weapons[CurrentWeapon].Ready; }
    bool WeaponProjectileActive() const { return Weapons[CurrentWeapon].ProjectileActive; }
    bool WeaponHitActive() const { return Weapons[CurrentWeapon].HitActive; }
    bool WeaponHitDone() const { return Weapons[CurrentWeapon].HitDone; }
    TPoint GetProjectilePos() const {
        return TPoint{Weapons[CurrentWeapon].ProjX, Weapons[CurrentWeapon].ProjY};
    }
    int32_t GetWeaponCounter() const { return Weapons[CurrentWeapon].Counter; }
    // A slot number outside 1..10 is a RangeError.
    void SelectWeapon(int32_t W);
    void SetWeaponReload(int32_t W, int32_t Ms);
    void GiveWeapon(int32_t W, int32_t Amount);

    // --- orders and the frame (tank_orders.cpp)
    void SetOrder(int32_t X, int32_t Y, uint8_t AOrder, uint8_t ATurretMode);
    void Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map);
    void SyncParts(int32_t CamX, int32_t CamY);

    // --- weapons and shots (tank_weapons.cpp)
    void FireMainGun(int32_t CamX, int32_t CamY);
    // Refreshes the MainGunReady field from the reload time and returns it.
    bool CheckMainGunReady();
    bool TakeFired();
    void FireWeapon(int32_t CamX, int32_t CamY);
    void UpdateShots(int32_t CamX, int32_t CamY);
    void SetAim(int32_t X, int32_t Y);
    void UpdateWreck(int32_t CamX, int32_t CamY);
    void UpdateWeapons(int32_t CamX, int32_t CamY);

    // --- behaviour and damage (tank_behaviour.cpp)
    void InitAI(int32_t AHealth, uint8_t Kind, int32_t Difficulty);
    void SetSenseRadii(uint16_t View, uint16_t Fire, uint16_t Weapon) {
        ViewRadius = View;
        FireRadius = Fire;
        WeaponRadius = Weapon;
    }
    void SetBlastRadii(uint8_t Outer, uint8_t Inner) {
        BlastOuter = Outer;
        BlastInner = Inner;
    }
    void SetRoute(const TDRoute& ARoute);
    void UpdateAI(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY);
    void SenseTarget(int32_t TargetX, int32_t TargetY);
    void AIStep(int32_t CamX, int32_t CamY);
    bool TargetWithin(int32_t X, int32_t Y, int32_t Radius);
    void TakeHit(int32_t X, int32_t Y, int8_t Kind);
    void ClearAI();
    int32_t GetShellTargetX() const { return ShellTargetX + 43; }
    int32_t GetShellTargetY() const { return ShellTargetY + 46; }
    int32_t GetWeaponTargetX() const { return Weapons[CurrentWeapon].HitX + 43; }
    int32_t GetWeaponTargetY() const { return Weapons[CurrentWeapon].HitY + 46; }
    void SetMainHitDone() { MainHitDone = true; }
    void SetWeaponHitDone() { Weapons[CurrentWeapon].HitDone = true; }
    int32_t GetMoveDirection() const { return Hull.MoveDir; }
    int32_t GetTurnDirection() const { return Hull.TurnDir; }
    void SetMoveDirection(int32_t Dir);
    uint8_t GetAIKind() const { return AIKind; }

private:
    void SteerTurretByMode(int32_t CamX, int32_t CamY, const TDMapLayout& Map);
    void AdvanceMainShell();
    void AdvanceProjectile(int32_t CamX, int32_t CamY);
    void FlyMissile(int32_t CamX, int32_t CamY);
};

// The menu and network tank templates of the engine.
using TDTankTemplates = Array<TDTank, 0, 10, "TankTemplates">;

// Builds the templates as start-up does: off the map at (-1000, -1000),
// heading 180, world-anchored, for the view origin (CamX, CamY); templates 2
// to 5 also get their behaviour fields.
void InitTankTemplates(TDTankTemplates& Templates, int32_t CamX, int32_t CamY, int32_t Difficulty);
