// The frame's input step over a real input component fed key and mouse
// events, driving the engine's local tank.
#include "platform/input.h"
#include "shell/menu_controller.h"
#include "tests/shell/menu_controller_fixture.h"

#include <filesystem>

namespace {

using plat::InputButton;
using plat::InputState;

class InputStepTest : public shell_testing::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        platform.app.SetActive(true);
        engine->SetInput(&input);
        input.Keys(InputButton(28))[1] = 13;
        input.Keys(InputButton(31))[1] = 32;
        input.Keys(InputButton(32))[1] = 27;
        input.Keys(InputButton(21))[1] = 45;
        input.Keys(InputButton(23))[1] = 36;
        input.Keys(InputButton(24))[1] = 35;
        for (int n = 3; n <= 7; ++n)
            input.Keys(InputButton(n))[1] = 49 + n - 3;
        // The bindings of a loaded profile.
        engine->ActiveKeys = DefaultKeyBindings();
        engine->KeysPending = true;
    }
    // Frames of the input step; fired counts those in which the tank was
    // told to fire its main gun.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Net.NetFired = false;
            engine->ProcessInput();
            fired += engine->Net.NetFired;
        }
    }
    // The engine's local tank, set up as the level set-up builds it, with
    // weapon 1 and a mission loaded.
    void WithTank() {
        SetUpLocalTank();
        engine->MissionRunning = true;
        engine->MissionLoaded = true;
    }

    plat::InputComponent input;
    TDPlayerTank& tank = engine->PlayerTanks[1];
    int fired = 0;
};

TEST_F(InputStepTest, ChangedBindingsReachTheInputComponentOnTheNextFrame) {
    engine->ActiveKeys.Up = 81;
    engine->ActiveKeys.Fire = 70;
    engine->ActiveKeys.ChangeWeapon = 87;
    engine->ActiveKeys.Briefing = 66;
    engine->KeysPending = true;
    Frames(1);
    EXPECT_FALSE(engine->KeysPending);
    EXPECT_EQ(input.Keys(InputState::Up)[1], 81);
    EXPECT_EQ(input.Keys(InputButton(22))[1], 70);
    EXPECT_EQ(input.Keys(InputButton(11))[1], 87);
    EXPECT_EQ(input.Keys(InputButton(31))[1], 66);
}

TEST_F(InputStepTest, HeldEscGoesBackOncePerPress) {
    engine->SetScreen(Screen::Options);
    input.KeyEvent(27, true);
    Frames(3);
    // A second Esc on the main menu would have opened the exit confirmation.
    EXPECT_TRUE(engine->MainMenu);
    EXPECT_FALSE(engine->ExitConfirm);
    input.KeyEvent(27, false);
    Frames(1);
    input.KeyEvent(27, true);
    Frames(1);
    EXPECT_TRUE(engine->ExitConfirm);
}

TEST_F(InputStepTest, TheCursorStaysOnTheScreenAndNeverReachesZero) {
    input.MouseMotion(-1000, -1000);
    Frames(1);
    EXPECT_EQ(engine->CursorX, 1);
    EXPECT_EQ(engine->CursorY, 1);
    input.MouseMotion(1000, 1000);
    Frames(1);
    EXPECT_EQ(engine->CursorX, 630);
    EXPECT_EQ(engine->CursorY, 470);
    input.MouseMotion(-5, 3);
    Frames(1);
    EXPECT_EQ(engine->CursorX, 620);
    EXPECT_EQ(engine->CursorY, 470);
    EXPECT_EQ(engine->CursorSprite().X, 620);
}

TEST_F(InputStepTest, TheThreeKeyChordOpensTheHiddenCredits) {
    input.KeyEvent(45, true);
    input.KeyEvent(36, true);
    Frames(1);
    EXPECT_FALSE(engine->AuthorScreen);
    input.KeyEvent(35, true);
    Frames(1);
    EXPECT_TRUE(engine->AuthorScreen);
}

TEST_F(InputStepTest, TheVolumeFileIsWrittenOnlyWhenTheSliderMoves) {
    engine->SetScreen(Screen::Options);
    engine->SetOptionsPage(false, false, false, true);
    const std::filesystem::path ini = data.path() / "CONFIG" / "config.ini";
    TDProgressBar& slider = engine->Sliders[1];
    const int32_t start = slider.Position;

    // Held outside the slider: nothing moves, so nothing is written.
    std::filesystem::remove(ini);
    input.MouseButtonEvent(0, true);
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(ini));

    // Over the slider, left of its knob: each frame steps it by 2 and saves.
    engine->CursorX = slider.Bounds.Left + 2;
    engine->CursorY = (slider.Bounds.Top + slider.Bounds.Bottom) / 2;
    Frames(2);
    ASSERT_LT(slider.Position, start);
    EXPECT_NE(Config().find("volume=" + std::to_string(slider.Position) + "\r\n"),
              std::string::npos)
        << Config();
    // At the cursor the knob stops; the file is not written again.
    while (slider.Position > 2)
        Frames(1);
    Frames(1);
    std::filesystem::remove(ini);
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(InputStepTest, HeldFireKeyFiresOnceAndHeldMouseFiresEveryFrame) {
    WithTank();
    input.Keys(InputButton(22))[1] = 17;
    input.KeyEvent(17, true);
    Frames(3);
    EXPECT_EQ(fired, 1);
    input.KeyEvent(17, false);
    input.MouseButtonEvent(0, true);
    Frames(3);
    EXPECT_EQ(fired, 4);
    // Paused, nothing fires.
    engine->Paused = true;
    Frames(2);
    EXPECT_EQ(fired, 4);
}

TEST_F(InputStepTest, MovementKeysBuildTheFlagsAndDriveALivingTank) {
    WithTank();
    // Each drive forward raises the engine sound's pitch one step.
    const int32_t pitch = tank.Sound13Pitch;
    input.KeyEvent(38, true); // Up
    input.KeyEvent(39, true); // Right
    Frames(2);
    EXPECT_EQ(engine->MoveFlags, 9);
    EXPECT_EQ(engine->SnowDriftX, -1);
    EXPECT_EQ(engine->SnowDriftY, 1);
    EXPECT_EQ(tank.Sound13Pitch, pitch + 2 * 200);
    EXPECT_EQ(tank.GetMoveDirection(), 1);
    EXPECT_EQ(tank.GetTurnDirection(), 1);
    // A dead tank is not driven: it keeps its last turn.
    tank.Health = 0;
    input.KeyEvent(39, false);
    Frames(1);
    EXPECT_EQ(engine->MoveFlags, 1);
    EXPECT_EQ(tank.Sound13Pitch, pitch + 2 * 200);
    EXPECT_EQ(tank.GetTurnDirection(), 1);
}

TEST_F(InputStepTest, DigitKeysWaitWhileTheWeaponsProjectileFlies) {
    WithTank();
    tank.GiveWeapon(3, 10);
    tank.Weapons[1].ProjectileActive = true;
    input.KeyEvent(51, true); // "3"
    Frames(1);
    EXPECT_EQ(tank.CurrentWeapon, 1);
    input.KeyEvent(51, false);
    tank.Weapons[1].ProjectileActive = false;
    Frames(1);
    input.KeyEvent(51, true);
    Frames(1);
    EXPECT_EQ(tank.CurrentWeapon, 3);
}

TEST_F(InputStepTest, TheKeysFireAndDriveTheEnginesLocalTank) {
    WithTank();
    TDPlayerTank& player = tank;
    // The cursor turns the turret until it points at it; only then may the
    // gun fire.
    for (int i = 0; i < 100 && !player.Turret.Aligned; ++i) {
        platform.clock.Advance(50);
        Frames(1);
    }
    ASSERT_TRUE(player.Turret.Aligned);
    platform.clock.Advance(10000); // the gun has long since reloaded

    input.KeyEvent(engine->ActiveKeys.Fire, true);
    Frames(1);
    EXPECT_EQ(player.Shells, 49);
    EXPECT_TRUE(player.ShellInFlight);
    EXPECT_EQ(player.ShellTargetX + 43 - player.AimErrorX, engine->CursorX + engine->ViewX + 5);
    input.KeyEvent(engine->ActiveKeys.Fire, false);

    const int32_t startY = player.GetY();
    input.KeyEvent(engine->ActiveKeys.Up, true);
    for (int i = 0; i < 5; ++i) {
        platform.clock.Advance(20);
        Frames(1);
    }
    EXPECT_LT(player.GetY(), startY);
    EXPECT_EQ(player.GetMoveDirection(), 1);
    EXPECT_TRUE(player.EngineSoundRunning);
    // The drives asked the battle for the tank's collisions; nothing else
    // was left to a module still to come.
    const auto& calls = battle_testing::Battle().Calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CheckPlayerCollisions"), calls.end());
    EXPECT_TRUE(steps.empty()) << steps.front();
}

TEST(NextWeaponKey, StepsThroughTheOwnedWeapons) {
    const struct {
        int32_t current;
        std::vector<int32_t> owned;
        int32_t next;
    } cases[] = {
        {1, {1, 3, 4, 5}, 1}, {1, {1, 2}, 2}, {2, {1, 2}, 1},    {2, {1, 2, 3}, 3},
        {3, {1, 3, 5}, 5},    {3, {1, 3}, 1}, {4, {1, 4, 5}, 5}, {5, {1, 5}, 1},
        {5, {5}, 5},          {0, {1, 2}, 0}, {3, {3}, 3},
    };
    for (const auto& c : cases) {
        auto owns = [&c](int32_t w) {
            return std::find(c.owned.begin(), c.owned.end(), w) != c.owned.end();
        };
        EXPECT_EQ(NextWeapon(c.current, owns), c.next) << c.current;
    }
}

TEST_F(InputStepTest, PauseKeyPausesOnceAndResumesOnTheNextPress) {
    WithTank();
    engine->BriefingPage = 2;
    input.KeyEvent(32, true);
    Frames(3);
    EXPECT_TRUE(engine->Paused);
    EXPECT_EQ(engine->BriefingPage, 1);
    input.KeyEvent(32, false);
    Frames(1);
    TakeQueue();
    input.KeyEvent(32, true);
    Frames(1);
    EXPECT_FALSE(engine->Paused);
    EXPECT_EQ(engine->BriefingPage, 2);
    EXPECT_TRUE(tank.EngineSoundRunning);
    const auto sounds = Queued(WM_PLAYSOUND);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 13u), sounds.end());
}

TEST_F(InputStepTest, EnterCommitsTheNameBeingEdited) {
    SetPlayers({"Anna"});
    engine->PlayerSelect = true;
    Click(engine->EditBoxes[2]);
    for (char ch : std::string("Oleg"))
        engine->EditNameKey(ch);
    input.KeyEvent(13, true);
    Frames(1);
    EXPECT_FALSE(engine->EditBoxes[2].Editing);
    EXPECT_EQ(engine->Players[2].Name.Get(), "Oleg");
    EXPECT_EQ(engine->Profile.Name.Get(), "Oleg");
    EXPECT_TRUE(engine->DifficultySelect);
}

} // namespace
