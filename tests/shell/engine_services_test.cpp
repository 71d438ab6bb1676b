// The engine's small shared services: volume, stopping sounds, shutdown, the
// mission resets, key names, key capture and text entry.
#include "shell/key_names.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shell_testing::ShellTest;

// Calls the engine's small services one at a time and reads the effect from the message queue, the
// application or the engine's own fields. Most tests work on an engine that has not been through
// Init, so they set the few fields a service reads themselves. The shutdown test is the exception,
// since it needs a display to release. The window handle is set for every test because the posted
// messages are checked against it.
class EngineServicesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine->WindowHandle = 5;
    }
};

TEST_F(EngineServicesTest, ApplyVolumePostsTheSliderOnlyWhileSoundIsOn) {
    // Two calls, one message. Its value 0 shows that it came from the first call and that silence
    // is posted like any other volume; 55 would mean the second call got through with the sound
    // off.
    engine->Sliders[1].Position = 0;
    engine->SoundOn = true;
    engine->ApplyVolume();
    engine->SoundOn = false;
    engine->Sliders[1].Position = 55;
    engine->ApplyVolume();
    std::vector<plat::MSG> q = TakeQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].hwnd, 5u);
    EXPECT_EQ(q[0].message, WM_SETVOLUME);
    EXPECT_EQ(q[0].wParam, 0u);
}

TEST_F(EngineServicesTest, StopAllSoundsStopsItemsOneToTwentyInOrder) {
    engine->StopAllSounds();
    std::vector<plat::MSG> q = TakeQueue();
    ASSERT_EQ(q.size(), 20u);
    // Position i in the queue must hold item i + 1, so the first message stops item 1 and the last
    // stops item 20.
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].message, WM_STOPSOUND);
        EXPECT_EQ(q[i].wParam, i + 1);
        EXPECT_EQ(q[i].hwnd, 5u);
    }
}

TEST_F(EngineServicesTest, ShutdownReleasesTheDisplayAndPostsTheQuit) {
    // Init gives Shutdown something to release, namely the display and a send buffer that start-up
    // leaves at 9 bytes.
    engine->Init(5, folder);
    TakeQueue();
    ASSERT_TRUE(dd->DDraw);
    engine->Shutdown();
    EXPECT_FALSE(dd->DDraw);
    EXPECT_TRUE(engine->Net.SendBuffer.empty());
    // Shutdown only posts the quit. The application counts as terminated once ProcessMessages has
    // handled it.
    ASSERT_EQ(platform.app.Pending(), 1u);
    platform.app.ProcessMessages();
    EXPECT_TRUE(platform.app.Terminated());
}

TEST_F(EngineServicesTest, MissionResetsClearEventsAndStages) {
    // Events are numbered from 1 to 10 but stages from 0 to 5, so the two loops start differently.
    // All entries are set beforehand, since a reset that skipped one would otherwise go unseen.
    for (int i = 1; i <= 10; ++i)
        engine->MissionEvents[i] = TDMissionEvent{true, true, 40 + i};
    for (int i = 0; i <= 5; ++i)
        engine->MissionStages[i] = true;
    engine->ResetMissionEvents();
    engine->ResetMissionStages();
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(engine->MissionEvents[i].Done1);
        EXPECT_FALSE(engine->MissionEvents[i].Done2);
        EXPECT_EQ(engine->MissionEvents[i].Countdown, 0);
    }
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(engine->MissionStages[i]);
}

TEST(KeyName, NamesEveryKeyTheControlsPageCanShow) {
    // The rows stand at the edges of each range and just past them: 57 is "9" and 58 has no name,
    // 126 is F15 and 127 has none. 65536 + 65 would read as "A" if the key were cut to 16 bits,
    // and -38 as "Up" if its sign were dropped.
    const struct {
        int32_t key;
        const char* name;
    } cases[] = {
        {9, "TAB"},     {13, "Enter"},   {16, "Shift"},          {17, "Ctrl"},      {18, "Alt"},
        {27, "Esc"},    {32, "Space"},   {33, "Page Up"},        {34, "Page Down"}, {37, "Left"},
        {38, "Up"},     {39, "Right"},   {40, "Down"},           {48, "0"},         {57, "9"},
        {65, "A"},      {90, "Z"},       {96, "Num 0"},          {105, "Num 9"},    {106, "Num *"},
        {107, "Num +"}, {109, "Num -"},  {110, "Num ."},         {111, "Num /"},    {112, "F1"},
        {126, "F15"},   {108, "[none]"}, {127, "[none]"},        {0, "[none]"},     {58, "[none]"},
        {91, "[none]"}, {-38, "[none]"}, {65536 + 65, "[none]"}, {35, "[none]"},    {36, "[none]"},
        {45, "[none]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName(c.key), c.name) << c.key;
}

TEST_F(EngineServicesTest, KeyCaptureWritesTheCheckedRowsOfTheEditedBindings) {
    engine->ControlsPage = true;
    EXPECT_FALSE(engine->IsWaitingForKey());
    // A checked row is one that waits for a key. Rows 1 and 7 are both checked, so a single key
    // press goes to Up and Briefing alike, while the unchecked Down keeps its 0.
    engine->CheckBoxes[1].SetChecked(true);
    engine->CheckBoxes[7].SetChecked(true);
    EXPECT_TRUE(engine->IsWaitingForKey());
    engine->ActiveKeys.Up = 38;
    engine->AssignKey(81);
    EXPECT_EQ(engine->EditedKeys.Up, 81);
    EXPECT_EQ(engine->EditedKeys.Briefing, 81);
    EXPECT_EQ(engine->EditedKeys.Down, 0);
    EXPECT_EQ(engine->ActiveKeys.Up, 38); // until APPLY or SAVE

    // Off the controls page nothing waits for a key, and bindings pending for
    // the next frame stay pending through a key capture.
    engine->ControlsPage = false;
    engine->KeysPending = true;
    EXPECT_FALSE(engine->IsWaitingForKey());
    engine->StopWaitingForKey();
    EXPECT_TRUE(engine->KeysPending);
}

TEST_F(EngineServicesTest, TextEntriesStopAtTheirLengthsAndBackspaceOnEmptyDoesNothing) {
    engine->EditNameKey(8);
    EXPECT_EQ(engine->NameEntry, "");
    // Twelve letters are typed and eleven stay. The address below takes sixteen of its seventeen
    // characters, so the last 7 is dropped.
    for (char c : std::string("ABCDEFGHIJKL"))
        engine->EditNameKey(c);
    EXPECT_EQ(engine->NameEntry, "ABCDEFGHIJK");
    engine->EditNameKey(8);
    EXPECT_EQ(engine->NameEntry, "ABCDEFGHIJ");
    for (char c : std::string("192.168.100.200.7"))
        engine->EditAddressKey(c);
    EXPECT_EQ(engine->AddressEntry, "192.168.100.200.");
}

} // namespace
