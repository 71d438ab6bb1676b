// What a player sees on every screen, compared with golden images.
//
// The goldens live in tests/e2e/golden/. After a deliberate change of a
// screen, regenerate them with
//     HALVORN_REGENERATE_GOLDEN=1 ./test_e2e --gtest_filter='Screens*'
// and look at the new pictures before committing them. Headless drawing is
// deterministic, so a comparison allows small colour differences only: a moved
// cursor or widget fails it.
#include "display/resource_tables.h"
#include "platform/png.h"
#include "tests/shell/frame_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The golden sits in the source tree, so a regeneration overwrites the checked-in picture, not a
// copy beside the binary. The name is the whole key: "results" maps to
// tests/e2e/golden/results.png, and two captures with one name would share one picture.
fs::path GoldenPath(const std::string& name) {
    return fs::path(HALVORN_SOURCE_DIR) / "tests" / "e2e" / "golden" / (name + ".png");
}

// Unset, empty and exactly "0" mean compare. Any other value regenerates, "false" and "00"
// included. The null check has to come first, since getenv returns null for an unset variable.
bool Regenerating() {
    const char* v = std::getenv("HALVORN_REGENERATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

// Every channel of every pixel within kChannelSlack of the golden.
constexpr int kChannelSlack = 8;

// An ASSERT that fails here leaves this function only, so the calling test carries on with its
// next statement.
void ExpectLooksLikeGolden(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                           const std::string& name) {
    const fs::path golden = GoldenPath(name);
    std::string error;
    if (Regenerating()) {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(plat::WritePng(golden.string(), rgb.data(), width, height, error)) << error;
        // Nothing is compared in this mode, so a regenerating run says only that the picture could
        // be written.
        return;
    }
    std::vector<uint8_t> want;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(plat::ReadPng(golden.string(), want, w, h, error))
        << error << " (regenerate with HALVORN_REGENERATE_GOLDEN=1)";
    // Both sizes are settled before the pixel loop, which reads want at offsets bounded by rgb
    // alone.
    ASSERT_EQ(w, width) << name;
    ASSERT_EQ(h, height) << name;
    size_t off = 0;
    // The bound adds to i instead of subtracting from size(), which is unsigned and would wrap for
    // an empty buffer.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(rgb[i + c]) - int(want[i + c])));
        // A pixel counts once, by its worst channel: differences of 3, 9 and 12 add one, while 8,
        // 8 and 8 add nothing because the slack is inclusive.
        off += worst > kChannelSlack;
    }
    EXPECT_EQ(off, 0u) << name << ": " << off << " pixels differ from " << golden;
}

// The tests set screen flags and widget visibility directly on the inherited engine, then call
// Capture. The two are set separately, so a new case has to name its widgets as well as its flag.
class Screens : public frame_testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The cursor off the widgets, so that no hover changes a screen.
        engine->CursorSprite().SetX(600);
        engine->CursorSprite().SetY(20);
    }
    // This only shows buttons. A test that goes on to another screen has to hide the earlier ones
    // itself.
    void ShowButtons(std::initializer_list<int> buttons) {
        for (int k : buttons)
            SetWidgetVisible(engine->Buttons[k], true);
    }
    // Two frames, so that a screen's fade-in latch has run, then the frame
    // as presented.
    void Capture(const std::string& name) {
        engine->RunFrame();
        engine->RunFrame();
        app->ProcessMessages();
        std::vector<uint8_t> rgb;
        int32_t w = 0, h = 0;
        // A missing frame ends Capture before the comparison but not the test, so the loops below
        // still reach their clean-up and the remaining screens.
        ASSERT_TRUE(presenter->LastFrameRGB(rgb, w, h));
        ExpectLooksLikeGolden(rgb, w, h, name);
    }
};

TEST_F(Screens, Menus) {
    // Pointers to members let one loop switch a different flag for each row. The rows share one
    // engine, so each has to leave its flag and buttons off for the next.
    const struct {
        const char* Name;
        bool TDGameEngine::*Flag;
        std::initializer_list<int> Buttons;
    } cases[] = {
        {"main_menu", &TDGameEngine::MainMenu, {1, 2, 3, 4, 5}},
        {"game_menu", &TDGameEngine::GameMenu, {31, 32, 33}},
        {"multiplayer_menu", &TDGameEngine::MultiplayerMenu, {34, 35}},
        {"difficulty_select", &TDGameEngine::DifficultySelect, {29, 30}},
        {"exit_confirm", &TDGameEngine::ExitConfirm, {7, 8}},
        {"credits", &TDGameEngine::Credits, {}},
        {"author_screen", &TDGameEngine::AuthorScreen, {}},
        {"player_select", &TDGameEngine::PlayerSelect, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowButtons(c.Buttons);
        (*engine).*c.Flag = true;
        Capture(c.Name);
        (*engine).*c.Flag = false;
        // Without this, main_menu's buttons 1 to 5 would still be visible when game_menu is
        // captured.
        for (int k : c.Buttons)
            SetWidgetVisible(engine->Buttons[k], false);
    }
}

// Both flags are on together here, with the buttons of both rows of Menus, so the picture covers
// how the two screens overlap.
TEST_F(Screens, MainMenuUnderTheQuitConfirmation) {
    ShowButtons({1, 2, 3, 4, 5, 7, 8});
    engine->MainMenu = true;
    engine->ExitConfirm = true;
    Capture("main_menu_exit_confirm");
}

TEST_F(Screens, MissionSelectionWithFourMissionsOpen) {
    ShowButtons({19, 20, 21, 22, 23, 24, 25, 26, 27, 28});
    // Shown and enabled are separate states: ten buttons are made visible, but only these three
    // are enabled here.
    for (int k = 20; k <= 22; ++k)
        SetWidgetEnabled(engine->Buttons[k], true);
    engine->Profile.NoviceProgress = 4;
    engine->MissionSelect = true;
    Capture("mission_select");
}

TEST_F(Screens, OptionPages) {
    // This flag stays on for all four captures, while the page flags below take turns.
    engine->OptionsScreen = true;
    const struct {
        const char* Name;
        bool TDGameEngine::*Page;
        std::initializer_list<int> Buttons, Boxes;
    } pages[] = {
        {"options_main", &TDGameEngine::OptionsMainPage, {9, 10, 11, 12, 13, 14}, {}},
        {"options_controls", &TDGameEngine::ControlsPage, {16}, {1, 2, 3, 4, 5, 6, 7}},
        {"options_sound", &TDGameEngine::SoundPage, {16}, {11, 12}},
        {"options_video", &TDGameEngine::VideoPage, {16}, {13, 14}},
    };
    engine->EditedKeys.ChangeWeapon = 69;
    engine->EditedKeys.Briefing = 32;
    engine->Sliders[1].Position = 70;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.Name);
        // Clearing comes before setting because the first row's page is this very flag. In the
        // other order options_main would be captured with its page switched off.
        engine->OptionsMainPage = false;
        (*engine).*p.Page = true;
        ShowButtons(p.Buttons);
        for (int k : p.Boxes)
            SetWidgetVisible(engine->CheckBoxes[k], true);
        Capture(p.Name);
        (*engine).*p.Page = false;
        // Button 16 belongs to three of the pages, so it is hidden here and shown again by the
        // next row.
        for (int k : p.Buttons)
            SetWidgetVisible(engine->Buttons[k], false);
        for (int k : p.Boxes)
            SetWidgetVisible(engine->CheckBoxes[k], false);
    }
}

// The join picture starts from the host picture's state: buttons 36 to 39 stay visible, and only
// what differs is switched.
TEST_F(Screens, HostAndJoinSetUp) {
    ShowButtons({36, 37, 38, 39, 40, 41});
    for (int k : {15, 16})
        SetWidgetVisible(engine->CheckBoxes[k], true);
    engine->HostSetup = true;
    engine->MapSelector.SetFrameIndex(3);
    Capture("host_setup");

    engine->HostSetup = false;
    engine->JoinSetup = true;
    for (int k : {40, 41})
        SetWidgetVisible(engine->Buttons[k], false);
    for (int k : {15, 16})
        SetWidgetVisible(engine->CheckBoxes[k], false);
    SetWidgetVisible(engine->CheckBoxes[17], true);
    SetWidgetVisible(engine->EditBoxes[7], true);
    engine->EditBoxes[7].SetEditing(true);
    engine->AddressEntry = "10.0.0.2";
    Capture("join_setup");
}

// The base SetUp runs first because everything after it works on the fixture it prepares.
class AfterAMission : public Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        // Both screens come after a mission, with its graphics loaded.
        LoadLevel(1);
        TDBattleReadout b;
        b.Shells = 17;
        b.WeaponAmmo[1] = 4;
        b.WeaponAmmo[3] = 6;
        b.WeaponAmmo[5] = 120;
        b.Health = 80;
        b.TankCount = 8;
        b.TowerCount = 3;
        UseBattle(b);
        engine->Mission = 5;
        engine->TanksLeft = 2;
        engine->DefencesLeft = 1;
    }
};

TEST_F(AfterAMission, Results) {
    // The start is read before the clock advances and the end after it, so 754000 ms lie between
    // them, or 12 minutes 34 seconds. Reading both on the same side would give no mission time.
    engine->MissionStartTick = plat::GetTickCount();
    platform.clock.Advance(754000);
    MissionClockTick = plat::GetTickCount();
    ShowButtons({18});
    engine->Results = true;
    Capture("results");
}

TEST_F(AfterAMission, GameOver) {
    // The battlefield's ground as the camera would show it, no units.
    LoadMapSet(MapSetOfLevel(1));
    dd.FillPlanesWithGround();
    // Source and destination are the same full 640 x 480 rectangle, so the ground is neither
    // shifted nor scaled.
    engine->PlaneDest[0] = plat::Rect(0, 0, 640, 480);
    engine->PlaneSource[0] = plat::Rect(0, 0, 640, 480);
    engine->BackgroundShown = false;
    engine->GameOver = true;
    engine->GameOverFrame = 5;
    // The tick is taken just before the capture, so the time spent loading the level and map does
    // not count towards it.
    engine->GameOverTick = plat::GetTickCount();
    Capture("game_over");
}

TEST(Program, HeadlessStartUpReachesThePlayerSelection) {
    testing_support::TempDir work;
    const fs::path capture = work.path() / "start.png";
    // Escape skips the start-up videos.
    const fs::path script = work.path() / "skip.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program opens it. The key is down in frame 1 and up in frame 2, leaving
    // six of the eight frames to reach the selection.
    std::ofstream(script) << "1 key 27 down\n2 key 27 up\n";
    std::string out;
    const int status = testing_support::RunProgram(
        {HALVORN_BINARY, "--headless", "--fixed-step", "16", "--frames", "8", "--script",
         script.string(), "--data", testing_support::SampleData().string(), "--capture",
         capture.string()},
        &out, work.path());
    // The status is checked before the picture is read, so a failed run reports the program's own
    // output and not just a missing PNG.
    ASSERT_EQ(status, 0) << out;
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(plat::ReadPng(capture.string(), rgb, w, h, error)) << error;
    ExpectLooksLikeGolden(rgb, w, h, "program_player_select");
}

} // namespace
