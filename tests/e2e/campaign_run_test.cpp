// The campaign played on the whole program by input scripts, at both colour
// depths. A new player starts mission 1: its first frame with the orders up,
// the briefing board on pause and back, driving and firing, the alarm's new
// orders and their page, the main menu in the middle of the mission and the
// way back to it, and the exit. A player whose profile has nine missions open
// finds them in the level select and plays mission 9 until its capture
// countdown is on screen. And on the engine started in full: mission 1 won,
// the results, NEXT to mission 2, and the level select offering mission 2
// to the same player afterwards, from the progress saved in the profile.
#include "engine/menus.h"
#include "platform/png.h"
#include "shell/profiles.h"
#include "tests/e2e/campaign_play.h"
#include "tests/e2e/golden.h"
#include "tests/e2e/menu_points.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::InputScript;
using testing_support::TempDir;

using namespace menu_points;
// Nine missions down the level select.
constexpr Point SpyRescueButton = MissionButton(9);

constexpr int VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_UP = 38;

// --- Pictures --------------------------------------------------------------

struct Picture {
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    bool Read(const fs::path& file) {
        std::string error;
        const bool ok = plat::ReadPng(file.string(), rgb, w, h, error);
        if (!ok) ADD_FAILURE() << "no capture " << file << ": " << error;
        return ok;
    }
};

struct Region {
    int left, top, right, bottom; // right and bottom excluded
};
constexpr Region kWholeScreen{0, 0, 640, 480};

// Pixels of the region that differ at all.
size_t Differing(const Picture& a, const Picture& b, Region r = kWholeScreen) {
    if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size()) {
        ADD_FAILURE() << "captures of different sizes: " << a.w << "x" << a.h << " and " << b.w
                      << "x" << b.h;
        return SIZE_MAX;
    }
    size_t n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, a.h); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, a.w); ++x) {
            const size_t i = (size_t(y) * a.w + x) * 3;
            n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] ||
                 a.rgb[i + 2] != b.rgb[i + 2];
        }
    return n;
}

size_t Lit(const Picture& p) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        n += p.rgb[i] || p.rgb[i + 1] || p.rgb[i + 2];
    return n;
}

// --- The runs --------------------------------------------------------------

// A script with captures named by what they show, some of them at the frame
// of an event (the script sorts its events by frame).
class Script {
public:
    InputScript s;

    void Click(Point p) {
        s.Click(p.x, p.y);
        s.Wait(2);
    }
    void Snap(const std::string& name) { s.Capture(Shot(name)); }
    void SnapAt(uint32_t frame, const std::string& name) {
        extra_ << frame << " capture " << Shot(name).string() << '\n';
    }
    void Hold(int vk, bool down) {
        extra_ << s.Frame() << " key " << vk << (down ? " down\n" : " up\n");
    }

    fs::path Shot(const std::string& name) const { return dir_ / (name + ".png"); }
    void Save(const fs::path& file) const {
        std::ofstream f(file, std::ios::binary);
        f << s.Text() << extra_.str();
        if (!f.flush()) throw std::runtime_error("cannot write " + file.string());
    }
    explicit Script(fs::path dir) : dir_(std::move(dir)) {}

private:
    fs::path dir_;
    std::ostringstream extra_;
};

struct Played {
    TempDir work;
    int status = -1;
    std::string output, log;
    fs::path Data() const { return work.path() / "data"; }
    fs::path Shot(const std::string& name) const { return work.path() / (name + ".png"); }
    Picture Screen(const std::string& name) const {
        Picture p;
        p.Read(Shot(name));
        return p;
    }
};

void CopySampleData(const Played& run, int bpp) {
    fs::copy(testing_support::SampleData(), run.Data(), fs::copy_options::recursive);
    const fs::path ini = run.Data() / "CONFIG" / "config.ini";
    std::string text = testing_support::ReadText(ini);
    const size_t at = text.find("bpp=16");
    if (at != std::string::npos) text.replace(at, 6, "bpp=" + std::to_string(bpp));
    std::ofstream(ini, std::ios::binary) << text;
}

// Escape past the start-up videos, a name typed into the first box and
// committed with Enter, Novice, then GAME.
void NameAndGame(Script& sc, const std::string& name) {
    InputScript& s = sc.s;
    s.Press(VK_ESCAPE);
    s.Wait(2);
    sc.Click(NameBox1);
    s.Type(name);
    s.Press(VK_RETURN);
    s.Wait(2);
    sc.Click(Novice);
    sc.Click(GameButton);
}

// Esc to the main menu, QUIT and YES; a capture well after YES shows whether
// frames went on.
void Leave(Script& sc) {
    sc.s.Press(VK_ESCAPE);
    sc.s.Wait(2);
    sc.Click(QuitButton);
    sc.Click(YesButton);
    sc.s.Wait(10);
    sc.Snap("after_yes");
}

void Run(Played& run, const Script& sc, uint32_t frames) {
    const fs::path script = run.work.path() / "script.txt";
    sc.Save(script);
    run.status = testing_support::RunProgram(
        {HALVORN_BINARY, "--headless", "--fixed-step", "16", "--seed", "1", "--frames",
         std::to_string(frames), "--script", script.string(), "--data", run.Data().string()},
        &run.output, run.work.path());
    run.log = testing_support::ReadText(run.work.path() / "process.log");
}

// The log's failure lines other than the display's memory report and, for a
// new player, the missing profile.
std::string OtherFailures(const std::string& log, const std::string& newPlayer) {
    std::istringstream in(log);
    std::string line, other;
    while (std::getline(in, line))
        if (line.find("Fail") != std::string::npos && line.find("memtotal=") == std::string::npos &&
            (newPlayer.empty() ||
             line.find("Загрузка профиля игрока " + newPlayer) == std::string::npos))
            other += line + "\n";
    return other;
}

// --- Mission 1 for a new player --------------------------------------------

// Frames of the mission 1 run, counted from the mission's first frame: the
// frame whose input clicked NEW.
constexpr uint32_t kPauseOnOrders = 10, kResumeOrders = 16;
constexpr uint32_t kDriveFrom = 20, kFireFrom = 60;
// The main gun is loaded for the first time and fires.
constexpr uint32_t kFirstShot = 125;
constexpr uint32_t kFireUntil = 170;
// The tank crosses the alarm line, and the alarm's orders come up.
constexpr uint32_t kAlarm = 192;
constexpr uint32_t kDriveUntil = 195, kPauseOnAlarm = 205, kResumeAlarm = 215;
// A pause once those orders are gone shows them again.
constexpr uint32_t kPauseAgain = 220, kResumeAgain = 226;
constexpr uint32_t kMenu = 236, kBackFromMenu = 244;

std::unique_ptr<Played> PlayMission1(int bpp) {
    auto run = std::make_unique<Played>();
    CopySampleData(*run, bpp);
    Script sc(run->work.path());
    InputScript& s = sc.s;
    NameAndGame(sc, "PETR");
    // NEW; the cursor stays above the tank, where the gun will aim.
    s.MoveTo(NewButton.x, NewButton.y);
    const uint32_t first = s.Frame();
    s.ButtonDown();
    s.ButtonUp();
    sc.SnapAt(first, "mission_first");
    sc.SnapAt(first + 1, "mission_faded_in");
    auto to = [&](uint32_t frame) { s.Wait(first + frame - s.Frame()); };

    // The pause key while the first orders are up shows their page.
    to(kPauseOnOrders);
    s.Press(VK_SPACE);
    s.Wait(1);
    sc.Snap("briefing_orders");
    to(kResumeOrders);
    s.Press(VK_SPACE);
    s.Wait(1);
    sc.Snap("orders_resumed");

    // North, the left button held, so that the gun fires whenever loaded.
    to(kDriveFrom);
    sc.Hold(VK_UP, true);
    to(kFireFrom);
    s.ButtonDown();
    to(kFirstShot);
    sc.Snap("drive_fire");
    to(kFireUntil);
    s.ButtonUp();
    to(kAlarm);
    sc.Snap("alarm_orders");
    to(kDriveUntil);
    sc.Hold(VK_UP, false);

    // The alarm's orders on pause, then back.
    to(kPauseOnAlarm);
    s.Press(VK_SPACE);
    s.Wait(1);
    sc.Snap("briefing_alarm");
    to(kResumeAlarm);
    s.Press(VK_SPACE);
    to(kPauseAgain);
    s.Press(VK_SPACE);
    s.Wait(1);
    sc.Snap("briefing_again");
    to(kResumeAgain);
    s.Press(VK_SPACE);

    // The main menu in the middle of the mission, and Esc back to it.
    to(kMenu - 1);
    sc.Snap("before_menu");
    s.Press(VK_ESCAPE);
    s.Wait(2);
    sc.Snap("menu_in_mission");
    to(kBackFromMenu);
    s.Press(VK_ESCAPE);
    sc.SnapAt(s.Frame() - 1, "resumed");
    s.Wait(4);
    sc.Snap("resumed_later");

    Leave(sc);
    Run(*run, sc, sc.s.Frame() + 100);
    return run;
}

// --- Mission 9 for a player with nine missions open ------------------------

// Mission 9's first van reaches the end of its route and turns back some
// 1520 frames after the mission starts; the countdown runs from then on.
constexpr uint32_t kCountdownShown = 1600;

std::unique_ptr<Played> PlayMission9(int bpp) {
    auto run = std::make_unique<Played>();
    CopySampleData(*run, bpp);
    // The player's own file, as a campaign that has won eight missions
    // leaves it.
    TDPlayerProfile profile = BuiltInProfile();
    profile.Name.Assign("PETR");
    profile.NoviceProgress = 9;
    {
        const std::vector<uint8_t> bytes = EncodeProfile(profile);
        std::ofstream f(run->Data() / "CONFIG" / "PLAYER" / "PETR.ppf", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Script sc(run->work.path());
    InputScript& s = sc.s;
    NameAndGame(sc, "PETR");
    sc.Click(LoadButton);
    sc.Snap("level_select");
    s.MoveTo(SpyRescueButton.x, SpyRescueButton.y);
    const uint32_t first = s.Frame();
    s.ButtonDown();
    s.ButtonUp();
    s.Wait(first + kCountdownShown - s.Frame());
    sc.Snap("capture_countdown");
    Leave(sc);
    Run(*run, sc, sc.s.Frame() + 100);
    return run;
}

// --- What the runs show ------------------------------------------------------

class CampaignRun : public testing::TestWithParam<int> {
protected:
    int Bpp() const { return GetParam(); }
    const Played& Mission1() { return Once(mission1_, PlayMission1); }
    const Played& Mission9() { return Once(mission9_, PlayMission9); }
    std::string Golden(const std::string& name) const {
        return "campaign_" + name + "_" + std::to_string(Bpp()) + "bpp";
    }
    void ExpectGolden(const Played& run, const std::string& shot, const std::string& name) {
        SCOPED_TRACE(shot);
        const Picture p = run.Screen(shot);
        golden::ExpectMatches(p.rgb, p.w, p.h, Golden(name));
    }

private:
    using Runs = std::map<int, std::unique_ptr<Played>>;
    const Played& Once(Runs& runs, std::unique_ptr<Played> (*play)(int)) {
        auto& run = runs[Bpp()];
        if (!run) run = play(Bpp());
        return *run;
    }
    static inline Runs mission1_, mission9_;
};

// A fifth of the screen: more than units moving or a blinking overlay make.
constexpr size_t kAnotherPicture = 640 * 480 / 5;
// A fiftieth: what a few frames of units moving and the overlay make.
constexpr size_t kSamePlace = 640 * 480 / 50;

TEST_P(CampaignRun, NewPlayersMissionEndsThroughTheExitConfirmation) {
    const Played& run = Mission1();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(run.Shot("resumed_later"))) << run.output;
    EXPECT_FALSE(fs::exists(run.Shot("after_yes"))) << "frames went on after YES";
    EXPECT_EQ(OtherFailures(run.log, "PETR"), "") << run.log;
}

TEST_P(CampaignRun, MissionOneLooksAsItsGoldensAtItsKeyMoments) {
    const Played& run = Mission1();
    const struct {
        const char* shot;
        const char* golden;
    } cases[] = {
        {"mission_faded_in", "first_frame"},  {"briefing_orders", "briefing_orders"},
        {"drive_fire", "drive_fire"},         {"alarm_orders", "alarm_orders"},
        {"briefing_alarm", "briefing_alarm"}, {"menu_in_mission", "menu_in_mission"},
    };
    for (const auto& c : cases)
        ExpectGolden(run, c.shot, c.golden);
    // The spare life's message is drawn in the mission's first frame only,
    // which at eight bits is still black (below).
    if (Bpp() == 16) ExpectGolden(run, "mission_first", "spare_life_message");
}

TEST_P(CampaignRun, MissionFadesInOnItsSecondFrameAfterItsFirstMessage) {
    const Played& run = Mission1();
    const Picture first = run.Screen("mission_first"), next = run.Screen("mission_faded_in");
    const Region message{10, 55, 260, 95};
    if (Bpp() == 8) {
        // The loader faded the palette to black; the second frame fades in.
        EXPECT_EQ(Lit(first), 0u);
        EXPECT_GT(Lit(next), 640u * 400);
    } else {
        // Only the message, and the blinking orders picture, come and go.
        EXPECT_GT(Differing(first, next, message), 500u);
        EXPECT_LT(Differing(first, next) - Differing(first, next, message), 2000u);
    }
}

TEST_P(CampaignRun, PauseShowsThePageOfTheLatestOrders) {
    const Played& run = Mission1();
    const Picture board = run.Screen("briefing_orders"), alarm = run.Screen("briefing_alarm");
    const Picture start = run.Screen("mission_faded_in"), back = run.Screen("orders_resumed");
    // Back in the battle where it was paused, the board gone.
    EXPECT_GT(Differing(board, back), kAnotherPicture);
    EXPECT_LT(Differing(start, back), kSamePlace);
    // The board's lines are another page: the alarm's orders.
    const Region lines{70, 115, 570, 265};
    EXPECT_GT(Differing(board, alarm, lines), 2000u);
    // Paused again after those orders have gone: still the latest page.
    // Only the cursor may show the gun loaded since.
    const Picture again = run.Screen("briefing_again");
    const Region cursor{316, 210, 348, 242};
    EXPECT_EQ(Differing(alarm, again), Differing(alarm, again, cursor));
}

TEST_P(CampaignRun, EscLeavesTheMissionAndEscGoesOnWhereItWas) {
    const Played& run = Mission1();
    const Picture before = run.Screen("before_menu"), menu = run.Screen("menu_in_mission");
    const Picture resumed = run.Screen("resumed"), later = run.Screen("resumed_later");
    const Picture start = run.Screen("mission_faded_in");
    EXPECT_GT(Differing(menu, resumed), kAnotherPicture);
    // Not a new start: the view stands where the tank had driven to.
    EXPECT_LT(Differing(before, resumed), kSamePlace);
    EXPECT_GT(Differing(start, resumed), kAnotherPicture);
    // And the battle runs on.
    EXPECT_GT(Differing(resumed, later), 0u);
}

TEST_P(CampaignRun, ProfilesProgressOpensMissionNineAndItsCountdown) {
    const Played& run = Mission9();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(run.Shot("after_yes"))) << "frames went on after YES";
    // The player's own file was read: no failure but the memory report.
    EXPECT_EQ(OtherFailures(run.log, ""), "") << run.log;
    ExpectGolden(run, "level_select", "level_select_nine");
    ExpectGolden(run, "capture_countdown", "capture_countdown");
    // The new name went into the player list; the file kept its progress.
    TDPlayerList players;
    ASSERT_TRUE(LoadPlayerList(run.Data().string() + "/", players));
    EXPECT_EQ(players[1].Name.Get(), "PETR");
    const std::vector<uint8_t> bytes =
        testing_support::ReadBytes(run.Data() / "CONFIG" / "PLAYER" / "PETR.ppf");
    TDPlayerProfile profile;
    ASSERT_TRUE(DecodeProfile(bytes.data(), bytes.size(), profile));
    EXPECT_EQ(profile.NoviceProgress, 9);
}

INSTANTIATE_TEST_SUITE_P(Depths, CampaignRun, testing::Values(16, 8),
                         [](const testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "bpp";
                         });

// --- Mission 1 won, NEXT, and the level select afterwards ------------------

class AfterMission1 : public campaign_testing::CampaignAfterWins {
protected:
    void SetUp() override {
        CampaignAfterWins::SetUp();
        StartEngine(8);
        // The player's files go into a data folder of this test's own.
        fs::copy(E.BaseDir, data_.path(), fs::copy_options::recursive);
        E.BaseDir = data_.str() + "/";
    }

    // The cursor on button B, a frame for the hover to follow it, the click.
    void ClickButton(int32_t B) {
        const TRect& r = E.Buttons[B].Bounds;
        E.CursorX = (r.Left + r.Right) / 2;
        E.CursorY = (r.Top + r.Bottom) / 2;
        Frame();
        ASSERT_TRUE(E.Buttons[B].Clicked()) << "button " << B;
        E.MouseClick(0);
    }

    TDPlayerProfile ProfileOnDisk() const {
        const std::vector<uint8_t> bytes =
            testing_support::ReadBytes(data_.path() / "CONFIG" / "PLAYER" / "PETR.ppf");
        TDPlayerProfile p;
        EXPECT_TRUE(DecodeProfile(bytes.data(), bytes.size(), p));
        return p;
    }

private:
    TempDir data_;
};

TEST_F(AfterMission1, NextLoadsMission2AndTheLevelSelectOffersItLater) {
    // A new player, as the name entry makes one, at Novice.
    E.NameEntry = "PETR";
    E.CommitName(1, false);
    ASSERT_TRUE(E.DifficultySelect);
    ClickButton(button::Novice);
    EXPECT_EQ(ProfileOnDisk().NoviceProgress, 1);

    Options(true, true);
    ClickButton(button::Game);
    ClickButton(button::New);
    ASSERT_TRUE(E.MissionRunning);
    ASSERT_EQ(E.Mission, 1);
    ASSERT_TRUE(WinMission1());
    ASSERT_TRUE(FramesUntil([&] { return E.Results; }, 3000));
    EXPECT_EQ(E.VideoName, "lv01.dat");
    EXPECT_FALSE(E.MissionRunning);
    Frames(3);

    ClickButton(button::Next);
    EXPECT_FALSE(E.Results);
    EXPECT_TRUE(E.MissionRunning);
    EXPECT_TRUE(E.MissionLoaded);
    EXPECT_EQ(E.Mission, 2);
    EXPECT_EQ(E.Profile.NoviceProgress, 2);
    EXPECT_EQ(ProfileOnDisk().NoviceProgress, 2);
    Frame();
    EXPECT_TRUE(E.MissionStages[0]); // mission 2's own first frame ran

    // Esc to the main menu; the player's profile read back from its file,
    // as the next start of the program reads it.
    E.GoBack();
    ASSERT_TRUE(E.MainMenu);
    E.Profile = TDPlayerProfile{};
    E.SetProfileName("PETR");
    E.LoadProfile();
    EXPECT_EQ(E.Profile.NoviceProgress, 2);

    ClickButton(button::Game);
    ClickButton(button::Load);
    ASSERT_TRUE(E.MissionSelect);
    for (int32_t m = 1; m <= 10; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(E.Buttons[button::Mission(m)].Visible, m <= 2);
        EXPECT_EQ(E.Buttons[button::Mission(m)].Enabled, m <= 2);
    }
    ClickButton(button::Mission(2));
    EXPECT_TRUE(E.MissionRunning);
    EXPECT_EQ(E.Mission, 2);
    EXPECT_FALSE(E.MissionStages[0]); // a fresh start of mission 2
    Frame();
    EXPECT_TRUE(E.MissionStages[0]);
}

} // namespace
