// The OpenAL backend, played into OpenAL Soft's wave-file writer instead of a
// sound card, and the written file checked for what was played.
#include "platform/movie.h"
#include "platform/sound.h"
#include "platform/sound_openal.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/sounds.h"
#include "tools/sampledata/videos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

// OpenAL Soft reads its configuration once per process, at its first call,
// so every test here shares one configuration and one output file.
const std::filesystem::path& WaveOutput() {
    static TempDir dir;
    static std::filesystem::path file = [] {
        std::filesystem::path conf = dir.path() / "alsoft.conf";
        std::filesystem::path out = dir.path() / "out.wav";
        std::ofstream(conf) << "[general]\nchannels = mono\nsample-type = int16\n"
                            << "frequency = 44100\n[wave]\nfile = " << out.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return out;
    }();
    return file;
}

struct Heard {
    double frequency = 0; // from the zero crossings of the loud part
    double seconds = 0;   // how long the loud part lasts
    int peak = 0;
};

Heard Listen() {
    std::vector<uint8_t> bytes = ReadBytes(WaveOutput());
    plat::Wave out;
    size_t length = 0;
    std::string error;
    EXPECT_TRUE(plat::ParseWaveImage(bytes, out, length, error)) << error;
    EXPECT_EQ(out.Format.Channels, 1);
    EXPECT_EQ(out.Format.BitsPerSample, 16);
    Heard h;
    const auto* s = reinterpret_cast<const int16_t*>(out.Data.data());
    size_t n = out.Frames(), first = n, last = 0;
    for (size_t i = 0; i < n; ++i) {
        if (std::abs(s[i]) > 500) {
            first = std::min(first, i);
            last = i;
        }
        h.peak = std::max(h.peak, std::abs(int(s[i])));
    }
    if (first >= last) return h;
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    h.seconds = double(last - first) / out.Format.SamplesPerSec;
    h.frequency = crossings / 2.0 / h.seconds;
    return h;
}

// A 440 Hz sine, 0.4 s at 22050 Hz, at half of full scale.
sampledata::Bytes SineBank() {
    std::vector<int16_t> s(8820);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(16000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 22050));
    return sampledata::WaveImage(s);
}

class OpenALTest : public ::testing::Test {
protected:
    OpenALTest() : sound(plat::MakeOpenALSoundBackend()), waves(sound) {
        WaveOutput();
        std::string loadError;
        EXPECT_TRUE(waves.LoadFromMemory(SineBank(), loadError)) << loadError;
    }
    // Plays item 0 once, waiting for it, into a fresh output file.
    Heard PlayOnce() {
        std::string error;
        EXPECT_TRUE(sound.Initialize(&error)) << error;
        auto start = std::chrono::steady_clock::now();
        waves.Find(0)->Play(true);
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sound.Finalize(); // closing the device completes the file
        return Listen();
    }
    plat::SoundComponent sound;
    plat::WaveList waves;
    double waited = 0;
};

TEST_F(OpenALTest, ASoundPlaysAtItsOwnRateAndAtTheFrequencySet) {
    Heard own = PlayOnce();
    EXPECT_NEAR(own.frequency, 440, 440 * 0.03);
    EXPECT_NEAR(own.seconds, 0.4, 0.03);
    EXPECT_GE(waited, 0.38);

    // Set while closed, used at the next opening: twice the rate, an octave up
    // in half the time.
    waves.Find(0)->SetFrequency(44100);
    Heard doubled = PlayOnce();
    EXPECT_NEAR(doubled.frequency, 880, 880 * 0.03);
    EXPECT_NEAR(doubled.seconds, 0.2, 0.03);
    EXPECT_GE(waited, 0.18);
    EXPECT_LT(waited, 0.38);
}

TEST_F(OpenALTest, VolumesAreHundredthsOfADecibelOnTheItemAndThePrimary) {
    int full = PlayOnce().peak;
    ASSERT_GT(full, 4000);
    struct Case {
        int32_t item, primary;
        double ratio;
    } cases[] = {
        {-600, 0, 0.501},    // -6 dB
        {0, -600, 0.501},    // the same through the primary volume
        {-600, -600, 0.251}, // the two add up
        {-10000, 0, 0.0},    // silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " and " + std::to_string(c.primary));
        waves.Find(0)->SetVolume(c.item);
        sound.SetPrimaryVolume(c.primary);
        int peak = PlayOnce().peak;
        EXPECT_NEAR(double(peak) / full, c.ratio, 0.03);
    }
}

// A video's sound goes out through a stream that is fed as the video plays:
// the sample video's tone, for the video's length.
TEST_F(OpenALTest, AVideosSoundStreamsItsTone) {
    const sampledata::SampleVideo& v = sampledata::kSampleVideos[1];
    std::string error;
    auto movie = plat::MovieStream::Open(
        testing_support::SampleData().string() + "\\data\\gfx\\vf\\" + v.Name, error);
    ASSERT_TRUE(movie) << error;
    ASSERT_TRUE(sound.Initialize(&error)) << error;
    plat::SoundBackend::Stream stream =
        sound.Backend().OpenStream(movie->SampleRate(), movie->Channels());
    ASSERT_NE(stream, 0u);
    // Fed in pieces a little ahead of the real time, as the player feeds it.
    auto start = std::chrono::steady_clock::now();
    const uint32_t length = 1000 * sampledata::kVideoFrames / sampledata::kVideoFps;
    for (uint32_t t = 0;; t += 40) {
        movie->TakePicture(t);
        std::vector<int16_t> piece = movie->TakeSamples(t + 200);
        sound.Backend().QueueStream(stream, piece);
        if (t > length) break;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(t + 40));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sound.Backend().CloseStream(stream);
    sound.Finalize();
    Heard h = Listen();
    EXPECT_NEAR(h.frequency, v.ToneHz, v.ToneHz * 0.03);
    EXPECT_NEAR(h.seconds, length / 1000.0, 0.05);
}

} // namespace
