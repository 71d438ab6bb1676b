// The main window's message hook: every command and platform message, with
// its effect on the recording sound backend and whether it is consumed.
#include "platform/sound_recording.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tools/sampledata/sounds.h"

namespace {

using shell_testing::ShellTest;
using Calls = std::vector<std::string>;

// The fixture puts a THalvorn over a recording sound backend and hands messages straight to its
// AppMessage, so no queue or frame comes between. A command's effect is read from the backend's
// call list, from the wave items and from the engine's fields, while the returned bool tells
// whether the hook consumed the message. FormCreate is not run here, so SetUp itself loads a bank
// and opens the sound component, which must both precede a test's first command.
class HookTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto backend = std::make_unique<plat::RecordingSoundBackend>();
        // The pointer is taken before the backend is moved into the window, which owns it from
        // then on; rec is valid only as long as that window lives.
        rec = backend.get();
        window = std::make_unique<THalvorn>(platform.app, std::move(backend));
        // A bank of 14 one-second sounds, so that every engine sound exists.
        sampledata::Bytes bank;
        // The items get the numbers 0 to 13, which makes 13 the last valid one and 14 the first
        // past the end.
        for (int i = 0; i < 14; ++i) {
            sampledata::Bytes w = sampledata::WaveImage(std::vector<int16_t>(22050, 100));
            bank.insert(bank.end(), w.begin(), w.end());
        }
        std::string loadError;
        EXPECT_TRUE(window->GDXWave.LoadFromMemory(bank, loadError)) << loadError;
        EXPECT_TRUE(window->GDXSound.Initialize());
        // Opening the component leaves calls of its own, so the list is emptied to hold only what
        // the test's commands cause.
        rec->ClearCalls();
        engine->EngineSoundOn = true;
    }
    void TearDown() override {
        window.reset();
        ShellTest::TearDown();
    }
    bool Hook(plat::UINT message, plat::WPARAM w = 0, plat::LPARAM l = 0) {
        plat::MSG m{0, message, w, l};
        return window->AppMessage(m);
    }
    // The calls that started voices, as "item frequency" pairs through the
    // buffer numbers (buffer n + 1 holds item n).
    std::vector<std::string> Plays() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test. The texts are copied, and the result outlives a later ClearCalls.
        for (const std::string& c : rec->Calls())
            if (c.rfind("play", 0) == 0) out.push_back(c);
        return out;
    }

    plat::RecordingSoundBackend* rec = nullptr;
    std::unique_ptr<THalvorn> window;
};

TEST_F(HookTest, PlaySoundPlaysTheItemAndAWaitingPlayNeverBlocks) {
    EXPECT_TRUE(Hook(WM_PLAYSOUND, 2, 0));
    EXPECT_EQ(platform.clock.Ticks(), 1000u);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_NE(Plays()[0].find("buffer 3 "), std::string::npos) << Plays()[0];

    // A play with a wait returns at once; while its one-second sound plays,
    // another such play is dropped, and after it the sound starts again.
    EXPECT_TRUE(Hook(WM_PLAYSOUND, 3, 1));
    EXPECT_EQ(platform.clock.Ticks(), 1000u);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_NE(Plays()[1].find("buffer 4 "), std::string::npos) << Plays()[1];
    // After 900 ms the one-second sound is still playing and the repeat is dropped; 200 ms more
    // makes 1100, past its end. The final tick count is 1000 + 900 + 200 = 2100, so the plays
    // themselves added no time.
    platform.clock.Advance(900);
    EXPECT_TRUE(Hook(WM_PLAYSOUND, 3, 1));
    EXPECT_EQ(Plays().size(), 2u);
    platform.clock.Advance(200);
    EXPECT_TRUE(Hook(WM_PLAYSOUND, 3, 1));
    EXPECT_EQ(Plays().size(), 3u);
    EXPECT_EQ(platform.clock.Ticks(), 2100u);
}

TEST_F(HookTest, EngineSoundsFollowTheEngineSoundSwitchAndItem13NeverWaits) {
    const struct {
        plat::WPARAM item;
        bool engineSound;
        bool plays;
    } cases[] = {
        {4, false, false}, {5, false, false}, {12, false, false}, {13, false, false},
        {4, true, true},   {5, true, true},   {12, true, true},   {13, true, true},
        {6, false, true},  {11, false, true},
    };
    // Items 4, 5, 12 and 13 need the switch on, while 6 and 11 sound with it off. A silenced item
    // is still consumed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        rec->ClearCalls();
        engine->EngineSoundOn = c.engineSound;
        EXPECT_TRUE(Hook(WM_PLAYSOUND, c.item, 0));
        EXPECT_EQ(Plays().size(), c.plays ? 1u : 0u);
        // The clock stands still in this loop, so a voice would never run out by itself. Without
        // the stop, item 13 would still be sounding from its last row when its voices are counted
        // below.
        window->GDXWave.Find(c.item)->Stop();
    }
    engine->EngineSoundOn = true;
    const uint32_t before = platform.clock.Ticks();
    EXPECT_TRUE(Hook(WM_PLAYSOUND, 13, 1));
    EXPECT_EQ(platform.clock.Ticks(), before);
    EXPECT_EQ(window->GDXWave.Find(13)->Voices(), 1u);
}

TEST_F(HookTest, ItemsOutsideTheListAreIgnoredButConsumed) {
    // Item 14 is one past the end, and -1 becomes the largest unsigned value, so the range check
    // has to hold at both. The empty call list shows that no command fell back to another item.
    for (plat::UINT message : {WM_PLAYSOUND, WM_STOPSOUND, WM_SOUNDPITCH}) {
        EXPECT_TRUE(Hook(message, 14, 1));
        EXPECT_TRUE(Hook(message, plat::WPARAM(-1), 1));
    }
    EXPECT_TRUE(rec->Calls().empty());
}

TEST_F(HookTest, StopSoundStopsEveryVoiceOfTheItem) {
    // Two plays without a wait overlap as two voices of item 2; the voice of item 1 is there to
    // show that the stop touches no other item.
    Hook(WM_PLAYSOUND, 2, 0);
    Hook(WM_PLAYSOUND, 2, 0);
    Hook(WM_PLAYSOUND, 1, 0);
    EXPECT_TRUE(Hook(WM_STOPSOUND, 2));
    EXPECT_EQ(window->GDXWave.Find(2)->Voices(), 0u);
    EXPECT_EQ(window->GDXWave.Find(1)->Voices(), 1u);
}

TEST_F(HookTest, PitchChangesOnlyWhileEngineSoundIsOn) {
    engine->EngineSoundOn = false;
    // With the switch off the command is consumed but the item keeps its 22050. With it on the new
    // frequency is stored in the item, and a play that starts later uses it.
    EXPECT_TRUE(Hook(WM_SOUNDPITCH, 4, 30000));
    EXPECT_EQ(window->GDXWave.Find(4)->Frequency(), 22050);
    engine->EngineSoundOn = true;
    EXPECT_TRUE(Hook(WM_SOUNDPITCH, 4, 30000));
    EXPECT_EQ(window->GDXWave.Find(4)->Frequency(), 30000);
    Hook(WM_PLAYSOUND, 4, 0);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_NE(Plays()[0].find("freq 30000"), std::string::npos) << Plays()[0];
}

// The volume is (level - 100) * 20 with the level held to 0..100: 80 gives -400, and 150 counts as
// 100 and gives 0. The -5 arrives as a huge unsigned number and must still be read as negative, or
// it would end at full volume instead of -2000.
TEST_F(HookTest, VolumeIsTwentyHundredthsOfADecibelPerStepBelowFull) {
    const struct {
        plat::WPARAM level;
        int32_t volume;
    } cases[] = {
        {100, 0}, {0, -2000}, {80, -400}, {150, 0}, {plat::WPARAM(-5), -2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(Hook(WM_SETVOLUME, c.level));
        for (plat::WaveItem& item : window->GDXWave)
            EXPECT_EQ(item.Volume(), c.volume);
        EXPECT_EQ(window->GDXSound.PrimaryVolume(), c.volume);
        EXPECT_EQ(rec->PrimaryVolume(), c.volume);
    }
}

TEST_F(HookTest, NetworkCommandsReachTheSocketsConsumedAsTheTableSays) {
    // Port 0 lets the system pick a free port, so the test cannot collide with a port in use. The
    // number has to be read back while the server socket is still open.
    window->SetNetPort(0);
    EXPECT_FALSE(Hook(WM_STARTSERVER));
    ASSERT_NE(window->ServerSocket1, 0u);
    EXPECT_TRUE(window->Sockets.IsListening(window->ServerSocket1));
    const uint16_t port = window->Sockets.LocalPort(window->ServerSocket1);
    engine->Net.SendBuffer.assign(9, 0);
    engine->Net.SendLength = 9;
    EXPECT_TRUE(Hook(WM_SERVERSEND));
    EXPECT_FALSE(Hook(WM_STOPSERVER));
    EXPECT_EQ(window->ServerSocket1, 0u);

    engine->Net.HostAddress = "127.0.0.1";
    // The server has been stopped by now, so nothing listens on this port. The checks cover the
    // socket, its remote host and the consumed send, not a delivery.
    window->SetNetPort(port);
    EXPECT_FALSE(Hook(WM_STARTCLIENT));
    ASSERT_NE(window->ClientSocket1, 0u);
    EXPECT_EQ(window->Sockets.RemoteHost(window->ClientSocket1), "127.0.0.1");
    EXPECT_TRUE(Hook(WM_CLIENTSEND));
    EXPECT_FALSE(Hook(WM_STOPCLIENT));
    EXPECT_EQ(window->ClientSocket1, 0u);
    // No address, no connection.
    engine->Net.HostAddress.clear();
    EXPECT_FALSE(Hook(WM_STARTCLIENT));
    EXPECT_EQ(window->ClientSocket1, 0u);
}

TEST_F(HookTest, ClicksReachTheEngineAndOnlyTheRightOneGoesOnToTheWindow) {
    // Any left click leaves the game-over screen; a right click leaves the
    // credits.
    engine->GameOver = true;
    EXPECT_TRUE(Hook(plat::WM_LBUTTONDOWN));
    EXPECT_FALSE(engine->GameOver);
    EXPECT_TRUE(engine->MainMenu);
    // The first click has already opened the main menu; clearing the flag lets the last check see
    // that leaving the credits sets it again.
    engine->MainMenu = false;
    engine->Credits = true;
    EXPECT_FALSE(Hook(plat::WM_RBUTTONDOWN));
    EXPECT_FALSE(engine->Credits);
    EXPECT_TRUE(engine->MainMenu);
}

TEST_F(HookTest, EverythingElsePassesThroughUntouched) {
    for (plat::UINT n = 24; n <= 27; ++n)
        EXPECT_FALSE(Hook(plat::WM_USER + n, 2, 1)) << n;
    for (plat::UINT message :
         {plat::WM_KEYDOWN, plat::WM_CHAR, plat::WM_LBUTTONUP, plat::WM_RBUTTONUP,
          plat::WM_ACTIVATEAPP, plat::WM_USER + 20, plat::WM_USER + 35})
        EXPECT_FALSE(Hook(message, 2, 1)) << message;
    EXPECT_FALSE(Hook(plat::WM_SIZE, plat::SIZE_MINIMIZED));
    EXPECT_FALSE(Hook(plat::WM_SIZE, 0));
    EXPECT_TRUE(rec->Calls().empty());
    EXPECT_TRUE(steps.empty());
}

TEST_F(HookTest, CommandsWhileTheComponentIsClosedKeepOnlyFrequencyAndVolume) {
    window->GDXSound.Finalize();
    rec->ClearCalls();
    Hook(WM_PLAYSOUND, 2, 1);
    // While the component is closed the item still stores 11025 and the volume (50 - 100) * 20 =
    // -1000, and the play made after reopening carries both. The play asked for while closed is
    // not kept for later, since only one start is recorded.
    Hook(WM_SOUNDPITCH, 2, 11025);
    Hook(WM_SETVOLUME, 50);
    EXPECT_TRUE(Plays().empty());
    ASSERT_TRUE(window->GDXSound.Initialize());
    Hook(WM_PLAYSOUND, 2, 0);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_NE(Plays()[0].find("freq 11025 vol -1000"), std::string::npos) << Plays()[0];
}

} // namespace
