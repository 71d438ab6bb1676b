#include "battle/game_logic.h"

#include "battle/kill_drops.h"
#include "battle/mission_objects_logic.h"
#include "battle/player_collisions.h"
#include "battle/set_pieces.h"
#include "display/geometry.h"
#include "objects/damage.h"
#include "engine/engine.h"

namespace {

// While the local tank's wreck burns, the enemy looks away from it.
constexpr TPoint kLookAway{-100, -100};
constexpr TPoint kHowitzerLookAway{-2000, -2000};
// A howitzer wholly inside this rectangle has been seen by the player.
constexpr TRect kSeenRect{-20, -20, 640, 480};

TPoint PositionOf(const TDTank& T) {
    return {T.GetX(), T.GetY()};
}

// Towers and howitzers of the start table stand where their quads were
// built; the quads come from the set-up, the tanks' are rebuilt each frame.
void RebuildTankShapes(TDGameEngine& E) {
    const int32_t nt = LiveTanks(E);
    if (nt == 0) return;
    TDUnitShapes& shapes = E.UnitShapes;
    shapes.TankCount = uint8_t(nt);
    for (int32_t k = 0; k < nt; ++k) {
        const TDTank& t = E.Tanks[k];
        if (t.Solid) {
            const TDCorners c = CornersOf(t.Hull, E.ViewX, E.ViewY);
            shapes.TankQuads[k] = ClosedQuad(c[0], c[1], c[2], c[3]);
            shapes.TankCentres[k] = PositionOf(t);
        } else {
            shapes.TankQuads[k] = TDQuad{};
        }
    }
}

TPoint TankTarget(const TDGameEngine& E, const TDFrameSnapshot& S, const TDTank& Tank) {
    const TDMissionObjects& O = E.MissionObjects;
    const TPoint self = PositionOf(Tank);
    switch (E.Mission) {
    case 1:
        if (O.SupportHowitzer.Alive && NearerPoint(S.Howitzer, S.Player, self) == 1)
            return S.Howitzer;
        return S.Player;
    case 8:
        if (!O.Lab.Destroyed && NearerPoint(S.Lab, S.Player, self) == 1) return S.Lab;
        return S.Player;
    default:
        return E.PlayerTanks[1].WreckSoundPosted ? kLookAway : S.Player;
    }
}

void CollideTank(TDGameEngine& E, const TDFrameSnapshot& S, TDTank& Tank, int32_t K) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDMissionObjects& O = E.MissionObjects;
    Tank.ClearCollision();
    Tank.CollideUnits(K, E.UnitShapes, vx, vy);
    Tank.CollideObstacles(E.Obstacles, vx, vy);
    CollideWith(Tank, S.PlayerQuad, vx, vy);
    switch (E.Mission) {
    case 1:
        if (O.SupportHowitzer.Standing) CollideWith(Tank, S.HowitzerQuad, vx, vy);
        if (O.Mission1Truck.Intact) CollideWith(Tank, S.TruckQuad, vx, vy);
        break;
    case 2:
        if (O.Mission2Van.Intact) CollideWith(Tank, S.TruckQuad, vx, vy);
        break;
    case 9:
        for (TDTruck& van : O.Vans)
            CollideWith(Tank, CornersOf(van.Body, vx, vy), vx, vy);
        break;
    default:
        break;
    }
}

// The tank's shell and weapon impacts on the local tank and, where the
// enemy also attacks them, on the support howitzer and the lab.
void TankShotsLand(TDGameEngine& E, TDTank& Tank) {
    TDPlayerTank& player = E.PlayerTanks[1];
    TDMissionObjects& O = E.MissionObjects;
    int8_t kind = 0;
    if (Tank.BlastRunning && !Tank.MainHitDone && E.BadMode == 0 &&
        ComputerShellKind(Tank.GetType(), E.Mission, kind)) {
        const int32_t x = Tank.GetShellTargetX(), y = Tank.GetShellTargetY();
        player.TakeHit(x, y, kind);
        if (E.Mission == 1) O.SupportHowitzer.TakeHit(x, y, kind);
        if (E.Mission == 8) O.Lab.Damage(x, y, kind);
    }
    const uint8_t type = Tank.GetType();
    if (WeaponImpactDue(Tank) && E.BadMode == 0 && type >= 2 && type <= 7) {
        const int32_t x = Tank.GetWeaponTargetX(), y = Tank.GetWeaponTargetY();
        player.TakeHit(x, y, WEAPON_HEAVY_SHELL);
        O.SupportHowitzer.TakeHit(x, y, WEAPON_HEAVY_SHELL);
    }
    // Whether or not anything was hit, an impact counts in its first frame only.
    Tank.SetMainHitDone();
    if (HasCurrentWeapon(Tank)) Tank.SetWeaponHitDone();
}

void ComputerTanks(TDGameEngine& E, const TDFrameSnapshot& S) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    for (int32_t k = 0; k < LiveTanks(E); ++k) {
        TDTank& tank = E.Tanks[k];
        // A wreck that burnt out in an earlier frame takes no further part.
        if (tank.Destroyed) continue;
        const TPoint target = TankTarget(E, S, tank);
        tank.UpdateAI(target.X, target.Y, vx, vy);
        CollideTank(E, S, tank, k);
        tank.Update(vx, vy, E.Map);
        TankShotsLand(E, tank);
        if (tank.Destroyed) TankKillDrop(E, k);
    }
}

// The weapon kind a tower's shell deals, by the tower's kind; false for a
// kind whose shell hurts nobody.
bool TowerShellKind(uint8_t TowerKind, int8_t& Kind) {
    switch (TowerKind) {
    case TOWER_GUN:
        Kind = WEAPON_HEAVY_SHELL;
        return true;
    case TOWER_HEAVY:
        Kind = WEAPON_TOWER1_SHELL;
        return true;
    case TOWER_LIGHTNING:
        Kind = WEAPON_LIGHTNING;
        return true;
    case TOWER_SHIP:
        Kind = WEAPON_TOWER3_SHELL;
        return true;
    default:
        return false;
    }
}

void GunTowers(TDGameEngine& E, const TDFrameSnapshot& S) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    const int32_t ntow = LiveTowers(E);
    TDPlayerTank& player = E.PlayerTanks[1];
    const TPoint target = player.WreckSoundPosted ? kLookAway : S.Player;
    for (int32_t j = 0; j < ntow; ++j) {
        TDTower& tower = E.Towers[j];
        if (E.Mission == 4) {
            // Once the mission's first event is over, its last two towers
            // hold on at one hit point; a level with fewer has no such pair.
            // The hold lifts once a hit has taken that point, or the towers
            // the mission asks for could never fall after the guards came.
            const bool lastTwo = ntow >= 2 && j >= ntow - 2;
            if (lastTwo && E.MissionEvents[1].Done2 && !tower.Destroyed && tower.Health > 0)
                tower.Health = 1;
            tower.Update(S.Player.X, S.Player.Y, vx, vy);
        } else if (E.Mission >= 1 && E.Mission <= 10) {
            tower.Update(target.X, target.Y, vx, vy);
        }
        int8_t kind = 0;
        if (tower.ImpactOn && !tower.Reported && E.BadMode == 0 &&
            TowerShellKind(tower.Kind, kind)) {
            const int32_t x = tower.GetShellTargetX();
            const int32_t y = tower.GetShellTargetY();
            player.TakeHit(x, y, kind);
        }
    }
}

void Howitzers(TDGameEngine& E, const TDFrameSnapshot& S) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDPlayerTank& player = E.PlayerTanks[1];
    const TPoint target = player.WreckSoundPosted ? kHowitzerLookAway : S.Player;
    for (int32_t h = 0; h < LiveHowitzers(E); ++h) {
        TDArtillery& howitzer = E.Artillery[h];
        howitzer.Update(target.X, target.Y, vx, vy);
        if (howitzer.ImpactOn && !howitzer.Reported && E.BadMode == 0) {
            const int32_t x = howitzer.GetShellTargetX();
            const int32_t y = howitzer.GetShellTargetY();
            player.TakeHit(x, y, WEAPON_PROJECTILE);
        }
        // Only the first mission's script reads this stage as "a howitzer
        // has been seen"; on the others it is the mission's own objective.
        if (E.Mission == 1 && howitzer.Body.SpriteInRect(kSeenRect)) E.MissionStages[2] = true;
    }
}

void ItemsAndMines(TDGameEngine& E) {
    for (int32_t i = 0; i <= 40; ++i) {
        TDPowerUp& item = E.Items[i];
        if (item.Sprite.Cleared) continue;
        // The orders picture swings back and forth; everything else loops.
        if (i == 39)
            item.Sprite.AnimatePingPong();
        else if (!item.Empty)
            item.Sprite.Animate();
    }
    const int32_t mines = MineCount(E, E.Mission);
    for (int32_t m = 0; m < mines; ++m)
        if (!E.Mines[m].Sprite.Cleared) E.Mines[m].Sprite.Animate();
}

void PlayerHitsUnits(TDGameEngine& E, const TDFrameSnapshot& S) {
    TDPlayerTank& player = E.PlayerTanks[1];
    if (player.BlastRunning && !player.MainHitDone)
        HitAllUnits(E, S.Shell, WeaponKindOf(E.PlayerShellKind, "PlayerShellKind"));
    if (WeaponImpactDue(player))
        HitAllUnits(E, S.Weapon, WeaponKindOf(int64_t(player.CurrentWeapon) + 1, "CurrentWeapon"));
    // The fired mark stays for the drawing of the shot's flash, which clears
    // it; the slot's hit-done latch (cleared by each shot) makes the blow
    // count once even while the tank is not drawn.
    TDWeaponSlot& rapid = player.Weapons[5];
    if (player.CurrentWeapon == 5 && player.NetWeapon5Fired && !rapid.HitDone) {
        HitAllUnits(E, S.Weapon, WEAPON_AREA);
        rapid.HitDone = true;
    }
    PlayerHitsMissionObjects(E, S);
}

void PlayerUpkeep(TDGameEngine& E) {
    TDPlayerTank& player = E.PlayerTanks[1];
    if (player.BlastRunning) player.SetMainHitDone();
    if (HasCurrentWeapon(player) && player.WeaponHitActive())
        player.SetWeaponHitDone();
    player.CheckMainGunReady();
    player.ClearCollision();
    RespawnBonuses(E);
}

} // namespace

bool ComputerShellKind(uint8_t TankType, uint8_t Mission, int8_t& Kind) {
    switch (TankType) {
    case 1:
    case 3:
        Kind = WEAPON_SHELL;
        return true;
    case 2:
    case 4:
    case 5:
        Kind = WEAPON_HEAVY_SHELL;
        return true;
    case 6:
        Kind = WEAPON_HEAVY_SHELL;
        return Mission != 1 && Mission != 8;
    case 7:
        Kind = WEAPON_HEAVY_SHELL;
        return Mission != 1;
    case 8:
        Kind = WEAPON_AREA;
        return Mission != 1 && Mission != 8;
    default:
        return false;
    }
}

TDFrameSnapshot TakeFrameSnapshot(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    const TDPlayerTank& player = E.PlayerTanks[1];
    const TDMissionObjects& O = E.MissionObjects;
    TDFrameSnapshot S;
    S.Player = PositionOf(player);
    S.Shell = {player.GetShellTargetX(), player.GetShellTargetY()};
    if (HasCurrentWeapon(player)) S.Weapon = {player.GetWeaponTargetX(), player.GetWeaponTargetY()};
    S.PlayerQuad = CornersOf(player.Hull, vx, vy);
    if (E.Mission == 1) S.TruckQuad = CornersOf(O.Mission1Truck.Body, vx, vy);
    if (E.Mission == 2) S.TruckQuad = CornersOf(O.Mission2Van.Body, vx, vy);
    if (E.Mission == 8) S.Lab = {O.Lab.GetX(), O.Lab.GetY()};
    if (E.SpecialsDone) {
        S.Howitzer = {O.SupportHowitzer.Body.X, O.SupportHowitzer.Body.Y};
        S.HowitzerQuad = CornersOf(O.SupportHowitzer.Body, vx, vy);
    }
    return S;
}

void ProcessGameLogic(TDGameEngine& E) {
    const TDFrameSnapshot S = TakeFrameSnapshot(E);
    RebuildTankShapes(E);
    ComputerTanks(E, S);
    GunTowers(E, S);
    Howitzers(E, S);
    ItemsAndMines(E);
    PlayerHitsUnits(E, S);
    PlayerUpkeep(E);
    StepMissionObjects(E);
}
