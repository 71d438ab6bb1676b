// Whole frames, side by side with the memcpy of the bytes they move, in one
// run:
// - a battle-like frame built from the display operations the scene uses
//   (three plane strips, 300 keyed 64 x 64 sprites from sheets, 600 glyphs
//   through the text buffer, 20 translucent 64 x 64 sprites, the flip to the
//   headless presenter) at 16 and 8 bits;
// - the menu frame of the player selection, run by the game itself from the
//   sample data, at 16 and 8 bits, with the surfaces' journals and without;
// - the start-up to the first frame, against reading the files it reads.
#include "ratios.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "platform/sound_recording.h"
#include "shell/main_window.h"
#include "tools/sampledata/sampledata.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace plat;

constexpr int kSprites = 300, kSide = 64, kTranslucent = 20, kGlyphs = 600;
constexpr int kGlyphW = 10, kGlyphH = 14;
constexpr int kSheetCols = 8, kSheetRows = 2, kSheets = 4;
constexpr uint8_t kFirstSheet = 19, kSmoke = 53;
constexpr uint16_t kKey16 = 0xF81F;
constexpr uint8_t kKey8 = 0xE3;

// ---- The battle-like frame -------------------------------------------------

struct Battle {
    int bpp = 16;
    Application app;
    TDDService dd;
    std::vector<TRect> spriteDst, spriteSrc, smokeDst, glyphDst, glyphSrc;
    std::vector<uint8_t> spriteSheet;
    // The floor's buffers: a screen and a source as large as a plane.
    std::vector<uint8_t> screen, source;
};

uint32_t KeyOf(int bpp) {
    return bpp == 8 ? kKey8 : kKey16;
}

// Paints a picture surface: opaque where `opaque` says, key elsewhere.
template <class F> void Paint(TDDService& dd, const SurfacePtr& s, std::mt19937& rng, F opaque) {
    SurfaceLock lock;
    s->Lock(lock, DDLOCK_WAIT);
    const uint32_t key = KeyOf(s->Bpp());
    for (int y = 0; y < s->Height(); ++y) {
        uint8_t* row = static_cast<uint8_t*>(lock.Bits) + static_cast<size_t>(y) * lock.Pitch;
        for (int x = 0; x < s->Width(); ++x) {
            uint32_t v = opaque(x, y) ? (rng() & 0x7F) + 1 : key;
            if (s->Bpp() == 8) {
                row[x] = static_cast<uint8_t>(v);
            } else {
                uint16_t w = v == key ? kKey16 : static_cast<uint16_t>(v * 0x0101);
                std::memcpy(row + x * 2, &w, 2);
            }
        }
    }
    s->Unlock();
    const ColorKey ck{key, key};
    s->SetColorKey(DDCKEY_SRCBLT, &ck);
    (void)dd;
}

bool InDisc(int x, int y) {
    const int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1;
    return dx * dx + dy * dy <= kSide * kSide;
}

Battle& MakeBattle(int bpp) {
    static std::map<int, std::unique_ptr<Battle>> made;
    auto& slot = made[bpp];
    if (slot) return *slot;
    slot = std::make_unique<Battle>();
    Battle& b = *slot;
    b.bpp = bpp;
    SetMessageBoxesRecorded(true);
    SetPresenter(std::make_shared<HeadlessPresenter>());
    SetApp(&b.app);
    TDDService& dd = b.dd;
    dd.Init(b.app.CreateWindowHandle([](MSG&) {}), 640, 480, bpp);
    dd.CreatePrimarySurfaces(1);
    dd.CreateWorkSurfaces(640, 2000);
    dd.SetActive(true);
    std::mt19937 rng(7);
    const uint32_t key = KeyOf(bpp);
    const ColorKey ck{key, key};
    for (const SurfacePtr* s : {&dd.TextBuffer, &dd.AlphaBuffer})
        (*s)->SetColorKey(DDCKEY_SRCBLT, &ck);
    if (bpp == 8) std::fill_n(&ClearBuffer8[0], 640 * 480, kKey8);
    dd.ClearTextBuffer();

    // The planes: something other than key everywhere.
    for (int i = 0; i < 3; ++i)
        Paint(dd, dd.Planes[i], rng, [](int, int) { return true; });
    // Sprite sheets of discs, one-pixel lines between the cells.
    const int sheetW = 1 + kSheetCols * (kSide + 1), sheetH = 1 + kSheetRows * (kSide + 1);
    for (int k = 0; k < kSheets; ++k) {
        dd.CreateResourceSurface(static_cast<uint8_t>(kFirstSheet + k), sheetW, sheetH, 0);
        Paint(dd, dd.MainSurfaces[kFirstSheet + k], rng, [](int x, int y) {
            const int cx = (x - 1) % (kSide + 1), cy = (y - 1) % (kSide + 1);
            return x > 0 && y > 0 && cx < kSide && cy < kSide && InDisc(cx, cy);
        });
    }
    dd.CreateResourceSurface(kSmoke, 1 + 4 * (kSide + 1), 1 + (kSide + 1), 0);
    Paint(dd, dd.MainSurfaces[kSmoke], rng, [](int x, int y) {
        const int cx = (x - 1) % (kSide + 1), cy = (y - 1) % (kSide + 1);
        return x > 0 && y > 0 && cx < kSide && cy < kSide && InDisc(cx, cy);
    });
    // A font of 16 by 8 glyphs, about a third of each glyph's pixels set.
    dd.CreateResourceSurface(4, 16 * (kGlyphW + 1) + 1, 8 * (kGlyphH + 1) + 1, 0);
    Paint(dd, dd.MainSurfaces[4], rng, [&](int x, int y) {
        return x % (kGlyphW + 1) != 0 && y % (kGlyphH + 1) != 0 && rng() % 3 == 0;
    });

    auto cell = [](int c, int r) {
        return TRect{1 + c * (kSide + 1), 1 + r * (kSide + 1), 1 + c * (kSide + 1) + kSide,
                     1 + r * (kSide + 1) + kSide};
    };
    for (int i = 0; i < kSprites; ++i) {
        const int x = static_cast<int>(rng() % 704) - 32, y = static_cast<int>(rng() % 544) - 32;
        b.spriteDst.push_back(TRect{x, y, x + kSide, y + kSide});
        b.spriteSrc.push_back(cell(static_cast<int>(rng() % kSheetCols),
                                   static_cast<int>(rng() % kSheetRows)));
        b.spriteSheet.push_back(static_cast<uint8_t>(kFirstSheet + rng() % kSheets));
    }
    // Smoke inside the screen, where every version of the translucent copy
    // draws it.
    for (int i = 0; i < kTranslucent; ++i) {
        const int x = 1 + static_cast<int>(rng() % (639 - kSide)),
                  y = 1 + static_cast<int>(rng() % (479 - kSide));
        b.smokeDst.push_back(TRect{x, y, x + kSide, y + kSide});
    }
    for (int i = 0; i < kGlyphs; ++i) {
        // Lines of text, as the HUD and the messages write them.
        const int line = i / 40, col = i % 40;
        const int x = 20 + col * (kGlyphW + 1), y = 10 + line * 30;
        b.glyphDst.push_back(TRect{x, y, x + kGlyphW, y + kGlyphH});
        const int gc = static_cast<int>(rng() % 16), gr = static_cast<int>(rng() % 8);
        const int sx = 1 + gc * (kGlyphW + 1), sy = 1 + gr * (kGlyphH + 1);
        b.glyphSrc.push_back(TRect{sx, sy, sx + kGlyphW, sy + kGlyphH});
    }
    b.screen.assign(640 * 480 * 2, 0);
    b.source.assign(640 * 2000 * 2, 1);
    return b;
}

void BattleFrame(benchmark::State& state, int bpp) {
    Battle& b = MakeBattle(bpp);
    TDDService& dd = b.dd;
    SetApp(&b.app);
    const TRect smokeSrc{1, 1, 1 + kSide, 1 + kSide};
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const TRect dst{0, 160 * i, 640, 160 * (i + 1)};
            const TRect src{0, 1000 + 160 * i, 640, 1000 + 160 * (i + 1)};
            dd.DrawPlane(static_cast<uint8_t>(i), dst, src);
        }
        for (int i = 0; i < kSprites; ++i)
            dd.DrawResource(b.spriteSheet[i], b.spriteDst[i], b.spriteSrc[i], 0);
        for (int i = 0; i < kTranslucent; ++i) {
            // The scene draws smoke keyed at 8 bits and translucent at 16.
            if (bpp == 16)
                dd.DrawResourceAlpha(kSmoke, b.smokeDst[i], smokeSrc, 70);
            else
                dd.DrawResource(kSmoke, b.smokeDst[i], smokeSrc, 0);
        }
        for (int i = 0; i < kGlyphs; ++i)
            dd.DrawGlyph(b.glyphDst[i], b.glyphSrc[i], 0);
        dd.DrawTextBuffer();
        dd.ClearTextBuffer();
        dd.Flip();
        benchmark::DoNotOptimize(dd.BackBuffer.get());
    }
}

// The bytes the battle frame moves, moved by memcpy: the plane strips, every
// sprite's, smoke's and glyph's rows, the text buffer over the frame, its
// clearing, and one copy of the frame for the flip.
void BattleFloor(benchmark::State& state, int bpp) {
    Battle& b = MakeBattle(bpp);
    const size_t px = static_cast<size_t>(bpp / 8);
    const size_t screenBytes = 640 * 480 * px;
    uint8_t* screen = b.screen.data();
    const uint8_t* source = b.source.data();
    auto rect = [&](const TRect& r) {
        const int x0 = std::max(0, r.Left), x1 = std::min(640, r.Right);
        const int y0 = std::max(0, r.Top), y1 = std::min(480, r.Bottom);
        if (x0 >= x1) return;
        for (int y = y0; y < y1; ++y)
            std::memcpy(screen + (static_cast<size_t>(y) * 640 + x0) * px,
                        source + static_cast<size_t>(y - r.Top) * 1280 * px,
                        static_cast<size_t>(x1 - x0) * px);
    };
    for (auto _ : state) {
        std::memcpy(screen, source + 1000 * 640 * px, screenBytes); // the plane strips
        for (const TRect& r : b.spriteDst) rect(r);
        for (const TRect& r : b.smokeDst) rect(r);
        for (const TRect& r : b.glyphDst) rect(r);
        std::memcpy(screen, source, screenBytes); // the text buffer over the frame
        std::memcpy(screen, source, screenBytes); // its clearing
        std::memcpy(screen, source, screenBytes); // the flip
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
}

// ---- The game itself: start-up and the menu frame --------------------------

// The sample data, with the settings at the given depth.
const fs::path& Data(int bpp) {
    static std::map<int, fs::path> dirs;
    fs::path& d = dirs[bpp];
    if (!d.empty()) return d;
    d = fs::temp_directory_path() / ("halvorn-bench-frames-" + std::to_string(bpp));
    std::string error;
    if (!sampledata::WriteAll(d, error)) std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::ifstream in(d / "CONFIG" / "config.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (auto at = text.find("bpp=16"); at != std::string::npos && bpp == 8)
        text.replace(at, 6, "bpp=8");
    std::ofstream(d / "CONFIG" / "config.ini") << text;
    return d;
}

struct Game {
    std::unique_ptr<Application> app;
    std::unique_ptr<THalvorn> form;
    // The menu games run on a clock that moves a frame's worth per frame, so
    // the logo and introduction videos end after as many frames whatever the
    // machine's load, and a frame of the menu draws the same thing each run.
    std::unique_ptr<TestClock> clock;
};

void Prepare(int bpp) {
    static bool tables = false;
    SetProgramFolder(Data(bpp));
    SetLogFolder(Data(bpp).string());
    if (!tables) {
        InitTrajectoryService();
        tables = true;
    }
    SetMessageBoxesRecorded(true);
}

// Starts the game and runs it to its first presented frame.
void Start(Game& g, int bpp) {
    Prepare(bpp);
    SetPresenter(std::make_shared<HeadlessPresenter>());
    g.app = std::make_unique<Application>();
    SetApp(g.app.get());
    g.form = std::make_unique<THalvorn>(*g.app, std::make_unique<RecordingSoundBackend>(false));
    g.form->FormCreate();
    while (g.app->Frames() < 1 && !g.app->Terminated()) g.app->RunOnce();
}

void Stop(Game& g) {
    if (g.clock) SetClock(g.clock.get());
    g.form.reset();
    DDService().Done();
    g.app.reset();
    SetApp(nullptr);
    SetClock(nullptr);
    g.clock.reset();
}

std::map<int, Game>& MenuGames() {
    static std::map<int, Game> games;
    return games;
}

// One game at a time owns the display service and the presenter: the menu
// games are stopped before another starts.
void StopMenus(int except = 0) {
    for (auto& [bpp, g] : MenuGames())
        if (bpp != except && g.form) Stop(g);
}

void StartUp(benchmark::State& state, int bpp) {
    StopMenus();
    for (auto _ : state) {
        Game g;
        Start(g, bpp);
        if (g.app->Frames() < 1) state.SkipWithError("the game did not reach its first frame");
        state.PauseTiming();
        Stop(g);
        state.ResumeTiming();
    }
}

// What the start-up reads: the settings, the player list, the first map, the
// sound bank and the menus' three resource modules.
void StartUpReads(benchmark::State& state, int bpp) {
    const fs::path& d = Data(bpp);
    const fs::path files[] = {d / "CONFIG" / "config.ini",     d / "CONFIG" / "PLAYER" / "players.nme",
                              d / "CONFIG" / "MAP01.crd",      d / "DATA" / "SFX" / "sfx.dat",
                              d / "DATA" / "GFX" / "SYSTEM.DAT", d / "DATA" / "GFX" / "CONTROLS.DAT",
                              d / "DATA" / "GFX" / "GE.DAT"};
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (const fs::path& f : files) {
            FILE* in = std::fopen(f.c_str(), "rb");
            if (!in) continue;
            bytes.resize(fs::file_size(f));
            benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
            std::fclose(in);
        }
    }
}

Game& Menu(int bpp) {
    Game& g = MenuGames()[bpp];
    if (!g.form) {
        g.clock = std::make_unique<TestClock>(1000, 16, 16);
        SetClock(g.clock.get());
        Start(g, bpp);
        // Past the logo video and the fade-in, on the player selection. The
        // videos decode on a worker: a loaded machine may take a while.
        const TDGameEngine& E = Engine();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; !g.app->Terminated() && std::chrono::steady_clock::now() < until; ++i) {
            g.app->RunOnce();
            if (E.PlayerSelect && !E.VideoPlaying && !E.VideoRequested && DDService().FadeDone &&
                i > 100)
                break;
        }
        for (int i = 0; i < 30; ++i) g.app->RunOnce();
    }
    SetClock(g.clock.get());
    return g;
}

// With journals the unchanged menu is only walked; without them, every blit
// of it is drawn again, as before the journals.
void MenuFrame(benchmark::State& state, int bpp, bool journals) {
    StopMenus(bpp);
    Game& g = Menu(bpp);
    SetApp(g.app.get());
    if (!Engine().PlayerSelect || Engine().VideoPlaying) {
        SetClock(nullptr);
        state.SkipWithError("the game is not on the player selection");
        return;
    }
    const uint64_t before = g.app->Frames();
    SetDrawJournals(journals);
    for (auto _ : state) g.app->RunOnce();
    SetDrawJournals(true);
    if (g.app->Frames() - before < static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a round of the loop ran no frame");
    SetClock(nullptr);
}

// One copy of the frame: the floor of any frame.
void FrameFloor(benchmark::State& state, int bpp) {
    const size_t bytes = 640 * 480 * static_cast<size_t>(bpp / 8);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int bpp : {16, 8}) {
        const std::string b = "/" + std::to_string(bpp);
        benchmark::RegisterBenchmark(("Battle/frame" + b).c_str(), BattleFrame, bpp)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Battle/memcpy" + b).c_str(), BattleFloor, bpp)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Menu/frame" + b).c_str(), MenuFrame, bpp, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Menu/frame_drawn_at_once" + b).c_str(), MenuFrame, bpp,
                                     false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Frame/memcpy" + b).c_str(), FrameFloor, bpp)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("StartUp/first_frame" + b).c_str(), StartUp, bpp)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StartUp/fread" + b).c_str(), StartUpReads, bpp)
            ->Unit(benchmark::kMillisecond);
    }
    bench::RatioReporter r;
    bench::RunAll(argc, argv, r, 5);
    std::printf("\nprocessor time, medians, one run\n");
    for (int bpp : {16, 8}) {
        const std::string b = "/" + std::to_string(bpp);
        std::printf("%2d bits: battle frame %.3f ms = %.2f x its memcpy; menu frame %.3f ms = "
                    "%.2f x a frame's memcpy (every blit drawn: %.3f ms = %.2f x); start-up %.1f "
                    "ms = %.1f x the fread of its files\n",
                    bpp, r.Time("Battle/frame" + b) / 1e3,
                    r.Ratio("Battle/frame" + b, "Battle/memcpy" + b), r.Time("Menu/frame" + b) / 1e3,
                    r.Ratio("Menu/frame" + b, "Frame/memcpy" + b),
                    r.Time("Menu/frame_drawn_at_once" + b) / 1e3,
                    r.Ratio("Menu/frame_drawn_at_once" + b, "Frame/memcpy" + b),
                    r.Time("StartUp/first_frame" + b),
                    r.Ratio("StartUp/first_frame" + b, "StartUp/fread" + b));
    }
    benchmark::Shutdown();
    return 0;
}
