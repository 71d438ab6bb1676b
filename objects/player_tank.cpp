/*
 * Adds the player's controls and supplies to the tank. Drive turns input bits into hull movement
 * and reseats the turret and gun after it, while the two engine pitches climb or fall with the
 * input. Fire stores a target with a random error, lets the tank's own firing code decide whether
 * a shot leaves, and only then charges a round. Update carries shots, wreck and weapons through
 * the frame, and PickUp and RadarCheck bring an item's screen position into world coordinates
 * before comparing it with the hull. Sounds go out as posted messages.
 */
#include "objects/player_tank.h"

#include "display/checked.h"
#include "display/geometry.h"
#include "display/sound_items.h"
#include "display/window_commands.h"
#include "platform/app.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Wave items.
constexpr uint32_t kEngineRevSound = sound::EngineIdle;
constexpr uint32_t kHealthSound = sound::Health;
constexpr uint32_t kSuppliesSound = sound::Supplies;
constexpr uint32_t kEngineRunSound = sound::EngineRun;
constexpr uint32_t kMineSound = sound::Mine;
constexpr uint32_t kRadarBlipSound = sound::RadarBlip;
constexpr uint32_t kLightningSound = sound::Lightning;
constexpr uint32_t kWeapon1Sound = sound::Weapon1Pickup;
constexpr uint32_t kLifeSound = sound::Life;
constexpr uint32_t kEquipmentSound = sound::Equipment;
constexpr uint32_t kWeapon5AmmoSound = sound::Weapon5Ammo;

// Engine-sound pitches in Hz.
constexpr int32_t kPitchAtStart = 10000;
// From 10000 the running sound needs 60 forward frames at 200 Hz each to reach its top, and 24
// idle frames at 500 Hz each to come back.
constexpr int32_t kRunPitchIdle = 10000;
constexpr int32_t kRunPitchTop = 22000;
// The rev sound starts at 10000, below this idle pitch, and begins to fall only after it has
// climbed past 22000.
constexpr int32_t kRevPitchIdle = 22000;
constexpr int32_t kRevPitchTop = 44000;

// Weapon 5's rate of fire: the trigger held brings its reload down to the
// floor, released back up to where the tank's set-up puts it.
constexpr int32_t kWeapon5FastReload = 100;
constexpr int32_t kWeapon5SlowReload = 800;
// One step a frame makes the whole way between 800 and 100 last 140 frames.
constexpr int32_t kWeapon5ReloadStep = 5;

constexpr int32_t kHealthCap = 200;
constexpr int32_t kShellsCap = 99;

// Nothing is read back from the post, so callers carry on the same whether or not the sound is
// heard.
void PostSound(plat::UINT Command, uint32_t Item, plat::LPARAM L) {
    plat::PostMessage(0, Command, Item, L);
}
void PlaySound(uint32_t Item, plat::LPARAM L = 0) {
    PostSound(WM_PLAYSOUND, Item, L);
}
void StopSound(uint32_t Item) {
    PostSound(WM_STOPSOUND, Item, 0);
}
void SetPitch(uint32_t Item, int32_t Hz) {
    PostSound(WM_SOUNDPITCH, Item, Hz);
}

// Takes the sum in 64 bits and holds it at the ends of T, so a counter fills up or empties instead
// of wrapping.
template <class T> T ClampTo(int64_t V) {
    return T(std::clamp<int64_t>(V, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// 65530 rounds plus 10 stay at 65535, and a negative amount stops at 0.
void AddAmmo(TDWeaponSlot& S, int32_t A) {
    S.Ammo = ClampTo<uint16_t>(int64_t(S.Ammo) + A);
}

} // namespace

// Has to follow each hull movement, or the turret and gun would trail behind it. A hull at (200,
// 300) with an offset of -4 puts the turret at (201, 296) and the gun at (200, 298).
void TDPlayerTank::SeatParts(int32_t CamX, int32_t CamY) {
    Turret.SetPosition(CheckedInt32(int64_t(Hull.X) + 1, "turret X"),
                       CheckedInt32(int64_t(Hull.Y) + TurretOffset, "turret Y"), CamX, CamY);
    Gun.SetPosition(Hull.X, CheckedInt32(int64_t(Hull.Y) - 2, "gun Y"), CamX, CamY);
}

void TDPlayerTank::PlaceTurret(int32_t CamX, int32_t CamY) {
    Turret.SetPosition(CheckedInt32(int64_t(Hull.X) + 1, "turret X"),
                       CheckedInt32(int64_t(Hull.Y) + TurretOffset, "turret Y"), CamX, CamY);
}

void TDPlayerTank::Init(int32_t CamX, int32_t CamY, int8_t ATurretOffset) {
    // Manual makes DriveToTarget skip its arrival test and its own choice of heading, leaving the
    // directions to Drive.
    Hull.Manual = true;
    // Gives 14 ms between movement steps.
    Hull.SetMoveSpeed(86);
    TurretOffset = ATurretOffset;
    PlaceTurret(CamX, CamY);
    Shells = 50;
    Lives = 3;
    ReadySoundDone = true;
    NetMainFired = false;
    for (TDWeaponSlot& s : Weapons) {
        s.Owned = false;
        s.Ammo = 0;
    }
    LastPickedWeapon = 0;
    Weapons[1].Ready = true;
    Weapons[1].ProjectileActive = false;
    Weapons[1].LastFire = 0;
    Sound13Pitch = kPitchAtStart;
    Sound5Pitch = kPitchAtStart;
}

// The bits are tested one by one, so a turn can go with a movement. Movement comes first:
// TurnChecked probes only while MoveDir is not 0, and turning on the spot goes unprobed.
void TDPlayerTank::Drive(int32_t CamX, int32_t CamY, int8_t Input, const TDMapLayout& Map,
                         const TDUnitShapes& Units, const TDObstacles& Obstacles) {
    if (Input & DRIVE_FORWARD) {
        // A hull marked as blocked in front gets no new push; the manual branch of DriveToTarget
        // clears the mark, so a later frame can try again.
        if (Hull.FrontBlocked != 2) Hull.SetMoveDir(1);
        Hull.DriveToTarget(CamX, CamY, Map, 2);
        SeatParts(CamX, CamY);
        // Asked after driving, because DriveToTarget sets MoveDir to 0 when the hull is blocked
        // and the running sound should then not start.
        if (!EngineSoundRunning && Hull.MoveDir == 1) {
            PlaySound(kEngineRunSound);
            EngineSoundRunning = true;
        }
        if (Sound13Pitch < kRunPitchTop) {
            Sound13Pitch += 200;
            SetPitch(kEngineRunSound, Sound13Pitch);
        }
        if (Sound5Pitch < kRevPitchTop) {
            Sound5Pitch += 500;
            SetPitch(kEngineRevSound, Sound5Pitch);
        }
    }
    if (Input & DRIVE_BACK) {
        Hull.SetMoveDir(-1);
        if (EngineSoundRunning) PlaySound(kEngineRevSound, 1);
        Hull.DriveToTarget(CamX, CamY, Map, 2);
        SeatParts(CamX, CamY);
        if (Sound5Pitch < kRevPitchTop) {
            // Twice the climb of driving forward.
            Sound5Pitch += 1000;
            SetPitch(kEngineRevSound, Sound5Pitch);
        }
    }
    if (Input & DRIVE_TURN_LEFT) {
        Hull.SetTurnDir(-1);
        // After a blocked turn TurnDir is left reversed, and with the key still held the next
        // frame's DriveToTarget turns by it before it is set here again.
        Hull.TurnChecked(CamX, CamY, Map, Units, Obstacles);
    }
    if (Input & DRIVE_TURN_RIGHT) {
        Hull.SetTurnDir(1);
        Hull.TurnChecked(CamX, CamY, Map, Units, Obstacles);
    }
    // Turning alone is input too, so it neither raises nor lowers the pitches.
    if (Input == 0) {
        if (EngineSoundRunning) {
            PlaySound(kEngineRevSound, 1);
            EngineSoundRunning = false;
        }
        // Falling pitches are posted before they change, so the last one
        // heard is a step above idle.
        if (Sound13Pitch > kRunPitchIdle) {
            SetPitch(kEngineRunSound, Sound13Pitch);
            Sound13Pitch -= 500;
        } else {
            // Posted again on each idle frame once the pitch has come down.
            StopSound(kEngineRunSound);
        }
        if (Sound5Pitch > kRevPitchIdle) {
            SetPitch(kEngineRevSound, Sound5Pitch);
            Sound5Pitch -= 1000;
        }
    }
    // Directions last only as long as their keys: without this the hull would keep the last one.
    if (!(Input & (DRIVE_TURN_LEFT | DRIVE_TURN_RIGHT))) Hull.SetTurnDir(0);
    if (!(Input & (DRIVE_FORWARD | DRIVE_BACK))) Hull.SetMoveDir(0);
}

// Y is worked out from X to give a distance of 10, with the opposite sign: an X of 3 gives the
// root of 91, about 9.54, and so a Y of -10. The root needs X to stay within 10 of zero.
void TDPlayerTank::RollAimError() {
    AimErrorX = plat::Random(10) - 5;
    const long double r = std::sqrt(static_cast<long double>(100 - AimErrorX * AimErrorX));
    AimErrorY = int32_t(Round(r * Sign(-AimErrorX)));
}

void TDPlayerTank::FireMainShell(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY) {
    // Leaves before the roll, so a shell in flight keeps the target it was fired at. It also keeps
    // the unsigned shell count from going below zero.
    if (ShellInFlight || Shells == 0) return;
    RollAimError();
    // With a target of (400, 300) and errors of 3 and -10 the shell is sent to (360, 244).
    ShellTargetX = CheckedInt32(int64_t(TargetX) - 43 + AimErrorX, "shell target X");
    ShellTargetY = CheckedInt32(int64_t(TargetY) - 46 + AimErrorY, "shell target Y");
    FireMainGun(CamX, CamY);
    MainHitDone = false;
    // Fired, read after the attempt, decides the cost: a shot that did not leave takes no shell
    // and is not marked for the network.
    if (Fired) {
        --Shells;
        NetMainFired = true;
    }
}

void TDPlayerTank::FireCurrentWeapon(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY) {
    const int32_t w = CurrentWeapon;
    TDWeaponSlot& s = Weapons[w];
    // An empty lightning weapon must also be silenced here, since nothing further down runs for
    // it.
    if (s.ProjectileActive || s.Ammo == 0) {
        if (w == 4) StopSound(kLightningSound);
        return;
    }
    switch (w) {
    case 1:
        RollAimError();
        s.HitX = CheckedInt32(int64_t(TargetX) - 43 + AimErrorX, "weapon target X");
        s.HitY = CheckedInt32(int64_t(TargetY) - 46 + AimErrorY, "weapon target Y");
        break;
    case 3:
    case 5:
        // X and Y are rolled separately here, giving a small box of error instead of the circle.
        AimErrorX = plat::Random(5) - 2;
        AimErrorY = plat::Random(5) - 2;
        s.HitX = CheckedInt32(int64_t(TargetX) - 35 + AimErrorX, "weapon target X");
        s.HitY = CheckedInt32(int64_t(TargetY) - 35 + AimErrorY, "weapon target Y");
        break;
    default: // the beams keep their aim
        break;
    }
    // The target has to be stored before this call. Because s refers to the slot itself, Ready
    // below is the value FireWeapon left there.
    FireWeapon(CamX, CamY);
    s.HitDone = false;
    // The laser draws on its charge, not on rounds.
    if (s.Ready && w != 2) {
        --s.Ammo;
        if (w == 5) NetWeapon5Fired = true;
    }
}

void TDPlayerTank::Fire(int32_t TargetX, int32_t TargetY, int32_t CamX, int32_t CamY,
                        uint8_t Which) {
    if (Which == FIRE_MAIN_GUN)
        FireMainShell(TargetX, TargetY, CamX, CamY);
    else if (Which == FIRE_CURRENT_WEAPON)
        FireCurrentWeapon(TargetX, TargetY, CamX, CamY);
}

void TDPlayerTank::RampWeapon5Reload() {
    // Bounds, not equality: a reload set off the 5 ms grid still comes to
    // rest at the floor or the top instead of running on past them.
    int32_t& r = Weapons[5].Reload;
    // Held, 103 goes to 100 and not 98; released, 797 goes to 800 and not 802. A released reload
    // already above 800 is left as it is.
    if (Weapon5Held)
        r = int32_t(std::max<int64_t>(int64_t(r) - kWeapon5ReloadStep, kWeapon5FastReload));
    else if (r < kWeapon5SlowReload)
        r = std::min(r + kWeapon5ReloadStep, kWeapon5SlowReload);
}

// A living tank updates its shots, a dead one its wreck until Destroyed is set, and after that
// neither. Weapons and the reload rate go on in all three states.
void TDPlayerTank::Update(int32_t CamX, int32_t CamY) {
    if (Alive)
        UpdateShots(CamX, CamY);
    else if (!Destroyed)
        UpdateWreck(CamX, CamY);
    UpdateWeapons(CamX, CamY);
    RampWeapon5Reload();
    // Checked after UpdateWeapons, so a charge that runs out there silences the sound in the same
    // frame.
    if (CurrentWeapon == 4 && Weapons[4].Ammo == 0) StopSound(kLightningSound);
}

// The target must be set on each call, because TurnToTargetAngle moves it to the part itself once
// aligned. Turret and gun each aim from their own centre, so their headings may differ slightly.
void TDPlayerTank::AimAt(int32_t X, int32_t Y) {
    for (TDGameObjectPart* p : {&Turret, &Gun}) {
        p->SetTarget(X, Y);
        p->ComputeTargetAngle();
        p->TurnToTargetAngle();
    }
}

void TDPlayerTank::PickUp(TDPowerUp& Item, int32_t CamX, int32_t CamY) {
    // A taken, removed or never placed item keeps its kind under a collapsed
    // rectangle that the hull's probes can still meet: it is not there.
    if (!Item.Placed || Item.Sprite.Cleared || Item.Sprite.Width == 0 || Item.Sprite.Height == 0)
        return;
    // The rectangle is in screen coordinates, while the hull's probe points are world points;
    // adding the camera makes them comparable.
    const TRect r = Item.Sprite.GetBoundsRect();
    const int32_t l = CheckedInt32(int64_t(r.Left) + CamX, "item left");
    const int32_t t = CheckedInt32(int64_t(r.Top) + CamY, "item top");
    const int32_t rt = CheckedInt32(int64_t(r.Right) + CamX, "item right");
    const int32_t b = CheckedInt32(int64_t(r.Bottom) + CamY, "item bottom");
    if (!CollideSides({l, t}, {rt, t}, {rt, b}, {l, b}, CamX, CamY)) return;

    const int32_t a = Item.Amount;
    uint32_t sound = 0;
    bool sounds = a != 0; // most items are taken silently when they hold nothing
    switch (Item.Kind) {
    case ITEM_HEALTH:
        // At the cap the item is left lying for later. Below it the surplus is lost: 190 and 25
        // make 200.
        if (Health >= kHealthCap) return;
        Health = ClampTo<int32_t>(std::min<int64_t>(int64_t(Health) + a, kHealthCap));
        sound = kHealthSound;
        break;
    case ITEM_SHELLS:
        if (Shells >= kShellsCap) return;
        Shells = ClampTo<uint16_t>(std::min<int64_t>(int64_t(Shells) + a, kShellsCap));
        sound = kSuppliesSound;
        break;
    case ITEM_WEAPON1_AMMO:
        // Ammunition is counted even when the weapon itself is not owned yet.
        AddAmmo(Weapons[1], a);
        sound = kSuppliesSound;
        break;
    case ITEM_WEAPON1:
        GiveWeapon(1, a);
        LastPickedWeapon = 1;
        sound = kWeapon1Sound;
        break;
    case ITEM_RADAR:
        RadarFitted = true;
        sound = kEquipmentSound;
        // Fitting the radar does not depend on an amount, so it is heard even at 0.
        sounds = true;
        break;
    case ITEM_WEAPON2:
        GiveWeapon(2, a);
        LastPickedWeapon = 2;
        sound = kEquipmentSound;
        break;
    case ITEM_WEAPON3:
        GiveWeapon(3, a);
        LastPickedWeapon = 3;
        sound = kEquipmentSound;
        break;
    case ITEM_FAST_RELOAD: {
        // A pile of these stops at weapon 5's fastest rate; a reload already
        // shorter than that is left alone.
        const int64_t reload = int64_t(MainGunReload) - a;
        const int64_t floor = std::min<int64_t>(MainGunReload, kWeapon5FastReload);
        // A reload of 150 less 100 stops at 100, while one of 80 has itself as the floor and stays
        // 80.
        MainGunReload = ClampTo<int32_t>(std::max(reload, floor));
        sound = kEquipmentSound;
        break;
    }
    case ITEM_WEAPON3_AMMO:
        AddAmmo(Weapons[3], a);
        sound = kSuppliesSound;
        break;
    case ITEM_LIFE:
        // One life whatever the amount, which here only decides whether the sound plays; the count
        // stops at 127.
        Lives = ClampTo<int8_t>(int64_t(Lives) + 1);
        sound = kLifeSound;
        break;
    case ITEM_WEAPON5_AMMO:
        AddAmmo(Weapons[5], a);
        sound = kWeapon5AmmoSound;
        break;
    case ITEM_WEAPON5:
        GiveWeapon(5, a);
        LastPickedWeapon = 5;
        sound = kEquipmentSound;
        break;
    case ITEM_MINE: {
        // The amount is added, so damage is a negative one: health 30 with -40 ends at 0 and Alive
        // goes false, which sends Update to the wreck.
        const int64_t h = int64_t(Health) + a;
        if (h <= 0) {
            Health = 0;
            Alive = false;
        } else {
            Health = ClampTo<int32_t>(h);
        }
        sound = kMineSound;
        break;
    }
    default: // mission pictures and markers stay where they lie
        // Returns before the clean-up below, so the item stays in place.
        return;
    }
    if (sounds) PlaySound(sound);
    Item.Clear();
    Item.Sprite.SetAnimating(false);
    // Touching an item must not count as a hit, or the next drive would steer away from it.
    ClearCollision();
}

// Measures from the hull's centre to the sprite's top left corner, and returns that distance even
// without a radar.
int32_t TDPlayerTank::RadarCheck(TDPowerUp& Item, int32_t CamX, int32_t CamY) {
    const TPoint corner{CheckedInt32(int64_t(Item.Sprite.X) + CamX, "item X"),
                        CheckedInt32(int64_t(Item.Sprite.Y) + CamY, "item Y")};
    const int32_t d = Distance(TPoint{Hull.X, Hull.Y}, corner);
    if (d <= RadarRange && RadarFitted) {
        // Revealed doubles as the latch for the blip, which sounds once on coming into range.
        // Leaving the range resets it, so coming back sounds it again.
        if (!Item.Sprite.Revealed && !Item.Empty) {
            Item.Sprite.Revealed = true;
            PlaySound(kRadarBlipSound);
        }
    } else {
        Item.Sprite.Revealed = false;
    }
    return d;
}
