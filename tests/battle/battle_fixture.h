// An engine on the headless display with the first level's pictures loaded,
// each picture painted in a colour of its own, so that a test can tell from
// the back buffer which picture was drawn where. Units are set up directly
// through their records, as the level set-up does.
#pragma once
#include "engine/engine.h"
#include "platform/random.h"
#include "tests/display/dd_fixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace battle_testing {

// The sample data with its settings at the given colour depth, written once
// per test program.
inline const std::filesystem::path& SampleDataAt(int32_t bpp) {
    static testing_support::TempDir dirs[2];
    static bool made[2] = {false, false};
    const int i = bpp == 8 ? 0 : 1;
    if (!made[i]) {
        std::filesystem::copy(testing_support::SampleData(), dirs[i].path(),
                              std::filesystem::copy_options::recursive);
        std::string text = testing_support::ReadText(dirs[i].path() / "CONFIG" / "config.ini");
        const size_t at = text.find("bpp=16");
        if (at != std::string::npos) text.replace(at, 6, "bpp=" + std::to_string(bpp));
        std::ofstream(dirs[i].path() / "CONFIG" / "config.ini", std::ios::binary) << text;
        made[i] = true;
    }
    return dirs[i].path();
}

class BattleTest : public dd_test::ServiceTest {
protected:
    void SetUp() override {
        testing_support::BuildTablesOnce();
        ServiceTest::SetUp();
        // Flakes and sparks scattered as in play, the same in every run.
        plat::SetRandomSource(&random);
    }
    void TearDown() override {
        plat::SetRandomSource(&platform.random);
        SetEngine(nullptr);
        ServiceTest::TearDown();
    }

    // The display started as the program starts it, at the given depth,
    // with the first level's pictures. The engine's own start-up (menus,
    // HUD layout) belongs to the shell; the HUD's tests run it (tests/e2e).
    void StartBattle(int32_t bpp, bool tagPictures = true) {
        platform.clock.Set(500000);
        UseDataFolder(SampleDataAt(bpp));
        Start(bpp);
        E.ColorDepth = uint8_t(bpp);
        E.WindowHandle = window;
        E.BaseDir = base;
        E.Lightning = std::make_unique<TDLightning>();
        E.Snow = std::make_unique<TDSnowSystem>();
        PrepareBattle(tagPictures);
    }

    // The first level's pictures in place of the menus', a mission-1 view
    // with the local tank in it and the mouse off everything.
    void PrepareBattle(bool tagPictures) {
        SetEngine(&E);
        LoadLevel(1);
        if (tagPictures) TagPictures();
        E.VideoRequested = false;
        E.MissionLoaded = true;
        E.Mission = 1;
        // The test sets up its own units; none of the start table's.
        E.UnitsData.nt = E.UnitsData.ntow = E.UnitsData.nm = 0;
        E.Snow->Init();
        E.PlayerHullSurface = 19;
        E.PlayerTurretSurface = 20;
        E.ViewX = 600;
        E.ViewY = 700;
        MakePlayer(900, 950);
        // The mouse over a point clear of everything.
        E.CursorSprite().SetX(20);
        E.CursorSprite().SetY(460);
        ClearBack();
    }

    // The colour picture N is painted in.
    uint32_t Tag(int32_t n) const { return dd.Bpp == 8 ? uint32_t(n + 2) : uint32_t(0x1000 + n); }

    void TagPictures() {
        for (int32_t n = 0; n <= 100; ++n)
            if (dd.MainSurfaces[n])
                dd_test::Paint(dd.MainSurfaces[n], [&](int32_t, int32_t) { return Tag(n); });
    }

    // The picture whose colour the back buffer shows at (x, y); -1 for none.
    int32_t PictureAt(int32_t x, int32_t y) const {
        const uint32_t v = dd_test::PixelOf(*dd.BackBuffer, x, y);
        for (int32_t n = 0; n <= 100; ++n)
            if (v == Tag(n)) return n;
        return -1;
    }
    int32_t PictureAt(const TRect& r) const {
        return PictureAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return dd_test::PixelOf(*dd.BackBuffer, x, y); }

    void ClearBack() {
        dd_test::Paint(dd.BackBuffer, [](int32_t, int32_t) { return 0u; });
    }

    // The local tank as the level set-up places it.
    TDPlayerTank& MakePlayer(int32_t x, int32_t y) {
        TDPlayerTank& p = E.PlayerTanks[1];
        p = TDPlayerTank{};
        p.TDTank::Init(x, y, E.ViewX, E.ViewY, 0, 0, true);
        p.InitAI(200, AI_PATROL, 0);
        p.Init(E.ViewX, E.ViewY, -2);
        p.DamageTable = 1;
        p.Solid = true;
        p.SetBlastRadii(25, 10);
        return p;
    }

    // Computer tank k of the given type, standing and armed as set up.
    TDTank& MakeTank(int32_t k, uint8_t type, int32_t x, int32_t y) {
        TDTank& t = E.Tanks[k];
        t = TDTank{};
        t.Init(x, y, E.ViewX, E.ViewY, 0, type, true);
        t.InitAI(100, AI_IDLE, 0);
        t.SetBlastRadii(25, 10);
        t.Solid = true;
        if (E.UnitsData.nt <= k) E.UnitsData.nt = uint8_t(k + 1);
        return t;
    }

    TDTower& MakeTower(int32_t j, uint8_t kind, int32_t x, int32_t y) {
        TDTower& t = E.Towers[j];
        t = TDTower{};
        t.InitSprite(x, y, E.ViewX, E.ViewY, kind);
        t.Init(100, 0, 0);
        if (E.UnitsData.ntow <= j) E.UnitsData.ntow = uint8_t(j + 1);
        return t;
    }

    TDArtillery& MakeHowitzer(int32_t h, int32_t x, int32_t y) {
        TDArtillery& a = E.Artillery[h];
        a = TDArtillery{};
        a.InitSprite(x, y, E.ViewX, E.ViewY, TOWER_HOWITZER);
        a.Init(100, 0, 0);
        if (E.UnitsData.nm <= h) E.UnitsData.nm = uint8_t(h + 1);
        return a;
    }

    // Puts the mouse over world point (x, y): the beam target is 5 pixels
    // right and below the cursor sprite's corner.
    void AimAt(int32_t x, int32_t y) {
        E.CursorSprite().SetX(x - E.ViewX - 5);
        E.CursorSprite().SetY(y - E.ViewY - 5);
    }

    // Level n's pictures in place of the current ones, tagged.
    void UseLevel(uint8_t n) {
        LoadLevel(n);
        TagPictures();
    }

    // The commands of one kind (WM_PLAYSOUND, WM_STOPSOUND) the engine
    // posted since the last look, by their item numbers; the queue is drained.
    std::vector<int> Posted(uint32_t Message) {
        std::vector<int> items;
        auto hook = app->OnMessage;
        app->OnMessage = [&](plat::MSG& m) {
            if (m.message == Message) items.push_back(int(m.wParam));
            return true;
        };
        while (app->Pending() > 0) app->ProcessMessages();
        app->OnMessage = hook;
        return items;
    }

    plat::SeededRandom random{12345};
    TDGameEngine E;
};

} // namespace battle_testing
