/*
 * Fires a tank's main gun and its numbered weapon slots, then carries the shots to impact.
 * FireMainGun and FireWeapon check the reload, place sprites and raise flags; UpdateShots reads
 * those flags on later calls and passes the work to AdvanceMainShell, AdvanceProjectile and
 * FlyMissile. Apart from weapon 3's missile, a shot in flight has no position of its own, just a
 * tick count set against the squared distance to its target. UpdateWeapons keeps the reloads, beam
 * charges and aim points that the firing and drawing steps depend on.
 */
#include "objects/tank_weapons.h"

#include "display/checked.h"
#include "display/geometry.h"
#include "display/sound_items.h"
#include "display/tables.h"
#include "objects/explosion_sprite.h"
#include "objects/sound_messages.h"
#include "objects/tank.h"
#include "platform/clock.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t kLandingSound = sound::ShellImpact;
constexpr uint32_t kWreckSound = sound::Explosion;

// The missile flies with its map probing off; it still needs a map to name.
const TDMapLayout& NoMap() {
    // Static, because the returned reference must outlive the call.
    static const TDMapLayout empty{};
    return empty;
}

uint16_t AmmoFromCharge(int32_t Counter) {
    // Saturates instead of wrapping: -1 gives 0, and 70000 gives 65535 where a plain cast would
    // give 4464.
    return uint16_t(std::clamp<int32_t>(Counter, 0, std::numeric_limits<uint16_t>::max()));
}

// Sprite positions come from world points less the view; both stay small on a
// real battlefield, but a bad one must not wrap silently.
int32_t ScreenOf(int32_t World, int32_t Cam, const char* what) {
    // The subtraction is done in 64 bits, so the check sees the true difference and not one that
    // has already overflowed.
    return CheckedInt32(int64_t(World) - Cam, what);
}

} // namespace

TPoint BarrelPoint(int32_t BaseX, int32_t BaseY, int32_t OX, int32_t OY, uint16_t Heading,
                   int32_t CamX, int32_t CamY) {
    const long double bx = -OX, by = OY;
    // The tables are read with the mirrored heading, and 0 stays 0 so that the index runs from 0
    // to 359. For heading 90 the index is 270, where cosine is 0 and sine is -1: the point (0,
    // -61) then lands 61 pixels to the right of the base, level with it.
    const int32_t d = Heading % 360 == 0 ? 0 : 360 - Heading % 360;
    const long double c = CosTable[d], s = SinTable[d];
    const long long x = Round(BaseX - (bx * c - by * s));
    const long long y = Round(BaseY + (bx * s + by * c));
    return TPoint{CheckedInt32(x - CamX, "barrel point X"),
                  CheckedInt32(y - CamY, "barrel point Y")};
}

// Fires when the reload has passed and the turret is aligned. A refused call clears Fired as well,
// so TakeFired must collect the flag before the next call here.
void TDTank::FireMainGun(int32_t CamX, int32_t CamY) {
    const uint32_t now = plat::GetTickCount();
    if (plat::TimePassed(now, LastShotTime, MainGunReload) && Turret.Aligned) {
        // Type 8's muzzle lies 39 pixels ahead of the base point, the other types' 61.
        const int32_t oy = TankType == 8 ? -39 : -61;
        const TPoint p = BarrelPoint(Turret.X - 12, Turret.Y - 20, 0, oy, Turret.Angle, CamX, CamY);
        MuzzleSprite.SetX(p.X);
        MuzzleSprite.SetY(p.Y);
        // One frame per five degrees of heading: 90 shows frame 18, 359 shows frame 71.
        MuzzleSprite.SetFrameIndex(Turret.Angle / 5);
        Fired = true;
        ShellInFlight = true;
        MainGunReady = true;
        LastShotTime = now;
    } else {
        Fired = false;
        MainGunReady = false;
    }
}

// Looks at the reload alone. FireMainGun also wants an aligned turret, so a true result here does
// not promise a shot.
bool TDTank::CheckMainGunReady() {
    MainGunReady = plat::TimePassed(plat::GetTickCount(), LastShotTime, MainGunReload);
    return MainGunReady;
}

// Reads and clears in one step, so one shot is reported once.
bool TDTank::TakeFired() {
    const bool f = Fired;
    Fired = false;
    return f;
}

// Starts a shot from the selected slot if its reload has passed. Neither ownership nor ammunition
// is checked here; that is left to the caller.
void TDTank::FireWeapon(int32_t CamX, int32_t CamY) {
    const int32_t w = CurrentWeapon;
    TDWeaponSlot& s = Weapons[w];
    const uint32_t now = plat::GetTickCount();
    if (!plat::TimePassed(now, s.LastFire, s.Reload)) {
        s.Ready = false;
        return;
    }
    s.Ready = true;
    s.ProjectileActive = true;
    // For the beam weapons this is the burning time: UpdateWeapons takes one off per call, so
    // weapon 2 starts with 50 calls and weapon 4 with 20.
    s.Counter = w == 4 ? kLightningCharge : kLaserCharge;
    s.Cooldown = 0;
    if (w == 3) {
        // Weapon 3 begins with its launch animation. The missile itself is released later, by
        // AdvanceProjectile.
        MissileLaunching = true;
        MissileInFlight = false;
    }
    // Weapon 1's flight is timed from where it leaves the turret, from the
    // first frame on.
    if (w == 1) {
        s.AimX = AimX = Turret.X;
        s.AimY = AimY = Turret.Y;
    }
    const TPoint start =
        BarrelPoint(Turret.X - 12, Turret.Y - 20, -10, -10, Turret.Angle, CamX, CamY);
    s.ProjX = start.X;
    s.ProjY = start.Y;
    s.LastFire = now;
    if (w == 5) {
        const TPoint p =
            BarrelPoint(Turret.X - 12, Turret.Y - 20, 0, -21, Turret.Angle, CamX, CamY);
        FlashSprite.SetX(p.X);
        FlashSprite.SetY(p.Y);
        FlashSprite.SetFrameIndex(Turret.Angle / 5);
    }
}

// The slot needs its own copy because UpdateWeapons reloads AimX and AimY from it for weapons 1
// and 5; without it the next upkeep would bring back the old aim.
void TDTank::SetAim(int32_t X, int32_t Y) {
    AimX = X;
    AimY = Y;
    Weapons[CurrentWeapon].AimX = X;
    Weapons[CurrentWeapon].AimY = Y;
}

void TDTank::AdvanceMainShell() {
    // Measured from where the tank stands now, so a shell fired on the move
    // lands a little earlier or later.
    const int32_t d2 = SquaredDistance({Hull.X, Hull.Y}, {ShellTargetX, ShellTargetY});
    const int32_t f = BlastSprite.GetFrameIndex();
    // 324 is 18 squared, so the shell covers about 18 pixels a call. At 180 pixels, 32400 / 324 =
    // 100, which exceeds the square of the ticks for 0 to 9: ten calls of flight, and the blast
    // starts on the eleventh. Type 8 skips the flight.
    if (d2 / 324 > SquareTable[ShellTicks] && TankType != 8) {
        if (ShellTicks < std::numeric_limits<uint16_t>::max()) ++ShellTicks;
        return;
    }
    // Frame 21 ends the blast, and the resets make the next shell start from tick 0 and frame 0.
    // Between the start and that frame neither branch applies; UpdateShots just animates the
    // sprite.
    if (f == 21) {
        BlastSprite.SetFrameIndex(0);
        ShellInFlight = false;
        ShellTicks = 0;
        BlastRunning = false;
    } else if (!BlastRunning) {
        BlastRunning = true;
        if (TankType == 8)
            BlastSprite.SetFrameIndex(20);
        else
            unit_sound::Play(kLandingSound);
    }
}

void TDTank::AdvanceProjectile(int32_t CamX, int32_t CamY) {
    const int32_t w = CurrentWeapon;
    TDWeaponSlot& s = Weapons[w];
    const int32_t d2 = SquaredDistance({AimX, AimY}, {s.HitX, s.HitY});
    if (w == 3) {
        // The launch animation plays up to frame 21, but the missile leaves at frame 11, so launch
        // and flight overlap. A call that still finds frame 11 sets the missile back at the
        // launcher.
        if (MissileLaunching && LaunchSprite.GetFrameIndex() != 21) {
            LaunchSprite.Animate();
        } else {
            LaunchSprite.SetFrameIndex(0);
            MissileLaunching = false;
        }
        if (LaunchSprite.GetFrameIndex() == 11) {
            MissileInFlight = true;
            // The launch sprite holds screen coordinates and the missile flies in world ones, so
            // the view is added back.
            Missile.SetPosition(CheckedInt32(int64_t(LaunchSprite.X) + CamX, "missile X"),
                                CheckedInt32(int64_t(LaunchSprite.Y) + CamY, "missile Y"), CamX,
                                CamY);
        }
    }
    // Weapon 3's impact has to wait for both the end of the launch and the arrival that FlyMissile
    // detects.
    if (MissileLaunching || MissileInFlight) return;
    const int32_t f = s.Sprite.GetFrameIndex();
    // A slot without a divisor has no flight time: it lands where it is fired.
    const bool flies = w != 3 && s.SpeedDivisor != 0 && d2 / s.SpeedDivisor > SquareTable[s.Ticks];
    if (flies) {
        ++s.Ticks;
    } else if (f == 21) {
        s.Sprite.SetFrameIndex(0);
        s.ProjectileActive = false;
        s.Ticks = 0;
        s.HitActive = false;
    } else if (!s.HitActive) {
        s.HitActive = true;
        unit_sound::Play(kLandingSound);
    }
}

void TDTank::FlyMissile(int32_t CamX, int32_t CamY) {
    const TDWeaponSlot& s = Weapons[CurrentWeapon];
    // The shifted point serves for steering and for the arrival test below, so both must use the
    // same one.
    const int32_t tx = CheckedInt32(int64_t(s.HitX) + 37, "missile target X");
    const int32_t ty = CheckedInt32(int64_t(s.HitY) + 37, "missile target Y");
    Missile.SetTarget(tx, ty);
    // Five driving steps per call set the missile's pace; arrival is tested once, after the fifth.
    for (int i = 0; i < 5; ++i)
        Missile.DriveToTarget(CamX, CamY, NoMap(), 1);
    Missile.SyncScreen(CamX, CamY);
    const int32_t d2 = SquaredDistance({Missile.X, Missile.Y}, {tx, ty});
    // Within 40 pixels counts as arrived: 24 across and 32 down gives 576 + 1024 = 1600, which
    // just passes. The impact then starts on the next call, in AdvanceProjectile.
    if (d2 <= 1600) MissileInFlight = false;
}

void TDTank::UpdateShots(int32_t CamX, int32_t CamY) {
    if (ShellInFlight) AdvanceMainShell();
    // Only the selected slot's shot moves on; another slot's shot waits until
    // it is selected again.
    const int32_t w = CurrentWeapon;
    TDWeaponSlot& s = Weapons[w];
    // Weapons 2, 4 and 5 have no flight to advance; UpdateWeapons ends their shots.
    if (s.ProjectileActive && w != 2 && w != 4 && w != 5) AdvanceProjectile(CamX, CamY);
    if (BlastRunning) {
        // Placed anew on each call, so the blast stays put in the world while the view scrolls.
        BlastSprite.SetX(ScreenOf(ShellTargetX, CamX, "blast X"));
        BlastSprite.SetY(ScreenOf(ShellTargetY, CamY, "blast Y"));
        BlastSprite.Animate();
    }
    if (s.HitActive) {
        s.Sprite.SetX(ScreenOf(s.HitX, CamX, "impact X"));
        s.Sprite.SetY(ScreenOf(s.HitY, CamY, "impact Y"));
        s.Sprite.Animate();
    }
    if (MissileInFlight) FlyMissile(CamX, CamY);
}

void TDTank::UpdateWreck(int32_t CamX, int32_t CamY) {
    switch (StepExplosion(WreckSprite, WreckSoundPosted, kWreckSound, Hull.X, Hull.Y, CamX, CamY)) {
    case TDExplosionStep::Over:
        Destroyed = true;
        break;
    case TDExplosionStep::Ruin:
        // Half-way through, the wreck stops blocking other tanks.
        Solid = false;
        break;
    case TDExplosionStep::Running:
        break;
    }
}

// Works in two parts: first the reload and charge of each owned slot, then the aim point, beam or
// launcher of the selected weapon alone.
void TDTank::UpdateWeapons(int32_t CamX, int32_t CamY) {
    const bool manual = Hull.Manual;
    for (int32_t w = 1; w <= 10; ++w) {
        TDWeaponSlot& s = Weapons[w];
        if (!s.Owned) continue;
        const uint32_t now = plat::GetTickCount();
        if (!plat::TimePassed(now, s.LastFire, s.Reload)) {
            s.Ready = false;
            continue;
        }
        // For the beams, Reload is the time between charging steps, not between shots. After a
        // discharge a player's tank first counts Cooldown up to 100 and then Counter up to the
        // limit, so an empty weapon 2 needs 100 + 50 steps and weapon 4 needs 100 + 20.
        if (w == 2 || w == 4) {
            const int32_t limit = w == 4 ? kLightningCharge : kLaserCharge;
            if (s.Counter < limit && !s.ProjectileActive) {
                s.Ready = false;
                if (manual && s.Cooldown < 100)
                    ++s.Cooldown;
                else
                    ++s.Counter;
            } else {
                s.Ready = true;
            }
            // A computer tank's beam is always charged and on.
            if (!manual) {
                s.ProjectileActive = true;
                s.Counter = limit;
            }
            s.LastFire = now;
        } else if (w == 5) {
            // Weapon 5's shot stays active until the first upkeep that finds its reload passed.
            if (s.ProjectileActive) {
                s.ProjectileActive = false;
                s.Ready = true;
            }
        } else {
            s.Ready = true;
        }
        // A computer tank's reload starts over at every upkeep that finds it
        // passed: a gun it did not fire meanwhile is not kept loaded, so a
        // target that comes into range may wait up to one reload.
        if (!manual) s.LastFire = now;
    }

    const int32_t w = CurrentWeapon;
    TDWeaponSlot& s = Weapons[w];
    switch (w) {
    case 1:
    case 5:
        AimX = s.AimX;
        AimY = s.AimY;
        break;
    case 2:
    case 4: {
        // Burns one unit of charge per call and restarts the cooldown, so the waiting counts from
        // the last moment the beam was on. At zero the beam goes out, and charging can begin.
        if (s.ProjectileActive && s.Counter != 0) {
            --s.Counter;
            s.Cooldown = 0;
        } else {
            s.ProjectileActive = false;
        }
        const TPoint p =
            BarrelPoint(Turret.X, Turret.Y, w == 2 ? 8 : -6, -10, Turret.Angle, CamX, CamY);
        s.ProjX = p.X;
        s.ProjY = p.Y;
        s.Ammo = AmmoFromCharge(s.Counter);
        break;
    }
    case 3: {
        // The launcher follows the turret while the launch plays; AdvanceProjectile takes the
        // missile's starting point from this sprite.
        const TPoint p =
            BarrelPoint(Turret.X - 10, Turret.Y - 10, -6, 10, Turret.Angle, CamX, CamY);
        LaunchSprite.SetX(p.X);
        LaunchSprite.SetY(p.Y);
        AimX = Turret.X;
        AimY = Turret.Y;
        break;
    }
    default:
        break;
    }
}
