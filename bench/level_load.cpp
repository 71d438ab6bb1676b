// A level's graphics from the sample data's modules to keyed surfaces: the
// main pictures of a mission, its map set, its map and the planes with their
// ground and objects, at 8 and 16 bits, on the headless display; against the
// fread of the same files, in one run.
#include "ratios.h"
#include "battle/level_loading.h"
#include "battle/level_setup.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "tools/sampledata/units.h"
#include "display/dd_service.h"
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "display/log.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "tools/sampledata/sampledata.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path& Data() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "halvorn-bench-level-load";
        std::string error;
        if (!sampledata::WriteAll(d, error))
            std::fprintf(stderr, "sample data: %s\n", error.c_str());
        return d;
    }();
    return dir;
}

std::string MapFile(uint8_t level) {
    return (Data() / "CONFIG" / ("MAP0" + std::to_string(level) + ".crd")).string();
}

// The files a level load reads: its modules, its map set's module and its map.
// The floor of a load: each of the files read whole by fread, every round.
void FreadEach(benchmark::State& state, const std::vector<fs::path>& files) {
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (const fs::path& f : files) {
            FILE* in = std::fopen(f.c_str(), "rb");
            if (!in) {
                state.SkipWithError(("cannot open " + f.string()).c_str());
                return;
            }
            bytes.resize(fs::file_size(f));
            benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
            std::fclose(in);
        }
    }
}

void LevelReads(benchmark::State& state, uint8_t level, uint8_t set) {
    std::vector<fs::path> files;
    for (int i = 1; i <= 25; ++i)
        if (ModuleNeeds[level][i]) files.push_back(Data() / "DATA" / "GFX" / ModuleNames[i]);
    files.push_back(Data() / "DATA" / "GFX" / MapModuleNames[set]);
    files.push_back(MapFile(level));
    FreadEach(state, files);
}

void LevelLoad(benchmark::State& state, int bpp, uint8_t level, uint8_t set) {
    plat::SetProgramFolder(Data());
    SetLogFolder(Data().string());
    plat::SetMessageBoxesRecorded(true);
    plat::SetPresenter(std::make_shared<plat::HeadlessPresenter>());
    plat::Application app;
    plat::SetApp(&app);
    TDDService dd;
    dd.Init(app.CreateWindowHandle([](plat::MSG&) {}), 640, 480, bpp);
    dd.SetBasePath(plat::ProgramFolder());
    dd.CreatePrimarySurfaces(1);
    dd.CreateWorkSurfaces(640, 2000);
    dd.SetActive(true);
    for (auto _ : state) {
        dd.ClearMainResources();
        dd.LoadMainResources("DATA\\GFX\\", level);
        dd.PrepareMainResources(level);
        dd.LoadMapResources(dd.BasePath + "DATA\\GFX\\", set);
        dd.PrepareMapResources(set);
        dd.FillPlanesWithGround();
        TDMapLayout map;
        map.LoadFromFile(MapFile(level));
        dd.DrawMapObjects(map, level);
    }
    if (!dd.MainSurfaces[0] || !dd.MapSurfaces[0]) state.SkipWithError("the level did not load");
    dd.Done();
    plat::SetPresenter(nullptr);
}

// The whole loader: LoadNextLevel from the mission before, so the map set is
// loaded only where the campaign loads it. The clock runs a millisecond a
// poll, so the fade to black is counted as the polls of its wait, not as
// its half second.
void WholeLoad(benchmark::State& state, int bpp, uint8_t level) {
    plat::SetProgramFolder(Data());
    SetLogFolder(Data().string());
    plat::SetMessageBoxesRecorded(true);
    plat::SetPresenter(std::make_shared<plat::HeadlessPresenter>());
    plat::TestClock clock(1000, 0, 1);
    plat::SetClock(&clock);
    plat::Application app;
    plat::SetApp(&app);
    auto engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;
    SetEngine(&E);
    TDDService dd;
    SetDDService(&dd);
    E.WindowHandle = app.CreateWindowHandle([](plat::MSG&) {});
    E.BaseDir = plat::ProgramFolder();
    E.ColorDepth = uint8_t(bpp);
    dd.Init(E.WindowHandle, 640, 480, bpp);
    dd.SetBasePath(plat::ProgramFolder());
    dd.CreatePrimarySurfaces(1);
    dd.CreateWorkSurfaces(640, 2000);
    dd.SetActive(true);
    // The level before, loaded once, as the campaign leaves it.
    if (level > 1) {
        E.Mission = uint8_t(level - 2);
        LoadNextLevel(E);
    }
    for (auto _ : state) {
        E.Mission = uint8_t(level - 1);
        E.MapSetLevel = uint8_t(level - 1);
        LoadNextLevel(E);
        while (app.Pending() > 0)
            app.ProcessMessages();
    }
    if (!E.MissionLoaded) state.SkipWithError("the level did not load");
    dd.Done();
    SetDDService(nullptr);
    SetEngine(nullptr);
    plat::SetClock(nullptr);
    plat::SetPresenter(nullptr);
}

// The bytes the whole loader reads: the level's modules, its map set's
// module when the level before had another set, its map and its start table.
void WholeReads(benchmark::State& state, uint8_t level) {
    std::vector<fs::path> files;
    for (int i = 1; i <= 25; ++i)
        if (ModuleNeeds[level][i]) files.push_back(Data() / "DATA" / "GFX" / ModuleNames[i]);
    if (level == 1 || MapSetOfLevel(level) != MapSetOfLevel(level - 1))
        files.push_back(Data() / "DATA" / "GFX" / MapModuleNames[MapSetOfLevel(level)]);
    files.push_back(MapFile(level));
    files.push_back(Data() / "CONFIG" / ("units0" + std::to_string(level) + ".dat"));
    FreadEach(state, files);
}

} // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        uint8_t level, set;
    } levels[] = {{"mission1", 1, 1}, {"mission6", 6, 4}};
    for (const auto& l : levels) {
        for (int bpp : {16, 8})
            benchmark::RegisterBenchmark(
                ("LevelLoad/" + std::string(l.name) + "/" + std::to_string(bpp)).c_str(), LevelLoad,
                bpp, l.level, l.set)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LevelLoad/" + std::string(l.name) + "/fread").c_str(),
                                     LevelReads, l.level, l.set)
            ->Unit(benchmark::kMillisecond);
    }
    for (uint8_t level = 1; level <= 10; ++level) {
        const std::string n = "WholeLoad/mission" + std::to_string(level);
        for (int bpp : {16, 8})
            benchmark::RegisterBenchmark((n + "/" + std::to_string(bpp)).c_str(), WholeLoad, bpp,
                                         level)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/fread").c_str(), WholeReads, level)
            ->Unit(benchmark::kMillisecond);
    }
    bench::RatioReporter r;
    bench::RunAll(argc, argv, r, 5);
    std::printf("\nprocessor time, medians, one run\n");
    for (const auto& l : levels)
        for (int bpp : {16, 8}) {
            const std::string n = "LevelLoad/" + std::string(l.name);
            std::printf("%s at %2d bits: %.1f ms = %.1f x the fread of its files\n", l.name, bpp,
                        r.Time(n + "/" + std::to_string(bpp)),
                        r.Ratio(n + "/" + std::to_string(bpp), n + "/fread"));
        }
    std::printf("\nthe whole loader (LoadNextLevel from the mission before)\n");
    for (int level = 1; level <= 10; ++level)
        for (int bpp : {16, 8}) {
            const std::string n = "WholeLoad/mission" + std::to_string(level);
            std::printf("mission %2d at %2d bits: %.1f ms = %.1f x the fread of its files (%.2f ms)\n",
                        level, bpp, r.Time(n + "/" + std::to_string(bpp)),
                        r.Ratio(n + "/" + std::to_string(bpp), n + "/fread"), r.Time(n + "/fread"));
        }
    benchmark::Shutdown();
    return 0;
}
