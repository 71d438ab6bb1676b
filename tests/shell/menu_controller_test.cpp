// The menu controller: click rules, the name commit, NEXT, Esc and the
// colour-depth change, over an engine started from the sample data.
#include "display/log.h"
#include "shell/menu_controller.h"
#include "tests/shell/menu_controller_fixture.h"

namespace {

using shell_testing::ControllerTest;

// The order of these ten flags is a contract: Flags() and the expected rows in
// GoBackWalksTheScreens fill them by position. A flag added or moved here has to be moved in both
// places, because swapped bools still compile.
struct ScreenFlags {
    bool MainMenu, GameMenu, MissionRunning, ExitConfirm, OptionsScreen, PlayerSelect,
        DifficultySelect, MissionSelect, NetGameRunning, Credits;
    // The defaulted comparison covers every flag, so a row fails when a screen that should have
    // closed stays on, not only when the wanted one is off.
    bool operator==(const ScreenFlags&) const = default;
};
ScreenFlags Flags(const TDGameEngine& E) {
    return {E.MainMenu,     E.GameMenu,         E.MissionRunning, E.ExitConfirm,    E.OptionsScreen,
            E.PlayerSelect, E.DifficultySelect, E.MissionSelect,  E.NetGameRunning, E.Credits};
}

// One walk through the menus: every click starts from the screen the previous click left, so the
// order of the steps matters.
TEST_F(ControllerTest, MenuButtonsLeadToTheirScreensAndShowTheirButtons) {
    engine->SetScreen(Screen::MainMenu);
    ClickButton(1);
    EXPECT_TRUE(engine->GameMenu);
    EXPECT_FALSE(engine->MainMenu);
    EXPECT_FALSE(engine->Buttons[1].Visible);
    for (int b = 31; b <= 33; ++b)
        EXPECT_TRUE(engine->Buttons[b].Visible) << b;

    ClickButton(33);
    EXPECT_TRUE(engine->MultiplayerMenu);
    EXPECT_FALSE(engine->Buttons[31].Visible);
    ClickButton(35);
    EXPECT_TRUE(engine->JoinSetup);
    EXPECT_TRUE(engine->EditBoxes[7].Visible);
    // Button 40 steps the map on the host set-up screen, so the join screen must not show it.
    EXPECT_FALSE(engine->Buttons[40].Visible);
    ClickButton(37);
    EXPECT_TRUE(engine->MultiplayerMenu);
    EXPECT_FALSE(engine->JoinSetup);
    EXPECT_FALSE(engine->EditBoxes[7].Visible);
    EXPECT_FALSE(engine->Buttons[36].Visible);

    // A button that is not shown does nothing however the cursor stands.
    ClickButton(36);
    // The click on 37 has just hidden button 36. When 36 is shown, a click on it starts the
    // client, as the last address test checks.
    EXPECT_TRUE(engine->MultiplayerMenu);
}

// Reading the queue also empties it, so the second expectation counts only the sound of the second
// entry. Two hovers in a row over button 2 give one message, whose wParam is the button number.
TEST_F(ControllerTest, HoverSoundsOnceAsTheCursorEntersAButton) {
    engine->SetScreen(Screen::MainMenu);
    HoverOver(engine->Buttons[2]);
    HoverOver(engine->Buttons[2]);
    EXPECT_EQ(Queued(WM_PLAYSOUND), std::vector<plat::WPARAM>{2});
    // Moving off the button clears its Hover mark, and that is what lets the next entry sound
    // again.
    engine->UpdateHover(1, 1);
    EXPECT_FALSE(engine->Buttons[2].Hover);
    HoverOver(engine->Buttons[2]);
    EXPECT_EQ(Queued(WM_PLAYSOUND), std::vector<plat::WPARAM>{2});
}

// MouseClick takes no position and acts on the hover state. The cursor is placed once, before the
// mission flag is set, so the two clicks differ only in Paused.
TEST_F(ControllerTest, LeftClickInAnUnpausedMissionTouchesNoButton) {
    engine->SetScreen(Screen::MainMenu);
    HoverOver(engine->Buttons[5]);
    engine->MissionRunning = true;
    engine->MouseClick(0);
    EXPECT_FALSE(engine->ExitConfirm);
    engine->Paused = true;
    engine->MouseClick(0);
    EXPECT_TRUE(engine->ExitConfirm);
}

TEST_F(ControllerTest, SelectorsWrapAndSaveTheirSettings) {
    engine->SetScreen(Screen::None);
    // Setting the flag directly shows no widgets, so the two buttons to be clicked are made
    // visible by hand.
    engine->MultiplayerMenu = true;
    for (int b = 34; b <= 35; ++b)
        SetWidgetVisible(engine->Buttons[b], true);
    ClickButton(34);
    ASSERT_TRUE(engine->HostSetup);
    // The selector counts frames from 0 and NetMap counts maps from 1. From the last frame, 9, the
    // step forward wraps to frame 0, which is map 1, while the config file stores the frame number
    // 0.
    engine->MapSelector.SetFrameIndex(9);
    ClickButton(41);
    EXPECT_EQ(engine->MapSelector.GetFrameIndex(), 0);
    EXPECT_EQ(engine->Net.NetMap, 1);
    EXPECT_NE(Config().find("map=0\r\n"), std::string::npos) << Config();
    // The step back from frame 0 wraps the other way, to frame 9 and map 10.
    ClickButton(40);
    EXPECT_EQ(engine->MapSelector.GetFrameIndex(), 9);
    EXPECT_EQ(engine->Net.NetMap, 10);
    // The model selector wraps at its own length: one step back from frame 0 gives 4.
    engine->ModelSelector.SetFrameIndex(0);
    ClickButton(38);
    EXPECT_EQ(engine->ModelSelector.GetFrameIndex(), 4);
    EXPECT_NE(Config().find("tank=4\r\n"), std::string::npos) << Config();
}

// Each row puts a fresh engine on one screen, presses Esc once and compares all ten flags. For
// example, the game-over row ends with only the fourth flag set, ExitConfirm, so a single press
// passes through the main menu.
TEST_F(ControllerTest, GoBackWalksTheScreens) {
    const struct {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so a set-up can reach
        // only the engine it is given.
        void (*setup)(TDGameEngine&);
        ScreenFlags after;
    } cases[] = {
        {"mission to main menu",
         [](TDGameEngine& e) {
             e.MissionLoaded = true;
             e.SetScreen(Screen::Mission);
         },
         {true, false, false, false, false, false, false, false, false, false}},
        {"main menu back to the loaded mission",
         [](TDGameEngine& e) {
             // MissionLoaded decides where Esc leads from the main menu: with a mission loaded it
             // returns there instead of going on to the exit confirmation.
             e.MissionLoaded = true;
             e.SetScreen(Screen::MainMenu);
         },
         {false, false, true, false, false, false, false, false, false, false}},
        {"game over to main menu and on to the exit confirmation",
         [](TDGameEngine& e) { e.GameOver = true; },
         {false, false, false, true, false, false, false, false, false, false}},
        {"exit confirmation stays",
         [](TDGameEngine& e) { e.SetScreen(Screen::ExitConfirm); },
         {false, false, false, true, false, false, false, false, false, false}},
        {"difficulty selection stays",
         [](TDGameEngine& e) { e.SetScreen(Screen::DifficultySelect); },
         {false, false, false, false, false, false, true, false, false, false}},
        {"options to main menu",
         [](TDGameEngine& e) { e.SetScreen(Screen::Options); },
         {true, false, false, false, false, false, false, false, false, false}},
        {"level selection to game menu",
         [](TDGameEngine& e) { e.SetScreen(Screen::MissionSelect); },
         {false, true, false, false, false, false, false, false, false, false}},
        {"network game and main menu alternate",
         [](TDGameEngine& e) {
             e.NetGameLoaded = true;
             e.NetGameRunning = true;
         },
         {true, false, false, false, false, false, false, false, false, false}},
        {"credits to main menu",
         [](TDGameEngine& e) { e.Credits = true; },
         {true, false, false, false, false, false, false, false, false, false}},
        {"start-up video skips to the player selection",
         [](TDGameEngine& e) {
             e.VideoPlaying = true;
             e.VideoReturn = 7;
         },
         {false, false, false, false, false, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row keeps flags such as MissionLoaded from leaking into the next
        // one.
        FreshEngine();
        engine->Init(kWnd, folder);
        c.setup(*engine);
        engine->GoBack();
        EXPECT_EQ(Flags(*engine), c.after);
    }
    // From the main menu of a network game, Esc goes back into it.
    engine->GoBack();
    // The engine is still the one from the last row, standing on the player selection, and a
    // further Esc leaves it there.
    EXPECT_TRUE(engine->PlayerSelect);
    FreshEngine();
    engine->Init(kWnd, folder);
    // Only the loaded flag is set, so NetGameRunning can become true only through GoBack.
    engine->NetGameLoaded = true;
    engine->SetScreen(Screen::MainMenu);
    engine->GoBack();
    EXPECT_TRUE(engine->NetGameRunning);
    EXPECT_FALSE(engine->MainMenu);
}

TEST_F(ControllerTest, EscWhilePausedResumesAndResetsTheHowitzers) {
    int resets = 0;
    // The hook takes the place of the battle action and counts its calls, so the test can demand
    // exactly one reset.
    battle_testing::Battle().Actions["ResetHowitzerTimers"] = [&resets](TDGameEngine&) {
        ++resets;
    };
    engine->MissionRunning = true;
    engine->Paused = true;
    // Leaving the pause also moves the briefing on by one page, from 3 to 4. MissionLoaded is not
    // set here either, so GoBack has to set it.
    engine->BriefingPage = 3;
    engine->GoBack();
    EXPECT_FALSE(engine->Paused);
    EXPECT_TRUE(engine->MissionLoaded);
    EXPECT_EQ(engine->BriefingPage, 4);
    EXPECT_EQ(resets, 1);
}

struct CommitCase {
    const char* name;
    std::vector<std::string> players;
    // Boxes and player entries count from 1, while the vectors count from 0: box 3 is
    // listAfter[2].
    int32_t box;
    std::string typed;
    std::string profile; // the chosen player
    // Needs all six entries, with "" for an empty one, because the check indexes it without
    // testing its size.
    std::vector<std::string> listAfter;
};

// The rule behind the rows: a typed name goes into the box unless another entry already holds it,
// in which case that player is chosen and the list stays as it was. With nothing typed, a filled
// box gives its own name and an empty box n gives "PLAYER n".
TEST_F(ControllerTest, NameCommit) {
    const CommitCase cases[] = {
        {"empty name in an empty box",
         {"Anna"},
         3,
         "",
         "PLAYER 3",
         {"Anna", "", "PLAYER 3", "", "", ""}},
        {"new name in an empty box",
         {"Anna"},
         2,
         "Boris",
         "Boris",
         {"Anna", "Boris", "", "", "", ""}},
        {"new name over a filled box",
         {"Anna", "Boris"},
         2,
         "Vera",
         "Vera",
         {"Anna", "Vera", "", "", "", ""}},
        {"a name another entry holds chooses that player and keeps both",
         {"Anna", "Boris"},
         2,
         "Anna",
         "Anna",
         {"Anna", "Boris", "", "", "", ""}},
        {"nothing typed on a filled box",
         {"Anna", "Boris"},
         2,
         "",
         "Boris",
         {"Anna", "Boris", "", "", "", ""}},
        {"nothing typed on a filled box, all six full",
         {"A1", "B2", "C3", "D4", "E5", "F6"},
         4,
         "",
         "D4",
         {"A1", "B2", "C3", "D4", "E5", "F6"}},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        engine->Init(kWnd, folder);
        SetPlayers(c.players);
        // A name that no row expects, so the profile name checked below can only come from the
        // commit.
        engine->SetProfileName("someone else");
        engine->PlayerSelect = true;
        engine->NameEntry = c.typed;
        engine->CommitName(c.box, false);
        EXPECT_EQ(engine->Profile.Name.Get(), c.profile);
        EXPECT_TRUE(engine->DifficultySelect);
        EXPECT_FALSE(engine->PlayerSelect);
        EXPECT_TRUE(engine->NameEntry.empty());
        // What is on disk is what the list holds.
        TDPlayerList onDisk;
        // The comparison below means nothing without a loaded list, so a failed load ends the test
        // here.
        ASSERT_TRUE(LoadPlayerList(folder, onDisk));
        for (int32_t i = 1; i <= 6; ++i)
            EXPECT_EQ(onDisk[i].Name.Get(), c.listAfter[size_t(i - 1)]) << i;
        // Choosing a player must also leave a profile file under that name, including for a name
        // made up from the box number.
        EXPECT_TRUE(
            std::filesystem::exists(data.path() / "CONFIG" / "PLAYER" / (c.profile + ".ppf")));
    }
}

TEST_F(ControllerTest, ClickingANameBoxEditsItAndClickingAgainCommits) {
    SetPlayers({"Anna"});
    engine->PlayerSelect = true;
    Click(engine->EditBoxes[2]);
    EXPECT_TRUE(engine->EditBoxes[2].Editing);
    EXPECT_TRUE(engine->NameEntryActive);
    // While one box is edited, no other takes the click.
    Click(engine->EditBoxes[1]);
    EXPECT_FALSE(engine->EditBoxes[1].Editing);
    // The keys go to the box being edited without naming it, which is why only one box may be open
    // at a time.
    for (char ch : std::string("Lev"))
        engine->EditNameKey(ch);
    Click(engine->EditBoxes[2]);
    EXPECT_FALSE(engine->NameEntryActive);
    EXPECT_EQ(engine->Profile.Name.Get(), "Lev");
    // The box number is also the player's place in the list: box 2 fills entry 2.
    EXPECT_EQ(engine->Players[2].Name.Get(), "Lev");
    EXPECT_TRUE(engine->DifficultySelect);
}

TEST_F(ControllerTest, RightClickOnThePlayerSelectionDropsTheTypedName) {
    SetPlayers({"Anna"});
    engine->PlayerSelect = true;
    Click(engine->EditBoxes[3]);
    engine->EditNameKey('X');
    // The cursor still rests on the open box. A left click there would commit the name, while the
    // right one discards it and leaves entry 3 empty.
    engine->MouseClick(1);
    EXPECT_FALSE(engine->EditBoxes[3].Editing);
    EXPECT_FALSE(engine->NameEntryActive);
    EXPECT_TRUE(engine->NameEntry.empty());
    EXPECT_TRUE(engine->PlayerSelect);
    EXPECT_EQ(engine->Players[3].Name.Get(), "");
}

// The expected value is the larger of the old progress and won + 1, held to at most 10. So (5, 1)
// stays 5, (5, 5) gives 6, and (12, 2) comes down to 10.
TEST(Progress, AfterAWinItIsAtLeastTheNextMission) {
    const struct {
        int32_t progress, won, after;
    } cases[] = {
        {1, 1, 2}, {5, 1, 5}, {5, 5, 6}, {9, 9, 10}, {10, 9, 10}, {0, 3, 4}, {12, 2, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressAfterWin(c.progress, c.won), c.after) << c.progress << " " << c.won;
}

TEST_F(ControllerTest, NextLoadsTheNextMissionAndSavesTheProgress) {
    int loads = 0;
    // The hook counts the loads and moves Mission on by one, standing in for the real level
    // change.
    battle_testing::Battle().Actions["LoadNextLevel"] = [&loads](TDGameEngine& e) {
        ++loads;
        e.Mission = static_cast<uint8_t>(e.Mission + 1);
    };
    engine->SetProfileName("Anna");
    // Progress 5 with mission 1 won must stay 5. A save that simply stored won + 1 would lower it
    // to 2.
    engine->Profile.NoviceProgress = 5;
    engine->Difficulty = 0;
    engine->Mission = 1;
    engine->SetScreen(Screen::Results);
    ClickButton(18);
    EXPECT_EQ(loads, 1);
    // Replaying the first mission opens nothing new.
    EXPECT_EQ(engine->Profile.NoviceProgress, 5);
    // A separate record read back by name shows that the progress reached the disk and not only
    // the engine's own profile.
    TDPlayerProfile saved;
    saved.Name.Assign("Anna");
    ::LoadProfile(folder, saved, true, true);
    EXPECT_EQ(saved.NoviceProgress, 5);

    // After the last mission NEXT only leads to the main menu.
    engine->Mission = 10;
    engine->SetScreen(Screen::Results);
    ClickButton(18);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(engine->MainMenu);
}

TEST_F(ControllerTest, NextNeverOverwritesTheDefaultProfile) {
    const auto before =
        testing_support::ReadBytes(data.path() / "CONFIG" / "PLAYER" / "default.ppf");
    // The name is in capitals and the file in small letters. Where the file system ignores case, a
    // save under this name would land on that very file, so its bytes are compared before and
    // after.
    engine->SetProfileName("DEFAULT");
    engine->Mission = 3;
    engine->SetScreen(Screen::Results);
    ClickButton(18);
    EXPECT_EQ(testing_support::ReadBytes(data.path() / "CONFIG" / "PLAYER" / "default.ppf"),
              before);
}

// Button b stands for level b - 18, so progress 3 shows buttons 19 to 21 and progress 0 shows
// none. Difficulty 0 reads the novice progress and 1 the expert one.
TEST_F(ControllerTest, LevelButtonsFollowTheProgressOfTheDifficulty) {
    engine->Profile.NoviceProgress = 3;
    engine->Profile.ExpertProgress = 0;
    engine->Difficulty = 0;
    engine->SetScreen(Screen::MissionSelect);
    for (int b = 19; b <= 28; ++b)
        EXPECT_EQ(engine->Buttons[b].Visible, b <= 21) << b;
    engine->Difficulty = 1;
    // The screen is set again because the buttons take their visibility from the difficulty at
    // that moment.
    engine->SetScreen(Screen::MissionSelect);
    for (int b = 19; b <= 28; ++b)
        EXPECT_FALSE(engine->Buttons[b].Visible) << b;
}

TEST_F(ControllerTest, KeyRowsWaitOneAtATimeAndApplyMakesThemActive) {
    engine->SetScreen(Screen::Options);
    ClickButton(12);
    ASSERT_TRUE(engine->ControlsPage);
    ClickBox(1);
    // Row 2 takes over the waiting from row 1, and a second click on the same row ends it without
    // assigning a key.
    ClickBox(2);
    EXPECT_FALSE(engine->CheckBoxes[1].Checked);
    EXPECT_TRUE(engine->CheckBoxes[2].Checked);
    ClickBox(2);
    EXPECT_FALSE(engine->IsWaitingForKey());
    ClickBox(1);
    // The key goes to the waiting row, here Up, and only into EditedKeys. ActiveKeys and the
    // profile change after the two button clicks below.
    engine->AssignKey(81);
    EXPECT_EQ(engine->EditedKeys.Up, 81);
    EXPECT_EQ(engine->ActiveKeys.Up, 38);
    ClickButton(16);
    ClickButton(9);
    EXPECT_EQ(engine->ActiveKeys.Up, 81);
    EXPECT_EQ(engine->Profile.Keys.Up, 81);
    EXPECT_TRUE(engine->KeysPending);
    EXPECT_TRUE(engine->MainMenu);
}

TEST_F(ControllerTest, SoundBoxesSaveBothSwitchesAndEngineSoundOffStopsItsSounds) {
    engine->SetScreen(Screen::Options);
    ClickButton(14);
    ASSERT_TRUE(engine->CheckBoxes[12].Visible);
    const bool engineSound = engine->EngineSoundOn;
    TakeQueue();
    ClickBox(12);
    EXPECT_EQ(engine->EngineSoundOn, !engineSound);
    const std::string text = Config();
    EXPECT_NE(text.find(std::string("esound=") + (engineSound ? "0" : "1") + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("sound=") + (engine->SoundOn ? "1" : "0") + "\r\n"),
              std::string::npos)
        << text;
    // The stop messages belong to switching the engine sound off. If it started on, the first
    // click did that; otherwise a second click is needed. The queue then holds both clicks, so the
    // exact match also shows that switching on stops nothing.
    if (engineSound) {
        EXPECT_EQ(Queued(WM_STOPSOUND), (std::vector<plat::WPARAM>{4, 12, 5, 13}));
    } else {
        ClickBox(12);
        EXPECT_EQ(Queued(WM_STOPSOUND), (std::vector<plat::WPARAM>{4, 12, 5, 13}));
    }
}

TEST_F(ControllerTest, ColourDepthChangeRestartsTheEngineAndForgetsTheNetworkGame) {
    // The starting depth comes from the sample data, so the test works from either one. Box 13
    // stands for 8 bits and box 14 for 16, and the box to click is the one not in use.
    const bool eight = engine->ColorDepth == 8;
    const int32_t other = eight ? 14 : 13;
    engine->SetScreen(Screen::Options);
    ClickButton(13);
    ASSERT_TRUE(engine->VideoPage);
    engine->Net.NetPlayerCount = 3;
    engine->Net.IsHost = true;
    engine->NetGameLoaded = true;
    SetUpLocalTank(); // the network level has set up the local tank
    engine->PlayerTanks[3].Solid = true;
    // Clearing the steps here means that a "begin" found later was caused by the click.
    steps.clear();
    ClickBox(other);
    EXPECT_EQ(engine->ColorDepth, eight ? 16 : 8);
    EXPECT_NE(Config().find(eight ? "bpp=16\r\n" : "bpp=8\r\n"), std::string::npos) << Config();
    EXPECT_TRUE(Ran("begin"));
    EXPECT_FALSE(engine->PlayerTanks[3].Solid); // the remote tanks are forgotten
    // The start-up's table again: this machine alone.
    EXPECT_EQ(engine->Net.NetPlayerCount, 1);
    EXPECT_FALSE(engine->Net.IsHost);
    EXPECT_FALSE(engine->NetGameLoaded);
    // The start-up state again, the logo video asked for.
    EXPECT_FALSE(engine->OptionsScreen);
    EXPECT_TRUE(engine->VideoRequested);
    EXPECT_TRUE(engine->CheckBoxes[other].Checked);
}

TEST_F(ControllerTest, ClickingTheCheckedDepthOnlyMovesTheMarks) {
    const int32_t checked = engine->ColorDepth == 8 ? 13 : 14;
    const int32_t other = checked == 13 ? 14 : 13;
    // Taken before the options are opened, so neither reaching the video page nor the click may
    // write to the config file.
    const std::string before = Config();
    engine->SetScreen(Screen::Options);
    ClickButton(13);
    steps.clear();
    ClickBox(checked);
    // The marks follow the click even on the depth in use, but the depth itself does not change,
    // so there is no restart.
    EXPECT_FALSE(engine->CheckBoxes[checked].Checked);
    EXPECT_TRUE(engine->CheckBoxes[other].Checked);
    EXPECT_FALSE(Ran("begin"));
    EXPECT_EQ(Config(), before);
}

TEST_F(ControllerTest, YesOnTheExitConfirmationEndsTheProgram) {
    engine->SetScreen(Screen::ExitConfirm);
    ClickButton(7);
    EXPECT_TRUE(engine->IdleDone);
    EXPECT_FALSE(dd->DDraw);
    // The messages have to be processed before the application's Terminated state is read.
    platform.app.ProcessMessages();
    EXPECT_TRUE(platform.app.Terminated());
}

TEST_F(ControllerTest, JoinAddressEntryIsSavedWhenItClosesAndByStart) {
    engine->JoinSetup = true;
    // JoinSetup is set directly, so the box and the buttons are shown and enabled by hand; a
    // hidden widget ignores clicks.
    SetWidgetVisible(engine->EditBoxes[7], true);
    for (int b = 36; b <= 37; ++b) {
        SetWidgetVisible(engine->Buttons[b], true);
        SetWidgetEnabled(engine->Buttons[b], true);
    }
    Click(engine->EditBoxes[7]);
    EXPECT_TRUE(engine->AddressEntryActive);
    engine->AddressEntry = "10.0.0.5";
    Click(engine->EditBoxes[7]);
    EXPECT_FALSE(engine->AddressEntryActive);
    EXPECT_EQ(engine->Net.HostAddress, "10.0.0.5");
    EXPECT_NE(Config().find("addr=10.0.0.5\r\n"), std::string::npos) << Config();

    Click(engine->EditBoxes[7]);
    // The box is left open on purpose: the start button must take over and save the new entry
    // itself.
    engine->AddressEntry = "10.0.0.6";
    TakeQueue();
    ClickButton(36);
    EXPECT_EQ(engine->Net.HostAddress, "10.0.0.6");
    EXPECT_NE(Config().find("addr=10.0.0.6\r\n"), std::string::npos) << Config();
    EXPECT_EQ(Queued(WM_STARTCLIENT).size(), 1u);
}

} // namespace

namespace {

// Whether there is a local tank follows the level being loaded, not a field
// of the record: a bare record that happens to hold weapon 1 is no tank, and
// the hover code must not aim it.
TEST_F(ControllerTest, ABareTankRecordIsNoLocalTankUntilALevelIsLoaded) {
    TDPlayerTank& bare = engine->PlayerTanks[1];
    bare.CurrentWeapon = 1;
    bare.Weapon5Held = true;
    EXPECT_EQ(LocalTank(*engine), nullptr);
    EXPECT_NO_THROW(engine->UpdateHover(300, 200));
    // Releasing the button clears Weapon5Held only on a local tank, so the flag surviving shows
    // that the bare record was left alone.
    engine->ReleaseRightButton();
    EXPECT_TRUE(bare.Weapon5Held);

    // Either flag alone is enough to make record 1 the local tank. Each pass sets one through its
    // member pointer and clears it at the end, so the second pass does not lean on the first.
    for (bool TDGameEngine::*loaded :
         {&TDGameEngine::MissionLoaded, &TDGameEngine::NetGameLoaded}) {
        (*engine).*loaded = true;
        EXPECT_EQ(LocalTank(*engine), &bare);
        engine->ReleaseRightButton();
        EXPECT_FALSE(bare.Weapon5Held);
        // Raised again so that the next pass has something to clear.
        bare.Weapon5Held = true;
        (*engine).*loaded = false;
    }
}

} // namespace
