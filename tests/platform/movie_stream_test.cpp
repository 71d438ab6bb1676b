// Decoding the sample videos: pictures at their times, what they show, the
// tone of their sound, and files that cannot be played.
#include "platform/movie.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/videos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

using testing_support::SampleData;
using testing_support::TempDir;

// Mixes separators and writes in lower case the folders that other tests here spell DATA/GFX/VF,
// so Open has to resolve it as a Windows name.
std::string SampleVideoPath(const char* name) {
    return SampleData().string() + "\\data\\gfx\\vf\\" + name;
}

// The mean absolute difference per channel between two RGB pictures.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Pictures of different sizes fail the test here, and the loop still stops at the shorter one.
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return a.empty() ? 0 : sum / double(a.size());
}

// Hz from the zero crossings of a mono sound.
double ToneOf(const std::vector<int16_t>& s, uint32_t rate) {
    // A tone crosses zero twice in each cycle, so half the crossings divided by the length in
    // seconds is its frequency. In one second of sound, 880 crossings mean 440 Hz.
    size_t crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return double(crossings) / 2.0 / (double(s.size()) / rate);
}

TEST(MovieStream, GivesEachPictureAtItsTimeWithWhatItShows) {
    const sampledata::SampleVideo& v = sampledata::kSampleVideos[0];
    std::string error;
    auto movie = plat::MovieStream::Open(SampleVideoPath(v.Name), error);
    ASSERT_TRUE(movie) << error;
    const uint32_t frameMs = 1000 / sampledata::kVideoFps;
    int shown = 0;
    // Time moves in half frames, so about every second call finds no new picture and gets null.
    // This shows that a picture is neither given early nor given twice.
    for (uint32_t t = 0; !movie->Finished(t); t += frameMs / 2) {
        // Stops the test if Finished does not turn true, as the loop has no other end.
        ASSERT_LT(t, 10000u) << "the video never ends";
        const plat::MoviePicture* p = movie->TakePicture(t);
        if (!p) continue;
        // Each picture comes once, in the half frame that reaches its time.
        EXPECT_EQ(p->TimeMs, uint32_t(shown) * frameMs);
        EXPECT_LE(p->TimeMs, t);
        EXPECT_GT(p->TimeMs + frameMs, t);
        ASSERT_EQ(p->Width, sampledata::kVideoWidth);
        ASSERT_EQ(p->Height, sampledata::kVideoHeight);
        // Lossy, but close to what was encoded and far from its neighbours.
        double same = MeanDifference(p->Rgb, sampledata::VideoPicture(v, shown));
        EXPECT_LT(same, 4.0) << "picture " << shown;
        // The last picture has no following one to compare with.
        if (shown + 1 < sampledata::kVideoFrames) {
            EXPECT_LT(same, MeanDifference(p->Rgb, sampledata::VideoPicture(v, shown + 1)));
        }
        ++shown;
    }
    // Counting the pictures catches one skipped at the end, which the checks inside the loop would
    // not see.
    EXPECT_EQ(shown, sampledata::kVideoFrames);
    EXPECT_EQ(movie->Failure(), "");
}

TEST(MovieStream, EndsAfterTheLastPictureHasHadItsTime) {
    std::string error;
    auto movie = plat::MovieStream::Open(SampleVideoPath("start.dat"), error);
    ASSERT_TRUE(movie) << error;
    // Multiplying before dividing keeps the whole length in milliseconds exact when a single
    // frame's time is not a whole number.
    const uint32_t length = 1000 * sampledata::kVideoFrames / sampledata::kVideoFps;
    // Jumping straight to the end gives only the last picture.
    const plat::MoviePicture* last = movie->TakePicture(length - 1);
    ASSERT_TRUE(last);
    // The last picture starts one frame before the end and stays until then, so the video is
    // unfinished at length - 1 and finished at length.
    EXPECT_EQ(last->TimeMs, length - 1000 / sampledata::kVideoFps);
    EXPECT_FALSE(movie->Finished(length - 1));
    EXPECT_TRUE(movie->Finished(length));
    EXPECT_EQ(movie->TakePicture(length + 500), nullptr);
}

TEST(MovieStream, SoundCarriesTheVideosTone) {
    for (int i : {0, 2, 11}) {
        const sampledata::SampleVideo& v = sampledata::kSampleVideos[i];
        std::string error;
        auto movie = plat::MovieStream::Open(SampleVideoPath(v.Name), error);
        ASSERT_TRUE(movie) << error;
        ASSERT_TRUE(movie->HasSound());
        EXPECT_EQ(movie->SampleRate(), uint32_t(sampledata::kVideoSampleRate));
        EXPECT_EQ(movie->Channels(), 1);
        std::vector<int16_t> sound;
        const uint32_t length = 1000 * sampledata::kVideoFrames / sampledata::kVideoFps;
        // Takes pictures and sound in turn from one stream, as playback would, with the sound
        // asked for 200 ms ahead of the picture. TakeSamples returns what has not been handed out
        // yet up to the given time, so the pieces can simply be joined.
        for (uint32_t t = 0; !movie->Finished(t); t += 40) {
            movie->TakePicture(t);
            std::vector<int16_t> more = movie->TakeSamples(t + 200);
            sound.insert(sound.end(), more.begin(), more.end());
        }
        // Asks for a time past the end to collect whatever the loop left. The total must then be
        // the sample rate times the length, with no gap and no repeat.
        std::vector<int16_t> rest = movie->TakeSamples(length + 1000);
        sound.insert(sound.end(), rest.begin(), rest.end());
        // Taken in pieces, the sound comes whole and once.
        EXPECT_EQ(sound.size(), size_t(sampledata::kVideoSampleRate) * length / 1000) << v.Name;
        // Counting crossings in decoded sound is not exact, so the tone may be off by 3 percent.
        EXPECT_NEAR(ToneOf(sound, movie->SampleRate()), v.ToneHz, v.ToneHz * 0.03) << v.Name;
    }
}

TEST(MovieStream, FilesThatCannotBePlayedSayWhy) {
    TempDir dir;
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir.path() / name).string();
    };
    std::vector<uint8_t> whole = testing_support::ReadBytes(SampleData() / "DATA/GFX/VF/lv01.dat");
    std::vector<uint8_t> garbage(5000);
    // A fixed formula in place of random bytes, starting 7, 138, 13, so a failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    // Covers a path with no file, an empty file, noise, the first 200 bytes of a real video, and a
    // folder, which is reported in the same way as a missing file.
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {(dir.path() / "missing.dat").string(), "no such file"},
        {write("empty.dat", {}), ""},
        {write("garbage.dat", garbage), ""},
        {write("header.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + 200)), ""},
        {dir.path().string(), "no such file"}, // a folder
    };
    for (const Case& c : cases) {
        std::string error;
        auto movie = plat::MovieStream::Open(c.path, error);
        // A damaged file may be refused by Open or be opened and show nothing, and either is
        // accepted. When it is refused, the error must name the path.
        if (movie) {
            // Opened, then it ends at once with nothing to show.
            EXPECT_TRUE(movie->Finished(0) || movie->TakePicture(0) == nullptr) << c.path;
            continue;
        }
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(MovieStream, ATruncatedVideoPlaysWhatItHolds) {
    std::vector<uint8_t> whole = testing_support::ReadBytes(SampleData() / "DATA/GFX/VF/lv02.dat");
    // Half the bytes keep the start of the file and cut the video off partway.
    whole.resize(whole.size() / 2);
    std::string error;
    auto movie = plat::MovieStream::OpenMemory(whole, error);
    ASSERT_TRUE(movie) << error;
    int shown = 0;
    uint32_t t = 0;
    // The limit of 5000 ms ends the loop even when the stream does not, and the check after it
    // then fails.
    for (; !movie->Finished(t) && t < 5000; t += 40)
        if (movie->TakePicture(t)) ++shown;
    EXPECT_TRUE(movie->Finished(t));
    // More than three pictures shows that the intact part is played, and fewer than the full count
    // shows that the cut was really met.
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, sampledata::kVideoFrames);
}

} // namespace
