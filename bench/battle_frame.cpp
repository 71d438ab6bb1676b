// A whole battle frame on the headless display, at 8 and 16 bits: the
// background planes, the game logic, the scene with every unit slot of the
// fullest start table on the screen (31 tanks, 21 towers, 7 howitzers, 41
// items), the player's laser, snow, the HUD with its radar, the cursor and
// the flip to the presenter. The floor is a memcpy of the bytes the frame
// writes: the whole screen once for the planes, then the rectangle of every
// picture drawn, clipped to the screen. Processor time, ratios at the end.
#include "battle/battle.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "engine/engine.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "platform/random.h"
#include "shell/frame.h"
#include "tools/sampledata/sampledata.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The sample data with its settings at the given depth.
fs::path Data(int bpp) {
    const fs::path d = fs::temp_directory_path() / ("halvorn-bench-battle-" + std::to_string(bpp));
    std::string error;
    if (!sampledata::WriteAll(d, error)) std::fprintf(stderr, "sample data: %s\n", error.c_str());
    const fs::path ini = d / "CONFIG" / "config.ini";
    std::stringstream text;
    text << std::ifstream(ini, std::ios::binary).rdbuf();
    std::string s = text.str();
    if (size_t at = s.find("bpp=16"); at != std::string::npos) s.replace(at, 6, "bpp=" + std::to_string(bpp));
    std::ofstream(ini, std::ios::binary) << s;
    return d;
}

struct Battle {
    plat::Application app;
    std::shared_ptr<plat::HeadlessPresenter> presenter = std::make_shared<plat::HeadlessPresenter>();
    TDDService dd;
    std::unique_ptr<TDGameEngine> E = std::make_unique<TDGameEngine>();
    std::vector<TRect> drawn; // what the floor copies besides the screen
    int bpp = 16;
};

void AddRect(Battle& b, const TRect& r) {
    const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, 640),
                  std::min(r.Bottom, 480)};
    if (c.Left < c.Right && c.Top < c.Bottom) b.drawn.push_back(c);
}

// Every unit slot filled and on the screen, on mission 7 so that it snows.
void FillBattle(Battle& b) {
    TDGameEngine& E = *b.E;
    E.MissionLoaded = true;
    E.MissionRunning = true;
    E.Mission = 7;
    E.ViewX = 600;
    E.ViewY = 700;
    E.PlaneDest[0] = {0, 0, 40, 480};
    E.PlaneSource[0] = {600, 700, 640, 1180};
    E.PlaneDest[1] = {40, 0, 640, 480};
    E.PlaneSource[1] = {0, 700, 600, 1180};
    E.PlayerHullSurface = 19;
    E.PlayerTurretSurface = 20;
    TDPlayerTank& p = E.PlayerTanks[1];
    p.TDTank::Init(920, 940, E.ViewX, E.ViewY, 0, 0, true);
    p.InitAI(200, AI_PATROL, 0);
    p.Init(E.ViewX, E.ViewY, -2);
    p.DamageTable = 1;
    p.Solid = true;
    p.Lives = 3;
    p.Shells = 50;
    p.GiveWeapon(2, 50);
    p.CurrentWeapon = 2;
    p.SetSenseRadii(300, 200, 300);
    E.UnitsData.nt = 31;
    E.UnitsData.ntow = 21;
    E.UnitsData.nm = 7;
    for (int k = 0; k < 31; ++k) {
        TDTank& t = E.Tanks[k];
        t.Init(E.ViewX + 40 + (k % 8) * 75, E.ViewY + 60 + (k / 8) * 100, E.ViewX, E.ViewY,
               uint16_t(5 * k), uint8_t(1 + k % 2), true);
        t.InitAI(100, AI_IDLE, 0);
        t.SetBlastRadii(25, 10);
        t.Solid = true;
    }
    for (int j = 0; j < 21; ++j) {
        TDTower& t = E.Towers[j];
        t.InitSprite(E.ViewX + 30 + (j % 7) * 90, E.ViewY + 40 + (j / 7) * 150, E.ViewX, E.ViewY,
                     TOWER_GUN);
        t.Init(100, 0, 0);
        t.Lowered = j % 2 == 0;
    }
    for (int h = 0; h < 7; ++h) {
        TDArtillery& a = E.Artillery[h];
        a.InitSprite(E.ViewX + 60 + h * 85, E.ViewY + 420, E.ViewX, E.ViewY, TOWER_HOWITZER);
        a.Init(100, 0, 0);
    }
    for (int i = 0; i <= 40; ++i) {
        TDPowerUp& item = E.Items[i];
        item.Place(E.ViewX + 10 + (i % 10) * 62, E.ViewY + 20 + (i / 10) * 110, E.ViewX, E.ViewY, 32,
                   32, 5, 5);
        item.SetKind(uint8_t(i % 2), 10);
    }
    // The floor's rectangles: every picture the scene and the HUD draw.
    AddRect(b, p.HullScreenRect());
    AddRect(b, p.TurretScreenRect());
    for (int k = 0; k < 31; ++k) {
        AddRect(b, E.Tanks[k].HullScreenRect());
        AddRect(b, E.Tanks[k].TurretScreenRect());
    }
    for (int j = 0; j < 21; ++j)
        AddRect(b, E.Towers[j].GetBodyScreenRect());
    for (int h = 0; h < 7; ++h)
        AddRect(b, E.Artillery[h].GetBodyScreenRect());
    for (int i = 0; i <= 40; ++i)
        AddRect(b, E.Items[i].Sprite.GetBoundsRect());
    for (int s : {0, 21, 22, 23, 24, 25, 33, 34, 35})
        AddRect(b, E.HudSprites[s].GetBoundsRect());
    for (int s = 1; s <= 20; ++s)
        AddRect(b, E.HudSprites[s].GetBoundsRect());
}

Battle& MakeBattle(int bpp) {
    static std::map<int, std::unique_ptr<Battle>> battles;
    std::unique_ptr<Battle>& slot = battles[bpp];
    if (slot) return *slot;
    slot = std::make_unique<Battle>();
    Battle& b = *slot;
    b.bpp = bpp;
    const fs::path data = Data(bpp);
    plat::SetProgramFolder(data);
    SetLogFolder(data.string());
    plat::SetMessageBoxesRecorded(true);
    plat::SetPresenter(b.presenter);
    plat::SetApp(&b.app);
    SetDDService(&b.dd);
    SetEngine(b.E.get());
    b.E->Init(b.app.CreateWindowHandle([](plat::MSG&) {}), plat::ProgramFolder());
    b.E->VideoRequested = false;
    b.dd.SetActive(true);
    b.dd.ClearMainResources();
    b.dd.LoadMainResources("DATA\\GFX\\", 1);
    b.dd.PrepareMainResources(1);
    b.dd.LoadMapResources(b.dd.BasePath + "DATA\\GFX\\", 1);
    b.dd.PrepareMapResources(1);
    b.dd.FillPlanesWithGround();
    FillBattle(b);
    return b;
}

void Use(Battle& b) {
    plat::SetPresenter(b.presenter);
    plat::SetApp(&b.app);
    SetDDService(&b.dd);
    SetEngine(b.E.get());
}

void Frame(benchmark::State& state, int bpp) {
    Battle& b = MakeBattle(bpp);
    Use(b);
    TDGameEngine& E = *b.E;
    TDDService& dd = b.dd;
    plat::SeededRandom random(7);
    plat::SetRandomSource(&random);
    for (auto _ : state) {
        // The laser on and charged, so that every frame draws its beam.
        TDPlayerTank& p = E.PlayerTanks[1];
        p.Weapons[2].Counter = 50;
        p.Weapons[2].ProjectileActive = true;
        DrawBackgroundPlanes(E);
        ProcessGameLogic(E);
        UpdateScreenPositions(E);
        DrawScene(E);
        DrawHud(E);
        const TDSprite& cursor = E.CursorSprite();
        dd.DrawResource(kCursorSurface, cursor.GetBoundsRect(), cursor.GetSourceRect(), 0);
        dd.Flip();
        b.app.ProcessMessages(); // the sounds the units posted
    }
    plat::SetRandomSource(nullptr);
}

void Floor(benchmark::State& state, int bpp) {
    Battle& b = MakeBattle(bpp);
    const size_t bytes = size_t(bpp / 8);
    std::vector<uint8_t> source(640 * 480 * bytes, 0x5a), screen(640 * 480 * bytes);
    for (auto _ : state) {
        std::memcpy(screen.data(), source.data(), screen.size());
        for (const TRect& r : b.drawn)
            for (int y = r.Top; y < r.Bottom; ++y)
                std::memcpy(screen.data() + (size_t(y) * 640 + r.Left) * bytes,
                            source.data() + (size_t(y) * 640 + r.Left) * bytes,
                            size_t(r.Right - r.Left) * bytes);
        benchmark::DoNotOptimize(screen.data());
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        benchmark::RegisterBenchmark(("BattleFrame/" + b).c_str(), Frame, bpp)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Floor/memcpy/" + b).c_str(), Floor, bpp)
            ->Unit(benchmark::kMicrosecond);
    }
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=9", only = "--benchmark_report_aggregates_only=true",
                mix = "--benchmark_enable_random_interleaving=true";
    if (argc == 1) {
        args.push_back(reps.data());
        args.push_back(only.data());
        args.push_back(mix.data());
    }
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA battle frame with 31 tanks, 21 towers, 7 howitzers and 41 items on the screen\n");
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        auto t = [&](const std::string& name) {
            auto it = reporter.times.find(name + "/" + b + "_median");
            if (it == reporter.times.end()) it = reporter.times.find(name + "/" + b);
            return it == reporter.times.end() ? 0.0 : it->second;
        };
        const double frame = t("BattleFrame"), floor = t("Floor/memcpy");
        std::printf("%2d bits: frame %.1f us, floor %.1f us, frame/floor %.2f\n", bpp, frame, floor,
                    floor > 0 ? frame / floor : 0.0);
    }
    return 0;
}
