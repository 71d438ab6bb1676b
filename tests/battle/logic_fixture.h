// A battlefield for the game logic's tests: a fresh engine record on the
// test clock and a scripted random source, the local tank and computer units
// set up as the level set-up makes them, and whole frames played in the
// frame's order, with the few scene and input steps that the logic's results
// depend on standing in for the scene and the input step.
#pragma once
#include "battle/game_logic.h"
#include "battle/level_setup.h"
#include "battle/player_collisions.h"
#include "battle/scene.h"
#include "battle/set_pieces.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/config.h"
#include "tools/sampledata/maps.h"
#include "tools/sampledata/units.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace logic_test {

// The random source answers this when nothing is queued: it puts every aim
// error of a tank at 150 px, a tower at 150 px and the local tank to zero
// (the draw 15 is the middle of the bounds 30 and 10).
constexpr int32_t kCentredDraw = 15;
constexpr uint32_t kFrameMs = 20;

class LogicBattle : public testing::Test {
protected:
    testing_support::DeterministicPlatform platform;
    testing_support::TempDir data;
    std::unique_ptr<TDGameEngine> engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;

    void SetUp() override {
        testing_support::BuildTablesOnce();
        platform.clock.Set(500000);
        platform.random.fallback = kCentredDraw;
        // As the level loaders leave them: no unit of an earlier level runs.
        for (TDTank& t : E.Tanks)
            t.Destroyed = true;
    }

    TDPlayerTank& Player() { return E.PlayerTanks[1]; }

    // Sample level N as its loader leaves the battle (without the
    // pictures): its map, start table, units, buildings, local tank and
    // mines, the view at the level's start; the mission's specials too when
    // Specials is set, as its script makes them in the first frame.
    void LoadSampleLevel(uint8_t N, bool Specials = false) {
        std::string error;
        ASSERT_TRUE(sampledata::WriteConfig(data.path(), error) &&
                    sampledata::WriteMaps(data.path(), error) &&
                    sampledata::WriteUnits(data.path(), error))
            << error;
        E.BaseDir = data.str() + "/";
        E.Mission = N;
        E.UnitShapes = TDUnitShapes{};
        E.Obstacles = TDObstacles{};
        ResetMissionObjects(E);
        ASSERT_TRUE(LoadLevelMap(E.Map, E.BaseDir, N));
        E.ViewX = LevelStartPos[N].X;
        E.ViewY = LevelStartPos[N].Y;
        LoadUnitsFile(E, N);
        InitEnemies(E);
        SetupBuildings(E);
        SetupPlayerTank(E, N);
        InitMineTable(E, N);
        PlaceMines(E);
        if (Specials) SetupMissionSpecials(E);
    }

    // The local tank as the level set-up places it, facing up.
    TDPlayerTank& SetupPlayer(int32_t X, int32_t Y, int32_t Health = 200) {
        TDPlayerTank& p = Player();
        p.Init(X, Y, E.ViewX, E.ViewY, 0, 0, true);
        p.InitAI(Health, 0, E.Difficulty);
        p.TDPlayerTank::Init(E.ViewX, E.ViewY, -2);
        p.SetBlastRadii(25, 10);
        p.SetAim(X, Y + 70);
        p.SelectWeapon(1);
        return p;
    }

    // Computer tank K of the start table, with the set-up's health and
    // weapons for its type; Held keeps it from driving.
    TDTank& AddTank(int32_t K, int32_t X, int32_t Y, uint8_t Type, uint8_t AIKind,
                    bool Held = true) {
        TDTank& t = E.Tanks[K];
        t.Init(X, Y, E.ViewX, E.ViewY, 180, Type, true);
        static const int32_t kHealth[9] = {0, 60, 150, 300, 1000, 1100, 10000, 1300, 50};
        t.InitAI(kHealth[Type], AIKind, E.Difficulty);
        if (Type == 1) {
            t.SetMoveSpeed(85);
            t.SetSenseRadii(250, 200, 0);
        }
        if (Type == 8) {
            t.SetMoveSpeed(100);
            t.SetSenseRadii(250, 200, 0);
            t.MainGunReload = 100;
        }
        t.SetBlastRadii(25, 10);
        if (Held) t.SetMoveSpeed(-1);
        if (E.UnitsData.nt < K + 1) E.UnitsData.nt = uint8_t(K + 1);
        return t;
    }

    TDTower& AddTower(int32_t J, int32_t X, int32_t Y, uint8_t Kind) {
        TDTower& t = E.Towers[J];
        t.InitSprite(X, Y, E.ViewX, E.ViewY, Kind);
        t.Body.SetTurnSpeed(100);
        t.Body.SetProbeOffset({50, -60});
        static const int32_t kHealth[4] = {200, 200, 5000, 3001};
        t.Init(kHealth[Kind], 0, E.Difficulty);
        if (Kind == TOWER_SHIP) t.SetSenseRadii(500, 500);
        if (E.UnitsData.ntow < J + 1) E.UnitsData.ntow = uint8_t(J + 1);
        ShapeOf(t.Body, E.UnitShapes.TowerQuads[J], E.UnitShapes.TowerCentres[J]);
        E.UnitShapes.TowerCount = E.UnitsData.ntow;
        return t;
    }

    TDArtillery& AddHowitzer(int32_t H, int32_t X, int32_t Y) {
        TDArtillery& a = E.Artillery[H];
        a.InitSprite(X, Y, E.ViewX, E.ViewY, TOWER_HOWITZER);
        a.Body.SetTurnSpeed(0);
        a.Body.SetProbeOffset({50, -70});
        a.Init(1000, 0, E.Difficulty);
        if (E.UnitsData.nm < H + 1) E.UnitsData.nm = uint8_t(H + 1);
        ShapeOf(a.Body, E.UnitShapes.ArtilleryQuads[H], E.UnitShapes.ArtilleryCentres[H]);
        E.UnitShapes.ArtilleryCount = E.UnitsData.nm;
        return a;
    }

    // The frame's battle steps on the logic's results: the game logic, then
    // what the scene does to the units (the local tank's upkeep, the towers'
    // and howitzers' posture); the clock moves on first.
    void Frame() {
        platform.clock.Advance(kFrameMs);
        ProcessGameLogic(E);
        Player().Update(E.ViewX, E.ViewY);
        for (int32_t j = 0; j < E.UnitsData.ntow; ++j)
            TowerSceneStep(E, E.Towers[j]);
        for (int32_t h = 0; h < E.UnitsData.nm; ++h)
            HowitzerSceneStep(E, E.Artillery[h]);
    }

    // The health the local tank lost at each hit over N frames.
    std::vector<int32_t> PlayerHitsOver(int Frames) {
        std::vector<int32_t> hits;
        for (int f = 0; f < Frames; ++f) {
            const int32_t before = Player().Health;
            Frame();
            if (Player().Health != before) hits.push_back(before - Player().Health);
        }
        return hits;
    }

    // The input step's part that drives the local tank: collisions first,
    // then the drive, the items and the mines of the mission.
    void Drive(int8_t Input) {
        CheckPlayerCollisions(E);
        Player().Drive(E.ViewX, E.ViewY, Input, E.Map, E.UnitShapes, E.Obstacles);
        for (TDPowerUp& item : E.Items)
            Player().PickUp(item, E.ViewX, E.ViewY);
        for (int32_t m = 0; m < MineCount(E, E.Mission); ++m)
            Player().PickUp(E.Mines[m], E.ViewX, E.ViewY);
    }

    // The input step's main-gun shot at a world point, turret aimed first.
    void FireAt(TPoint At) {
        Player().AimAt(At.X, At.Y);
        Player().Fire(At.X, At.Y, E.ViewX, E.ViewY, FIRE_MAIN_GUN);
    }

    static void ShapeOf(const TDGameObjectPart& Body, TDQuad& Q, TPoint& Centre) {
        const TDCorners c = CornersOf(Body, 0, 0);
        Q = ClosedQuad(c[0], c[1], c[2], c[3]);
        Centre = {Body.X, Body.Y};
    }
};

} // namespace logic_test
