#include "battle/mission_objects_logic.h"

#include "battle/game_logic.h"
#include "battle/kill_drops.h"
#include "battle/set_pieces.h"
#include "battle/unit_quads.h"
#include "platform/random.h"
#include "engine/engine.h"

namespace {

using plat::Random;

// The plane leaves the scene beyond this X and parks out of sight.
constexpr int32_t kPlaneGoneX = 2100;
constexpr plat::WPARAM kPlaneSound = 22;
// Where the support howitzer aims: it never finds a target of its own.
constexpr TPoint kSupportTarget{10, 10};
constexpr int32_t kTruckAmmoItem = 26;
constexpr int32_t kTruckPauseMs = 1000;
// Mission 4's vans have the obstacle quads after the four buildings'.
constexpr int32_t kFirstVanObstacle = 4;

// A vehicle or building that no set-up has made this level is not there: a
// blank record would otherwise run its destruction (and its drop) at once.
bool Present(const TDGameObjectPart& Body) {
    return Body.Sprite.Width != 0 && Body.Sprite.FramesX != 0;
}

template <class Building>
void DamageAll(Building& Group, TPoint At, int8_t Kind) {
    for (auto& b : Group)
        b.Damage(At.X, At.Y, Kind);
}

void HitVans(TDGameEngine& E, TPoint At, int8_t Kind) {
    for (TDTruck& van : E.MissionObjects.Vans)
        van.TakeHit(At.X, At.Y, Kind);
}

// One impact on the mission's targets. Weapon says whether it is the
// current weapon's impact, which alone can reach mission 6's main target.
void HitMissionTargets(TDGameEngine& E, TPoint At, int8_t Kind, bool Weapon) {
    TDMissionObjects& O = E.MissionObjects;
    switch (E.Mission) {
    case 3:
        DamageAll(O.Mission3Buildings, At, Kind);
        break;
    case 4:
        DamageAll(O.Mission4Buildings, At, Kind);
        HitVans(E, At, Kind);
        break;
    case 6:
        if (Weapon && E.PlayerTanks[1].CurrentWeapon == 1) O.Mission6Main.Damage(At.X, At.Y, Kind);
        DamageAll(O.Mission6Row, At, Kind);
        DamageAll(O.Mission6Column, At, Kind);
        break;
    case 7:
        O.Train.TakeHit(At.X, At.Y, Kind);
        break;
    case 9:
        HitVans(E, At, Kind);
        break;
    default:
        break;
    }
}

// A vehicle's route step and its collision flag cleared for the new frame.
void Steer(TDTruck& T, TDGameEngine& E) {
    T.UpdateAI(0, 0, E.ViewX, E.ViewY);
    T.ClearCollision();
}

// A friendly vehicle stops at every computer tank that still blocks, every
// tower and the local tank.
void BlockByUnits(TDGameEngine& E, TDTruck& T) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    for (int32_t k = 0; k < LiveTanks(E); ++k)
        if (E.Tanks[k].Solid) CollideWith(T, CornersOf(E.Tanks[k].Hull, vx, vy), vx, vy);
    for (int32_t j = 0; j < LiveTowers(E); ++j)
        CollideWith(T, CornersOf(E.Towers[j].Body, vx, vy), vx, vy);
}

void Mission1(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDMissionObjects& O = E.MissionObjects;
    O.SupportHowitzer.Update(kSupportTarget.X, kSupportTarget.Y, vx, vy);

    TDTruck& truck = O.Mission1Truck;
    if (!Present(truck.Body)) return;
    Steer(truck, E);
    BlockByUnits(E, truck);
    CollideWith(truck, CornersOf(O.SupportHowitzer.Body, vx, vy), vx, vy);
    CollideWith(truck, CornersOf(E.PlayerTanks[1].Hull, vx, vy), vx, vy);
    truck.Update(vx, vy, E.Map);

    if (truck.Waypoint == 1 && truck.ResumeWaypoint != 1) {
        // The pause records waypoint 1, so the ammunition comes once.
        truck.SetWait(kTruckPauseMs);
        const int32_t x = truck.GetX() + 10 + Random(20);
        const int32_t y = truck.GetY() - Random(30);
        TDPowerUp& ammo = E.Items[kTruckAmmoItem];
        ammo.Place(x, y, vx, vy, 42, 42, 5, 5);
        ammo.SetKind(ITEM_WEAPON1_AMMO, 5);
        E.TruckArrived = true;
    }
    if (truck.Waypoint == 2 && truck.ResumeWaypoint != 2) truck.SetWait(TDTruck::kParked);
}

void Mission2(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDMissionObjects& O = E.MissionObjects;
    TDTruck& plane = O.Mission2Plane;
    if (Present(plane.Body)) {
        if (plane.GetX() > kPlaneGoneX) {
            plane.SetWait(TDTruck::kParked);
            plat::PostMessage(E.WindowHandle, WM_STOPSOUND, kPlaneSound, 0);
        }
        // The plane flies at twice a vehicle's pace, over everything.
        for (int pass = 0; pass < 2; ++pass) {
            Steer(plane, E);
            plane.Update(vx, vy, E.Map);
        }
    }
    TDTruck& van = O.Mission2Van;
    if (!Present(van.Body)) return;
    Steer(van, E);
    BlockByUnits(E, van);
    CollideWith(van, CornersOf(E.PlayerTanks[1].Hull, vx, vy), vx, vy);
    van.Update(vx, vy, E.Map);
}

void Mission3(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    auto& b = E.MissionObjects.Mission3Buildings;
    for (int32_t i = 1; i <= 8; ++i) {
        if (!Present(b[i].Body)) continue;
        if (i <= 2)
            b[i].Update3(vx, vy, E.Map, 0, 0);
        else
            b[i].Update(vx, vy, E.Map, 0, 0);
    }
}

void Mission4(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDMissionObjects& O = E.MissionObjects;
    auto& b = O.Mission4Buildings;
    // The two large buildings' explosions sit off their centres.
    const TPoint offset[6] = {{}, {80, -20}, {50, -20}, {}, {}, {}};
    for (int32_t i = 1; i <= 5; ++i) {
        if (!Present(b[i].Body)) continue;
        if (i <= 2)
            b[i].Update5(vx, vy, E.Map, offset[i].X, offset[i].Y);
        else if (i == 3)
            b[i].Update(vx, vy, E.Map, 0, 0);
        else
            b[i].Update3(vx, vy, E.Map, 0, 0);
    }
    for (int32_t j = 0; j <= 3; ++j) {
        TDTruck& van = O.Vans[j];
        if (!Present(van.Body)) continue;
        Steer(van, E);
        van.Update(vx, vy, E.Map);
        // Once the blast covers the van, the player may drive through it.
        if (!van.Intact && !van.Destroyed) ClearObstacle(E, kFirstVanObstacle + j);
        if (van.Destroyed) VanKillDrop(E, j);
    }
}

void Mission6(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDMissionObjects& O = E.MissionObjects;
    TDBuildingEx& main = O.Mission6Main;
    if (Present(main.Body)) {
        main.Update3(vx, vy, E.Map, 0, 0);
        if (main.WreckRunning || main.Destroyed) {
            // The ruin is the last frame of a sheet six rows deep.
            main.SetMainRows(6);
            main.SetMainFrame(11);
        } else {
            main.AnimateMain();
        }
    }
    for (TDBuilding& b : O.Mission6Row)
        if (Present(b.Body)) b.Update(vx, vy, E.Map, 0, 0);
    for (TDBuilding& b : O.Mission6Column)
        if (Present(b.Body)) b.Update(vx, vy, E.Map, 0, 0);
}

void Mission7(TDGameEngine& E) {
    TDTruck& train = E.MissionObjects.Train;
    if (!Present(train.Body)) return;
    Steer(train, E);
    train.Update(E.ViewX, E.ViewY, E.Map);
    if (train.WreckRunning && E.MissionStages[1]) train.SetFrame(1);
}

void Mission9(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    auto& vans = E.MissionObjects.Vans;
    for (int32_t j = 0; j <= 3; ++j) {
        TDTruck& van = vans[j];
        if (!Present(van.Body)) continue;
        // A van that has turned back at its route's end stays where it is.
        if (van.RouteDir == -1) van.SetWait(TDTruck::kParked);
        Steer(van, E);
        van.CollideUnits(-1, E.UnitShapes, vx, vy);
        for (int32_t i = 0; i <= 3; ++i)
            if (i != j) CollideWith(van, CornersOf(vans[i].Body, vx, vy), vx, vy);
        van.Update(vx, vy, E.Map);
        if (van.Destroyed) VanKillDrop(E, j);
    }
}

} // namespace

void PlayerHitsMissionObjects(TDGameEngine& E, const TDFrameSnapshot& S) {
    const TDPlayerTank& player = E.PlayerTanks[1];
    if (player.BlastRunning && !player.MainHitDone)
        HitMissionTargets(E, S.Shell, WeaponKindOf(E.PlayerShellKind, "PlayerShellKind"), false);
    if (WeaponImpactDue(player))
        HitMissionTargets(E, S.Weapon,
                          WeaponKindOf(int64_t(player.CurrentWeapon) + 1, "CurrentWeapon"), true);
}

void StepMissionObjects(TDGameEngine& E) {
    switch (E.Mission) {
    case 1:
        Mission1(E);
        break;
    case 2:
        Mission2(E);
        break;
    case 3:
        Mission3(E);
        break;
    case 4:
        Mission4(E);
        break;
    case 6:
        Mission6(E);
        break;
    case 7:
        Mission7(E);
        break;
    case 8:
        if (Present(E.MissionObjects.Lab.Body))
            E.MissionObjects.Lab.Update3(E.ViewX, E.ViewY, E.Map, 0, 0);
        break;
    case 9:
        Mission9(E);
        break;
    default: // missions 5 and 10 have no objects of their own
        break;
    }
}
