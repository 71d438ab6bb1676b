// The frame: the order of its steps, the fade-in latches, the video and its
// return rules, the cursor, the flip, and what the screens post and change.
#include "tests/shell/frame_fixture.h"

#include <stdexcept>

namespace {

using frame_testing::FrameTest;

// Drives RunFrame with chosen screen flags, a battle readout and a scripted movie, then reads what
// the frame did. Battle and movie calls land in one list in the order they were made, while the
// engine's flags, the posted messages and the recorded pictures show the rest. A test sets the
// state, hands the readout over with UseBattle, clears the call list where it needs to, runs one
// or more frames and compares. Time comes from a clock the tests move themselves, so waits and
// timers give exact numbers.
class Frame : public FrameTest {
protected:
    // The recorder sees the battle's and the movie's calls in the frame's
    // order; the shell's own steps show in the engine's flags.
    void RecordLinks() { calls.clear(); }

    size_t Presents() const { return presenter->stats.presents; }

    // Both references are bound when the fixture is built and lead straight into the battle
    // double, so a test can start or end the movie between two frames by assigning to them.
    bool& movieRuns = battle_testing::Battle().MovieRuns; // a started movie plays until stopped
    bool& moviePlaying = battle_testing::Battle().MoviePlaying;
};

TEST_F(Frame, StepsRunInTheirFixedOrderWhateverFlagsAreSet) {
    RecordLinks();
    battle.Health = 100;
    UseBattle(battle);
    engine->MissionRunning = true;
    engine->OrdersOverlay = true;
    engine->Mission = 3;
    engine->Results = true;
    engine->GameOver = true;
    engine->MissionEvents[1].Done2 = true;
    engine->MsgTimer = 1;
    // The 4 is the return state that leads to the results. No movie is set to keep running, so the
    // video starts and ends inside the next frame.
    engine->PlayVideo("lv03.dat", 1, 4, 5);
    engine->RunFrame();
    // MissionRunning brings in the battle steps and the script, OrdersOverlay the overlay, and
    // Results the debriefing for mission 3, page 1. The movie comes last, so its end cannot change
    // what this frame has already drawn.
    const std::vector<std::string> expected = {
        "ProcessGameLogic",   "UpdateScreenPositions",
        "DrawScene",          "DrawHud",
        "RunMissionScript 3", "DrawOrdersOverlay",
        "DrawDebriefing 3 1", "MovieSetFileName " + base + "data\\gfx\\vf\\lv03.dat",
        "MoviePlay",          "MovieStop",
        // no camera while the game-over strip is up
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(engine->Results); // the video ended at once: on to the results
    EXPECT_FALSE(engine->MissionRunning);
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(pending.empty()) << pending.front();
}

TEST_F(Frame, TheQuitConfirmationIsDrawnOverTheMainMenu) {
    presenter->recording = true;
    for (int k : {1, 2, 3, 4, 5, 7, 8})
        SetWidgetVisible(engine->Buttons[k], true);
    // Sets exactly one combination of the two flags, runs a frame and returns a copy of its
    // picture. A reference would not do, because the recorder's list grows with the next call.
    const auto show = [&](bool mainMenu, bool confirm) {
        engine->MainMenu = mainMenu;
        engine->ExitConfirm = confirm;
        engine->RunFrame();
        return presenter->frames.back();
    };
    const dd_test::Frame confirmOnly = show(false, true);
    const dd_test::Frame both = show(true, true);
    const dd_test::Frame menuOnly = show(true, false);
    // Where button YES lies over the main menu's GAME button, clear of any
    // caption: the confirmation's art, not the menu's.
    int same = 0, menuDiffers = 0, total = 0;
    // The area is 22 rows by 23 columns, 506 pixels. All of them must match the confirmation, and
    // more than 126 must differ from the menu alone; without the second count, two pictures that
    // look alike here would pass as well.
    for (int y = 203; y < 225; ++y)
        for (int x = 262; x < 285; ++x) {
            ++total;
            same += both.At(x, y) == confirmOnly.At(x, y);
            menuDiffers += menuOnly.At(x, y) != confirmOnly.At(x, y);
        }
    EXPECT_EQ(same, total);
    EXPECT_GT(menuDiffers, total / 4);
}

TEST_F(Frame, APausedMissionShowsItsBriefingAndTheCameraFollowsALiveTank) {
    RecordLinks();
    // 1 is the lowest health that still counts as alive for the camera.
    battle.Health = 1;
    UseBattle(battle);
    dd.FadeDone = true;
    engine->MissionRunning = true;
    engine->Paused = true;
    engine->Mission = 7;
    engine->BriefingPage = 2;
    engine->RunFrame();
    // While paused, the briefing page takes the place of the logic and drawing steps, but the
    // mission script still runs, and the camera comes after it.
    const std::vector<std::string> expected = {"DrawBriefingPage 7 2", "RunMissionScript 7",
                                               "FollowCamera"};
    EXPECT_EQ(calls, expected);

    // A dead tank or a fade still running holds the camera.
    for (auto [health, fadeDone] : {std::pair{0, true}, std::pair{5, false}}) {
        calls.clear();
        battle.Health = health;
        UseBattle(battle);
        dd.FadeDone = fadeDone;
        engine->RunFrame();
        EXPECT_EQ(calls.back(), "RunMissionScript 7") << health << " " << fadeDone;
    }
}

TEST_F(Frame, ANetworkGameRunsTheBattleOnlyAndNamesAFaultInIt) {
    RecordLinks();
    engine->NetGameRunning = true;
    // The overlay is asked for but must not show up in the calls: a network game runs neither the
    // orders overlay nor a mission script.
    engine->OrdersOverlay = true;
    engine->RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"ProcessGameLogic", "UpdateScreenPositions",
                                               "DrawScene", "DrawHud"}));

    // The action runs when the frame reaches DrawScene, so the fault rises from the middle of the
    // battle steps.
    battle_testing::Battle().Actions["DrawScene"] = [](TDGameEngine&) {
        throw std::runtime_error("tank 3 lost");
    };
    const size_t presents = Presents();
    try {
        engine->RunFrame();
        ADD_FAILURE() << "the fault was swallowed";
    } catch (const std::runtime_error& e) {
        // In a network game the frame puts this fixed text before the fault's own message, with no
        // space between them. The comparison is exact, so a change to either part fails here.
        EXPECT_STREQ(e.what(), "we have some BIIIIIIIIGGGG truoble here:tank 3 lost");
    }
    EXPECT_EQ(Presents(), presents); // the fault ended the frame before its flip

    // In a campaign mission the fault keeps its own message.
    engine->NetGameRunning = false;
    engine->MissionRunning = true;
    // The inner handler checks the text and throws again, so the outer check still sees the
    // exception. If the frame threw nothing, the outer check would fail.
    EXPECT_THROW(
        {
            try {
                engine->RunFrame();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "tank 3 lost");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(Frame, TheMissionFadesInOnItsSecondFrameOnce) {
    engine->MissionRunning = true;
    // The latch goes 1, 2, 0. The first frame only moves it to 2, the second finds a fade still
    // running and leaves it, the third fades and clears it, and the fourth must not start it
    // again.
    engine->MissionFadeIn = 1;
    dd.FadeDone = true;
    engine->RunFrame();
    EXPECT_EQ(engine->MissionFadeIn, 2);
    // A fade still running keeps the latch due.
    dd.FadeDone = false;
    engine->RunFrame();
    EXPECT_EQ(engine->MissionFadeIn, 2);
    dd.FadeDone = true;
    engine->RunFrame();
    EXPECT_EQ(engine->MissionFadeIn, 0);
    // The fade runs to its end inside the frame, so FadeDone is true again by the time RunFrame
    // returns.
    EXPECT_TRUE(dd.FadeDone);
    engine->RunFrame();
    EXPECT_EQ(engine->MissionFadeIn, 0);
}

TEST_F(Frame, ThePlayerSelectionFadeRunsAtEightBitsAndEndsAtTheSystemPalette) {
    // At 8 bits the fade really changes the palette: black before, the
    // system palette after the 500 ms it holds the frame for.
    engine->Shutdown();
    // Shutdown has posted a quit. It is handled here, so it does not wait in the queue for the
    // engine that Start brings up next.
    app->ProcessMessages();
    Start(8, true);
    dd.SetBlackPalette();
    dd.FadeDone = true;
    engine->PlayerSelect = true;
    engine->PlayerSelectFadeIn = 1;
    const uint32_t before = plat::GetTickCount();
    engine->RunFrame();
    EXPECT_EQ(plat::GetTickCount(), before); // armed, not yet faded
    engine->RunFrame();
    // The fade holds the frame, so the clock has moved by at least 500 within this one call. The
    // frame before only armed the latch and left the clock where it was.
    EXPECT_GE(plat::GetTickCount() - before, 500u);
    EXPECT_EQ(engine->PlayerSelectFadeIn, 0);
    std::array<plat::PaletteEntry, 256> now{};
    ASSERT_EQ(dd.Palette->GetEntries(0, 0, 256, now.data()), plat::DD_OK);
    int lit = 0;
    // Entries 0 to 254 are compared with palette 15, and entry 255 is left out. The count of lit
    // entries shows that the palette reached is not simply another black one.
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(now[i], dd.Palettes[15][i]) << i;
        lit += now[i].Red + now[i].Green + now[i].Blue > 0;
    }
    EXPECT_GT(lit, 100);
}

TEST_F(Frame, NoCursorAndNoFlipWhileAVideoPlays) {
    RecordLinks();
    // Keeps the movie going across frames. Without it the video would end in the frame that starts
    // it, and there would be no playing state to look at.
    movieRuns = true;
    engine->CursorSprite().SetX(300);
    engine->CursorSprite().SetY(300);
    // The ground gets one known colour, so any pixel that differs later was drawn by the frame.
    dd_test::Paint(dd.BackBuffer, [](int32_t, int32_t) { return 0x1234u; });
    engine->PlayVideo("lv01.dat", 1, 4, 3);
    const size_t presents = Presents();
    engine->RunFrame();
    engine->RunFrame();
    EXPECT_TRUE(engine->VideoPlaying);
    EXPECT_EQ(Presents(), presents);
    // Walks the diagonal of the cursor's 26 by 26 square. It must still show the painted colour,
    // which means that no cursor was drawn over it.
    for (int xy = 300; xy < 326; ++xy)
        ASSERT_EQ(dd_test::PixelOf(*dd.BackBuffer, xy, xy), 0x1234u) << xy;
    // Two frames have run, but the movie is started only in the first.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "MoviePlay"), 1);

    // The end (or Esc) hands over to the screen of the return rule, with the
    // cursor back and the frame flipped again.
    moviePlaying = false;
    calls.clear();
    presenter->recording = true;
    engine->RunFrame();
    EXPECT_FALSE(engine->VideoPlaying);
    EXPECT_EQ(calls, (std::vector<std::string>{"MovieStop"}));
    EXPECT_TRUE(engine->Results);
    EXPECT_EQ(Presents(), presents + 1);
    ASSERT_EQ(presenter->frames.size(), 1u);
    // Some of the 26 diagonal pixels may be transparent, so a single changed one is enough to show
    // that the cursor is back.
    int cursor = 0;
    for (int xy = 300; xy < 326; ++xy)
        cursor += presenter->frames[0].At(xy, xy) != 0x1234u;
    EXPECT_GT(cursor, 0);
}

TEST_F(Frame, TheCursorIsHiddenInTheFrameAVideoIsRequestedIn) {
    presenter->recording = true;
    engine->CursorSprite().SetX(300);
    engine->CursorSprite().SetY(300);
    // Pixels of the cursor's square that are not the painted ground.
    const auto cursorPixels = [&] {
        dd_test::Paint(dd.BackBuffer, [](int32_t, int32_t) { return 0x1234u; });
        engine->RunFrame();
        int n = 0;
        for (int y = 300; y < 326; ++y)
            for (int x = 300; x < 326; ++x)
                n += presenter->frames.back().At(x, y) != 0x1234u;
        return n;
    };
    // Shows that the count does see the cursor when it is drawn. Without this, the 0 expected
    // below could also come from a cursor that never appears.
    EXPECT_GT(cursorPixels(), 20);

    // The logo video ends at once and asks for the introduction in the same
    // frame: flipped, but without the cursor.
    engine->PlayVideo("vormis.dat", 0, 7, 1);
    const size_t presents = presenter->frames.size();
    EXPECT_EQ(cursorPixels(), 0);
    EXPECT_EQ(presenter->frames.size(), presents + 1);
    EXPECT_TRUE(engine->VideoRequested);
}

TEST_F(Frame, StartUpVideosLeadToThePlayerSelection) {
    RecordLinks();
    engine->PlayVideo("vormis.dat", 0, 7, 1);
    engine->RunFrame();
    EXPECT_FALSE(engine->PlayerSelect);
    // The end of the first video requests the second one itself, with 50 as its next value. The
    // player selection then waits for the second video to end, which is in the following frame.
    EXPECT_EQ(engine->VideoName, "start.dat");
    EXPECT_EQ(engine->VideoNext, 50);
    engine->RunFrame();
    EXPECT_TRUE(engine->PlayerSelect);
    EXPECT_FALSE(engine->VideoRequested);
    EXPECT_FALSE(engine->VideoPlaying);
    const std::vector<std::string> names = {
        "MovieSetFileName " + base + "data\\gfx\\vf\\vormis.dat",
        "MovieSetFileName " + base + "data\\gfx\\vf\\start.dat"};
    std::vector<std::string> seen;
    // Keeps only the calls that begin with this name, so the play and stop calls between the two
    // files do not matter.
    for (const std::string& c : calls)
        if (c.rfind("MovieSetFileName", 0) == 0) seen.push_back(c);
    EXPECT_EQ(seen, names);
}

TEST_F(Frame, EveryReturnStateLeadsToItsScreen) {
    RecordLinks();
    using Flag = bool TDGameEngine::*;
    // Each row pairs a return state with the one flag it must raise. A null flag matches none of
    // the listed ones, so after 8 and -1 all of them must be down. State 7 is not in the table,
    // because the start-up videos test covers it.
    const struct {
        int32_t Return;
        Flag Screen;
    } cases[] = {{0, &TDGameEngine::MainMenu},
                 {1, &TDGameEngine::MissionRunning},
                 {2, &TDGameEngine::ExitConfirm},
                 {3, &TDGameEngine::OptionsScreen},
                 {4, &TDGameEngine::Results},
                 {5, &TDGameEngine::MissionSelect},
                 {6, &TDGameEngine::DifficultySelect},
                 {8, nullptr},
                 {-1, nullptr}};
    const Flag all[] = {&TDGameEngine::MainMenu,        &TDGameEngine::MissionRunning,
                        &TDGameEngine::ExitConfirm,     &TDGameEngine::OptionsScreen,
                        &TDGameEngine::Results,         &TDGameEngine::MissionSelect,
                        &TDGameEngine::DifficultySelect};
    for (const auto& c : cases) {
        // Takes down the screen the row before has led to, or its flag would still be up when this
        // row is checked.
        engine->SetScreen(Screen::None);
        calls.clear();
        engine->PlayVideo("x.dat", 1, c.Return, 3);
        engine->RunFrame();
        const std::vector<std::string> expected = {
            "MovieSetFileName " + base + "data\\gfx\\vf\\x.dat", "MoviePlay", "MovieStop"};
        EXPECT_EQ(calls, expected) << c.Return;
        for (Flag f : all)
            EXPECT_EQ((*engine).*f, f == c.Screen) << c.Return;
        EXPECT_FALSE(engine->PlayerSelect);
    }
}

TEST_F(Frame, MenusStopTheEngineHumButOptionsOnlyItem5) {
    // The numbers are sound items in the order their stops are posted, and that order is compared
    // too: the menus stop 5 and then 13, the results and the game over 13 and then 5. With the
    // engine sound off, the menus and the options post nothing.
    const struct {
        bool TDGameEngine::*Flag;
        bool EngineSound;
        std::vector<plat::WPARAM> Stops;
    } cases[] = {
        {&TDGameEngine::MainMenu, true, {5, 13}},
        {&TDGameEngine::GameMenu, true, {5, 13}},
        {&TDGameEngine::PlayerSelect, true, {5, 13}},
        {&TDGameEngine::Credits, true, {5, 13}},
        {&TDGameEngine::HostSetup, true, {5, 13}},
        {&TDGameEngine::MainMenu, false, {}},
        {&TDGameEngine::OptionsScreen, true, {5}},
        {&TDGameEngine::OptionsScreen, false, {}},
        {&TDGameEngine::ExitConfirm, true, {}},
        // The results and the game over stop both, engine sound or not.
        {&TDGameEngine::Results, false, {13, 5}},
        {&TDGameEngine::GameOver, false, {13, 5}},
    };
    for (const auto& c : cases) {
        (*engine).*c.Flag = true;
        engine->EngineSoundOn = c.EngineSound;
        engine->RunFrame();
        EXPECT_EQ(Posted(WM_STOPSOUND), c.Stops) << c.Stops.size();
        (*engine).*c.Flag = false;
    }
}

TEST_F(Frame, TheGameOverStripStepsEvery200MsAndFlashesItsLastCell) {
    engine->GameOver = true;
    engine->GameOverFrame = 0;
    engine->GameOverTick = plat::GetTickCount();
    std::vector<int> shown; // the cell each frame drew
    // A frame every 50 ms makes four frames per cell. The 54 frames are made up of 5 for cell 0,
    // 44 for cells 1 to 11, 1 for cell 12, 3 for cell 0 again and 1 for cell 1.
    for (int frame = 0; frame < 54; ++frame) {
        shown.push_back(engine->GameOverFrame);
        engine->RunFrame();
        platform.clock.Advance(50);
    }
    // The first cell also shows in the frame that starts the strip.
    std::vector<int> expected(5, 0);
    for (int cell = 1; cell <= 11; ++cell)
        expected.insert(expected.end(), 4, cell);
    expected.push_back(12);
    expected.insert(expected.end(), 3, 0); // the step after 11 had started the clock
    expected.push_back(1);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown, expected);
}

TEST_F(Frame, GameOverShowsTheFailureMessagesOfItsMission) {
    RecordLinks();
    engine->GameOver = true;
    // Every message needs the event to be over. Mission 1 also needs the howitzer wreck and
    // mission 8 the destroyed laboratory, both shown here with the timer at 5. Mission 9 works the
    // other way round: its message shows at timer 0 and not at 3. Mission 4 has none, even with
    // everything set.
    const struct {
        uint8_t Mission;
        bool EventOver, Wreck, Lab;
        int32_t MsgTimer;
        const char* Message;
    } cases[] = {
        {1, true, true, false, 5, "DrawMissionMessage 1 4"},
        {1, true, false, false, 0, nullptr},
        {1, false, true, false, 0, nullptr},
        {8, true, false, true, 5, "DrawMissionMessage 8 8"},
        {8, true, true, false, 5, nullptr},
        {8, false, false, true, 5, nullptr},
        {9, true, false, false, 0, "DrawMissionMessage 9 1"},
        {9, true, false, false, 3, nullptr},
        {9, false, false, false, 0, nullptr},
        {4, true, true, true, 0, nullptr},
    };
    for (const auto& c : cases) {
        calls.clear();
        engine->Mission = c.Mission;
        engine->MissionEvents[1].Done2 = c.EventOver;
        engine->MsgTimer = c.MsgTimer;
        battle.SupportHowitzerWreck = c.Wreck;
        battle.LabDestroyed = c.Lab;
        UseBattle(battle);
        engine->RunFrame();
        // The null test comes first, because comparing a string with a null pointer is not
        // allowed.
        const bool shown =
            c.Message && std::find(calls.begin(), calls.end(), c.Message) != calls.end();
        const bool any = std::any_of(calls.begin(), calls.end(), [](const std::string& s) {
            return s.rfind("DrawMissionMessage", 0) == 0;
        });
        // Counts a message of any number, so a wrong message in a row that expects none is caught
        // as well.
        EXPECT_EQ(any, c.Message != nullptr) << int(c.Mission);
        if (c.Message) {
            EXPECT_TRUE(shown) << c.Message;
        }
    }
}

TEST_F(Frame, TheCursorShowsTheLocalTanksGunsAndTheReadySignalSoundsOnce) {
    // Without weapon 1 only the main gun counts, giving 1 for loaded and 2 for empty, whatever the
    // ready flag says. With it, 3 and 4 are a loaded gun, 5 and 6 an empty one, and the lower of
    // each pair needs the weapon ready and with ammo. Loaded and ready with no ammo therefore
    // gives 4.
    const struct {
        bool Loaded, Has1, Ready;
        int32_t Ammo;
        int32_t Frame;
    } cases[] = {
        {true, false, true, 5, 1},  {true, true, true, 5, 3},    {true, true, false, 5, 4},
        {true, true, true, 0, 4},   {false, false, false, 0, 2}, {false, true, true, 9, 5},
        {false, true, false, 9, 6}, {false, true, true, 0, 6},
    };
    for (const auto& c : cases) {
        TDBattleReadout b;
        b.MainGunLoaded = c.Loaded;
        b.HasWeapon1 = c.Has1;
        b.WeaponReady = c.Ready;
        b.CurrentWeaponAmmo = c.Ammo;
        EXPECT_EQ(BattleCursorFrame(b), c.Frame) << c.Loaded << c.Has1 << c.Ready << c.Ammo;
    }

    engine->MissionRunning = true;
    battle.MainGunLoaded = true;
    UseBattle(battle);
    engine->RunFrame();
    engine->RunFrame();
    // Two frames with a loaded gun post one signal, because the sound belongs to the change from
    // empty to loaded and not to the loaded state.
    EXPECT_EQ(Posted(WM_PLAYSOUND), (std::vector<plat::WPARAM>{23}));
    EXPECT_EQ(engine->CursorSprite().GetFrameIndex(), 1);
    battle.MainGunLoaded = false;
    UseBattle(battle);
    // This frame has to run, since the engine must see the gun empty before loading it counts as a
    // new change.
    engine->RunFrame();
    battle.MainGunLoaded = true;
    UseBattle(battle);
    engine->RunFrame();
    EXPECT_EQ(Posted(WM_PLAYSOUND), (std::vector<plat::WPARAM>{23}));
}

TEST_F(Frame, MissionTimeIsTakenFromTheTicksEvenWhenTheyWrap) {
    // The second start lies 4096 ticks before the 32-bit counter wraps. After 20000 ms the counter
    // reads 15904, and the unsigned difference is still 20000, which shows as 20 seconds.
    for (uint32_t start : {1000u, 0xFFFFF000u}) {
        platform.clock.Set(start);
        engine->MissionStartTick = plat::GetTickCount();
        engine->MissionRunning = true;
        platform.clock.Advance(20000);
        engine->RunFrame();
        const auto rows = ResultsRows(*engine, {});
        ASSERT_FALSE(rows.empty());
        const auto time = std::find_if(rows.begin(), rows.end(),
                                       [](const TDResultsRow& r) { return r.Y == 370; });
        ASSERT_NE(time, rows.end());
        EXPECT_EQ(time->Value, "  : 0:0:20") << start;
    }
    EXPECT_EQ(ElapsedText(0), "0:0:0");
    // 3723999 ms is 3723 whole seconds, or 1 hour, 2 minutes and 3 seconds; the remaining 999 ms
    // are dropped. The next value shows that hours go on past 24.
    EXPECT_EQ(ElapsedText(3723999), "1:2:3");
    EXPECT_EQ(ElapsedText(90000000), "25:0:0");
}

TEST_F(Frame, ResultsRowsFollowTheMissionsWeapons) {
    TDBattleReadout b;
    b.Shells = 12;
    b.WeaponAmmo[1] = 3;
    b.WeaponAmmo[3] = 7;
    b.WeaponAmmo[5] = 250;
    b.Health = 64;
    b.TankCount = 10;
    b.TowerCount = 4;
    engine->TanksLeft = 5;
    engine->DefencesLeft = 1;
    // Sets the mission and returns the heights of its rows, which is enough to tell which rows are
    // present and in what order.
    const auto ys = [&](uint8_t mission) {
        engine->Mission = mission;
        std::vector<int32_t> y;
        for (const TDResultsRow& r : ResultsRows(*engine, b))
            y.push_back(r.Y);
        return y;
    };
    // The first three missions have seven rows. Mission 4 adds the one at 300, and the missions
    // from 5 on also the one at 320, so the rows below keep their places and a gap is left where a
    // weapon is absent.
    const std::vector<int32_t> early = {210, 230, 260, 280, 340, 370, 400};
    const std::vector<int32_t> four = {210, 230, 260, 280, 300, 340, 370, 400};
    const std::vector<int32_t> later = {210, 230, 260, 280, 300, 320, 340, 370, 400};
    for (uint8_t m : {1, 2, 3})
        EXPECT_EQ(ys(m), early) << int(m);
    EXPECT_EQ(ys(4), four);
    for (uint8_t m : {5, 9, 10})
        EXPECT_EQ(ys(m), later) << int(m);

    engine->Mission = 6;
    const auto rows = ResultsRows(*engine, b);
    EXPECT_EQ(rows[0].Label, "              Enemy tanks");
    EXPECT_EQ(rows[0].Value, "  : 5");
    EXPECT_EQ(rows[2].Value, "  : 12");
    EXPECT_EQ(rows[3].Value, "  : 3");
    EXPECT_EQ(rows[4].Label, "              Rockets for MVP");
    EXPECT_EQ(rows[4].Value, "  : 7");
    EXPECT_EQ(rows[5].Label, "              Ammo for rapid autocannon ");
    EXPECT_EQ(rows[5].Value, "  : 250");
    EXPECT_EQ(rows[6].Value, "  : 64%");
    EXPECT_EQ(rows[8].Label, "              Overall mission rating ");
    // 5 of 10 tanks left gives 50 and 1 of 4 towers left gives 75. Their half is 62.5, which is
    // cut to 62.
    EXPECT_EQ(rows[8].Value, "  : 62%"); // (50 + 75) div 2
}

TEST(MissionRating, HalvesOfTanksAndTowersWithEmptyCountsAsFullMarks) {
    // The odd numbers fix the rounding. 3 of 7 tanks and 1 of 3 towers left come to about 61.9 and
    // give 62, and 2 of 3 towers left with no tanks to count come to about 66.7 and give 67, yet
    // an exact 62.5 gives 62. Moving the point where the division rounds would show in these rows.
    const struct {
        int32_t Tanks, Defences, Nt, Ntow, Rating;
    } cases[] = {
        {0, 0, 10, 4, 100}, {10, 4, 10, 4, 0}, {5, 1, 10, 4, 62}, {3, 1, 7, 3, 62},
        {1, 0, 3, 0, 83},   {0, 2, 0, 3, 67},  {0, 0, 0, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionRating(c.Tanks, c.Defences, c.Nt, c.Ntow), c.Rating)
            << c.Tanks << " " << c.Defences << " " << c.Nt << " " << c.Ntow;
}

TEST_F(Frame, MissionSelectionShowsTheProgressAndCutsItToTen) {
    presenter->recording = true;
    engine->MissionSelect = true;
    for (int k = 19; k <= 28; ++k)
        SetWidgetVisible(engine->Buttons[k], true);
    engine->Difficulty = 0;
    // Difficulty 0 shows the novice progress and 1 the expert progress. The first picture
    // therefore has no missions open, and the second has ten, after the 12 is cut.
    engine->Profile.NoviceProgress = 0;
    engine->Profile.ExpertProgress = 12;
    engine->RunFrame();
    engine->Difficulty = 1;
    engine->RunFrame();
    ASSERT_EQ(presenter->frames.size(), 2u);
    EXPECT_EQ(engine->Profile.ExpertProgress, 10);
    // Button 28's caption row, inside window 7: empty with no progress,
    // drawn with ten missions open.
    const TDButton& last = engine->Buttons[28];
    int differing = 0;
    for (int x = last.Bounds.Left; x < last.Bounds.Right; ++x)
        for (int y = last.Y + 16; y < last.Y + 34; ++y)
            differing += presenter->frames[0].At(x, y) != presenter->frames[1].At(x, y);
    EXPECT_GT(differing, 50);
    // The difficulty is still 1 here, so the novice value is cut although the expert progress is
    // the one on show.
    engine->Profile.NoviceProgress = 200;
    engine->RunFrame();
    EXPECT_EQ(engine->Profile.NoviceProgress, 10);
}

TEST_F(Frame, OptionPagesWriteTheirCaptionsFromTheSettings) {
    engine->OptionsScreen = true;
    engine->OptionsMainPage = false;
    engine->ControlsPage = true;
    engine->SoundPage = true;
    engine->EditedKeys.Fire = 17;
    // 69 is E, four past A at 65. 200 lies outside the named keys, so its row shows [none]. The
    // primary fire row adds the left mouse button after whatever key is bound.
    engine->EditedKeys.ChangeWeapon = 69;
    engine->EditedKeys.Briefing = 200;
    engine->CheckBoxes[11].SetChecked(true);
    engine->CheckBoxes[12].SetChecked(false);
    engine->RunFrame();
    EXPECT_EQ(engine->CheckBoxes[1].Caption, "Forward.........................Up");
    EXPECT_EQ(engine->CheckBoxes[5].Caption, "Primary fire...................Ctrl, L-Mouse");
    EXPECT_EQ(engine->CheckBoxes[6].Caption, "Change weapon.............E");
    EXPECT_EQ(engine->CheckBoxes[7].Caption, "Briefing..........................[none]");
    EXPECT_EQ(engine->CheckBoxes[11].Caption, "Sound enabled");
    EXPECT_EQ(engine->CheckBoxes[12].Caption, "Engine sound disabled");
}

TEST_F(Frame, AConnectedClientStartsTheNetworkGameFromTheJoinSetup) {
    RecordLinks();
    engine->JoinSetup = true;
    SetWidgetVisible(engine->EditBoxes[7], true);
    engine->EditBoxes[7].SetEditing(true);
    engine->AddressEntry.clear();
    engine->RunFrame();
    EXPECT_EQ(engine->EditBoxes[7].Caption, "127.0.0.1"); // empty entry shows the default
    EXPECT_FALSE(engine->NetGameRunning);

    engine->AddressEntry = "192.168.1.9";
    // The connection is the signal to start. The frame takes the typed address as the host, clears
    // IsHost because this side has joined, and clears ClientConnected so that the next frame does
    // not start the game again.
    engine->Net.ClientConnected = true;
    engine->Net.IsHost = true;
    engine->Net.NetMap = 4;
    engine->Net.NetGameType = 0;
    // Disabled beforehand, so the check below shows that leaving the setup screen enables the
    // button again as well as hiding it.
    SetWidgetEnabled(engine->Buttons[36], false);
    calls.clear();
    engine->RunFrame();
    EXPECT_FALSE(engine->JoinSetup);
    EXPECT_TRUE(engine->NetGameRunning);
    EXPECT_FALSE(engine->Net.ClientConnected);
    EXPECT_FALSE(engine->Net.IsHost);
    EXPECT_EQ(engine->Net.HostAddress, "192.168.1.9");
    EXPECT_TRUE(engine->Buttons[36].Enabled);
    for (int k : {36, 37, 38, 39, 40, 41})
        EXPECT_FALSE(engine->Buttons[k].Visible) << k;
    for (int k : {15, 16, 17})
        EXPECT_FALSE(engine->CheckBoxes[k].Visible) << k;
    EXPECT_FALSE(engine->EditBoxes[7].Visible);
    // The 4 and the 0 are NetMap and NetGameType as set above, passed on unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"LoadNetworkLevel 4 0"}));
    EXPECT_FALSE(engine->MainMenu);
    EXPECT_FALSE(engine->MissionRunning);
}

TEST_F(Frame, TheBattleIsCalledDirectlyAndAVideoEndsAtOnce) {
    engine->MissionRunning = true;
    engine->PlayVideo("lv01.dat", 1, 4, 3);
    engine->RunFrame();
    EXPECT_FALSE(engine->VideoPlaying);
    // The menu controller is there: the video's end leads to the results.
    EXPECT_TRUE(engine->Results);
    // Only presence is checked here; the order of the steps has its own test.
    for (const char* step : {"ProcessGameLogic", "DrawScene", "RunMissionScript 1", "MoviePlay"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), step), calls.end()) << step;
    EXPECT_TRUE(pending.empty()) << pending.front();
}

} // namespace

namespace {

using frame_testing::FrameTest;

// The frame reads the engine's own local tank, as the input step drives it:
// the cursor and its ready signal, the camera, the results and the halt at
// game over all follow PlayerTanks[1].
TEST_F(FrameTest, TheFrameReadsTheEnginesLocalTank) {
    // A reference to the engine's own tank, so the changes below reach the next frame without a
    // readout being handed over.
    TDPlayerTank& tank = engine->PlayerTanks[1];
    tank.Weapons[1].Owned = true;
    tank.Weapons[1].Ready = true;
    tank.Weapons[1].Ammo = 7;
    tank.Weapons[3].Ammo = 2;
    tank.CurrentWeapon = 1;
    tank.MainGunReady = true;
    tank.Shells = 12;
    tank.Health = 70;
    engine->MissionLoaded = true;
    engine->MissionRunning = true;
    dd.FadeDone = true;
    engine->RunFrame();
    EXPECT_EQ(Posted(WM_PLAYSOUND), (std::vector<plat::WPARAM>{23}));
    EXPECT_EQ(engine->CursorSprite().GetFrameIndex(), 3); // loaded, weapon 1 ready
    EXPECT_EQ(calls.back(), "FollowCamera");

    // Out of shells the gun is not loaded.
    tank.Shells = 0;
    // MainGunReady is still true, so the frame number moves from 3 to 5 through the empty shell
    // count alone.
    engine->RunFrame();
    EXPECT_EQ(engine->CursorSprite().GetFrameIndex(), 5);

    // Mission 4 is the first with a row at 300, which is where the ammo of weapon 3 is looked up
    // below.
    engine->Mission = 4;
    const TDBattleReadout read = ReadBattle(*engine);
    const auto rows = ResultsRows(*engine, read);
    // Finds a row by its height and reads its value straight from the search result, so it may be
    // called only with heights this mission has.
    const auto row = [&rows](int32_t y) {
        return std::find_if(rows.begin(), rows.end(),
                            [y](const TDResultsRow& r) { return r.Y == y; })
            ->Value;
    };
    EXPECT_EQ(row(280), "  : 7");
    EXPECT_EQ(row(300), "  : 2");
    EXPECT_EQ(row(340), "  : 70%");

    // The game over halts it.
    tank.SetMoveDirection(1);
    tank.SetStepDX(3);
    tank.SetStepDY(-2);
    // The halt must come from the game over alone, so the mission is no longer running when the
    // frame is run.
    engine->MissionRunning = false;
    engine->GameOver = true;
    calls.clear();
    engine->RunFrame();
    EXPECT_EQ(tank.GetMoveDirection(), 0);
    EXPECT_EQ(tank.GetStepDX(), 0);
    EXPECT_EQ(tank.GetStepDY(), 0);
    // A dead tank holds the camera.
    engine->GameOver = false;
    // The game over is lifted first, so the tank's health is what is left to hold the camera.
    tank.Health = 0;
    calls.clear();
    engine->RunFrame();
    EXPECT_TRUE(calls.empty()) << calls.front();
}

} // namespace
