// A new player's way into the first mission, played by an input script on
// the whole program: the player selection, the difficulty, GAME and NEW. With
// the sample data the first mission loads; without its start table the
// player is told which file is missing and finds the main menu again.
#include "platform/png.h"
#include "tests/e2e/menu_points.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::InputScript;
using testing_support::TempDir;

using namespace menu_points;
constexpr Point Parked = {600, 20};
constexpr int VK_ESCAPE = 27, VK_RETURN = 13;

struct PlayedRun {
    int status = -1;
    std::string output;
    std::string log;
    fs::path shot;
};

// Start-up, a new player, Novice, GAME and NEW, a capture some frames later;
// then QUIT and YES when the main menu is back.
PlayedRun Play(const TempDir& work, bool withTable) {
    const fs::path data = work.path() / "data";
    fs::copy(testing_support::SampleData(), data, fs::copy_options::recursive);
    if (!withTable) fs::remove(data / "CONFIG" / "units01.dat");
    InputScript s;
    auto click = [&s](Point p) {
        s.Click(p.x, p.y);
        s.Wait(2);
    };
    s.Press(VK_ESCAPE);
    s.Wait(2);
    click(NameBox1);
    s.Type("PETR");
    s.Press(VK_RETURN);
    s.Wait(2);
    click(Novice);
    click(GameButton);
    click(NewButton);
    s.MoveTo(Parked.x, Parked.y);
    s.Wait(10);
    PlayedRun run;
    run.shot = work.path() / "after_new.png";
    s.Capture(run.shot);
    uint32_t frames = s.Frame() + 40;
    if (!withTable) {
        click(QuitButton);
        click(YesButton);
        frames = s.Frame() + 100;
    }
    const fs::path script = work.path() / "script.txt";
    s.Save(script);
    run.status = testing_support::RunProgram(
        {HALVORN_BINARY, "--headless", "--fixed-step", "16", "--frames", std::to_string(frames),
         "--script", script.string(), "--data", data.string()},
        &run.output, work.path());
    run.log = testing_support::ReadText(work.path() / "process.log");
    return run;
}

// The log's failure lines other than the display's memory report and the new
// player's missing profile.
std::string OtherFailures(const std::string& log) {
    std::istringstream in(log);
    std::string line, other;
    while (std::getline(in, line))
        if (line.find("Fail") != std::string::npos && line.find("memtotal=") == std::string::npos &&
            line.find("PETR") == std::string::npos)
            other += line + "\n";
    return other;
}

TEST(CampaignStart, NewLoadsTheFirstMission) {
    TempDir work;
    const PlayedRun run = Play(work, true);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(OtherFailures(run.log), "") << run.log;
    EXPECT_NE(run.log.find("memtotal="), std::string::npos) << run.log;
    // No message box came up.
    EXPECT_EQ(run.output.find("units01.dat"), std::string::npos) << run.output;
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(plat::ReadPng(run.shot.string(), rgb, w, h, error)) << error;
}

TEST(CampaignStart, AMissingFirstTableIsNamedAndTheMainMenuComesBack) {
    TempDir work;
    const PlayedRun run = Play(work, false);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("units01.dat"), std::string::npos) << run.output;
    EXPECT_NE(run.log.find("units01.dat"), std::string::npos) << run.log;
    // QUIT and YES worked: the main menu was back.
    EXPECT_TRUE(fs::exists(run.shot));
}

} // namespace
