// The main window's start-up, game loop, sound upkeep and keyboard and mouse
// handlers, over the sample data with the recording sound backend.
#include "display/log.h"
#include "platform/event_pump.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "platform/sound_recording.h"
#include "shell/main_window.h"
#include "platform/options.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/input_script.h"

#include <algorithm>

namespace {

using shell_testing::ShellTest;

// The fixture runs the whole main window over the sample data: events go in through the pump or as
// posted messages, ProcessMessages carries them out, and RunOnce or Run adds frames. FormCreate is
// left to each test, because settings, data files, the sound backend's failures and step observers
// have to be in place before the start-up reads them. Afterwards FormCreate's own queued commands
// are still waiting, so tests that count messages or plays take them first.
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto backend = std::make_unique<plat::RecordingSoundBackend>();
        // This points into the window made here. A test that replaces the window gives the new one
        // another backend, and rec must not be used after that.
        rec = backend.get();
        window = std::make_unique<THalvorn>(platform.app, std::move(backend), &pump);
    }
    void TearDown() override {
        window.reset();
        ShellTest::TearDown();
    }
    size_t PlaysOf(int item) const {
        // Buffer n + 1 holds item n, so item 9 is looked up as "buffer 10 ". The trailing space
        // keeps item 0, "buffer 1 ", from also matching buffer 10 and above. Plays are counted
        // since the last ClearCalls.
        const std::string buffer = "buffer " + std::to_string(item + 1) + " ";
        return size_t(std::count_if(rec->Calls().begin(), rec->Calls().end(), [&](auto& c) {
            return c.rfind("play", 0) == 0 && c.find(buffer) != std::string::npos;
        }));
    }
    std::vector<int32_t> Slots(plat::InputState s) {
        // Key slots count from 1 but the returned vector from 0, so Slots(s)[0] is slot 1.
        plat::KeySlots& k = window->GDXInput.Keys(s);
        return {k[1], k[2], k[3]};
    }

    // The window gets the pump's address, so the pump is declared first and outlives it.
    plat::EventPump pump;
    plat::RecordingSoundBackend* rec = nullptr;
    std::unique_ptr<THalvorn> window;
};

TEST_F(MainWindowTest, StartUpRunsTheEngineAndInstallsTheLoopLast) {
    // The idle hook must not be there while the engine starts.
    bool idleDuringInit = true;
    SetEngineStepObserver([&](std::string_view s) {
        if (s == "begin") idleDuringInit = bool(platform.app.OnIdle);
    });
    window->FormCreate();
    EXPECT_FALSE(idleDuringInit);
    EXPECT_TRUE(platform.app.OnIdle);
    EXPECT_TRUE(platform.app.OnMessage);
    EXPECT_EQ(window->ExitStatus(), 0);
    EXPECT_EQ(window->GDXWave.Count(), 44u);
    EXPECT_EQ(engine->WindowHandle, window->Handle());
    EXPECT_EQ(engine->SoundComponent, &window->GDXSound);
    EXPECT_EQ(engine->Input, &window->GDXInput);
    EXPECT_EQ(engine->BaseDir, folder);

    const plat::FormSettings& form = plat::MainForm();
    EXPECT_EQ(form.Caption, "halvorn v1.xx");
    EXPECT_TRUE(form.CursorHidden && form.Borderless && form.Maximized);
    EXPECT_EQ(form.Region, plat::Rect(0, 0, 640, 480));

    // The sound switch has opened the device and the alarm loops.
    EXPECT_TRUE(window->GDXSound.Initialized());
    EXPECT_TRUE(window->GDXWave.Find(6)->Looped());

    // Queued: the start-up sound, then the volume of the settings.
    std::vector<plat::MSG> q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].message, WM_PLAYSOUND);
    EXPECT_EQ(q[0].wParam, 9u);
    EXPECT_EQ(q[1].message, WM_SETVOLUME);
    EXPECT_EQ(q[1].wParam, 80u);
    EXPECT_EQ(q[1].hwnd, window->Handle());
}

TEST_F(MainWindowTest, KeySlotsAtStartUp) {
    window->FormCreate();
    using plat::InputButton;
    using plat::InputState;
    using V = std::vector<int32_t>;
    EXPECT_EQ(Slots(InputState::Up), (V{75, 38, 104}));
    EXPECT_EQ(Slots(InputState::Down), (V{74, 40, 98}));
    EXPECT_EQ(Slots(InputState::Left), (V{72, 37, 100}));
    EXPECT_EQ(Slots(InputState::Right), (V{76, 39, 102}));
    // The parentheses matter: V(3, 46 + n) is three slots with the same code, while braces would
    // make a list of two numbers. Button 3 gets 49 in all its slots and button 7 gets 53.
    for (int n = 3; n <= 7; ++n)
        EXPECT_EQ(Slots(InputButton(n)), (V(3, 46 + n))) << n;
    EXPECT_EQ(Slots(InputButton(11)), (V{69, 0, 0}));
    // The fire input has no key yet: its key comes from the active bindings, which the input step
    // of a frame copies over when KeysPending is set.
    EXPECT_EQ(Slots(InputButton(22)), (V{0, 0, 0}));
    EXPECT_EQ(Slots(InputButton(28)), (V{13, 0, 0}));
    EXPECT_EQ(Slots(InputButton(29)), (V{9, 0, 0}));
    EXPECT_EQ(Slots(InputButton(30)), (V{18, 0, 0}));
    EXPECT_EQ(Slots(InputButton(31)), (V{32, 0, 0}));
    EXPECT_EQ(Slots(InputButton(32)), (V{27, 0, 0}));
    // The credits chord: three keys found in no other slot.
    std::vector<int32_t> used;
    for (int s = 0; s < plat::kInputStateCount; ++s)
        for (int k = 1; k <= 3; ++k)
            used.push_back(window->GDXInput.KeyAssigns[s][k]);
    // The collected list includes the chord's own slots, so a key used nowhere else counts 1, not
    // 0. The check against 0 comes first because 0 marks an empty slot and would be found many
    // times.
    for (int n : {21, 23, 24}) {
        V slots = Slots(InputButton(n));
        ASSERT_NE(slots[0], 0) << n;
        EXPECT_EQ(std::count(used.begin(), used.end(), slots[0]), 1) << n;
    }
}

TEST_F(MainWindowTest, FramesRunOnlyWhileActiveAndCommandsRunRegardless) {
    window->FormCreate();
    // One pass of the loop empties the queue and runs a frame: the start-up sound plays, and the
    // volume 80 becomes (80 - 100) * 20 = -400.
    platform.app.RunOnce();
    EXPECT_EQ(platform.app.Frames(), 1u);
    EXPECT_EQ(PlaysOf(9), 1u);
    EXPECT_EQ(window->GDXSound.PrimaryVolume(), -400);

    pump.Focus(false);
    platform.app.PostMessage(window->Handle(), WM_PLAYSOUND, 2, 0);
    const plat::MouseReading before = window->GDXInput.Mouse;
    pump.Motion(15, 0);
    // The passes still carry out the posted sound command, but without the focus none of them
    // counts as a frame.
    for (int i = 0; i < 3; ++i)
        platform.app.RunOnce();
    EXPECT_EQ(platform.app.Frames(), 1u);
    EXPECT_EQ(PlaysOf(2), 1u);
    window->GDXInput.Update(); // what a frame would read: nothing
    EXPECT_EQ(window->GDXInput.Mouse.X, before.X);

    pump.Focus(true);
    platform.app.RunOnce();
    EXPECT_EQ(platform.app.Frames(), 2u);
}

TEST_F(MainWindowTest, AFaultInsideAFrameIsShownOnceCountedAndTheRunGoesOn) {
    window->FormCreate();
    // Frames 2 to 6 fail alike, frame 8 otherwise; the rest run through.
    // The results screen draws the debriefing in every frame.
    engine->Results = true;
    int frame = 0;
    // The action is called from within the frame's drawing, so what it throws passes through the
    // frame as a fault of the engine would.
    battle_testing::Battle().Actions["DrawDebriefing"] = [&frame](TDGameEngine&) {
        ++frame;
        if (frame >= 2 && frame <= 6) throw RangeError("Tanks: index 31 outside 0..30");
        if (frame == 8) throw std::runtime_error("Items: index 41 outside 0..40");
    };
    platform.app.SetFrameLimit(10);
    platform.app.Run();
    // Failed frames count too, so the limit of 10 is reached after ten calls, six of which threw.
    EXPECT_EQ(platform.app.Frames(), 10u);
    EXPECT_EQ(frame, 10);
    // Shown once each, logged once each and the run of five with its count.
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 2u);
    EXPECT_EQ(plat::RecordedMessageBoxes()[0].text, "Tanks: index 31 outside 0..30");
    EXPECT_EQ(plat::RecordedMessageBoxes()[1].text, "Items: index 41 outside 0..40");
    const std::string log = platform.LogText();
    const auto count = [&log](const std::string& s) {
        size_t n = 0;
        // The search goes on one character after each hit, so every occurrence is counted,
        // including several on one line.
        for (size_t at = log.find(s); at != std::string::npos; at = log.find(s, at + 1))
            ++n;
        return n;
    };
    // The text is there twice: once from frame 2, when the fault first appears, and once in the
    // closing line that gives the count of 5. Frames 3 to 6 add no line of their own.
    EXPECT_EQ(count("Tanks: index 31 outside 0..30"), 2u) << log;
    EXPECT_EQ(count("Tanks: index 31 outside 0..30 (5 "), 1u) << log;
    EXPECT_EQ(count("Items: index 41 outside 0..40"), 1u) << log;
    // The run went on, but it ends unsuccessfully.
    EXPECT_EQ(window->ExitStatus(), 1);
}

TEST_F(MainWindowTest, FaultsInTheMessageHookAndTheWindowProcedureAreShownAndTheLoopGoesOn) {
    window->FormCreate();
    TakeQueue();
    // A right click in a mission with a weapon number no slot has: the hook
    // takes the press.
    engine->MissionRunning = true;
    engine->MissionLoaded = true;
    // Weapon 0 has no slot, so the hook throws while it handles the right press.
    engine->PlayerTanks[1].CurrentWeapon = 0;
    pump.Button(1, true);
    platform.app.ProcessMessages();
    // A log that cannot be opened: the window's handler reports the
    // deactivation to it.
    const std::string logFolder = platform.logDir.str();
    // The folder "gone" does not exist, so opening the log in it fails. The fault of the click has
    // to be logged before this switch, which is why the queue is emptied first.
    SetLogFolder((platform.logDir.path() / "gone").string());
    pump.Focus(false);
    pump.Focus(true);
    // Posted behind both focus events, this play proves that a fault in one message does not lose
    // those queued after it.
    platform.app.PostMessage(window->Handle(), WM_PLAYSOUND, 2, 0);
    platform.app.ProcessMessages();
    // The real folder has to be back before LogText is searched below.
    SetLogFolder(logFolder);
    // Both were shown, and the messages after them were still carried out.
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 2u);
    EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find("weapon slot"), std::string::npos)
        << plat::RecordedMessageBoxes()[0].text;
    EXPECT_NE(plat::RecordedMessageBoxes()[1].text.find("cannot open"), std::string::npos)
        << plat::RecordedMessageBoxes()[1].text;
    EXPECT_EQ(PlaysOf(2), 1u);
    EXPECT_FALSE(platform.app.Terminated());
    EXPECT_NE(platform.LogText().find("weapon slot"), std::string::npos);
}

TEST_F(MainWindowTest, AFailedDisplayStartEndsTheRunUnsuccessfully) {
    // The settings are read during FormCreate, so the file is written before it. The depth of 24
    // comes back in the message as the mode 640x480x24.
    WriteConfig("sound=1\r\nesound=1\r\nvolume=80\r\nbpp=24\r\n");
    window->FormCreate();
    EXPECT_EQ(window->ExitStatus(), 1);
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
    EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find("640x480x24"), std::string::npos)
        << plat::RecordedMessageBoxes()[0].text;
    // The start-up only asks for the end; it is Run that returns with the application terminated.
    platform.app.Run();
    EXPECT_TRUE(platform.app.Terminated());
}

TEST_F(MainWindowTest, ASoundAskedForWithAWaitNeverHoldsTheLoopAndPlaysThrough) {
    window->FormCreate();
    TakeQueue();
    rec->ClearCalls();
    // The length is worked out at the sound's own sample rate, the rate at which the item plays as
    // long as no pitch command changes it.
    const uint32_t length = window->GDXWave.Find(5)->Sound().DurationMs(
        window->GDXWave.Find(5)->Sound().Format.SamplesPerSec);
    ASSERT_GT(length, 20u);
    // Posted with a wait in frame after frame, as the reversing tank does.
    for (int i = 0; i < 3; ++i) {
        platform.app.PostMessage(window->Handle(), WM_PLAYSOUND, 5, 1);
        platform.app.ProcessMessages();
        platform.clock.Advance(length / 4);
    }
    EXPECT_EQ(PlaysOf(5), 1u);
    platform.clock.Advance(length);
    platform.app.PostMessage(window->Handle(), WM_PLAYSOUND, 5, 1);
    platform.app.ProcessMessages();
    EXPECT_EQ(PlaysOf(5), 2u);
    // Nothing ever waited, and a sound without the wait still overlaps itself.
    for (const std::string& call : rec->Calls())
        EXPECT_NE(call.rfind("wait", 0), 0u) << call;
    platform.app.PostMessage(window->Handle(), WM_PLAYSOUND, 5, 0);
    platform.app.ProcessMessages();
    EXPECT_EQ(PlaysOf(5), 3u);
}

TEST_F(MainWindowTest, ASoundDeviceThatWillNotOpenIsTriedNowAndThenAndReportedOnce) {
    rec->FailOpen("no sound device");
    window->FormCreate();
    // The failed opening during the start-up is removed, so only the tries made by the running
    // loop are counted.
    rec->ClearCalls();
    // Each frame moves the clock by 20 ms, and 300 of them make 6000 ms. With one or two tries in
    // that time, the retry must go by the clock and not by frames.
    platform.clock.SetFrameStep(20);
    platform.app.SetFrameLimit(300); // six seconds of frames
    platform.app.Run();
    const auto opens = std::count_if(rec->Calls().begin(), rec->Calls().end(),
                                     [](const std::string& c) { return c.rfind("open", 0) == 0; });
    EXPECT_GE(opens, 1);
    EXPECT_LE(opens, 2);
    const std::string log = platform.LogText();
    size_t lines = 0;
    for (size_t at = log.find("no sound device"); at != std::string::npos;
         at = log.find("no sound device", at + 1))
        ++lines;
    // The start-up and the later tries all failed with the same text, yet only the first failure
    // is logged; otherwise the log would grow as long as the device is missing.
    EXPECT_EQ(lines, 1u) << log;
    // Once the device is there, the next try opens it.
    rec->FailOpen("");
    // Six seconds are enough for the next try to be due, and SyncSound makes it without running a
    // frame.
    platform.clock.Advance(6000);
    window->SyncSound();
    EXPECT_TRUE(window->GDXSound.Initialized());
}

TEST_F(MainWindowTest, SoundUpkeepFollowsTheEngineFlags) {
    window->FormCreate();
    TakeQueue();
    plat::WaveItem& alarm = *window->GDXWave.Find(6);
    // Both items are set playing so that the checks below can see their voices end.
    window->GDXWave.Find(5)->Play(false);
    alarm.Play(false);

    engine->LoopSound6Off = true;
    window->SyncSound();
    EXPECT_FALSE(alarm.Looped());
    EXPECT_EQ(alarm.Voices(), 0u); // a change of looping stops the item
    engine->LoopSound6Off = false;
    window->SyncSound();
    EXPECT_TRUE(alarm.Looped());

    // Game over stops item 5 and takes the loop off item 6 even though LoopSound6Off is clear
    // again: either flag alone is enough to end the looping.
    engine->GameOver = true;
    window->SyncSound();
    EXPECT_EQ(window->GDXWave.Find(5)->Voices(), 0u);
    EXPECT_FALSE(alarm.Looped());

    // The sound switch closes and reopens the whole component, not just single items.
    engine->SoundOn = false;
    window->SyncSound();
    EXPECT_FALSE(window->GDXSound.Initialized());
    engine->SoundOn = true;
    window->SyncSound();
    EXPECT_TRUE(window->GDXSound.Initialized());
}

TEST_F(MainWindowTest, AKeyPressedBeforeTheNextFrameLeavesPendingBindingsAlone) {
    window->FormCreate();
    TakeQueue();
    engine->ActiveKeys.Fire = 70;
    engine->ActiveKeys.ChangeWeapon = 71;
    engine->KeysPending = true; // as after a profile load, APPLY or SAVE
    // The key's handler runs before the frame and writes some slots itself. If it also cleared
    // KeysPending, the frame would skip the copy and the new fire and weapon keys would never
    // reach their slots.
    pump.Key('Q', true);
    platform.app.ProcessMessages();
    EXPECT_TRUE(engine->KeysPending);
    platform.app.RunOnce();
    EXPECT_EQ(Slots(plat::InputButton(22))[0], 70);
    EXPECT_EQ(Slots(plat::InputButton(11))[0], 71);
    EXPECT_FALSE(engine->KeysPending);
}

TEST_F(MainWindowTest, AKeyOnTheFrameAfterTheNameCommitKeepsTheFireKeyWorking) {
    // A new player's name typed into the first box and committed with Enter;
    // on the very next frame another key goes down. Then the profile's fire
    // key (Ctrl) is pressed.
    testing_support::InputScript s;
    s.Wait(4);
    s.Click(250, 180);
    s.Wait(2);
    s.Type("ANNA");
    s.Press(plat::VK_RETURN); // committed in the frame of its key-down
    const uint32_t after = s.Frame();
    // A script line is the frame number followed by the event. These two are appended by hand so
    // that the key goes down exactly in the frame after the commit and comes up one frame later.
    const std::string extra =
        std::to_string(after) + " key 65 down\n" + std::to_string(after + 1) + " key 65 up\n";
    std::string error;
    auto events = plat::ParseScript(s.Text() + extra, "script", error);
    ASSERT_TRUE(events) << error;
    pump.Install(platform.app);
    platform.app.SetScript(std::move(*events));
    // The last scripted event is in frame after + 1, so this limit leaves room for the frames that
    // carry out its effects.
    platform.app.SetFrameLimit(after + 3);
    window->FormCreate();
    platform.app.Run();
    ASSERT_EQ(engine->Profile.Name.Get(), "ANNA");
    // The player screen must be gone, otherwise the name was never committed and the slot checks
    // below would say nothing about the case.
    ASSERT_FALSE(engine->PlayerSelect);
    EXPECT_EQ(Slots(plat::InputButton(22))[0], engine->ActiveKeys.Fire);
    EXPECT_EQ(engine->ActiveKeys.Fire, 17);
    // The fire input, which the battle's input step reads, comes on with it.
    pump.Key(17, true);
    // Run has returned and no further frame reads the input, so the component is updated by hand
    // to take in the key.
    window->GDXInput.Update();
    EXPECT_TRUE(window->GDXInput.States.Contains(plat::InputButton(22)));
}

TEST_F(MainWindowTest, UnusableSettingsEndTheProgramWithTheFileNamed) {
    // The file has no volume line, and the message has to name both the file and the missing key.
    WriteConfig("sound=1\r\nesound=1\r\nbpp=16\r\n");
    window->FormCreate();
    EXPECT_EQ(window->ExitStatus(), 1);
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
    const std::string text = plat::RecordedMessageBoxes()[0].text;
    EXPECT_NE(text.find("config.ini"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\""), std::string::npos) << text;
    const std::string log = platform.LogText();
    EXPECT_NE(log.find("config.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("....Fail"), std::string::npos) << log;
    // No half-started window: neither hook, no display, and the quit waits.
    EXPECT_FALSE(platform.app.OnIdle);
    EXPECT_FALSE(platform.app.OnMessage);
    EXPECT_FALSE(dd->DDraw);
    platform.app.Run();
    EXPECT_TRUE(platform.app.Terminated());
    // The quit is carried out before any frame, so Run returns with the count still at 0.
    EXPECT_EQ(platform.app.Frames(), 0u);
}

TEST_F(MainWindowTest, AMissingMenuModuleEndsTheStartUpNamingTheFile) {
    for (const char* name : {"SYSTEM.DAT", "CONTROLS.DAT", "GE.DAT"}) {
        SCOPED_TRACE(name);
        testing_support::TempDir copy;
        // Each pass works on its own copy, so removing a module leaves the shared sample data
        // whole for the next pass and the other tests.
        std::filesystem::copy(data.path(), copy.path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path module = plat::ResolvePath(copy.str() + "/DATA/GFX/" + name);
        // The removal returns false when there was no such file, so a wrong path stops the test
        // here instead of making it check an intact folder.
        ASSERT_TRUE(std::filesystem::remove(module));
        // The old window goes before the engine is replaced. Hooks and recorded message boxes are
        // cleared as well, because the checks below must see only what this start-up left.
        window.reset();
        FreshEngine();
        platform.app.OnIdle = nullptr;
        platform.app.OnMessage = nullptr;
        plat::ClearRecordedMessageBoxes();
        plat::SetProgramFolder(copy.path());
        window = std::make_unique<THalvorn>(platform.app,
                                            std::make_unique<plat::RecordingSoundBackend>());
        window->FormCreate();
        EXPECT_EQ(window->ExitStatus(), 1);
        ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
        EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find(module.string()), std::string::npos)
            << plat::RecordedMessageBoxes()[0].text;
        EXPECT_FALSE(dd->DDraw);
        EXPECT_FALSE(platform.app.OnIdle);
        // The program folder is set back before the copy is deleted at the end of the pass.
        plat::SetProgramFolder(data.path());
    }
}

TEST_F(MainWindowTest, AMissingOrDamagedBankIsLoggedAndTheGameGoesOnSilent) {
    const std::filesystem::path bank = plat::ResolvePath(folder + "data\\sfx\\sfx.dat");
    // The bank is read once, before the first case removes it, and the length check makes sure
    // that 200 bytes really are a cut.
    const std::vector<uint8_t> whole = testing_support::ReadBytes(bank);
    ASSERT_GT(whole.size(), 200u);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file
    } cases[] = {
        {"missing", {}},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 200)},
        {"not a bank", std::vector<uint8_t>(300, 0x5A)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        FreshEngine();
        platform.app.OnIdle = nullptr;
        // A fresh log for each case keeps the path found below from being a line of the case
        // before.
        RecreateLog();
        std::filesystem::remove(bank);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(plat::ReplaceFile(bank.string(), c.bytes));
        }
        window = std::make_unique<THalvorn>(platform.app,
                                            std::make_unique<plat::RecordingSoundBackend>());
        window->FormCreate();
        EXPECT_EQ(window->GDXWave.Count(), 0u);
        const std::string log = platform.LogText();
        EXPECT_NE(log.find(bank.string()), std::string::npos) << log;
        // Unlike a missing graphics module, a bad bank does not stop the start-up: the status
        // stays 0 and the loop is installed.
        EXPECT_EQ(window->ExitStatus(), 0);
        EXPECT_TRUE(platform.app.OnIdle);
        // Commands for items the empty list lacks are ignored.
        const uint64_t frames = platform.app.Frames();
        // The start-up sound, item 9, is still queued here, so this pass carries out a command for
        // an item the list does not have and must still complete its frame.
        platform.app.RunOnce();
        EXPECT_EQ(platform.app.Frames(), frames + 1);
    }
}

TEST_F(MainWindowTest, AWaitingBindingTakesTheNextKeyEscIncluded) {
    window->FormCreate();
    TakeQueue();
    engine->ControlsPage = true;
    // Row 1 belongs to the Up key. Checked, it takes the next key into EditedKeys, while
    // ActiveKeys keeps 87 until the changes are applied.
    engine->CheckBoxes[1].SetChecked(true);
    engine->ActiveKeys.Up = 87;
    engine->ActiveKeys.Briefing = 66;
    pump.Key(plat::VK_ESCAPE, true);
    platform.app.ProcessMessages();
    EXPECT_EQ(engine->EditedKeys.Up, plat::VK_ESCAPE);
    // The input component gets the active bindings' direction and pause keys.
    EXPECT_EQ(Slots(plat::InputState::Up)[0], 87);
    EXPECT_EQ(Slots(plat::InputButton(31))[0], 66);
    EXPECT_EQ(Slots(plat::InputState::Down)[0], engine->ActiveKeys.Down);

    // With no row checked a key press binds nothing.
    engine->CheckBoxes[1].SetChecked(false);
    pump.Key(plat::VK_ESCAPE, false);
    pump.Key('Q', true);
    platform.app.ProcessMessages();
    EXPECT_EQ(engine->EditedKeys.Up, plat::VK_ESCAPE);
}

TEST_F(MainWindowTest, TypedCharactersReachOnlyTheEntriesWhoseSetHoldsThem) {
    window->FormCreate();
    TakeQueue();
    engine->NameEntryActive = true;
    engine->AddressEntryActive = true;
    engine->AddressEntry.clear();
    // Letters, digits, the space and the bytes from 0xC0 up go into both entries, the dot only
    // into the address. The 0xBF just below that range, the other signs and the control codes go
    // into neither.
    for (int code : {int('a'), int('Z'), int('7'), int(' '), int('.'), int('-'), int('_'), 9, 27,
                     13, 0xC0, 0xFF, 0xBF, int('/')})
        pump.Char(code);
    platform.app.ProcessMessages();
    EXPECT_EQ(engine->NameEntry, "aZ7 \xC0\xFF");
    EXPECT_EQ(engine->AddressEntry, "aZ7 .\xC0\xFF");
    // Code 8 is not a character to add: it takes the last one off each active entry.
    pump.Char(8);
    platform.app.ProcessMessages();
    EXPECT_EQ(engine->NameEntry, "aZ7 \xC0");
    EXPECT_EQ(engine->AddressEntry, "aZ7 .\xC0");

    engine->NameEntryActive = false;
    pump.Char('x');
    platform.app.ProcessMessages();
    EXPECT_EQ(engine->NameEntry, "aZ7 \xC0");
    EXPECT_EQ(engine->AddressEntry, "aZ7 .\xC0x");
}

TEST_F(MainWindowTest, ReleasingTheRightButtonEndsItsFireAndTheLeftDoesNothing) {
    window->FormCreate();
    TakeQueue();
    TDPlayerTank& tank = engine->PlayerTanks[1];
    tank.Weapon5Held = true;
    engine->MissionLoaded = true;
    // A full left click comes first to show that its release leaves the flag set; only the release
    // of button 1 clears it.
    pump.Button(0, true);
    pump.Button(0, false);
    platform.app.ProcessMessages();
    EXPECT_TRUE(tank.Weapon5Held);
    pump.Button(1, true);
    pump.Button(1, false);
    platform.app.ProcessMessages();
    EXPECT_FALSE(tank.Weapon5Held);
}

TEST_F(MainWindowTest, DestroyingTheWindowRemovesTheIdleHookOnly) {
    window->FormCreate();
    window->FormDestroy();
    EXPECT_FALSE(platform.app.OnIdle);
    // The message hook stays, so messages still reach the window's handler after the frames have
    // stopped.
    EXPECT_TRUE(platform.app.OnMessage);
}

} // namespace
