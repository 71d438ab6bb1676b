// One frame of the battle's game logic with the arrays full: 31 computer
// tanks round the local tank, every one in fire range, 21 risen gun towers
// and 7 howitzers shelling it; and the same frame with 1 to 31 tanks, to
// see how it grows with them. The sounds the units post are drained apart
// from the timing.
#include "battle/game_logic.h"
#include "display/log.h"
#include "display/tables.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int32_t kCentreX = 1000, kCentreY = 1000;

void BuildTables() {
    static const bool built = [] {
        SetLogFolder(std::filesystem::temp_directory_path().string());
        InitTrajectoryService();
        return true;
    }();
    (void)built;
}

TPoint OnRing(int32_t I, int32_t N, int32_t Radius) {
    const double a = 2 * 3.14159265358979 * I / N;
    return {kCentreX + int32_t(std::lround(Radius * std::sin(a))),
            kCentreY - int32_t(std::lround(Radius * std::cos(a)))};
}

void Shape(const TDGameObjectPart& Body, TDQuad& Q, TPoint& Centre) {
    const TDCorners c = CornersOf(Body, 0, 0);
    Q = ClosedQuad(c[0], c[1], c[2], c[3]);
    Centre = {Body.X, Body.Y};
}

// A battlefield as the level set-up leaves it, with the towers and
// howitzers already risen (the scene's posture steps are not measured).
std::unique_ptr<TDGameEngine> Battlefield(int32_t Tanks, int32_t Towers, int32_t Howitzers) {
    auto engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;
    E.Mission = 3;
    TDPlayerTank& p = E.PlayerTanks[1];
    p.Init(kCentreX, kCentreY, 0, 0, 0, 0, true);
    p.InitAI(2000000000, 0, 0);
    p.TDPlayerTank::Init(0, 0, -2);
    p.SetBlastRadii(25, 10);
    p.SelectWeapon(1);
    static const int32_t kHealth[9] = {0, 60, 150, 300, 1000, 1100, 10000, 1300, 50};
    for (TDTank& t : E.Tanks)
        t.Destroyed = true;
    for (int32_t k = 0; k < Tanks; ++k) {
        const uint8_t type = uint8_t(1 + k % 8);
        const TPoint at = OnRing(k, Tanks, 180);
        TDTank& t = E.Tanks[k];
        t.Init(at.X, at.Y, 0, 0, 180, type, true);
        t.InitAI(kHealth[type] * 1000, AI_GUARD, 0);
        t.SetBlastRadii(25, 10);
        if (type >= 3) {
            t.GiveWeapon(2, 50);
            t.GiveWeapon(3, 1000);
            t.SelectWeapon(3);
        }
    }
    E.UnitsData.nt = uint8_t(Tanks);
    for (int32_t j = 0; j < Towers; ++j) {
        const TPoint at = OnRing(j, Towers, 260);
        TDTower& t = E.Towers[j];
        t.InitSprite(at.X, at.Y, 0, 0, uint8_t(j % 4));
        t.Body.SetTurnSpeed(100);
        t.Body.SetProbeOffset({50, -60});
        t.Init(2000000000, 0, 0);
        t.SetSenseRadii(500, 500);
        t.Raised = true;
        t.Lowered = false;
        Shape(t.Body, E.UnitShapes.TowerQuads[j], E.UnitShapes.TowerCentres[j]);
    }
    E.UnitsData.ntow = uint8_t(Towers);
    E.UnitShapes.TowerCount = uint8_t(Towers);
    for (int32_t h = 0; h < Howitzers; ++h) {
        const TPoint at = OnRing(h, Howitzers, 400);
        TDArtillery& a = E.Artillery[h];
        a.InitSprite(at.X, at.Y, 0, 0, TOWER_HOWITZER);
        a.Body.SetProbeOffset({50, -70});
        a.Init(2000000000, 0, 0);
        a.SetSenseRadii(1200, 200);
        a.Raised = true;
        a.Lowered = false;
        Shape(a.Body, E.UnitShapes.ArtilleryQuads[h], E.UnitShapes.ArtilleryCentres[h]);
    }
    E.UnitsData.nm = uint8_t(Howitzers);
    E.UnitShapes.ArtilleryCount = uint8_t(Howitzers);
    return engine;
}

void RunFrames(benchmark::State& State, int32_t Tanks, int32_t Towers, int32_t Howitzers) {
    BuildTables();
    plat::TestClock clock(100000, 16, 1);
    plat::SetClock(&clock);
    plat::SeededRandom random(12345);
    plat::SetRandomSource(&random);
    plat::Application app;
    app.OnMessage = [](plat::MSG&) { return true; };
    plat::SetApp(&app);
    std::unique_ptr<TDGameEngine> engine;
    // A fresh battle, past its first frames, in which every unit turns to
    // its target. The sample maps have no outline round their edge, so a
    // battle is only played for half a minute before it starts again: the
    // crowd would drift off the field in the end.
    auto start = [&] {
        engine = Battlefield(Tanks, Towers, Howitzers);
        for (int i = 0; i < 200; ++i) {
            clock.AdvanceFrame();
            ProcessGameLogic(*engine);
        }
    };
    start();
    int64_t frames = 0;
    for (auto _ : State) {
        clock.AdvanceFrame();
        ProcessGameLogic(*engine);
        if (++frames % 2048 == 0) {
            State.PauseTiming();
            while (app.Pending() > 0)
                app.ProcessMessages();
            start();
            State.ResumeTiming();
        }
    }
    State.SetComplexityN(Tanks);
    State.counters["tanks"] = Tanks;
    plat::SetApp(nullptr);
    plat::SetRandomSource(nullptr);
    plat::SetClock(nullptr);
}

void FullBattle(benchmark::State& State) {
    RunFrames(State, 31, 21, 7);
}

void GrowingTanks(benchmark::State& State) {
    RunFrames(State, int32_t(State.range(0)), 0, 0);
}

void NoUnits(benchmark::State& State) {
    RunFrames(State, 0, 0, 0);
}

} // namespace

BENCHMARK(FullBattle)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoUnits)->Unit(benchmark::kMicrosecond);
BENCHMARK(GrowingTanks)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(24)
    ->Arg(31)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
