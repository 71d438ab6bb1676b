// Battle scenes on the sample data for the tests that look at whole frames:
// mission 1 around the player with units of every kind the level's pictures
// have, the player's beams, and the view anywhere in the world.
#pragma once
#include "battle/battle.h"
#include "battle/camera.h"
#include "display/resource_tables.h"
#include "shell/frame.h"
#include "tests/e2e/engine_battle.h"

#include <string>

namespace battle_testing {

class BattleScenes : public EngineBattle {
protected:
    // The engine at depth bpp with mission 1's pictures and ground.
    void StartScenes(int32_t bpp) {
        StartBattle(bpp, false);
        LoadMapSet(MapSetOfLevel(1));
        dd.FillPlanesWithGround();
        dd.DrawMapObjects(E.Map, 1);
    }

    // The view origin and the two planes it shows, set as the level loaders
    // set them.
    void View(int32_t x, int32_t y) { SetViewPosition(E, x, y); }

    // Mission 1 around the player at (900, 950): two gun tanks, one firing,
    // a tank in its wreck explosion and one under a blast, a gun tower up
    // and firing, a howitzer, two items.
    void Units() {
        View(600, 700);
        TDPlayerTank& p = MakePlayer(900, 950);
        p.Lives = 3;
        p.Shells = 37;
        p.GiveWeapon(1, 12);
        TDTank& gunner = MakeTank(0, 1, 1060, 860);
        gunner.InFireRange = true;
        gunner.Fired = true;
        MakeTank(1, 2, 760, 1080);
        TDTank& wreck = MakeTank(2, 2, 1120, 1060);
        wreck.WreckSoundPosted = true;
        wreck.WreckSprite.SetX(1120 - E.ViewX - 40);
        wreck.WreckSprite.SetY(1060 - E.ViewY - 50);
        wreck.WreckSprite.SetFrameIndex(14);
        TDTank& blasted = MakeTank(3, 1, 700, 880);
        blasted.BlastRunning = true;
        blasted.BlastSprite.SetX(700 - E.ViewX - 43);
        blasted.BlastSprite.SetY(880 - E.ViewY - 46);
        blasted.BlastSprite.SetFrameIndex(6);
        TDTower& tower = MakeTower(0, TOWER_GUN, 1000, 760);
        tower.Lowered = false;
        tower.InRange = true;
        tower.Fired = true;
        tower.Body.SetFrame(20);
        tower.ShellSprite.SetX(1000 - E.ViewX - 30);
        tower.ShellSprite.SetY(760 - E.ViewY - 60);
        MakeHowitzer(0, 1150, 1000);
        TDPowerUp& health = E.Items[0];
        health.Place(820, 1120, E.ViewX, E.ViewY, 32, 32, 5, 5);
        health.SetKind(ITEM_HEALTH, 40);
        TDPowerUp& shells = E.Items[1];
        shells.Place(980, 1110, E.ViewX, E.ViewY, 37, 37, 5, 5);
        shells.SetKind(ITEM_SHELLS, 30);
    }

    // A frame as the battle draws it, presented.
    void Present() {
        ClearBack();
        DrawBackgroundPlanes(E);
        UpdateScreenPositions(E);
        DrawScene(E);
        DrawHud(E);
        dd.Flip();
    }

    void Beam(int8_t weapon, int32_t charge) {
        TDPlayerTank& p = E.PlayerTanks[1];
        p.GiveWeapon(weapon, 20);
        p.CurrentWeapon = weapon;
        p.Weapons[weapon].Counter = charge;
        p.Weapons[weapon].ProjectileActive = true;
        p.SetSenseRadii(300, 200, 300);
        AimAt(760, 1080);
    }
};

} // namespace battle_testing
