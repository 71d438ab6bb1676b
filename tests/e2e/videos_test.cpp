// The start-up videos in whole-program runs with a fixed step: the logo plays
// its length, picture by picture, then the introduction, then the player
// selection; Escape skips to the player selection at once.
#include "platform/png.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/videos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Shot {
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
};

Shot Load(const fs::path& file) {
    Shot s;
    std::string error;
    EXPECT_TRUE(plat::ReadPng(file.string(), s.rgb, s.w, s.h, error)) << error;
    return s;
}

// Mean channel difference between a screen and a video picture stretched
// over it (640 x 480 from 512 x 384, nearest neighbour).
double DifferenceFromPicture(const Shot& screen, const sampledata::SampleVideo& v, int n) {
    std::vector<uint8_t> pic = sampledata::VideoPicture(v, n);
    if (screen.w != 640 || screen.h != 480) return 1e9;
    double sum = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) {
                int want = pic[(size_t(y * 384 / 480) * 512 + size_t(x * 512 / 640)) * 3 + c];
                // The screen is RGB565: compare at its precision.
                int got = screen.rgb[(size_t(y) * 640 + size_t(x)) * 3 + c];
                sum += std::abs((want >> 3) - (got >> 3));
            }
    return sum / (640.0 * 480 * 3);
}

// The picture of the video the screen shows, by the nearest of its frames.
int ShownPicture(const Shot& screen, const sampledata::SampleVideo& v) {
    int best = -1;
    double bestDiff = 1e9;
    for (int n = 0; n < sampledata::kVideoFrames; ++n) {
        double d = DifferenceFromPicture(screen, v, n);
        if (d < bestDiff) {
            bestDiff = d;
            best = n;
        }
    }
    return bestDiff < 1.0 ? best : -1;
}

bool SameScreen(const Shot& a, const Shot& b) {
    return a.w == b.w && a.h == b.h && a.rgb == b.rgb;
}

int RunGame(const TempDir& work, const std::string& script, int frames) {
    fs::path file = work.path() / "script.txt";
    std::ofstream(file) << script;
    std::string out;
    int status = testing_support::RunProgram(
        {HALVORN_BINARY, "--headless", "--fixed-step", "16", "--frames", std::to_string(frames),
         "--script", file.string(), "--data", testing_support::SampleData().string()},
        &out, work.path());
    EXPECT_EQ(status, 0) << out;
    return status;
}

const sampledata::SampleVideo& Logo() { return sampledata::kSampleVideos[0]; }
const sampledata::SampleVideo& Intro() { return sampledata::kSampleVideos[1]; }

TEST(StartUpVideos, TheLogoPlaysItsLengthThenTheIntroductionThenThePlayers) {
    TempDir work;
    const fs::path dir = work.path();
    // The logo's 30 pictures at 25 a second last 1200 ms: 75 frames of 16 ms;
    // frame 76, at 1200 ms, ends it and asks for the introduction, which
    // starts in the next frame and lasts as long.
    RunGame(work,
        "1 capture " + (dir / "f1.png").string() + "\n" + "11 capture " +
            (dir / "f11.png").string() + "\n" + "41 capture " + (dir / "f41.png").string() +
            "\n" + "75 capture " + (dir / "f75.png").string() + "\n" + "77 capture " +
            (dir / "f77.png").string() + "\n" + "151 capture " + (dir / "f151.png").string() +
            "\n" + "161 capture " + (dir / "f161.png").string() + "\n",
        170);
    // Frame k (counted from 1) shows the picture due at (k - 1) * 16 ms.
    EXPECT_EQ(ShownPicture(Load(dir / "f1.png"), Logo()), 0);
    EXPECT_EQ(ShownPicture(Load(dir / "f11.png"), Logo()), 4);
    EXPECT_EQ(ShownPicture(Load(dir / "f41.png"), Logo()), 16);
    EXPECT_EQ(ShownPicture(Load(dir / "f75.png"), Logo()), 29);
    EXPECT_EQ(ShownPicture(Load(dir / "f77.png"), Intro()), 0);
    EXPECT_EQ(ShownPicture(Load(dir / "f151.png"), Intro()), 29);
    // Then the player selection, as the run that skips the videos shows it.
    TempDir skipped;
    RunGame(skipped,
        "1 key 27 down\n2 key 27 up\n7 capture " + (skipped.path() / "players.png").string() +
            "\n",
        10);
    Shot players = Load(skipped.path() / "players.png");
    Shot after = Load(dir / "f161.png");
    EXPECT_EQ(ShownPicture(after, Intro()), -1);
    EXPECT_TRUE(SameScreen(after, players)) << "not the player selection after the videos";
}

TEST(StartUpVideos, EscapeDuringTheLogoGoesStraightToThePlayers) {
    TempDir work;
    const fs::path dir = work.path();
    RunGame(work,
        "5 capture " + (dir / "logo.png").string() + "\n6 key 27 down\n7 key 27 up\n" +
            "12 capture " + (dir / "after.png").string() + "\n",
        14);
    EXPECT_EQ(ShownPicture(Load(dir / "logo.png"), Logo()), 1);
    Shot after = Load(dir / "after.png");
    EXPECT_EQ(ShownPicture(after, Logo()), -1);
    EXPECT_EQ(ShownPicture(after, Intro()), -1); // the introduction is skipped too
    // The log holds the start-up's memory line and nothing else: no video failed.
    std::string log = testing_support::ReadText(dir / "process.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

} // namespace
