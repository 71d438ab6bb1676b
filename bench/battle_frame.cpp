// A whole battle frame on the headless display, at 8 and 16 bits, run by the
// frame dispatcher as the program runs it: the background planes, the game
// logic, the scene, the HUD with its radar, the camera, the text, the cursor
// and the flip to the presenter. On the screen: a start table with every
// slot filled (31 tanks of the mission's four types, 21 towers, 7
// howitzers), built by the level set-up, and 41 items; the player's laser,
// the computer tanks' lasers and snow. The clock moves 16 ms a frame, as in
// a paced game, so towers and tanks fire at their own rate.
//
// The floor is a memcpy of the bytes the frame writes: the whole screen once
// for the planes, then the rectangle of every picture drawn, clipped to the
// screen. Processor time, medians of interleaved repetitions, ratios at the
// end. With HALVORN_BENCH_PARTS set, the parts of the frame are timed too.
#include "battle/battle.h"
#include "battle/level_setup.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/png.h"
#include "platform/present_headless.h"
#include "platform/random.h"
#include "ratios.h"
#include "shell/frame.h"
#include "tools/sampledata/sampledata.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Mission 7: it snows, and its pictures hold four tank types and two kinds
// of tower.
constexpr uint8_t kLevel = 7;
constexpr uint32_t kFrameMs = 16;

// The sample data with its settings at the given depth.
fs::path Data(int bpp) {
    const fs::path d = fs::temp_directory_path() / ("halvorn-bench-battle-" + std::to_string(bpp));
    std::string error;
    if (!sampledata::WriteAll(d, error)) std::fprintf(stderr, "sample data: %s\n", error.c_str());
    const fs::path ini = d / "CONFIG" / "config.ini";
    std::stringstream text;
    text << std::ifstream(ini, std::ios::binary).rdbuf();
    std::string s = text.str();
    if (size_t at = s.find("bpp=16"); at != std::string::npos)
        s.replace(at, 6, "bpp=" + std::to_string(bpp));
    std::ofstream(ini, std::ios::binary) << s;
    return d;
}

struct Battle {
    plat::Application app;
    std::shared_ptr<plat::HeadlessPresenter> presenter =
        std::make_shared<plat::HeadlessPresenter>();
    plat::TestClock clock{500000};
    plat::SeededRandom random{7};
    TDDService dd;
    std::unique_ptr<TDGameEngine> E = std::make_unique<TDGameEngine>();
    std::vector<TRect> drawn;    // what the floor copies besides the screen
    std::vector<int32_t> health; // of each computer unit, as set up
    int bpp = 16;
};

void Use(Battle& b) {
    plat::SetPresenter(b.presenter);
    plat::SetApp(&b.app);
    plat::SetClock(&b.clock);
    plat::SetRandomSource(&b.random);
    SetDDService(&b.dd);
    SetEngine(b.E.get());
}

void AddRect(Battle& b, const TRect& r) {
    const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, 640),
                  std::min(r.Bottom, 480)};
    if (c.Left < c.Right && c.Top < c.Bottom) b.drawn.push_back(c);
}

// What keeps the battle the same from frame to frame: nobody dies, and the
// player's laser stays on and charged, so every frame draws its beam and
// deals its hits.
void KeepGoing(Battle& b) {
    TDGameEngine& E = *b.E;
    TDPlayerTank& p = E.PlayerTanks[1];
    p.Health = 100000;
    p.Weapons[2].Counter = 50;
    p.Weapons[2].ProjectileActive = true;
    size_t n = 0;
    for (int k = 0; k < E.UnitsData.nt; ++k)
        E.Tanks[k].Health = b.health[n++];
    for (int j = 0; j < E.UnitsData.ntow; ++j)
        E.Towers[j].Health = b.health[n++];
    for (int h = 0; h < E.UnitsData.nm; ++h)
        E.Artillery[h].Health = b.health[n++];
}

// Every slot of the start table filled and on the screen around the player,
// the units built by the level set-up; the player stands still with the
// laser aimed into the crowd.
void FillBattle(Battle& b) {
    TDGameEngine& E = *b.E;
    E.Mission = kLevel;
    E.MissionLoaded = true;
    E.SetScreen(Screen::Mission);
    E.PlayerSelect = E.GameMenu = E.MultiplayerMenu = E.HostSetup = E.JoinSetup = E.Credits =
        E.AuthorScreen = false;
    SetViewPosition(E, 600, 700);
    E.PlayerHullSurface = 19;
    E.PlayerTurretSurface = 20;
    TDPlayerTank& p = E.PlayerTanks[1];
    p.TDTank::Init(920, 940, E.ViewX, E.ViewY, 0, 0, true);
    p.InitAI(200, AI_PATROL, 0);
    p.Init(E.ViewX, E.ViewY, -2);
    p.DamageTable = 1;
    p.Solid = true;
    p.SetBlastRadii(25, 10);
    p.Lives = 3;
    p.Shells = 50;
    p.GiveWeapon(2, 50);
    p.CurrentWeapon = 2;
    p.SetSenseRadii(300, 200, 300);
    E.CursorSprite().SetX(1060 - E.ViewX - 5);
    E.CursorSprite().SetY(860 - E.ViewY - 5);

    TDUnitsData& D = E.UnitsData;
    D = TDUnitsData{};
    D.nt = TDUnitsData::kMaxTanks;
    D.ntow = TDUnitsData::kMaxTowers;
    D.nm = TDUnitsData::kMaxArtillery;
    for (int k = 0; k < D.nt; ++k) {
        TDTankStart& t = D.TankStarts[k];
        t.X = E.ViewX + 40 + (k % 8) * 75;
        t.Y = E.ViewY + 60 + (k / 8) * 100;
        t.AIKind = AI_IDLE;
        t.Model = uint8_t(1 + k % 4); // the mission's four tank types
        t.Route[1] = {-1, -1};
    }
    for (int j = 0; j < D.ntow; ++j) {
        TDTowerStart& t = D.TowerStarts[j];
        t.X = E.ViewX + 30 + (j % 7) * 90;
        t.Y = E.ViewY + 40 + (j / 7) * 150;
        t.Kind = j % 3 == 2 ? TOWER_HEAVY : TOWER_GUN;
    }
    for (int h = 0; h < D.nm; ++h) {
        D.ArtilleryStarts[h].X = E.ViewX + 60 + h * 85;
        D.ArtilleryStarts[h].Y = E.ViewY + 420;
    }
    InitEnemies(E);
    for (int k = 0; k < D.nt; ++k)
        b.health.push_back(E.Tanks[k].Health);
    for (int j = 0; j < D.ntow; ++j)
        b.health.push_back(E.Towers[j].Health);
    for (int h = 0; h < D.nm; ++h)
        b.health.push_back(E.Artillery[h].Health);

    static constexpr uint8_t kKinds[] = {ITEM_HEALTH, ITEM_SHELLS, ITEM_WEAPON3_AMMO, ITEM_LIFE,
                                         ITEM_WEAPON5_AMMO};
    for (int i = 0; i <= 40; ++i) {
        TDPowerUp& item = E.Items[i];
        item.Place(E.ViewX + 10 + (i % 10) * 62, E.ViewY + 20 + (i / 10) * 110, E.ViewX, E.ViewY,
                   32, 32, 5, 5);
        item.SetKind(kKinds[i % std::size(kKinds)], 10);
    }
}

// The floor's rectangles: every picture the scene and the HUD draw, as the
// units stand once the frames are under way.
void TakeFloor(Battle& b) {
    TDGameEngine& E = *b.E;
    TDPlayerTank& p = E.PlayerTanks[1];
    AddRect(b, p.HullScreenRect());
    AddRect(b, p.TurretScreenRect());
    for (int k = 0; k < E.UnitsData.nt; ++k) {
        AddRect(b, E.Tanks[k].HullScreenRect());
        AddRect(b, E.Tanks[k].TurretScreenRect());
    }
    for (int j = 0; j < E.UnitsData.ntow; ++j)
        AddRect(b, E.Towers[j].GetBodyScreenRect());
    for (int h = 0; h < E.UnitsData.nm; ++h)
        AddRect(b, E.Artillery[h].GetBodyScreenRect());
    for (int i = 0; i <= 40; ++i)
        AddRect(b, E.Items[i].Sprite.GetBoundsRect());
    for (int s : {0, 21, 22, 23, 24, 25, 33, 34, 35})
        AddRect(b, E.HudSprites[s].GetBoundsRect());
    for (int s = 1; s <= 20; ++s)
        AddRect(b, E.HudSprites[s].GetBoundsRect());
    AddRect(b, E.CursorSprite().GetBoundsRect());
}

// One frame as the program's loop runs it: the dispatcher, then the
// commands the frame posted (the units' sounds).
void RunFrame(Battle& b) {
    KeepGoing(b);
    b.E->RunFrame();
    b.app.ProcessMessages();
    b.clock.Advance(kFrameMs);
}

// With HALVORN_BENCH_CAPTURE=STEM, the frame the benchmark starts from is
// written to STEM_16.png and STEM_8.png, to see what is measured.
void Capture(Battle& b) {
    const char* stem = std::getenv("HALVORN_BENCH_CAPTURE");
    if (!stem) return;
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    std::string error;
    const std::string file = std::string(stem) + "_" + std::to_string(b.bpp) + ".png";
    if (!b.presenter->LastFrameRGB(rgb, w, h) || !plat::WritePng(file, rgb.data(), w, h, error))
        std::fprintf(stderr, "no capture %s: %s\n", file.c_str(), error.c_str());
}

Battle& MakeBattle(int bpp) {
    static const bool tables = [] {
        InitTrajectoryService();
        return true;
    }();
    (void)tables;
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
    Use(b);
    TDGameEngine& E = *b.E;
    E.Init(b.app.CreateWindowHandle([](plat::MSG&) {}), plat::ProgramFolder());
    E.VideoRequested = false;
    b.app.ProcessMessages();
    b.dd.SetActive(true);
    b.dd.ClearMainResources();
    b.dd.LoadMainResources("DATA\\GFX\\", kLevel);
    b.dd.PrepareMainResources(kLevel);
    const uint8_t set = MapSetOfLevel(kLevel);
    b.dd.LoadMapResources(b.dd.BasePath + "DATA\\GFX\\", set);
    b.dd.PrepareMapResources(set);
    if (!LoadLevelMap(E.Map, E.BaseDir, kLevel))
        std::fprintf(stderr, "no map for level %d\n", kLevel);
    b.dd.FillPlanesWithGround();
    b.dd.DrawMapObjects(E.Map, kLevel);
    FillBattle(b);
    b.dd.FadeDone = true; // the mission has faded in
    // Into the thick of it: towers up and turning, shells and lasers flying.
    for (int i = 0; i < 200; ++i)
        RunFrame(b);
    Capture(b);
    TakeFloor(b);
    return b;
}

// Journals off: every blit drawn at once, for what the journals cost or save.
void Frame(benchmark::State& state, int bpp, bool journals) {
    Battle& b = MakeBattle(bpp);
    Use(b);
    plat::SetDrawJournals(journals);
    for (auto _ : state)
        RunFrame(b);
    plat::SetDrawJournals(true);
    // Every frame must have been a battle frame, with the mission running.
    if (!b.E->MissionRunning || b.E->GameOver || b.E->PlayerTanks[1].Health <= 0)
        state.SkipWithError("the battle did not keep going");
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

// The frame's parts, each timed on its own in the same frames, to say where
// the time goes. Not one of the contenders: the dispatcher runs the same
// steps between these clocks (and the cursor and the mission's script,
// which take next to nothing).
struct Part {
    const char* Name;
    void (*Run)(TDGameEngine& E);
};
constexpr Part kParts[] = {
    {"planes", DrawBackgroundPlanes},
    {"logic", ProcessGameLogic},
    {"positions", UpdateScreenPositions},
    {"scene", DrawScene},
    {"hud", DrawHud},
    // The frame again without its battlefield: input, camera, text, cursor,
    // flip.
    {"the rest",
     [](TDGameEngine& E) {
         E.MissionRunning = false;
         E.RunFrame();
         E.MissionRunning = true;
     }},
};

double ProcessMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void Parts(int bpp) {
    Battle& b = MakeBattle(bpp);
    Use(b);
    constexpr int kFrames = 2000;
    double total[std::size(kParts)] = {};
    for (int f = 0; f < kFrames; ++f) {
        KeepGoing(b);
        for (size_t i = 0; i < std::size(kParts); ++i) {
            const double start = ProcessMicroseconds();
            kParts[i].Run(*b.E);
            total[i] += ProcessMicroseconds() - start;
        }
        b.app.ProcessMessages();
        b.clock.Advance(kFrameMs);
    }
    std::printf("%2d bits, per frame:", bpp);
    for (size_t i = 0; i < std::size(kParts); ++i)
        std::printf("%s %s %.1f us", i ? "," : "", kParts[i].Name, total[i] / kFrames);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        benchmark::RegisterBenchmark(("BattleFrame/" + b).c_str(), Frame, bpp, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BattleFrame_drawn_at_once/" + b).c_str(), Frame, bpp, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Floor/memcpy/" + b).c_str(), Floor, bpp)
            ->Unit(benchmark::kMicrosecond);
    }
    bench::RatioReporter reporter;
    bench::RunAll(argc, argv, reporter);
    std::printf(
        "\nA battle frame with 31 tanks, 21 towers, 7 howitzers and 41 items on the screen\n");
    for (int bpp : {8, 16}) {
        const std::string b = std::to_string(bpp);
        const double frame = reporter.Time("BattleFrame/" + b),
                     floor = reporter.Time("Floor/memcpy/" + b);
        std::printf("%2d bits: frame %.1f us, floor %.1f us, frame/floor %.2f (every blit drawn "
                    "at once: %.1f us, %.2f)\n",
                    bpp, frame, floor, reporter.Ratio("BattleFrame/" + b, "Floor/memcpy/" + b),
                    reporter.Time("BattleFrame_drawn_at_once/" + b),
                    reporter.Ratio("BattleFrame_drawn_at_once/" + b, "Floor/memcpy/" + b));
    }
    if (std::getenv("HALVORN_BENCH_PARTS"))
        for (int bpp : {8, 16})
            Parts(bpp);
    return 0;
}
