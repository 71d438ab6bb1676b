/*
 * Checks how WAVE sounds stored back to back in a bank become a numbered list, and what remains
 * when some are damaged. Images made by the sample writer or by RawWave are altered at fixed
 * offsets with Put16 and Put32, joined with Concat, and given to ReadSoundBank, or to a WaveList
 * where files and playing matter. A bank with at least one good sound loads and keeps the damaged
 * ones as silent entries; a bank with none fails and leaves the list empty.
 */
#include "platform/sound.h"
#include "platform/files.h"
#include "platform/sound_bank.h"
#include "platform/sound_recording.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/sounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>
#include <utility>

namespace {

using sampledata::Bytes;
using testing_support::SampleData;
using testing_support::TempDir;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Overwrites two bytes in place, low byte first, and needs at + 2 bytes to exist already. The
// PutU16 of the sample writer appends instead.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

// A hand-built image with any format fields, for the formats the sample
// writer does not make.
Bytes RawWave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, Bytes data,
              Bytes formatTail = {}) {
    // The fields below take 16 bytes; a tail makes the chunk longer, and its size is written from
    // the finished buffer.
    Bytes fmt;
    sampledata::PutU16(fmt, tag);
    sampledata::PutU16(fmt, channels);
    sampledata::PutU32(fmt, rate);
    // Bytes per second, then bytes per frame: 8-bit stereo at 11025 gives 22050 and 2.
    sampledata::PutU32(fmt, rate * channels * bits / 8);
    sampledata::PutU16(fmt, uint16_t(channels * bits / 8));
    sampledata::PutU16(fmt, bits);
    fmt.insert(fmt.end(), formatTail.begin(), formatTail.end());
    // The four zeros hold the place of the RIFF size, which is known only at the end.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    sampledata::PutU32(b, uint32_t(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    sampledata::PutU32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The padding byte is left out of the data chunk's own size
    // but counts in the RIFF size below.
    if (data.size() & 1) b.push_back(0);
    Put32(b, 4, uint32_t(b.size() - 8));
    return b;
}

// Zero crossings in the first and in the second half: the pitch, and which
// way it goes.
std::pair<int, int> ZeroCrossings(const plat::Wave& w) {
    // Compares the sign of each sample with the one before, so a steady tone counts about two per
    // cycle. The data must be 16-bit mono, as it is read as one int16_t per frame.
    std::pair<int, int> n;
    const auto* s = reinterpret_cast<const int16_t*>(w.Data.data());
    for (size_t i = 1; i < w.Frames(); ++i)
        ((i < w.Frames() / 2) ? n.first : n.second) += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(SoundBank, SampleBankHasADistinctSoundForEveryItemTheGamePlays) {
    plat::SoundComponent sound;
    plat::WaveList waves(sound);
    std::string error;
    // The game asks for the bank by its Windows name, in its own case.
    ASSERT_TRUE(waves.LoadFromFile(SampleData().string() + "\\data\\sfx\\sfx.dat", error)) << error;
    // Items are numbered from 0, so the count is one more than the last number.
    ASSERT_EQ(waves.Count(), size_t(sampledata::kLastSoundItem + 1));
    std::set<std::tuple<size_t, int, int>> signatures;
    for (size_t i = 0; i < waves.Count(); ++i) {
        const plat::Wave& w = waves.Find(i)->Sound();
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(w.Format.Channels, 1);
        EXPECT_EQ(w.Format.BitsPerSample, 16);
        EXPECT_EQ(w.Format.SamplesPerSec, 22050u);
        // Between 441 and 22050 frames at this rate.
        EXPECT_GE(w.DurationMs(22050), 20u);
        EXPECT_LE(w.DurationMs(22050), 1000u);
        auto [early, late] = ZeroCrossings(w);
        EXPECT_GT(early + late, 0);
        // Length and pitch together tell every item from every other.
        EXPECT_TRUE(signatures.insert({w.Frames(), early, late}).second);
    }
}

TEST(SoundBank, ReadsWaveFilesBackToBackAndSkipsWhatLiesBetween) {
    Bytes mono16 = sampledata::WaveImage({100, -200, 300});
    Bytes stereo8 = RawWave(1, 2, 11025, 8, {0x80, 0x90, 0x70, 0x60, 0x10}); // odd: one byte cut
    Bytes pcmGuid = {0x16, 0,    0x10, 0,    0x03, 0,    0,    0,    0x01, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The format tag here does not itself say PCM; the reader has to look into the 24-byte tail,
    // which brings the format chunk to 40 bytes.
    Bytes extensible = RawWave(0xFFFE, 1, 44100, 16, {1, 0, 2, 0}, pcmGuid);
    // A complete RIFF of another form, whose 4 bytes of content are just the form name. The reader
    // must pass over it and still find the sounds behind it.
    Bytes otherRiff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};

    struct Case {
        const char* name;
        Bytes bank;
    } cases[] = {
        {"plain files", Concat({mono16, stereo8, extensible})},
        {"container bytes around and between", Concat({{'B', 'A', 'N', 'K', 3, 0},
                                                       mono16,
                                                       {'R', 'I'},
                                                       otherRiff,
                                                       stereo8,
                                                       {'x', 'y', 'z'},
                                                       extensible,
                                                       {'E', 'N', 'D'}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<plat::Wave> waves;
        std::string error;
        ASSERT_TRUE(plat::ReadSoundBank(c.bank, waves, error)) << error;
        ASSERT_EQ(waves.size(), 3u);
        // Samples are stored low byte first: -200 is 0xFF38 and 300 is 0x012C.
        EXPECT_EQ(waves[0].Data, (Bytes{100, 0, 0x38, 0xFF, 0x2C, 0x01}));
        EXPECT_EQ(waves[1].Format.Channels, 2);
        EXPECT_EQ(waves[1].Format.BitsPerSample, 8);
        EXPECT_EQ(waves[1].Format.SamplesPerSec, 11025u);
        // Five bytes hold two whole stereo frames of 2 bytes; the fifth is dropped.
        EXPECT_EQ(waves[1].Data, (Bytes{0x80, 0x90, 0x70, 0x60}));
        EXPECT_EQ(waves[2].Format.SamplesPerSec, 44100u);
        EXPECT_EQ(waves[2].Frames(), 2u);
    }
}

TEST(SoundBank, DamagedBanksFailWithAnEmptyList) {
    // The base for most cases: 44 bytes of header and 16 of samples. The offsets patched below
    // rely on that layout, with the format tag at 20, the block size at 32, the data tag at 36 and
    // its size at 40.
    Bytes good = sampledata::WaveImage({1, 2, 3, 4, 5, 6, 7, 8});
    Bytes garbage;
    for (int i = 0; i < 4000; ++i)
        garbage.push_back(uint8_t(i * 7919 % 251));
    Bytes dataPastEnd = good;
    Put32(dataPastEnd, 40, 1000);
    Bytes riffPastEnd = good;
    Put32(riffPastEnd, 4, 100000);
    Bytes noData = good;
    noData[36] = 'd';
    noData[37] = 'u';
    Bytes noFormat = good;
    noFormat[12] = 'f';
    noFormat[13] = 'a';
    noFormat[14] = 'k';
    noFormat[15] = 'e';
    Bytes compressed = good;
    Put16(compressed, 20, 2);
    Bytes bits24 = RawWave(1, 1, 22050, 24, {1, 2, 3});
    Bytes zeroRate = RawWave(1, 1, 0, 16, {1, 2});
    Bytes badBlock = good;
    // 16-bit mono needs 2 bytes per frame, so 3 contradicts the other fields.
    Put16(badBlock, 32, 3);
    Bytes sixChannels = RawWave(1, 6, 22050, 16, Bytes(12, 0));

    struct Case {
        const char* name;
        Bytes bank;
        const char* says;
    } cases[] = {
        {"empty", {}, "empty"},
        {"garbage", garbage, "no RIFF WAVE"},
        {"header only", {'R', 'I', 'F', 'F', 0x20}, "cut off"},
        {"data chunk past its image", dataPastEnd, "runs past"},
        {"RIFF size past the file", riffPastEnd, "cut off"},
        {"no data chunk", noData, "no data chunk"},
        {"no format chunk", noFormat, "no format chunk"},
        {"compressed", compressed, "not linear PCM"},
        {"24-bit", bits24, "24-bit"},
        {"rate 0", zeroRate, "sample rate of 0"},
        {"block size", badBlock, "block size"},
        {"six channels", sixChannels, "6 channels"},
        {"every sound damaged", Concat({compressed, noData}), "no sound of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one entry, so that an empty list afterwards shows the reader cleared it.
        std::vector<plat::Wave> waves(1);
        std::string error;
        EXPECT_FALSE(plat::ReadSoundBank(c.bank, waves, error));
        EXPECT_TRUE(waves.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(SoundBank, ADamagedSoundKeepsItsNumberSilentAndIsNamedWithItsOffset) {
    const Bytes a = sampledata::WaveImage({11, 12, 13, 14});
    const Bytes b = sampledata::WaveImage({21, 22});
    const Bytes c = sampledata::WaveImage({31, 32, 33});
    // With 44-byte headers the first sound takes 52 bytes and the second 48, so they start at 0,
    // 52 and 100.
    const size_t atB = a.size(), atC = a.size() + b.size();
    auto bank = [&](Bytes x, Bytes y, Bytes z) { return Concat({x, y, z}); };
    Bytes formA = a; // the form of the first sound
    formA[11] = 'X';
    Bytes tagA = a; // its RIFF tag
    tagA[0] = 'Q';
    Bytes channelsB = b;
    Put16(channelsB, 22, 7);
    Bytes sizeB = b; // a size past the end of the file
    Put32(sizeB, 4, 0x7FFFFFF0u);
    const Bytes whole = bank(a, b, c);
    const struct {
        const char* name;
        Bytes bank;
        size_t damaged;
        size_t offset;
        const char* says;
    } cases[] = {
        {"first sound's form", bank(formA, b, c), 0, 0, "not a RIFF WAVE image"},
        {"first sound's tag", bank(tagA, b, c), 0, 0, "not a RIFF WAVE image"},
        {"second sound's format", bank(a, channelsB, c), 1, atB, "7 channels"},
        {"second sound's size", bank(a, sizeB, c), 1, atB, "cut off"},
        {"last sound cut short", Bytes(whole.begin(), whole.end() - 3), 2, atC, "cut off"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<plat::Wave> waves;
        std::vector<std::string> damaged;
        std::string error;
        ASSERT_TRUE(plat::ReadSoundBank(k.bank, waves, error, &damaged)) << error;
        // Three entries even where the second sound's size points far past the file: the reader
        // must still find the third at its own place instead of trusting that size.
        ASSERT_EQ(waves.size(), 3u);
        ASSERT_EQ(damaged.size(), 1u);
        // rfind with position 0 can match only at the very start, so this tests that the line
        // begins with the sound's number and offset.
        EXPECT_EQ(damaged[0].rfind("sound " + std::to_string(k.damaged) + " at byte " +
                                       std::to_string(k.offset) + ": ",
                                   0),
                  0u)
            << damaged[0];
        EXPECT_NE(damaged[0].find(k.says), std::string::npos) << damaged[0];
        // The others keep their numbers; the damaged one is silent.
        const Bytes want[3] = {{11, 0, 12, 0, 13, 0, 14, 0}, {21, 0, 22, 0}, {31, 0, 32, 0, 33, 0}};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(waves[i].Data, i == k.damaged ? Bytes{} : want[i]) << i;
    }

    // Through the wave list: the silent item is there and plays nothing; the
    // line names the file.
    TempDir dir;
    const std::string file = (dir.path() / "sfx.dat").string();
    ASSERT_TRUE(plat::ReplaceFile(file, bank(a, channelsB, c)));
    plat::RecordingSoundBackend* rec = nullptr;
    auto backend = std::make_unique<plat::RecordingSoundBackend>();
    // Taken before the move below. The component then owns the backend, so this pointer is good
    // only while sound lives.
    rec = backend.get();
    plat::SoundComponent sound(std::move(backend));
    ASSERT_TRUE(sound.Initialize());
    plat::WaveList list(sound);
    std::vector<std::string> damaged;
    std::string error;
    ASSERT_TRUE(list.LoadFromFile(file, error, &damaged)) << error;
    ASSERT_EQ(list.Count(), 3u);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_NE(damaged[0].find(file), std::string::npos) << damaged[0];
    EXPECT_NE(damaged[0].find("sound 1 at byte " + std::to_string(atB)), std::string::npos);
    // Drops whatever was recorded so far, so that the counts below come from Play alone.
    rec->ClearCalls();
    list.Find(1)->Play(false);
    EXPECT_TRUE(rec->Calls().empty());
    list.Find(2)->Play(false);
    EXPECT_EQ(rec->Calls().size(), 1u);
}

TEST(SoundBank, AFileThatCannotBeReadLeavesTheListEmptyAndNamesTheFile) {
    TempDir dir;
    std::string bad = (dir.path() / "sfx.dat").string();
    {
        Bytes cut = sampledata::WaveImage({1, 2, 3, 4});
        // Three bytes short, the only sound in the file is damaged, so the load as a whole has to
        // fail.
        cut.resize(cut.size() - 3);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    }
    std::string missing = (dir.path() / "nothere.dat").string();

    for (const std::string& file : {bad, missing}) {
        SCOPED_TRACE(file);
        plat::SoundComponent sound;
        ASSERT_TRUE(sound.Initialize());
        plat::WaveList waves(sound);
        std::string loadError;
        // Puts a sound in first, so that the zero count below proves the failed load removed the
        // old list.
        ASSERT_TRUE(waves.LoadFromMemory(sampledata::WaveImage({5, 6}), loadError)) << loadError;
        ASSERT_EQ(waves.Count(), 1u);
        std::string error;
        EXPECT_FALSE(waves.LoadFromFile(file, error));
        EXPECT_EQ(waves.Count(), 0u);
        EXPECT_EQ(waves.Find(0), nullptr);
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

} // namespace
