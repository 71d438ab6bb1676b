/*
 * Draws one battle frame in a fixed order and moves part of the game forward while doing so.
 * DrawScene builds a Scene over the engine's state and runs its steps: ground pieces and mines,
 * then tanks, towers and howitzers, then explosions, items and snow, so later pictures lie over
 * earlier ones. Towers and howitzers rise and sink, enemy weapons change, bolt counters run down
 * and beams deal damage in this same pass, so an extra draw is also an extra step of these.
 * UpdateScreenPositions separately ties items, mines and player tanks to the view.
 */
#include "battle/scene.h"

#include "battle/battle.h"

#include "battle/beams.h"
#include "display/dd_service.h"
#include "display/geometry.h"
#include "platform/app.h"
#include "engine/engine.h"

namespace {

// Main pictures of the scene.
enum : uint8_t {
    kTurretAmmo = 11,
    kObjectExplode = 12,
    kEarthExplode = 13,
    kMortairAmmo = 14,
    kTankFire = 15,
    kTowerFire = 16,
    kMortairControl = 17,
    kArmour = 18,
    kMortair1 = 25,
    kMortair2 = 27,
    kTruck1 = 28,
    kMine = 31,
    kMineLayer = 32,
    kBiplane = 33,
    kCube = 34,
    kPzTruck = 50,
    kRocketExplode = 52,
    kRocketSmoke = 53,
    kSmallRocket = 54,
    kLaserPowerUp = 57,
    kRocketPowerUp = 58,
    kRocketAmmo = 59,
    kCrashSiteSmoke = 60,
    kCaveAlert = 61,
    kReloadSpeedUp = 68,
    kPzTrain = 71,
    kSecretLab = 72,
    kLife = 78,
    kMGPowerUp = 82,
    kMGAmmo = 83,
    kRadarStation = 84,
    kPowerGenerator = 85,
    kFuelTank = 86,
};

// The laser's sound as it starts, at this charge.
constexpr int32_t kLaserSoundCharge = 45;
constexpr plat::WPARAM kLaserSound = 30;
// A lightning tower's shot lasts this many frames; a bolt shows on every third.
constexpr int32_t kBoltFrames = 15;

constexpr int8_t kPlayerLaserKind = 3;
constexpr int8_t kPlayerLightningKind = 5;
// Enemy lasers and enemy lightning both report their hits on the player with this kind.
constexpr int8_t kEnemyBeamKind = 3;
constexpr int8_t kTowerBoltKind = 5;

void Draw(uint8_t N, const TRect& Screen, const TRect& Frame) {
    DDService().DrawResource(N, Screen, Frame, 0);
}
void Draw(uint8_t N, const TDSprite& S) {
    Draw(N, S.GetBoundsRect(), S.GetSourceRect());
}

// A tank whose current weapon names a slot; a record never set up has none.
bool HasSlot(const TDTank& T) {
    // Callers put this test ahead of their weapon queries in the same condition, so with slot 0 or
    // 11 the query is not made at all.
    return T.CurrentWeapon >= 1 && T.CurrentWeapon <= 10;
}

// Mines of the current mission; a mission number outside the table has none.
int32_t MinesInUse(const TDGameEngine& E) {
    if (E.Mission < 1 || E.Mission > 10) return 0;
    // The mission test above must precede this table access. The count is then held to 0..26: a
    // stored 30 gives 26 and a stored -1 gives 0, so callers looping below it stay within mine
    // indices 0 to 25.
    const int32_t c = E.MissionObjects.MineTable[E.Mission].MineCount;
    return c < 0 ? 0 : (c > 26 ? 26 : c);
}

// Entries From..To of Row take a beam's hit of Kind at Q, in index order;
// buildings take theirs as damage.
template <class Row> void HitEach(Row& R, int32_t From, int32_t To, TPoint Q, int8_t Kind) {
    // Both ends are inclusive. An empty list arrives as 0..-1, and the loop does not run.
    for (int32_t i = From; i <= To; ++i) {
        auto& Object = R[i];
        // The choice is made at compile time from the element type: one with a fitting Damage gets
        // that call, any other must offer TakeHit. A type with both would go to Damage.
        if constexpr (requires { Object.Damage(Q.X, Q.Y, Kind); })
            Object.Damage(Q.X, Q.Y, Kind);
        else
            Object.TakeHit(Q.X, Q.Y, Kind);
    }
}

// --- towers, howitzers and vehicles ----------------------------------------------

struct TowerSheets {
    int32_t Rise = -1, Turn = -1; // -1: a kind without pictures
};
TowerSheets SheetsOf(uint8_t Kind) {
    switch (Kind) {
    case TOWER_GUN:
        return {21, 22};
    case TOWER_HEAVY:
        return {29, 30};
    case TOWER_LIGHTNING:
        return {64, 65};
    case TOWER_SHIP:
        // The ship uses one sheet for both roles, so switching between Rise and Turn changes only
        // its source rectangle.
        return {75, 75};
    default:
        return {};
    }
}
void Body(const TDTower& T, int32_t Sheet) {
    // The sign is tested before the narrowing cast; -1 would otherwise turn into picture 255.
    if (Sheet >= 0) Draw(uint8_t(Sheet), T.GetBodyScreenRect(), T.GetBodySourceRect());
}
void Body(const TDArtillery& H, uint8_t Sheet = kMortair1) {
    Draw(Sheet, H.GetBodyScreenRect(), H.GetBodySourceRect());
}
void Body(const TDTruck& V, uint8_t Sheet) {
    Draw(Sheet, V.GetBodyScreenRect(), V.GetBodySourceRect());
}
void Wreck(const TDTruck& V) {
    Draw(kObjectExplode, V.GetWreckScreenRect(), V.GetWreckSourceRect());
}

// A lightning tower's shot: a bolt on every third of its frames, a hit on
// the player's tank at the impact point in every one.
void TowerBolt(TDGameEngine& E, TDTower& T) {
    if (T.BoltCounter <= 0) return;
    const TPoint impact{T.GetShellTargetX(), T.GetShellTargetY()};
    // The counter is tested before it is lowered. From 15 the bolt shows at 15, 12, 9, 6 and 3,
    // five times in all, while the hit below is dealt in all fifteen frames unless BadMode is set.
    // The bolt needs screen coordinates and the hit needs world coordinates, so only the former
    // have the view subtracted.
    if (T.BoltCounter % 3 == 0)
        DrawLightningBolt(E, {T.Body.X - E.ViewX, T.Body.Y - E.ViewY},
                          {impact.X - E.ViewX, impact.Y - E.ViewY}, true);
    T.BoltCounter -= 1;
    if (!E.BadMode) E.PlayerTanks[1].TakeHit(impact.X, impact.Y, kTowerBoltKind);
}

// Holds references into the engine, so changes made by one step are seen by the next. The three
// unit counts are copies taken at construction; the object is meant for a single frame and would
// go stale if kept while a level changes.
struct Scene {
    TDGameEngine& E;
    TDDService& dd;
    TDMissionObjects& M;
    TDPlayerTank& Player;
    int32_t nt, ntow, nm;

    explicit Scene(TDGameEngine& AE)
        : E(AE), dd(DDService()), M(AE.MissionObjects), Player(AE.PlayerTanks[1]),
          nt(AE.UnitsData.nt), ntow(AE.UnitsData.ntow), nm(AE.UnitsData.nm) {}

    TPoint PlayerPos() const { return {Player.GetX(), Player.GetY()}; }
    TPoint PlayerOnScreen() const { return {Player.GetX() - E.ViewX, Player.GetY() - E.ViewY}; }
    // The beam target under the mouse, in the world.
    TPoint MouseTarget() {
        // The 5 moves the point from the cursor sprite's position to its aiming spot. With the
        // cursor at X 100 and the view at 400 the target is 505. PlayerBeams adds the same 5 for
        // the screen end of its lightning, so the two must change together.
        return {E.CursorSprite().X + E.ViewX + 5, E.CursorSprite().Y + E.ViewY + 5};
    }

    // --- 1. set pieces -------------------------------------------------------

    void Building(const TDBuilding& B, uint8_t N) {
        Draw(N, B.GetMainScreenRect(), B.GetMainFrameRect());
        if (B.WreckRunning)
            Draw(kObjectExplode, B.GetExplosionScreenRect(), B.GetExplosionFrameRect());
    }
    void Building(const TDBuildingEx& B, uint8_t N, int32_t Spots) {
        Building(static_cast<const TDBuilding&>(B), N);
        if (!B.WreckRunning) return;
        // Fire spots count from 1, and a building called with 0 spots shows just its one
        // explosion.
        for (int32_t i = 1; i <= Spots; ++i)
            Draw(kObjectExplode, B.GetFireSpotScreenRect(i), B.GetFireSpotFrameRect(i));
    }

    void SetPieces() {
        switch (E.Mission) {
        case 3:
            Building(M.Mission3Buildings[1], 37, 3);
            Building(M.Mission3Buildings[2], 38, 3);
            // Buildings 3 to 6 use pictures 41 to 44 in order; building 5, for instance, gets 41 +
            // 5 - 3 = 43.
            for (int32_t i = 3; i <= 6; ++i)
                Building(M.Mission3Buildings[i], uint8_t(41 + i - 3), 0);
            Building(M.Mission3Buildings[7], 39, 0);
            Building(M.Mission3Buildings[8], 40, 0);
            break;
        case 4:
            Building(M.Mission4Buildings[1], 45, 5);
            Building(M.Mission4Buildings[2], 46, 5);
            Building(M.Mission4Buildings[3], 49, 0);
            Building(M.Mission4Buildings[4], 47, 3);
            Building(M.Mission4Buildings[5], 48, 3);
            break;
        case 6:
            Building(M.Mission6Main, kRadarStation, 3);
            for (int32_t i = 1; i <= 3; ++i)
                Building(M.Mission6Row[i], kPowerGenerator);
            for (int32_t i = 1; i <= 4; ++i)
                Building(M.Mission6Column[i], kFuelTank);
            break;
        case 8:
            Building(M.Lab, kSecretLab, 3);
            break;
        case 9:
            // This picture and mission 10's are tied to fixed item slots, not chosen by item kind,
            // and go down before the units so that units cover them.
            Draw(kCrashSiteSmoke, E.Items[40].Sprite);
            break;
        case 10:
            Draw(kCaveAlert, E.Items[39].Sprite);
            break;
        default:
            break;
        }
    }

    // --- 2. mines --------------------------------------------------------------

    void Mines() {
        const int32_t c = MinesInUse(E);
        for (int32_t i = 0; i < c; ++i) {
            const TDSprite& s = E.Mines[i].Sprite;
            // A mine has to be revealed to show, and one that is cleared stays hidden even if it
            // was revealed.
            if (!s.Cleared && s.Revealed) Draw(kMine, s);
        }
    }

    // --- 4. computer tanks -------------------------------------------------------

    struct TankLook {
        uint8_t Hull, Turret;
    };
    static bool LookOf(uint8_t Type, TankLook& L) {
        // Entry 0 only fills the place so that the tank type can be the index. A type outside 1 to
        // 8 returns false and leaves L untouched.
        static constexpr TankLook looks[] = {
            {0, 0},   {23, 26}, {23, 24}, {36, 35}, {36, 51},
            {67, 66}, {73, 74}, {76, 77}, {80, 81},
        };
        if (Type < 1 || Type > 8) return false;
        L = looks[Type];
        return true;
    }

    // Rule a: an empty beam gives way to the guided missile.
    static void BeamToMissile(TDTank& T, int32_t Beam) {
        if (T.CurrentWeapon == Beam && !T.WeaponFiring() && !T.WeaponProjectileActive())
            T.SelectWeapon(3);
    }
    // Rule b: a spent missile gives way to the beam, unless the beam is not
    // ready either.
    static void MissileToBeam(TDTank& T, int32_t Beam) {
        if (T.CurrentWeapon == 3 && !T.WeaponHitActive() && !T.MissileLaunching &&
            !T.MissileInFlight) {
            // The beam has to be selected before WeaponFiring can be asked about it. If it is not
            // ready, slot 3 is selected again, so a tank with neither weapon ready ends up where
            // it began.
            T.SelectWeapon(Beam);
            if (!T.WeaponFiring()) T.SelectWeapon(3);
        }
    }

    void EnemyLaser(TDTank& T, int32_t k) {
        if (T.CurrentWeapon != 2 || !T.WeaponProjectileActive() || !T.InFireRange) return;
        // The beam ends at the player's position and the hit is reported at that same point, in
        // every frame the laser is on. BadMode drops the hit but keeps the picture.
        DrawLaserBeam(E, E.Scene.LaserBursts[LaserBurstSlot(k, nt)], T, PlayerPos());
        if (!E.BadMode) Player.TakeHit(Player.GetX(), Player.GetY(), kEnemyBeamKind);
    }

    void EnemyLightning(TDTank& T) {
        if (T.CurrentWeapon != 4 || !T.WeaponProjectileActive() || !T.InFireRange) return;
        // The bolt shows when the weapon counter is a multiple of three, but the hit below does
        // not wait for it and falls in every active frame.
        if (T.GetWeaponCounter() % 3 == 0)
            DrawLightningBolt(E, T.GetProjectilePos(), PlayerOnScreen(), true);
        if (!E.BadMode) Player.TakeHit(Player.GetX(), Player.GetY(), kEnemyBeamKind);
    }

    void ComputerTank(TDTank& T, int32_t k) {
        // The muzzle flash goes first so that hull and turret cover its inner part. TakeFired is
        // asked only when the tank is in fire range; out of range the call is skipped.
        if (T.InFireRange && T.TakeFired() && !T.WreckSoundPosted)
            Draw(kTankFire, T.MuzzleScreenRect(), T.MuzzleFrameRect());
        TankLook look{};
        // An unknown type leaves here, so it has no hull or turret picture and its weapons are not
        // updated either.
        if (!LookOf(T.TankType, look)) return;
        Draw(look.Hull, T.HullScreenRect(), T.HullFrameRect());
        Draw(look.Turret, T.TurretScreenRect(), T.TurretFrameRect());
        switch (T.TankType) {
        case 3:
            // The laser depends on the tank's place in the list: with ten tanks, only indices 8
            // and 9 can reach EnemyLaser from this case.
            T.UpdateWeapons(E.ViewX, E.ViewY);
            // Only the level's last two type-3 tanks carry a working laser.
            if (k == nt - 1 || k == nt - 2) EnemyLaser(T, k);
            break;
        case 4:
        case 7:
            T.UpdateWeapons(E.ViewX, E.ViewY);
            // Suppose beam 2 is empty and no missile is active. The first rule selects 3; the
            // second tries 2, finds it not firing and returns to 3. The update that follows runs
            // on the weapon the rules settled on, before the laser is drawn.
            BeamToMissile(T, 2);
            MissileToBeam(T, 2);
            T.UpdateWeapons(E.ViewX, E.ViewY);
            EnemyLaser(T, k);
            break;
        case 5:
        case 6:
            T.UpdateWeapons(E.ViewX, E.ViewY);
            MissileToBeam(T, 4);
            BeamToMissile(T, 4);
            EnemyLightning(T);
            break;
        default:
            break;
        }
    }

    void ComputerTanks() {
        for (int32_t k = 0; k < nt; ++k) {
            TDTank& T = E.Tanks[k];
            if (T.Solid && !T.Destroyed) ComputerTank(T, k);
        }
    }

    // --- 7. mission vehicles -----------------------------------------------------------

    void Vehicles() {
        switch (E.Mission) {
        case 1: {
            TDArtillery& S = M.SupportHowitzer;
            // The howitzer shows in three states: with an explosion over it while the wreck runs,
            // standing once SpecialsDone is set, and as a remnant after it is destroyed. Before
            // SpecialsDone an unharmed one stays invisible.
            if (S.WreckRunning) {
                Body(S, kMortair2);
                Draw(kObjectExplode, S.GetWreckScreenRect(), S.GetWreckSourceRect());
            } else if (!S.Destroyed && E.SpecialsDone && S.Standing) {
                Body(S, kMortair2);
            }
            if (S.Destroyed) Body(S, kMortair2);
            if (M.Mission1Truck.Intact) Body(M.Mission1Truck, kTruck1);
            break;
        }
        case 2:
            if (M.Mission2Van.Intact) Body(M.Mission2Van, kCube);
            break;
        case 4:
        case 9:
            // Intact and WreckRunning are tested separately, so a van that has both set is drawn
            // with the explosion over it.
            for (int32_t i = 0; i <= 3; ++i) {
                if (M.Vans[i].Intact) Body(M.Vans[i], kPzTruck);
                if (M.Vans[i].WreckRunning) Wreck(M.Vans[i]);
            }
            break;
        case 7:
            // Unlike the vans, the train has no intact test: its body is drawn in every frame of
            // the mission, wrecked or not.
            Body(M.Train, kPzTrain);
            if (M.Train.WreckRunning) Wreck(M.Train);
            break;
        default:
            break;
        }
    }

    // --- 8. the player's effects ---------------------------------------------------------

    void PlayerEffects() {
        TDPlayerTank& P = Player;
        // Once the wreck sound is posted, all the effects below stop, including a missile still in
        // flight.
        if (P.WreckSoundPosted) return;
        if (P.BlastRunning) Draw(kEarthExplode, P.BlastScreenRect(), P.BlastFrameRect());
        if (HasSlot(P) && P.WeaponHitActive()) {
            if (P.CurrentWeapon == 1)
                Draw(kEarthExplode, P.ProjectileScreenRect(), P.ProjectileFrameRect());
            else if (P.CurrentWeapon == 3)
                Draw(kRocketExplode, P.ProjectileScreenRect(), P.ProjectileFrameRect());
        }
        if (P.MissileLaunching) {
            // The smoke is translucent where the display can mix colours.
            if (E.ColorDepth == 16)
                dd.DrawResourceAlpha(kRocketSmoke, P.LaunchScreenRect(), P.LaunchFrameRect(), 70);
            else
                Draw(kRocketSmoke, P.LaunchScreenRect(), P.LaunchFrameRect());
        }
        if (P.MissileInFlight) Draw(kSmallRocket, P.Missile.Sprite);
    }

    // --- 10. the player's beams ------------------------------------------------------------

    void UnitsHit(TPoint Q, int8_t Kind) {
        // Every unit is offered the hit with the same point and kind; whether the point touches it
        // is left to the unit's own method.
        HitEach(E.Tanks, 0, nt - 1, Q, Kind);
        HitEach(E.Towers, 0, ntow - 1, Q, Kind);
        HitEach(E.Artillery, 0, nm - 1, Q, Kind);
    }

    void MissionObjectsHit(TPoint Q, int8_t Kind) {
        switch (E.Mission) {
        case 3:
            // The building arrays here count from 1 and the vans from 0, matching the ranges used
            // when they are drawn.
            HitEach(M.Mission3Buildings, 1, 8, Q, Kind);
            break;
        case 4:
            HitEach(M.Mission4Buildings, 1, 5, Q, Kind);
            HitEach(M.Vans, 0, 3, Q, Kind);
            break;
        case 6:
            HitEach(M.Mission6Row, 1, 3, Q, Kind);
            HitEach(M.Mission6Column, 1, 4, Q, Kind);
            break;
        case 9:
            HitEach(M.Vans, 0, 3, Q, Kind);
            break;
        default:
            break;
        }
    }

    // Beams deal their damage in every frame they are on.
    void PlayerBeams(TPoint Target) {
        TDPlayerTank& P = Player;
        if (!HasSlot(P) || P.GetWeaponCounter() == 0 || !P.WeaponProjectileActive() ||
            !P.InWeaponRange)
            return;
        if (P.CurrentWeapon == 2) {
            // The test is for equality, so the sound is posted when the counter stands at exactly
            // 45 and not throughout the beam.
            if (P.GetWeaponCounter() == kLaserSoundCharge)
                plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, kLaserSound, 0);
            // Slot 31 is the player's. Enemy slots run from 1 to nt - 2, so the two stay apart as
            // long as there are at most 32 tanks.
            DrawLaserBeam(E, E.Scene.LaserBursts[31], P, Target);
            UnitsHit(Target, kPlayerLaserKind);
            MissionObjectsHit(Target, kPlayerLaserKind);
        } else if (P.CurrentWeapon == 4) {
            if (P.GetWeaponCounter() % 3 == 0)
                DrawLightningBolt(E, P.GetProjectilePos(),
                                  {E.CursorSprite().X + 5, E.CursorSprite().Y + 5}, true);
            UnitsHit(Target, kPlayerLightningKind);
            MissionObjectsHit(Target, kPlayerLightningKind);
        }
    }

    // --- 11. effects of the computer units ----------------------------------------------------

    void TankEffects() {
        for (int32_t k = 0; k < nt; ++k) {
            TDTank& T = E.Tanks[k];
            if (T.Destroyed) continue;
            // This runs after all bodies are drawn, so a blast lies over neighbouring units too.
            // Type 8 shows no blast.
            if (T.Solid && T.TankType != 8 && T.BlastRunning && !T.WreckSoundPosted)
                Draw(kEarthExplode, T.BlastScreenRect(), T.BlastFrameRect());
            if (T.WreckSoundPosted) {
                Draw(kObjectExplode, T.WreckScreenRect(), T.WreckFrameRect());
                // A tank going up in its wreck shows the explosion alone; its weapon hit, launch
                // smoke and missile are skipped.
                continue;
            }
            if (HasSlot(T) && T.WeaponHitActive())
                Draw(kRocketExplode, T.ProjectileScreenRect(), T.ProjectileFrameRect());
            if (T.MissileLaunching) Draw(kRocketSmoke, T.LaunchScreenRect(), T.LaunchFrameRect());
            if (T.MissileInFlight) Draw(kSmallRocket, T.Missile.Sprite);
        }
    }

    template <class Unit> static bool ImpactShows(const Unit& U) {
        // A unit that is down, sinking or being wrecked shows no impact, even if its shell is
        // still in flight.
        return !U.Lowered && !U.Lowering && U.ShellInFlight && U.ImpactOn && !U.WreckRunning;
    }

    void TowerEffects() {
        for (int32_t j = 0; j < ntow; ++j) {
            TDTower& T = E.Towers[j];
            if (ImpactShows(T))
                Draw(kEarthExplode, T.GetImpactScreenRect(), T.GetImpactSourceRect());
            if (T.WreckRunning) {
                // The body is redrawn beneath the explosion from the raising sheet. A ship gets
                // this only while it is still standing.
                if (T.Kind != TOWER_SHIP || T.Standing) Body(T, SheetsOf(T.Kind).Rise);
                Draw(kObjectExplode, T.GetWreckScreenRect(), T.GetWreckSourceRect());
            }
        }
    }

    void HowitzerEffects() {
        for (int32_t h = 0; h < nm; ++h) {
            TDArtillery& H = E.Artillery[h];
            if (ImpactShows(H))
                Draw(kEarthExplode, H.GetImpactScreenRect(), H.GetImpactSourceRect());
            if (H.WreckRunning) {
                Body(H);
                Draw(kObjectExplode, H.GetWreckScreenRect(), H.GetWreckSourceRect());
            }
        }
    }

    // --- 12. items -------------------------------------------------------------------------

    // Mines and markers have no picture here; mines show through step 2.
    static int32_t ItemSurface(uint8_t Kind) {
        switch (Kind) {
        case ITEM_HEALTH:
            return kArmour;
        case ITEM_SHELLS:
            return kTurretAmmo;
        case ITEM_WEAPON1_AMMO:
            return kMortairAmmo;
        case ITEM_WEAPON1:
            return kMortairControl;
        case ITEM_RADAR:
            return kMineLayer;
        case ITEM_WEAPON2:
            return kLaserPowerUp;
        case ITEM_WEAPON3:
            return kRocketPowerUp;
        case ITEM_FAST_RELOAD:
            return kReloadSpeedUp;
        case ITEM_WEAPON3_AMMO:
            return kRocketAmmo;
        case ITEM_LIFE:
            return kLife;
        case ITEM_WEAPON5_AMMO:
            return kMGAmmo;
        case ITEM_WEAPON5:
            return kMGPowerUp;
        default:
            return -1;
        }
    }

    void Items() {
        // Runs over 41 slots, the same range UpdateScreenPositions scrolls; an item drawn but not
        // scrolled would keep an outdated screen position.
        for (int32_t i = 0; i <= 40; ++i) {
            const TDPowerUp& item = E.Items[i];
            const int32_t n = ItemSurface(item.Kind);
            if (!item.Sprite.Cleared && n >= 0) Draw(uint8_t(n), item.Sprite);
        }
    }

    // --- 14. snow ----------------------------------------------------------------------------

    void Snow() {
        // The missions are checked first and then the pointer, so a level without a snow system
        // leaves before it is dereferenced.
        if ((E.Mission != 7 && E.Mission != 8) || !E.Snow) return;
        TDSnowSystem& snow = *E.Snow;
        snow.Step();
        snow.Shift(E.SnowDriftX, E.SnowDriftY);
        if (dd.LockBackBuffer(E.LockedSurface, E.LockedPitch)) {
            const bool deep = E.ColorDepth == 16;
            // At 16 bits 0xFFFF is full white; at other depths the pixel values are the plain
            // numbers 1 and 49.
            const auto white = static_cast<uint16_t>(deep ? 0xFFFF : 1);
            const auto shade = static_cast<uint16_t>(deep ? PackRGB565(20, 30, 20) : 49);
            // Each of the 101 flakes is a block of two by two pixels. One at (10, 20) is white at
            // (10, 20), (11, 20) and (11, 21), and shaded at (10, 21).
            for (int32_t i = 0; i <= 100; ++i) {
                const TDSnowParticle p = snow.GetParticle(i);
                dd.PutPixel(E.LockedSurface, E.LockedPitch, p.X, p.Y, white);
                dd.PutPixel(E.LockedSurface, E.LockedPitch, p.X + 1, p.Y + 1, white);
                dd.PutPixel(E.LockedSurface, E.LockedPitch, p.X + 1, p.Y, white);
                dd.PutPixel(E.LockedSurface, E.LockedPitch, p.X, p.Y + 1, shade);
            }
        }
        dd.UnlockBackBuffer();
    }

    void Run() {
        SetPieces();
        Mines();
        DrawPlayerTanks(E);
        ComputerTanks();
        for (int32_t j = 0; j < ntow; ++j)
            TowerSceneStep(E, E.Towers[j]);
        for (int32_t h = 0; h < nm; ++h)
            HowitzerSceneStep(E, E.Artillery[h]);
        Vehicles();
        PlayerEffects();
        // The target is computed once, so sensing and beam damage work on the same point in this
        // frame.
        const TPoint target = MouseTarget();
        Player.SenseTarget(target.X, target.Y);
        PlayerBeams(target);
        TankEffects();
        TowerEffects();
        HowitzerEffects();
        Items();
        if (E.Mission == 2 && M.Mission2Plane.Intact) Body(M.Mission2Plane, kBiplane);
        Snow();
    }
};

} // namespace

// Gives slots 1 to TankCount - 2. With ten tanks the divisor is 8: index 8 gets slot 1 and index 9
// slot 2, while index 0 shares slot 1. Fewer than three tanks would make the divisor zero or
// negative, so they get slot 1 directly.
int32_t LaserBurstSlot(int32_t TankIndex, int32_t TankCount) {
    if (TankCount < 3 || TankIndex < 0) return 1;
    return TankIndex % (TankCount - 2) + 1;
}

// Walks one tower through resting, rising, sinking and fighting, drawing it as it goes, and
// returns true in the frame a shot is taken. The blocks are separate tests, not alternatives, so
// flags changed by Raise or Lower count for the later blocks in the same frame.
bool TowerSceneStep(TDGameEngine& E, TDTower& T) {
    const TowerSheets s = SheetsOf(T.Kind);
    if (!T.InRange && !T.Alerted && !T.Lowering && !T.WreckRunning && !T.Destroyed)
        Body(T, s.Rise);
    if (T.Lowered && T.Alerted && !T.Destroyed) {
        Body(T, s.Rise);
        T.Raise();
    }
    if (T.Lowering && !T.Destroyed) {
        T.Lower();
        // Drawn after the step down: the turning sheet serves while the body's angle is not zero,
        // then the raising sheet takes over.
        Body(T, T.Body.GetAngle() != 0 ? s.Turn : s.Rise);
    }
    bool shot = false;
    if (!T.Lowered && !T.Lowering) {
        T.Body.DriveToTarget(E.ViewX, E.ViewY, E.Map, 0);
        // TakeFiredFlag is called only in range. It comes before the wreck test, so a tower being
        // wrecked still has the flag taken, but it does not count as a shot.
        shot = T.InRange && T.TakeFiredFlag() && !T.WreckRunning;
        if (shot) {
            if (T.Kind == TOWER_GUN || T.Kind == TOWER_HEAVY)
                Draw(kTowerFire, T.GetShellScreenRect(), T.GetShellSourceRect());
            else if (T.Kind == TOWER_LIGHTNING || T.Kind == TOWER_SHIP)
                T.BoltCounter = kBoltFrames;
        }
        Body(T, s.Turn);
        // Called after the body so the bolt lies over the tower, and after the counter is set so
        // the first bolt appears in the frame of the shot. A tower that is down or sinking does
        // not get here, and its counter stands still.
        if (T.Kind == TOWER_LIGHTNING) TowerBolt(E, T);
    }
    if (T.Destroyed && T.Kind != TOWER_SHIP) Body(T, s.Rise);
    return shot;
}

void HowitzerSceneStep(TDGameEngine& E, TDArtillery& H) {
    // After mission 1's alarm every living howitzer comes up.
    if (E.ScriptTimerOn && H.Alive) H.Alerted = true;
    if (!H.InRange && !H.Alerted && !H.Lowering && !H.WreckRunning) Body(H);
    // The alert set above is already visible here, so a lowered howitzer starts to rise in the
    // very frame the timer is found running.
    if (H.Lowered && H.Alerted && H.Alive) {
        H.Raise();
        H.SetSenseRadii(1200, 200);
        Body(H);
    }
    if (H.Lowering) {
        H.Lower();
        Body(H);
    }
    if (!H.Lowered && !H.Lowering) Body(H);
    if (H.Destroyed) Body(H);
}

// Without a loaded level there is no local tank and nothing to place or draw.
void UpdateScreenPositions(TDGameEngine& E) {
    if (!LocalTank(E)) return;
    for (int32_t i = 0; i <= 40; ++i)
        E.Items[i].FollowScroll(E.ViewX, E.ViewY);
    const int32_t c = MinesInUse(E);
    for (int32_t i = 0; i < c; ++i)
        E.Mines[i].FollowScroll(E.ViewX, E.ViewY);
    E.PlayerTanks[1].SyncParts(E.ViewX, E.ViewY);
    // The other player slots are placed only while solid; slot 1 is placed without that test,
    // having passed the LocalTank check.
    for (int32_t i = 2; i <= 4; ++i)
        if (E.PlayerTanks[i].Solid) E.PlayerTanks[i].SyncParts(E.ViewX, E.ViewY);
}

void DrawScene(TDGameEngine& E) {
    // This has to come before the Scene is built, since its steps use the local tank without
    // testing for it again.
    if (!LocalTank(E)) return;
    Scene(E).Run();
}
