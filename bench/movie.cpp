// A video's frame from the file to the screen: decoding on the worker, the
// conversion to the screen's format (through the palette lookup at 8 bits),
// the stretch over the back buffer and the flip, at 16 and 8 bits. Measured
// as processor time of every thread, and reported against the video's own
// frame interval: the share of one core a playing video takes.
#include "display/dd_service.h"
#include "display/log.h"
#include "display/movie.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "tools/sampledata/sampledata.h"
#include "tools/sampledata/videos.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path& Data() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "halvorn-bench-movie";
        std::string error;
        if (!sampledata::WriteAll(d, error)) std::fprintf(stderr, "sample data: %s\n", error.c_str());
        return d;
    }();
    return dir;
}

void MovieFrame(benchmark::State& state, int bpp) {
    plat::SetProgramFolder(Data());
    SetLogFolder(Data().string());
    plat::SetMessageBoxesRecorded(true);
    plat::SetPresenter(std::make_shared<plat::HeadlessPresenter>());
    plat::TestClock clock;
    plat::SetClock(&clock);
    plat::Application app;
    plat::SetApp(&app);
    TDDService dd;
    dd.Init(app.CreateWindowHandle([](plat::MSG&) {}), 640, 480, bpp);
    dd.SetBasePath(plat::ProgramFolder());
    dd.CreatePrimarySurfaces(1);
    dd.CreateWorkSurfaces(640, 2000);
    dd.ClearMainResources();
    dd.LoadMainResources("DATA\\GFX\\", 0);
    dd.PrepareMainResources(0);
    dd.SetActive(true);
    const uint32_t interval = 1000 / sampledata::kVideoFps;
    TSXMovie movie(dd);
    movie.SetFileName(plat::ProgramFolder() + "data\\gfx\\vf\\vormis.dat");
    int64_t pictures = 0;
    for (auto _ : state) {
        if (!movie.Playing) {
            state.PauseTiming();
            movie.Play();
            state.ResumeTiming();
        }
        uint32_t presents = plat::CurrentPresenter()->stats.presents;
        movie.UpdateFrame(); // one picture is due at each step
        pictures += plat::CurrentPresenter()->stats.presents - presents;
        clock.Advance(interval);
    }
    state.counters["pictures"] = benchmark::Counter(double(pictures));
    movie.Stop();
    dd.Done();
    plat::SetClock(nullptr);
    plat::SetPresenter(nullptr);
}

} // namespace

// Time per iteration is one video frame's work; its interval is 40 ms.
BENCHMARK_CAPTURE(MovieFrame, at16bpp, 16)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MovieFrame, at8bpp, 8)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
