/*
 * Drives a SoundComponent and its WaveList against a recording backend, so the tests compare exact
 * device calls and need no sound card. Opening the component turns the loaded items into device
 * buffers, and playing an item then starts a new voice on its buffer. Buffers and voices take
 * their numbers from one running counter, so a number in an expected log depends on what was
 * created before it; clearing the log does not restart the counter. Waits are measured on a test
 * clock.
 */
#include "platform/sound.h"
#include "platform/sound_recording.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/sounds.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Three sounds at 22050 Hz: 100 ms, 200 ms and 1 s long.
sampledata::Bytes SmallBank() {
    sampledata::Bytes bank;
    // The images are laid end to end with nothing between them, and their order gives the item
    // numbers: item 0 has 2205 frames, item 2 has 22050.
    for (size_t frames : {2205, 4410, 22050}) {
        sampledata::Bytes w = sampledata::WaveImage(std::vector<int16_t>(frames, 100));
        bank.insert(bank.end(), w.begin(), w.end());
    }
    return bank;
}

class SoundComponentTest : public ::testing::Test {
protected:
    SoundComponentTest() {
        auto backend = std::make_unique<plat::RecordingSoundBackend>();
        // The pointer is taken before the move, which leaves backend empty. The component owns the
        // backend from then on, so rec must not be used once sound is reset.
        rec = backend.get();
        sound = std::make_unique<plat::SoundComponent>(std::move(backend));
        waves = std::make_unique<plat::WaveList>(*sound);
        std::string error;
        EXPECT_TRUE(waves->LoadFromMemory(SmallBank(), error)) << error;
    }

    plat::WaveItem& Item(size_t i) { return *waves->Find(i); }
    // Opens the device and forgets the calls that made the buffers (1..3).
    void Open() {
        ASSERT_TRUE(sound->Initialize());
        rec->ClearCalls();
    }

    // Members are destroyed in reverse order: the list goes before the component it was built on,
    // and the test platform goes last.
    testing_support::DeterministicPlatform platform;
    plat::RecordingSoundBackend* rec = nullptr;
    std::unique_ptr<plat::SoundComponent> sound;
    std::unique_ptr<plat::WaveList> waves;
};

TEST_F(SoundComponentTest, OpeningMakesABufferPerItemAndClosingReleasesEverything) {
    ASSERT_TRUE(sound->Initialize());
    EXPECT_EQ(rec->Calls(),
              (Calls{"open", "primary 0", "buffer 1 frames 2205 rate 22050",
                     "buffer 2 frames 4410 rate 22050", "buffer 3 frames 22050 rate 22050"}));
    rec->ClearCalls();
    Item(0).Play(false);
    Item(2).Play(false);
    sound->Finalize();
    // Closing works item by item, and an item's voices stop before its buffer is deleted: voice 5
    // plays buffer 3, so it stops only after buffer 2 has gone.
    EXPECT_EQ(rec->Calls(),
              (Calls{"play 4 buffer 1 freq 22050 vol 0 loop 0",
                     "play 5 buffer 3 freq 22050 vol 0 loop 0", "stop 4", "delete buffer 1",
                     "delete buffer 2", "stop 5", "delete buffer 3", "close"}));
    EXPECT_FALSE(sound->Initialized());
    EXPECT_EQ(Item(0).Voices(), 0u);
}

TEST_F(SoundComponentTest, SettingsAreKeptWhileClosedAndUsedOnceOpen) {
    Item(1).SetFrequency(44100);
    Item(1).SetVolume(-600);
    Item(1).SetLooped(true);
    sound->SetPrimaryVolume(-1200);
    Item(1).Play(true); // closed: nothing plays, nothing waits
    Item(1).Stop();
    EXPECT_TRUE(rec->Calls().empty());
    EXPECT_EQ(Item(1).Frequency(), 44100);
    EXPECT_EQ(Item(1).Volume(), -600);
    EXPECT_TRUE(Item(1).Looped());

    ASSERT_TRUE(sound->Initialize());
    EXPECT_EQ(rec->PrimaryVolume(), -1200);
    rec->ClearCalls();
    Item(1).Play(false);
    EXPECT_EQ(rec->Calls(), (Calls{"play 4 buffer 2 freq 44100 vol -600 loop 1"}));

    // Closing and opening again keeps them too.
    sound->Finalize();
    ASSERT_TRUE(sound->Initialize());
    rec->ClearCalls();
    Item(1).Play(false);
    // Buffers 1 to 3 and voice 4 came first, so reopening makes buffers 5 to 7. Item 1 now has
    // buffer 6, and its voice is number 8.
    EXPECT_EQ(rec->Calls(), (Calls{"play 8 buffer 6 freq 44100 vol -600 loop 1"}));
}

TEST_F(SoundComponentTest, EveryPlayIsANewVoiceAndStopEndsEveryVoiceOfTheItemOnly) {
    Open();
    Item(0).Play(false);
    Item(0).Play(false);
    Item(1).Play(false);
    EXPECT_EQ(Item(0).Voices(), 2u);
    // Frequency and volume reach the voices that are playing.
    Item(0).SetFrequency(11025);
    Item(0).SetVolume(-300);
    Item(0).Stop();
    EXPECT_EQ(
        rec->Calls(),
        (Calls{"play 4 buffer 1 freq 22050 vol 0 loop 0", "play 5 buffer 1 freq 22050 vol 0 loop 0",
               "play 6 buffer 2 freq 22050 vol 0 loop 0", "freq 4 11025", "freq 5 11025",
               "vol 4 -300", "vol 5 -300", "stop 4", "stop 5"}));
    EXPECT_EQ(Item(0).Voices(), 0u);
    EXPECT_EQ(Item(1).Voices(), 1u);
    EXPECT_EQ(rec->LiveVoices(), 1u);
}

TEST_F(SoundComponentTest, AChangeOfLoopingStopsTheItem) {
    Open();
    Item(2).Play(false);
    Item(2).Play(false);
    Item(2).SetLooped(false); // no change: goes on playing
    EXPECT_EQ(Item(2).Voices(), 2u);
    // A real change stops voices 4 and 5 and does not restart them; the next Play makes voice 6
    // with loop 1. Setting the same value again leaves it running.
    Item(2).SetLooped(true);
    EXPECT_EQ(Item(2).Voices(), 0u);
    Item(2).Play(false);
    Item(2).SetLooped(true);
    EXPECT_EQ(Item(2).Voices(), 1u);
    Item(2).SetLooped(false);
    EXPECT_EQ(Item(2).Voices(), 0u);
    EXPECT_EQ(rec->Calls(), (Calls{"play 4 buffer 3 freq 22050 vol 0 loop 0",
                                   "play 5 buffer 3 freq 22050 vol 0 loop 0", "stop 4", "stop 5",
                                   "play 6 buffer 3 freq 22050 vol 0 loop 1", "stop 6"}));
}

TEST_F(SoundComponentTest, WaitReturnsWhenTheSoundHasPlayedAtItsFrequency) {
    Open();
    // Length is frames divided by frequency: item 1 has 4410 frames, so it lasts 100 ms at 44100
    // and 400 ms at 11025.
    struct Case {
        size_t item;
        int64_t frequency;
        uint32_t expectMs;
    } cases[] = {
        {0, 22050, 100},
        {1, 44100, 100},
        {1, 11025, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " at " + std::to_string(c.frequency));
        Item(c.item).SetFrequency(c.frequency);
        uint32_t before = plat::GetTickCount();
        Item(c.item).Play(true);
        uint32_t waited = plat::GetTickCount() - before;
        // The test clock moves one tick per poll of the wait.
        EXPECT_GE(waited, c.expectMs);
        EXPECT_LE(waited, c.expectMs + 2);
    }
    // A voice that has ended is released when the item plays next.
    rec->ClearCalls();
    // Item 0 played once in the loop, as voice 4, and the finished wait did not release it; the
    // two plays of item 1 took numbers 5 and 6.
    Item(0).Play(false);
    EXPECT_EQ(rec->Calls().front(), "stop 4");
    EXPECT_EQ(Item(0).Voices(), 1u);
}

TEST_F(SoundComponentTest, WaitingOnALoopingSoundDoesNotHang) {
    Open();
    Item(2).SetLooped(true);
    uint32_t before = plat::GetTickCount();
    Item(2).Play(true);
    // A looping voice has no end to wait for, so Play(true) returns with the clock unmoved and the
    // voice still playing.
    EXPECT_EQ(plat::GetTickCount(), before);
    EXPECT_EQ(Item(2).Voices(), 1u);
    // Without a wait nothing waits either.
    Item(0).Play(false);
    EXPECT_EQ(plat::GetTickCount(), before);
}

TEST_F(SoundComponentTest, OddValuesAreKeptButPlayedWithinTheDeviceRange) {
    Open();
    // Limits apply on the way to the device: positive frequencies end up between 100 and 100000,
    // volumes between -10000 and 0. The getters still return what was set.
    struct Case {
        int64_t frequency;
        int32_t volume;
        const char* played;
    } cases[] = {
        {0, 1000, "freq 22050 vol 0"},         // 0: the sound's own rate
        {-5, -20000, "freq 22050 vol -10000"}, // below: own rate, silence
        {5, -1, "freq 100 vol -1"},            // lowest frequency
        {int64_t(1) << 40, INT32_MIN, "freq 100000 vol -10000"},
        {100000, 0, "freq 100000 vol 0"},
        {30000, -2000, "freq 30000 vol -2000"}, // level 0 of the game's slider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        Item(0).SetFrequency(c.frequency);
        Item(0).SetVolume(c.volume);
        EXPECT_EQ(Item(0).Frequency(), c.frequency);
        EXPECT_EQ(Item(0).Volume(), c.volume);
        rec->ClearCalls();
        Item(0).Play(false);
        ASSERT_EQ(rec->Calls().size(), 1u);
        EXPECT_NE(rec->Calls()[0].find(c.played), std::string::npos) << rec->Calls()[0];
        Item(0).Stop();
    }
    sound->SetPrimaryVolume(4000);
    EXPECT_EQ(rec->PrimaryVolume(), 0);
    sound->SetPrimaryVolume(-99999);
    EXPECT_EQ(rec->PrimaryVolume(), -10000);
    EXPECT_EQ(sound->PrimaryVolume(), -99999);
}

TEST_F(SoundComponentTest, ItemNumbersOutsideTheListFindNothing) {
    EXPECT_NE(waves->Find(2), nullptr);
    EXPECT_EQ(waves->Find(3), nullptr);
    EXPECT_EQ(waves->Find(size_t(-1)), nullptr);
    size_t count = 0;
    for (plat::WaveItem& item : *waves) {
        item.SetVolume(-100);
        ++count;
    }
    EXPECT_EQ(count, 3u);
}

TEST_F(SoundComponentTest, AFailedOpenLeavesTheComponentClosedAndSilent) {
    rec->FailOpen("device busy");
    std::string error;
    EXPECT_FALSE(sound->Initialize(&error));
    EXPECT_NE(error.find("device busy"), std::string::npos);
    EXPECT_FALSE(sound->Initialized());
    Item(0).Play(true);
    // Play(true) added nothing to the log, and a later open can still succeed and make the
    // buffers.
    EXPECT_EQ(rec->Calls(), (Calls{"open failed"}));
    rec->FailOpen("");
    EXPECT_TRUE(sound->Initialize(&error));
    EXPECT_EQ(rec->LiveBuffers(), 3u);
}

TEST_F(SoundComponentTest, LoadingWhileOpenReplacesTheBuffers) {
    Open();
    Item(0).Play(false);
    std::string loadError;
    ASSERT_TRUE(waves->LoadFromMemory(sampledata::WaveImage({1, 2, 3}), loadError)) << loadError;
    // The playing voice and the old buffers go before the new buffer is made, without closing the
    // device. Voice 4 used up a number, so the new buffer is 5.
    EXPECT_EQ(rec->Calls(),
              (Calls{"play 4 buffer 1 freq 22050 vol 0 loop 0", "stop 4", "delete buffer 1",
                     "delete buffer 2", "delete buffer 3", "buffer 5 frames 3 rate 22050"}));
    EXPECT_EQ(waves->Count(), 1u);
    EXPECT_EQ(rec->LiveBuffers(), 1u);
}

TEST_F(SoundComponentTest, AListThatOutlivesItsComponentIsHarmless) {
    Open();
    Item(0).Play(false);
    // Destroys the component while it is open and a voice is playing. The items are still called
    // below, so they must cope without it.
    sound.reset();
    Item(0).Play(true);
    Item(0).SetFrequency(8000);
    Item(0).Stop();
    EXPECT_EQ(Item(0).Voices(), 0u);
    waves.reset();
}

} // namespace
