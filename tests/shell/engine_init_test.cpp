// The engine's start-up from the sample data, and what it does with the
// settings file.
#include "tests/shell/shell_fixture.h"

#include <algorithm>

namespace {

using shell_testing::ShellTest;

// The value only has to differ from zero. Init takes it as the window, and the tests then look for
// the same 7 in the queued sound message and in engine->WindowHandle.
constexpr plat::HWND kWnd = 7;

// Runs the engine's whole start-up against a sample folder and judges it from outside, through the
// recorded step names, the engine's fields, the display object and the message queue. Start-up
// reads the settings and the player list from that folder, so a test writes its files first, then
// calls Init, and looks at the results last. The engine, the display and the step list are shared
// with the base fixture, so a test that starts up more than once has to renew or clear what the
// earlier run left.
class EngineInitTest : public ShellTest {
protected:
    void Init() { engine->Init(kWnd, folder); }
    // Looks for the whole step name anywhere in the list, so it tells whether the step was
    // recorded since the last clear, not when. Order is checked by comparing the full list.
    bool Ran(const std::string& step) const {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }
};

TEST_F(EngineInitTest, StepsRunInOrderWithThePendingOnesInTheirPlaces) {
    Init();
    // The complete list is compared, so a step that is added, dropped or moved fails here. Some
    // places matter to later steps: "settings" comes before "display" because the depth read from
    // the file is the one the display is brought up with.
    const std::vector<std::string> expected = {
        "begin",
        "fonts",
        "mission script state",
        "cursor",
        "player list",
        "menus",
        "HUD sprites",
        "screen flags",
        "script latches",
        "first map",
        "game-over strip",
        "window",
        "start table",
        "settings",
        "menu modules",
        "display",
        "start-up sound",
        "unit counts",
        "player tank",
        "idle not done",
        "clear screen",
        "key bindings",
        "no mission",
        "black palette",
        "cursor and level",
        "snow and lightning",
        "briefing board",
        "shapes",
        "no credits",
        "game options",
        "movie",
        "logo video",
        "network players",
        "selectors",
        "tank templates",
        "player surfaces",
        "network models",
        "address",
        "send buffer",
    };
    EXPECT_EQ(steps, expected);
    // The start table of level 9 and the local tank of level 1, in the
    // steps' order.
    EXPECT_EQ(battle_testing::Battle().Calls,
              (std::vector<std::string>{"LoadUnitsFile 9", "SetupPlayerTank 1"}));
}

TEST_F(EngineInitTest, StartUpFromTheSampleDataLeavesTheFirstFrameReady) {
    Init();
    // The display is up at the settings' depth before the start-up sound.
    EXPECT_EQ(engine->ColorDepth, 16);
    ASSERT_TRUE(dd->DDraw);
    EXPECT_EQ(dd->Bpp, 16);
    EXPECT_TRUE(dd->Active);
    EXPECT_EQ(dd->BasePath, folder);
    // The menus' pictures are on their surfaces: "Title" and the cursor sheet.
    EXPECT_TRUE(dd->MainSurfaces[0]);
    EXPECT_TRUE(dd->MainSurfaces[7]);

    // The size check that follows must stop the test on failure, because queued[0] is read without
    // another test for an empty queue.
    std::vector<plat::MSG> queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].hwnd, kWnd);
    EXPECT_EQ(queued[0].message, WM_PLAYSOUND);
    EXPECT_EQ(queued[0].wParam, 9u);
    EXPECT_EQ(queued[0].lParam, 0);

    // Init only asks for the video, and a later RunFrame plays it. The name with 0 and 7 is the
    // same request the frame tests hand to PlayVideo before they expect start.dat and then the
    // player selection.
    EXPECT_TRUE(engine->VideoRequested);
    EXPECT_EQ(engine->VideoName, "vormis.dat");
    EXPECT_EQ(engine->VideoNext, 0);
    EXPECT_EQ(engine->VideoReturn, 7);

    EXPECT_TRUE(engine->SoundOn);
    EXPECT_TRUE(engine->EngineSoundOn);
    // Boxes 11 and 12 repeat SoundOn and EngineSoundOn. Boxes 13 and 14 show the depth: 8 bits
    // checks 13, and the other depths tried in these tests check 14, as the 16 bits do here.
    EXPECT_TRUE(engine->CheckBoxes[11].Checked);
    EXPECT_TRUE(engine->CheckBoxes[12].Checked);
    EXPECT_FALSE(engine->CheckBoxes[13].Checked);
    EXPECT_TRUE(engine->CheckBoxes[14].Checked);
    EXPECT_EQ(engine->Sliders[1].Position, 80);

    EXPECT_EQ(engine->Mission, 1);
    EXPECT_EQ(engine->BaseDir, folder);
    EXPECT_EQ(engine->WindowHandle, kWnd);
    EXPECT_FALSE(engine->IdleDone);
    EXPECT_TRUE(engine->BackgroundShown);
    EXPECT_TRUE(engine->OptionsMainPage);
    // No screen flag is up after start-up, because the player selection is reached through the end
    // of the videos.
    EXPECT_FALSE(engine->MainMenu || engine->PlayerSelect || engine->GameOver);
    // 1 means the fade is armed. The frame moves the latch to 2 first, and fades and clears it to
    // 0 on a later frame.
    EXPECT_EQ(engine->PlayerSelectFadeIn, 1);
    EXPECT_EQ(engine->MissionFadeIn, 1);
    EXPECT_EQ(engine->BriefingPage, 1);
    EXPECT_EQ(engine->MissionCountdown, 500);
    EXPECT_EQ(engine->GameOverTick, platform.clock.Ticks());
    EXPECT_EQ(engine->CursorX, 320);
    EXPECT_EQ(engine->CursorY, 240);
    // The address is held in three places that must agree: the network state, the text being typed
    // and the caption of edit box 7.
    EXPECT_EQ(engine->Net.HostAddress, "127.0.0.1");
    EXPECT_EQ(engine->AddressEntry, "127.0.0.1");
    EXPECT_EQ(engine->EditBoxes[7].Caption, "127.0.0.1");
    EXPECT_EQ(engine->Net.NetMap, 1);
    EXPECT_EQ(engine->Net.SendBuffer.size(), 9u);
    EXPECT_EQ(engine->PlayerHullSurface, 19);
    EXPECT_EQ(engine->PlayerTurretSurface, 20);
    TDMapLayout map1;
    // The same map file is loaded a second time and compared with the engine's copy, so the test
    // does not depend on the exact contents of the sample map. The count must be above zero, or
    // two empty maps would pass as equal.
    ASSERT_TRUE(map1.LoadFromFile(MapFileName(folder, 1)));
    EXPECT_GT(map1.BuildingCount(), 0);
    EXPECT_EQ(engine->Map.BuildingCount(), map1.BuildingCount());
    EXPECT_EQ(engine->Map.BuildingX(1), map1.BuildingX(1));
    ASSERT_TRUE(engine->Snow);
    ASSERT_TRUE(engine->Lightning);
    // The bindings in use and the copy the controls page edits are both filled. 38, 17 and 37 are
    // Up, Ctrl and Left in the key name table.
    EXPECT_EQ(engine->ActiveKeys.Up, 38);
    EXPECT_EQ(engine->ActiveKeys.Fire, 17);
    EXPECT_EQ(engine->EditedKeys.Left, 37);
    // The menu tanks wait off the map; the computer models carry their health.
    EXPECT_EQ(engine->TankTemplates[0].GetX(), -1000);
    EXPECT_EQ(engine->TankTemplates[4].GetType(), 4);
    EXPECT_EQ(engine->TankTemplates[2].Health, 60);
    EXPECT_EQ(engine->TankTemplates[5].Health, 1000);
}

TEST_F(EngineInitTest, SpritesStandWhereTheHudAndMenusExpectThem) {
    Init();
    // The rows hold references into the current engine, so the engine must not be replaced while
    // the table is in use. As an example, HudSprites[1] covers 65 by 70 pixels at 235, 7 and shows
    // column 3, row 1 of a sheet of 5 by 2 cells.
    const struct {
        const TDSprite& sprite;
        plat::TRect bounds;
        int framesX, framesY, col, row;
    } cases[] = {
        {engine->HudSprites[0], plat::Rect(160, 0, 489, 70), 1, 1, 0, 0},
        {engine->HudSprites[1], plat::Rect(235, 7, 300, 77), 5, 2, 3, 1},
        {engine->HudSprites[20], plat::Rect(406, 7, 471, 77), 5, 2, 3, 1},
        {engine->HudSprites[21], plat::Rect(570, 5, 635, 75), 5, 2, 0, 1},
        {engine->HudSprites[23], plat::Rect(50, 435, 89, 474), 18, 1, 10, 0},
        {engine->HudSprites[26], plat::Rect(104, 435, 143, 474), 18, 1, 0, 0},
        {engine->HudSprites[27], plat::Rect(135, 425, 174, 464), 18, 1, 12, 0},
        {engine->HudSprites[32], plat::Rect(247, 435, 286, 474), 18, 1, 0, 0},
        {engine->HudSprites[33], plat::Rect(550, 430, 589, 469), 17, 1, 16, 0},
        {engine->HudSprites[35], plat::Rect(613, 435, 652, 474), 17, 1, 2, 0},
        {engine->CursorSprite(), plat::Rect(100, 100, 126, 126), 3, 3, 0, 0},
        {engine->BriefingBoardSprite, plat::Rect(20, -10, 624, 336), 1, 1, 0, 0},
        {engine->ModelSelector, plat::Rect(131, 211, 211, 291), 10, 1, 0, 0},
        {engine->MapSelector, plat::Rect(251, 211, 331, 291), 10, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // The left edges all differ, so this number alone tells which row failed.
        SCOPED_TRACE(c.bounds.Left);
        EXPECT_EQ(c.sprite.GetBoundsRect(), c.bounds);
        EXPECT_EQ(c.sprite.FramesX, c.framesX);
        EXPECT_EQ(c.sprite.FramesY, c.framesY);
        EXPECT_EQ(c.sprite.FrameX, c.col);
        EXPECT_EQ(c.sprite.FrameY, c.row);
        EXPECT_FALSE(c.sprite.Animating);
    }
}

TEST_F(EngineInitTest, SettingsDecideDepthSelectorsAddressAndOptions) {
    const struct {
        std::string extra;
        uint8_t depth;
        bool box13, box14;
        int model, map;
        std::string address;
        uint8_t badMode, superBarrel;
    } cases[] = {
        {"bpp=8\r\n", 8, true, false, 0, 0, "127.0.0.1", 0, 0},
        {"bpp=24\r\ntank=\r\nmap=3\r\n", 24, false, true, 0, 3, "127.0.0.1", 0, 0},
        {"bpp=0\r\ntank=4\r\naddr=10.0.0.2\r\nbadmode=1\r\n", 0, false, true, 4, 0, "10.0.0.2", 1,
         0},
        {"bpp=16\r\nsuperbarrel=1\r\nbadmode=yes\r\n", 16, false, true, 0, 0, "127.0.0.1", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        // A new engine for each row keeps one row's results out of the next: BadMode is 1 after
        // the third row, and the fourth expects 0.
        FreshEngine();
        WriteConfig("SOUND=0\r\nesound=1\r\nvolume=0\r\n" + c.extra);
        Init();
        EXPECT_FALSE(engine->SoundOn); // the key's case does not matter
        EXPECT_EQ(engine->ColorDepth, c.depth);
        EXPECT_EQ(engine->CheckBoxes[13].Checked, c.box13);
        EXPECT_EQ(engine->CheckBoxes[14].Checked, c.box14);
        EXPECT_EQ(engine->ModelSelector.GetFrameIndex(), c.model);
        EXPECT_EQ(engine->Net.NetModels[1], c.model);
        EXPECT_EQ(engine->MapSelector.GetFrameIndex(), c.map);
        EXPECT_EQ(engine->Net.NetMap, c.map + 1);
        EXPECT_EQ(engine->Net.HostAddress, c.address);
        EXPECT_EQ(engine->BadMode, c.badMode);
        EXPECT_EQ(engine->SuperBarrel, c.superBarrel);
    }
}

TEST_F(EngineInitTest, UnusableSettingsStopTheStartUpNamingTheFileAndKey) {
    // Each row spoils one key, by leaving it out, leaving it empty, or giving it a word or a
    // number out of range. An empty volume is an error here, although an empty tank is accepted.
    const struct {
        std::string text;
        std::string key;
    } cases[] = {
        {"esound=1\r\nvolume=80\r\nbpp=16\r\n", "\"sound\""},
        {"sound=1\r\nesound=on\r\nvolume=80\r\nbpp=16\r\n", "\"esound\""},
        {"sound=1\r\nesound=1\r\nvolume=\r\nbpp=16\r\n", "\"volume\""},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=256\r\n", "\"bpp\""},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\ntank=two\r\n", "\"tank\""},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\nmap=-1\r\n", "\"map\""},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\ntank=10\r\n", "\"tank\""},
        // Five tank models, ten maps, a volume of 0..100.
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\ntank=5\r\n", "\"tank\""},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\nmap=10\r\n", "\"map\""},
        {"sound=1\r\nesound=1\r\nvolume=101\r\nbpp=16\r\n", "\"volume\""},
        {"sound=1\r\nesound=1\r\nvolume=-5\r\nbpp=16\r\n", "\"volume\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same engine serves all rows, so the steps of the row before must go before Ran
        // searches the list.
        steps.clear();
        WriteConfig(c.text);
        try {
            Init();
            // Reached only when Init returns normally. Without it, a row whose settings were
            // accepted would skip the checks in the handler unnoticed.
            ADD_FAILURE() << "start-up went on";
        } catch (const TDStartupError& e) {
            std::string text = e.what();
            EXPECT_NE(text.find("config.ini"), std::string::npos) << text;
            // The quotes belong to the key searched for. Without them "sound" would also be found
            // in a message about "esound".
            EXPECT_NE(text.find(c.key), std::string::npos) << text;
        }
        // Nothing after the settings runs: no display, no sound, no video.
        EXPECT_FALSE(Ran("display"));
        EXPECT_FALSE(dd->DDraw);
        EXPECT_FALSE(engine->VideoRequested);
        EXPECT_TRUE(TakeQueue().empty());
    }
}

TEST_F(EngineInitTest, PlayerListNamesTheProfileAndASecondRunStartsAgain) {
    TDPlayerList players;
    players[1].Name.Assign("Ivan");
    players[2].Name.Assign("Olga");
    for (int i = 1; i <= 6; ++i)
        players[i].Slot = i;
    // Saved before Init, which reads the list from the folder. Entry 1 becomes the profile, and
    // the other names stay in Players.
    ASSERT_TRUE(SavePlayerList(folder, players));
    Init();
    EXPECT_EQ(engine->Players[2].Name.Get(), "Olga");
    EXPECT_EQ(engine->Profile.Name.Get(), "Ivan");

    // What the game changed since, and what a second run keeps.
    engine->MainMenu = true;
    // These values differ from the start-up ones, so the second run shows which are reset and
    // which are kept. IdleDone and the Up key go back, while Difficulty and the Briefing key stay.
    engine->IdleDone = true;
    engine->Difficulty = 1;
    engine->ActiveKeys.Up = 81;
    engine->ActiveKeys.Briefing = 80;
    engine->VideoRequested = false;
    // The first run left the display up at 16 bits. It is taken down here, and the second run must
    // bring it up at the 8 bits of the new settings.
    dd->Done();
    WriteConfig("sound=1\r\nesound=1\r\nvolume=80\r\nbpp=8\r\n");
    players[1].Name.Assign("Pyotr");
    ASSERT_TRUE(SavePlayerList(folder, players));
    TakeQueue();

    Init();
    EXPECT_EQ(engine->Profile.Name.Get(), "Pyotr");
    EXPECT_FALSE(engine->MainMenu);
    EXPECT_FALSE(engine->IdleDone);
    EXPECT_EQ(engine->Difficulty, 1);
    EXPECT_EQ(engine->ActiveKeys.Up, 38);
    EXPECT_EQ(engine->ActiveKeys.Briefing, 80);
    EXPECT_EQ(engine->EditedKeys.Up, 38);
    EXPECT_TRUE(engine->VideoRequested);
    EXPECT_EQ(dd->Bpp, 8);
}

} // namespace
