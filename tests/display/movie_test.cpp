// The movie player on the headless display: each due picture converted,
// stretched over the screen and flipped; its sound fed; its end; files that
// cannot be played; the 8-bit colour lookup.
#include "display/movie.h"
#include "platform/bitmap.h"
#include "platform/movie.h"
#include "platform/sound.h"
#include "platform/sound_recording.h"
#include "tests/display/dd_fixture.h"
#include "tools/sampledata/videos.h"

#include <cmath>
#include <fstream>

namespace {

using namespace dd_test;

constexpr uint32_t kStepMs = 16;
const uint32_t kLengthMs = 1000 * sampledata::kVideoFrames / sampledata::kVideoFps;

class MovieTest : public ServiceTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        Start(GetParam(), true);
        dd.SetActive(true);
        backend = new plat::RecordingSoundBackend(true);
        sound = std::make_unique<plat::SoundComponent>(std::unique_ptr<plat::SoundBackend>(backend));
        ASSERT_TRUE(sound->Initialize());
        movie = std::make_unique<TSXMovie>(dd);
        movie->DXSound = sound.get();
    }
    void TearDown() override {
        movie.reset();
        sound.reset();
        ServiceTest::TearDown();
    }
    std::string VideoPath(const char* name) { return base + "data\\gfx\\vf\\" + name; }
    // One program frame: the clock moves on, then the player's frame runs.
    void Frame() {
        movie->UpdateFrame();
        platform.clock.Advance(kStepMs);
    }

    plat::RecordingSoundBackend* backend = nullptr; // owned by `sound`
    std::unique_ptr<plat::SoundComponent> sound;
    std::unique_ptr<TSXMovie> movie;
};

// The picture a decoder gives for the same file at the same time, for
// comparison with what the player drew.
plat::MoviePicture DecodedAt(const std::string& path, uint32_t ms) {
    std::string error;
    auto stream = plat::MovieStream::Open(path, error);
    EXPECT_TRUE(stream) << error;
    const plat::MoviePicture* p = stream ? stream->TakePicture(ms) : nullptr;
    return p ? *p : plat::MoviePicture{};
}

TEST_P(MovieTest, EachPictureIsConvertedStretchedOverTheScreenAndFlipped) {
    const std::string path = VideoPath("vormis.dat");
    presenter->recording = true;
    movie->SetFileName(path);
    movie->Play();
    ASSERT_TRUE(movie->Playing);
    for (int i = 0; i < 10; ++i) Frame(); // up to 144 ms: pictures 0..3
    ASSERT_FALSE(presenter->frames.empty());
    const plat::MoviePicture pic = DecodedAt(path, 9 * kStepMs);
    ASSERT_EQ(pic.TimeMs, 120u);
    const dd_test::Frame& shown = presenter->frames.back();
    ASSERT_EQ(shown.Width, 640);
    TDMovieColorMap lookup;
    if (GetParam() == 8) lookup.Build(dd.GetPalette()->Entries());
    int checked = 0;
    for (int32_t y = 0; y < 480; y += 7)
        for (int32_t x = 0; x < 640; x += 5) {
            // Nearest neighbour: screen (x, y) shows picture pixel (x * 512 / 640, y * 384 / 480).
            const uint8_t* c = &pic.Rgb[(size_t(y * 384 / 480) * 512 + size_t(x * 512 / 640)) * 3];
            uint16_t rgb565 = plat::RGBTo565(c[0], c[1], c[2]);
            uint32_t want = GetParam() == 16 ? rgb565 : lookup[rgb565];
            ASSERT_EQ(shown.At(x, y), want) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 8000);
}

TEST_P(MovieTest, PlaysItsLengthOnTheClockWithItsSound) {
    movie->SetFileName(VideoPath("lv03.dat"));
    movie->Play();
    int frames = 0;
    while (movie->Playing && frames < 1000) {
        Frame();
        ++frames;
    }
    // Frame k runs at k * 16 ms; the one that reaches the end finishes it.
    EXPECT_EQ(frames, int((kLengthMs + kStepMs - 1) / kStepMs) + 1);
    const plat::RecordingSoundBackend::StreamInfo* fed = nullptr;
    for (uint32_t id = 1; id < 100 && !fed; ++id)
        if (auto* s = backend->StreamFed(id); s && s->rate) fed = s;
    ASSERT_TRUE(fed);
    EXPECT_FALSE(fed->open); // closed with the video
    EXPECT_EQ(fed->rate, uint32_t(sampledata::kVideoSampleRate));
    EXPECT_EQ(fed->samples.size(), size_t(sampledata::kVideoSampleRate) * kLengthMs / 1000);
    size_t crossings = 0;
    for (size_t i = 1; i < fed->samples.size(); ++i)
        if ((fed->samples[i - 1] < 0) != (fed->samples[i] < 0)) ++crossings;
    double hz = crossings / 2.0 / (double(fed->samples.size()) / fed->rate);
    EXPECT_NEAR(hz, sampledata::kSampleVideos[4].ToneHz, sampledata::kSampleVideos[4].ToneHz * 0.03);
}

TEST_P(MovieTest, StopEndsPictureAndSoundAndCanBeRepeated) {
    movie->SetFileName(VideoPath("start.dat"));
    movie->Play();
    for (int i = 0; i < 5; ++i) Frame();
    movie->Stop();
    EXPECT_FALSE(movie->Playing);
    size_t presents = presenter->stats.presents;
    Frame(); // nothing more is drawn
    EXPECT_EQ(presenter->stats.presents, presents);
    EXPECT_NE(std::find_if(backend->Calls().begin(), backend->Calls().end(),
                           [](const std::string& c) { return c.find("closed") != std::string::npos; }),
              backend->Calls().end());
    movie->Stop();
    EXPECT_FALSE(movie->Playing);
    // A new Play starts the file from its beginning.
    movie->Play();
    EXPECT_TRUE(movie->Playing);
    EXPECT_TRUE(Failures().empty());
}

TEST_P(MovieTest, AFileThatCannotBePlayedEndsAtOnceWithAFailureLine) {
    TSXMovie idle(dd);
    idle.Stop(); // with no video: nothing but Playing false
    EXPECT_FALSE(idle.Playing);
    movie->SetFileName(VideoPath("nothing.dat"));
    movie->SetFileName(""); // keeps the file
    EXPECT_EQ(movie->FileName, VideoPath("nothing.dat"));
    movie->Play();
    EXPECT_FALSE(movie->Playing);
    std::vector<std::string> f = Failures();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("nothing.dat"), std::string::npos) << f[0];
}

TEST_P(MovieTest, ASmallerPictureIsStretchedOverTheWholeScreen) {
    std::string error;
    sampledata::Bytes small = sampledata::BuildVideo(sampledata::kSampleVideos[5], error, 256, 192);
    ASSERT_FALSE(small.empty()) << error;
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "small.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(small.data()), std::streamsize(small.size()));
    presenter->recording = true;
    movie->SetFileName((dir.path() / "small.dat").string());
    movie->Play();
    Frame();
    ASSERT_EQ(presenter->frames.size(), 1u);
    ASSERT_EQ(movie->FrameSurface()->Width(), 256);
    const dd_test::Frame& shown = presenter->frames.back();
    // The square of frame 0 sits at picture x 10..39, y 80..109: at 2.5 times on screen.
    const plat::MoviePicture pic = DecodedAt((dir.path() / "small.dat").string(), 0);
    for (auto [x, y] : {std::pair{60, 230}, {630, 470}, {5, 5}}) {
        const uint8_t* c = &pic.Rgb[(size_t(y * 192 / 480) * 256 + size_t(x * 256 / 640)) * 3];
        uint16_t rgb565 = plat::RGBTo565(c[0], c[1], c[2]);
        if (GetParam() == 16) {
            EXPECT_EQ(shown.At(x, y), rgb565) << x << "," << y;
        }
    }
    EXPECT_NE(shown.At(60, 230), shown.At(5, 5)); // the square shows where it was drawn
}

INSTANTIATE_TEST_SUITE_P(Depths, MovieTest, ::testing::Values(16, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bpp"; });

TEST(MovieColorMap, EveryColourBecomesTheExactNearestPaletteEntry) {
    std::array<plat::PaletteEntry, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        // A palette with near neighbours and repeats, where ties decide.
        palette[i].Red = uint8_t(i * 37 % 256);
        palette[i].Green = uint8_t((i / 4) * 17 % 256);
        palette[i].Blue = uint8_t(i % 8 * 36);
    }
    palette[200] = palette[3];
    TDMovieColorMap map;
    map.Build(palette);
    EXPECT_TRUE(map.BuiltFor(palette));
    plat::NearestColorMap exact(palette.data());
    for (uint32_t c = 0; c < 65536; ++c) {
        plat::PaletteEntry e = TDMovieColorMap::Expand(uint16_t(c));
        ASSERT_EQ(map[uint16_t(c)], exact.Match(e.Red, e.Green, e.Blue)) << c;
    }
    palette[10].Red ^= 1;
    EXPECT_FALSE(map.BuiltFor(palette));
}

} // namespace
