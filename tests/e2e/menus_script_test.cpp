// A new player's first run through the menus, played by an input script on
// the whole program: a name typed in, every menu and options page opened and
// left with Esc, the sound switches and the volume changed, a key rebound,
// the colour depth changed and changed back, and the program left through
// its exit confirmation. The captures along the way are checked against what
// each screen must show, and the files the run wrote are read back.
#include "platform/png.h"
#include "shell/config.h"
#include "shell/profiles.h"
#include "tests/e2e/menu_points.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using testing_support::InputScript;
using testing_support::ReadBytes;
using testing_support::TempDir;

// --- Where the widgets are -------------------------------------------------

using namespace menu_points;

// Options: the main page and the way back from the other pages.
constexpr Point SaveButton = WideButton(380, 340);
constexpr Point ControlButton = WideButton(380, 175);
constexpr Point VideoButton = WideButton(380, 200);
constexpr Point SoundButton = WideButton(380, 225);
constexpr Point ContinueButton = WideButton(380, 365);
constexpr Point ForwardRow = CheckBox(120, 200);
constexpr Point SoundBox = CheckBox(120, 200);
constexpr Point EngineSoundBox = CheckBox(120, 220);
constexpr Point EightBppBox = CheckBox(120, 210);
constexpr Point SixteenBppBox = CheckBox(120, 230);
// The volume slider spans x 130 to 230; its position follows the cursor
// two steps a frame while the button is held, up to cursor x - 130.
constexpr int kSliderLeft = 130, kSliderY = 278;
// Off every widget, where the screen's goldens have the cursor.
constexpr Point Parked = {600, 20};

constexpr int VK_RETURN = 13, VK_ESCAPE = 27, VK_Q = 81;

// --- Comparing captures ----------------------------------------------------

struct Picture {
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
};

struct Region {
    int left, top, right, bottom; // right and bottom excluded
    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
};

Picture Load(const fs::path& file) {
    Picture p;
    std::string error;
    if (!plat::ReadPng(file.string(), p.rgb, p.w, p.h, error))
        ADD_FAILURE() << "no capture " << file << ": " << error;
    return p;
}

Picture Golden(const std::string& name) {
    return Load(fs::path(HALVORN_SOURCE_DIR) / "tests" / "e2e" / "golden" / (name + ".png"));
}

// Pixels whose worst channel differs by more than a little, counted inside
// or outside a region.
constexpr int kChannelSlack = 8;
size_t Differing(const Picture& a, const Picture& b, Region r = {0, 0, 0, 0}, bool inside = false,
                 int slack = kChannelSlack) {
    if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size()) return SIZE_MAX;
    size_t n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (r.Contains(x, y) != inside) continue;
            const size_t i = (size_t(y) * a.w + x) * 3;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
            n += worst > slack;
        }
    return n;
}

// Headless drawing is deterministic: no pixel may stray from the golden.
constexpr size_t kStrayPixels = 0;

// --- The run ---------------------------------------------------------------

class NewPlayerRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new TempDir;
        fs::copy(testing_support::SampleData(), Data(), fs::copy_options::recursive);
        Play();
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }

    static fs::path Data() { return work_->path() / "data"; }
    static fs::path Shot(const std::string& name) { return work_->path() / (name + ".png"); }
    static Picture Screen(const std::string& name) { return Load(Shot(name)); }

    // Settle, park the cursor off the widgets and capture.
    static void Snap(InputScript& s, const std::string& name) {
        s.MoveTo(Parked.x, Parked.y);
        s.Wait(2);
        s.Capture(Shot(name));
    }
    static void Click(InputScript& s, Point p) {
        s.Click(p.x, p.y);
        s.Wait(2);
    }
    static void Esc(InputScript& s) {
        s.Press(VK_ESCAPE);
        s.Wait(2);
    }
    // The player selection after a start-up: box 1 opened and closed again
    // by two clicks picks the name already in it.
    static void PickFirstPlayer(InputScript& s) {
        Click(s, NameBox1);
        Click(s, NameBox1);
        Click(s, Novice);
    }

    static void Play();

    static inline TempDir* work_ = nullptr;
    static inline int status_ = -1;
    static inline std::string output_;
};

const std::string kName = "IVAN\xC8"; // the last letter is a Cyrillic one

void NewPlayerRun::Play() {
    InputScript s;
    // Escape skips the start-up videos; the player selection is up by frame 3.
    s.Press(VK_ESCAPE);
    s.Wait(2);
    s.Capture(Shot("start"));

    // 1. A name for the first box, committed with Enter, and Novice.
    Click(s, NameBox1);
    s.Type(kName);
    s.Wait(1);
    s.Capture(Shot("typing"));
    s.Press(VK_RETURN);
    Snap(s, "difficulty");
    Click(s, Novice);
    Snap(s, "main_menu");

    // 2. Every menu, each left with Esc.
    Click(s, GameButton);
    Snap(s, "game_menu");
    Click(s, MultiplayerButton);
    Snap(s, "multiplayer_menu");
    Click(s, HostButton);
    Snap(s, "host_setup");
    Esc(s);
    Snap(s, "multiplayer_after_host");
    Click(s, JoinButton);
    Snap(s, "join_setup");
    Esc(s);
    Esc(s);
    Snap(s, "game_menu_after_multiplayer");
    Click(s, LoadButton);
    Snap(s, "mission_select");
    Esc(s);
    Esc(s);
    Snap(s, "main_menu_after_game");
    Click(s, AuthorsButton);
    Snap(s, "credits");
    Esc(s);

    // 4. Up rebound to Q on the controls page and kept with SAVE.
    Click(s, OptionsButton);
    Snap(s, "options_main");
    Click(s, ControlButton);
    Snap(s, "options_controls");
    Click(s, ForwardRow);
    s.Press(VK_Q);
    Snap(s, "controls_rebound");
    Click(s, ContinueButton);
    Click(s, SaveButton);
    Snap(s, "main_menu_after_save");

    // 3. Both sound switches off and the volume dragged down, then up.
    Click(s, OptionsButton);
    Click(s, SoundButton);
    Snap(s, "options_sound");
    Click(s, SoundBox);
    Click(s, EngineSoundBox);
    s.MoveTo(kSliderLeft + 30, kSliderY);
    s.ButtonDown();
    s.Wait(30); // 80 down to 30
    s.MoveTo(kSliderLeft + 60, kSliderY);
    s.Wait(20); // and up to 60
    s.ButtonUp();
    Snap(s, "sound_changed");
    Esc(s);
    Snap(s, "main_menu_after_options");

    // The other pages, and Esc from one of them.
    Click(s, OptionsButton);
    Click(s, VideoButton);
    Snap(s, "options_video");
    Esc(s);

    // 5. Eight bits: the engine starts again, back on the player selection
    // with the cursor in the middle.
    Click(s, OptionsButton);
    Click(s, VideoButton);
    s.Click(EightBppBox.x, EightBppBox.y);
    s.CursorRestarted();
    s.Press(VK_ESCAPE); // the start-up videos again
    s.Wait(4);
    s.Capture(Shot("start_8bpp"));
    PickFirstPlayer(s);
    Click(s, OptionsButton);
    Click(s, VideoButton);
    Snap(s, "options_video_8bpp");
    s.Click(SixteenBppBox.x, SixteenBppBox.y);
    s.CursorRestarted();
    s.Press(VK_ESCAPE); // the start-up videos again
    s.Wait(4);
    s.Capture(Shot("start_16bpp"));
    PickFirstPlayer(s);

    // 6. QUIT and YES end the program; no frame follows.
    Click(s, QuitButton);
    Snap(s, "exit_confirm");
    Click(s, YesButton);
    s.Wait(10);
    const uint32_t lastFrame = s.Frame();
    s.Capture(Shot("after_yes"));

    const fs::path script = work_->path() / "menus.txt";
    s.Save(script);
    status_ = testing_support::RunProgram({HALVORN_BINARY, "--headless", "--fixed-step", "16",
                                           "--frames", std::to_string(lastFrame + 100), "--script",
                                           script.string(), "--data", Data().string()},
                                          &output_, work_->path());
}

TEST_F(NewPlayerRun, EndsThroughTheExitConfirmationWithStatusZero) {
    EXPECT_EQ(status_, 0) << output_;
    EXPECT_TRUE(fs::exists(Shot("exit_confirm")));
    // The frame limit lies well past YES: had YES not ended the run, the
    // late capture would have been written.
    EXPECT_FALSE(fs::exists(Shot("after_yes"))) << "frames went on after YES";
}

TEST_F(NewPlayerRun, LogNamesOnlyTheNewPlayersMissingProfile) {
    const std::string log = testing_support::ReadText(work_->path() / "process.log");
    // One video-memory report for each of the three engine start-ups.
    size_t lines = 0, memory = 0;
    for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at)
        ++lines;
    for (size_t at = 0; (at = log.find("memtotal=", at)) != std::string::npos; ++at)
        ++memory;
    EXPECT_EQ(memory, 3u) << log;
    EXPECT_NE(log.find("Загрузка профиля игрока IVANИ"), std::string::npos) << log;
    // The header line, the reports and that one profile line.
    EXPECT_EQ(lines, 1 + memory + 1) << log;
}

TEST_F(NewPlayerRun, MenusLookAsTheirGoldens) {
    const struct {
        const char* Shot;
        const char* Golden;
    } cases[] = {
        {"start", "program_player_select"},
        {"difficulty", "difficulty_select"},
        {"main_menu", "main_menu"},
        {"game_menu", "game_menu"},
        {"multiplayer_menu", "multiplayer_menu"},
        {"multiplayer_after_host", "multiplayer_menu"},
        {"game_menu_after_multiplayer", "game_menu"},
        {"main_menu_after_game", "main_menu"},
        {"credits", "credits"},
        {"options_main", "options_main"},
        // The sample profile's keys are the ones the golden shows.
        {"options_controls", "options_controls"},
        {"main_menu_after_save", "main_menu"},
        {"main_menu_after_options", "main_menu"},
        {"options_video", "options_video"},
        {"exit_confirm", "exit_confirm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shot);
        EXPECT_LE(Differing(Screen(c.Shot), Golden(c.Golden)), kStrayPixels);
    }
}

TEST_F(NewPlayerRun, ScreensWithoutAGoldenShowTheirChange) {
    // Each must differ from the screen it was opened from, by more than a
    // cursor's worth of pixels.
    const struct {
        const char* Shot;
        const char* From;
    } cases[] = {
        {"host_setup", "multiplayer_menu"},
        {"join_setup", "host_setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shot);
        EXPECT_GT(Differing(Screen(c.Shot), Screen(c.From)), 2000u);
    }
}

TEST_F(NewPlayerRun, SoundPageLooksAsItsGoldenButForTheVolume) {
    // The golden's slider stands at 70, the sample settings' at 80.
    const Region slider{129, 269, 232, 287};
    EXPECT_LE(Differing(Screen("options_sound"), Golden("options_sound"), slider, false),
              kStrayPixels);
}

TEST_F(NewPlayerRun, MissionSelectionOffersTheFirstMissionOnly) {
    // The golden has four missions open; a new player has one, so only the
    // band of missions 2 to 4 may differ, and must.
    const Picture shot = Screen("mission_select"), golden = Golden("mission_select");
    const Region laterMissions{200, 178, 420, 282};
    EXPECT_GT(Differing(shot, golden, laterMissions, true), 1000u);
    EXPECT_LE(Differing(shot, golden, laterMissions, false), kStrayPixels);
}

TEST_F(NewPlayerRun, TypedNameShowsInTheFirstBoxOnly) {
    const Picture start = Screen("start"), typing = Screen("typing");
    const Region box1{230, 165, 430, 195};
    EXPECT_GT(Differing(typing, start, box1, true), 50u);
    // Outside the box only the cursor moved.
    EXPECT_LE(Differing(typing, start, box1, false), 300u);
}

TEST_F(NewPlayerRun, ChangedOptionsShowWhereTheyWereChanged) {
    // The rebound row's caption names the new key; nothing else changes.
    const Region forwardRow{115, 195, 380, 219};
    const Picture controls = Screen("options_controls"), rebound = Screen("controls_rebound");
    EXPECT_GT(Differing(rebound, controls, forwardRow, true), 20u);
    EXPECT_LE(Differing(rebound, controls, forwardRow, false), kStrayPixels);

    // Two check marks and the slider's run.
    const Picture before = Screen("options_sound"), after = Screen("sound_changed");
    const Region boxes{118, 198, 139, 239}, slider{129, 269, 232, 287};
    EXPECT_GT(Differing(after, before, boxes, true), 20u);
    EXPECT_GT(Differing(after, before, slider, true), 100u);
    // The captions say "enabled" or "disabled".
    EXPECT_LE(Differing(after, before, {118, 198, 330, 287}, false), kStrayPixels);

    // At eight bits "8 bpp" is the checked box.
    const Picture video16 = Screen("options_video"), video8 = Screen("options_video_8bpp");
    const Region depthBoxes{118, 208, 139, 249};
    EXPECT_GT(Differing(video8, video16, depthBoxes, true), 20u);
}

TEST_F(NewPlayerRun, EachRestartShowsTheNamedPlayer) {
    const Picture start = Screen("start");
    const Region box1{230, 165, 430, 195};
    const struct {
        const char* Shot;
        int Slack;
    } cases[] = {
        {"start_16bpp", kChannelSlack},
        // The same picture in the nearest colours of the palette.
        {"start_8bpp", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shot);
        const Picture restarted = Screen(c.Shot);
        EXPECT_GT(Differing(restarted, start, box1, true, c.Slack), 50u);
        EXPECT_LE(Differing(restarted, start, box1, false, c.Slack), kStrayPixels);
    }
}

TEST_F(NewPlayerRun, SettingsKeepWhatWasChanged) {
    TDConfigList list;
    std::string error;
    ASSERT_TRUE(list.LoadFromFile((Data() / "CONFIG" / "config.ini").string(), error)) << error;
    const std::map<std::string, std::string> want = {
        {"sound", "0"}, {"esound", "0"}, {"volume", "60"},      {"bpp", "16"},
        {"tank", "0"},  {"map", "0"},    {"addr", "127.0.0.1"},
    };
    for (const auto& [key, value] : want)
        EXPECT_EQ(list.Value(key), value) << key;
    // The file is still lines ended by CR LF, with nothing added.
    const std::vector<uint8_t> bytes = ReadBytes(Data() / "CONFIG" / "config.ini");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, list.GetText());
    EXPECT_EQ(list.Lines.size(), 9u) << text;
}

TEST_F(NewPlayerRun, PlayerListHoldsTheNameInSlotOne) {
    const std::vector<uint8_t> bytes = ReadBytes(Data() / "CONFIG" / "PLAYER" / "players.nme");
    ASSERT_EQ(bytes.size(), kPlayerListSize);
    TDPlayerList players;
    ASSERT_TRUE(DecodePlayerList(bytes.data(), bytes.size(), players));
    EXPECT_EQ(players[1].Name.Get(), kName);
    // Raw: the length byte, the name, zeros after it, then slot 1.
    EXPECT_EQ(bytes[0], kName.size());
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + kName.size()), kName);
    EXPECT_TRUE(std::all_of(bytes.begin() + 1 + kName.size(), bytes.begin() + 256,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(bytes[256] | bytes[257] << 8 | bytes[258] << 16 | bytes[259] << 24, 1);
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(players[k].Name.Get(), "") << k;
}

TEST_F(NewPlayerRun, ProfileHasUpOnQAndTheDefaultsElsewhere) {
    // The name goes to disk in UTF-8.
    const fs::path file = Data() / "CONFIG" / "PLAYER" / "IVANИ.ppf";
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::vector<uint8_t> bytes = ReadBytes(file);
    const std::vector<uint8_t> deflt = ReadBytes(Data() / "CONFIG" / "PLAYER" / "default.ppf");
    ASSERT_EQ(bytes.size(), kProfileSize);
    ASSERT_EQ(deflt.size(), kProfileSize);

    TDPlayerProfile profile;
    ASSERT_TRUE(DecodeProfile(bytes.data(), bytes.size(), profile));
    EXPECT_EQ(profile.Name.Get(), kName);
    EXPECT_EQ(profile.Keys.Up, VK_Q);
    EXPECT_EQ(bytes[256] | bytes[257] << 8, VK_Q);

    // Everything after the name is the default profile's but for Up: the
    // reserved bytes as they were, and the sound bytes of the SAVE, made
    // before the switches went off, both on as in the default.
    std::vector<uint8_t> want(deflt.begin() + 256, deflt.end());
    want[0] = VK_Q;
    want[1] = 0;
    ASSERT_EQ(want[300 - 256], 1);
    ASSERT_EQ(want[301 - 256], 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 256, bytes.end()), want);
}

} // namespace
