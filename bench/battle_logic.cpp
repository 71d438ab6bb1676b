// One frame of the battle's game logic on the fullest sample level with the
// arrays full: 31 computer tanks round the local tank in fire range, 21
// risen gun towers and 7 howitzers; and the same frame with 1 to 31 tanks,
// to see how it grows with them. The sounds the units post are drained apart
// from the timing.
#include "ratios.h"

#include "battle/game_logic.h"
#include "battle/level_setup.h"
#include "battle/set_pieces.h"
#include "display/map_layout.h"
#include "display/log.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/sampledata/config.h"
#include "tools/sampledata/maps.h"
#include "tools/sampledata/units.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

void BuildTables() {
    static const bool built = [] {
        SetLogFolder(std::filesystem::temp_directory_path().string());
        InitTrajectoryService();
        return true;
    }();
    (void)built;
}

TPoint OnRing(TPoint Centre, int32_t I, int32_t N, int32_t Radius) {
    const double a = 2 * 3.14159265358979 * I / N;
    return {Centre.X + int32_t(std::lround(Radius * std::sin(a))),
            Centre.Y - int32_t(std::lround(Radius * std::cos(a)))};
}

const std::filesystem::path& SampleFolder() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / "halvorn-bench-battle-logic";
        std::string error;
        if (!sampledata::WriteConfig(d, error) || !sampledata::WriteMaps(d, error) ||
            !sampledata::WriteUnits(d, error))
            std::fprintf(stderr, "sample data: %s\n", error.c_str());
        return d;
    }();
    return dir;
}

// The fullest sample level, the first, on its map and through its set-up,
// its start table given Tanks, Towers and Howitzers round the local tank,
// all within reach of it, so that every unit senses, moves and fires; the
// tanks the mission holds are let go and the towers and howitzers stand
// already risen (the scene's posture steps are not measured).
std::unique_ptr<TDGameEngine> Battlefield(int32_t Tanks, int32_t Towers, int32_t Howitzers) {
    auto engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;
    E.BaseDir = SampleFolder().string() + "/";
    E.Mission = 1;
    LoadLevelMap(E.Map, E.BaseDir, 1);
    E.ViewX = LevelStartPos[1].X;
    E.ViewY = LevelStartPos[1].Y;
    LoadUnitsFile(E, 1);
    TDUnitsData& U = E.UnitsData;
    const TPoint centre{1600, 1500};
    for (int32_t k = 0; k < Tanks; ++k) {
        const TPoint at = OnRing(centre, k, Tanks, 180);
        U.TankStarts[k].X = at.X;
        U.TankStarts[k].Y = at.Y;
        U.TankStarts[k].AIKind = AI_GUARD;
        U.TankStarts[k].Model = uint8_t(1 + k % 8);
    }
    for (int32_t j = 0; j < Towers; ++j) {
        const TPoint at = OnRing(centre, j, Towers, 260);
        U.TowerStarts[j].X = at.X;
        U.TowerStarts[j].Y = at.Y;
        U.TowerStarts[j].Kind = uint8_t(j % 4);
    }
    for (int32_t h = 0; h < Howitzers; ++h) {
        const TPoint at = OnRing(centre, h, Howitzers, 400);
        U.ArtilleryStarts[h].X = at.X;
        U.ArtilleryStarts[h].Y = at.Y;
    }
    U.nt = uint8_t(Tanks);
    U.ntow = uint8_t(Towers);
    U.nm = uint8_t(Howitzers);
    for (TDTank& t : E.Tanks)
        t.Destroyed = true;
    InitEnemies(E);
    SetupPlayerTank(E, 1);
    TDPlayerTank& p = E.PlayerTanks[1];
    p.SetX(centre.X);
    p.SetY(centre.Y);
    p.Health = 2000000000;
    if (Tanks > 0) MissionEvent(E, 1, 0, uint8_t(Tanks - 1));
    for (int32_t j = 0; j < Towers; ++j) {
        E.Towers[j].Raised = true;
        E.Towers[j].Lowered = false;
        E.Towers[j].SetSenseRadii(500, 500);
    }
    for (int32_t h = 0; h < Howitzers; ++h) {
        E.Artillery[h].Raised = true;
        E.Artillery[h].Lowered = false;
        E.Artillery[h].SetSenseRadii(1200, 200);
    }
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
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench::RatioReporter r;
    bench::RunAll(argc, argv, r, 5);
    const double one = r.Time("GrowingTanks/1");
    std::printf("\nprocessor time, medians, one run\n");
    std::printf("full battle (31 tanks, 21 towers, 7 howitzers): %.1f us a frame = %.4f of a "
                "60 Hz frame\n",
                r.Time("FullBattle"), r.Time("FullBattle") / 16666.7);
    std::printf("empty battle: %.2f us a frame\n", r.Time("NoUnits"));
    for (int n : {2, 4, 8, 16, 24, 31}) {
        const std::string name = "GrowingTanks/" + std::to_string(n);
        std::printf("%2d tanks: %.1f us = %.1f x one tank (%.2f x linear)\n", n, r.Time(name),
                    r.Ratio(name, "GrowingTanks/1"), one > 0 ? r.Time(name) / (n * one) : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
