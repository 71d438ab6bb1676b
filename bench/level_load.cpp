// A level's graphics from the sample data's modules to keyed surfaces: the
// main pictures of a mission, its map set and the planes with their ground,
// at 8 and 16 bits, on the headless display.
#include "display/dd_service.h"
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
    }
    if (!dd.MainSurfaces[0] || !dd.MapSurfaces[0]) state.SkipWithError("the level did not load");
    dd.Done();
    plat::SetPresenter(nullptr);
}

} // namespace

BENCHMARK_CAPTURE(LevelLoad, mission1_16bpp, 16, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelLoad, mission1_8bpp, 8, 1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelLoad, mission6_16bpp, 16, 6, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelLoad, mission6_8bpp, 8, 6, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
