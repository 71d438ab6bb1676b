// The display service's start stages, recovery and shutdown, on the headless
// display with its fault injection.
#include "display/dd_service.h"
#include "display/log.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "tests/support/fixtures.h"
#include "tests/support/recovery_recorder.h"
#include "tests/support/scoped_globals.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace plat;

// Openings of the message boxes, one each for start-up, surface creation and recovery. The tests
// compare whole texts, so the wording and the closing space must match the service's exactly.
const std::string kStart = "Стартовая инициализация остановлена с сообщением : ";
const std::string kSurfaces = "Создание поверхностей остановлено с сообщением : ";
const std::string kRestore = "Попытка восстановить поверхности остановлена с сообщением : ";

// Runs the service against a presenter whose faults can be set and whose counters can be read.
// Message boxes are recorded instead of shown, so a failure is checked by three traces: the
// recorded box, the log line and the quit waiting in the message loop.
class DDServiceTest : public ::testing::Test {
protected:
    // The presenter and the recording of boxes are in place before a test makes its first call to
    // the service, so no stage can reach a real display or stop at a dialog.
    void SetUp() override {
        presenter = std::make_shared<HeadlessPresenter>();
        SetPresenter(presenter);
        SetMessageBoxesRecorded(true);
        ClearRecordedMessageBoxes();
        SetDDService(&dd);
        FreshApp();
    }
    // Done runs while the presenter and the message loop still exist. The application pointer then
    // goes back to the platform's own, because app is destroyed before platform and the global
    // would be left pointing at it.
    void TearDown() override {
        dd.Done();
        SetApp(&platform.app);
    }

    // A message loop of its own for each case, so quits can be counted.
    void FreshApp() {
        app = std::make_unique<Application>();
        SetApp(app.get());
        // The window handle belongs to the application just made, so the two are replaced
        // together. A Start after FreshApp has to use the new handle, which the one-argument Start
        // does by reading the member.
        window = app->CreateWindowHandle([](MSG&) {});
    }

    // The engine's start-up: every stage, whatever the earlier ones answered.
    void Start(int32_t bpp, HWND wnd) {
        // The results are dropped on purpose: after a failed stage the later ones are still
        // called, which is how the tests see that they stay quiet and create nothing.
        dd.Init(wnd, 640, 480, bpp);
        dd.SetBasePath("/data/");
        dd.CreatePrimarySurfaces(1);
        dd.CreateWorkSurfaces(640, 2000);
    }
    void Start(int32_t bpp) { Start(bpp, window); }

    // One quit request and nothing else waiting.
    void ExpectOneQuit() {
        // ProcessMessages answers false when it meets the quit. The check takes the message out of
        // the queue, so it can be made once per failure.
        EXPECT_EQ(app->Pending(), 1u);
        EXPECT_FALSE(app->ProcessMessages()) << "the waiting message is not the quit";
    }

    std::string Log() const { return platform.LogText(); }
    // The shape of one log line. The same frame serves lines that are no failure: the memory line
    // carries DD_OK and still ends in "....Fail".
    static std::string Line(const std::string& name, const std::string& text) {
        return "Error : " + name + " " + text + "....Fail\r\n";
    }
    static std::string MemLine(uint32_t total, uint32_t free) {
        return Line("DD_OK",
                    "memtotal=" + std::to_string(total) + " memfree=" + std::to_string(free));
    }

    testing_support::ScopedGlobals globals; // first: put back last
    // Declared ahead of the service and the application, so it is destroyed after them and its log
    // and own application are there until the end.
    testing_support::DeterministicPlatform platform;
    std::shared_ptr<HeadlessPresenter> presenter;
    TDDService dd;
    std::unique_ptr<Application> app;
    HWND window = 0;
};

// Both depths run on the same service object, so the second pass also shows that a start works
// after Done.
TEST_F(DDServiceTest, AStartThatFailsNowhereLeavesOnlyTheMemoryLine) {
    for (int32_t bpp : {8, 16}) {
        SCOPED_TRACE(bpp);
        ASSERT_TRUE(dd.Init(window, 640, 480, bpp));
        ASSERT_TRUE(dd.CreatePrimarySurfaces(1));
        ASSERT_TRUE(dd.CreateWorkSurfaces(640, 2000));
        // The whole log is compared, so any extra line fails the test. 64 << 20 is 67108864, which
        // stands in the line as both the total and the free memory.
        EXPECT_EQ(Log(), "1\r\n" + MemLine(64u << 20, 64u << 20));
        EXPECT_TRUE(RecordedMessageBoxes().empty());
        EXPECT_EQ(app->Pending(), 0u);
        EXPECT_EQ(dd.Bpp, bpp);
        EXPECT_EQ(dd.Width, 640);
        EXPECT_EQ(dd.Height, 480);
        // A started service is not yet active; flips and recoveries wait for SetActive(true).
        EXPECT_FALSE(dd.Active);
        EXPECT_TRUE(dd.FadeDone);
        EXPECT_EQ(dd.Window, window);
        EXPECT_EQ(dd.BltFx.Size, 100u);
        EXPECT_EQ(dd.MapCount, 0);
        // The gamma control is made at 16 bits and not at 8, so creation numbers after the clipper
        // or the control hold for one depth only.
        EXPECT_EQ(bool(dd.GammaControl), bpp == 16);
        EXPECT_TRUE(presenter->stats.modeSet);
        EXPECT_EQ(presenter->stats.modeBpp, bpp);
        for (const auto* s :
             {&dd.Primary, &dd.BackBuffer, &dd.TextBuffer, &dd.AlphaBuffer, &dd.PixelBuffer}) {
            ASSERT_TRUE(*s);
            EXPECT_EQ((*s)->Width(), 640);
            EXPECT_EQ((*s)->Height(), 480);
            EXPECT_EQ((*s)->Bpp(), bpp);
        }
        // The pixel buffer lies outside video memory, unlike the text buffer, so losing the video
        // surfaces is not expected to touch it.
        EXPECT_FALSE(dd.PixelBuffer->InVideoMemory());
        EXPECT_TRUE(dd.TextBuffer->InVideoMemory());
        for (int i = 0; i <= 2; ++i) {
            ASSERT_TRUE(dd.Planes[i]);
            EXPECT_EQ(dd.Planes[i]->Width(), 640);
            EXPECT_EQ(dd.Planes[i]->Height(), 2000);
        }
        // The second index, 640 * 480 = 307200, is one past the last pixel of the screen, so the
        // buffer must hold at least one entry more than the screen has pixels.
        EXPECT_EQ(ClearBuffer16[0], 0xF81F);
        EXPECT_EQ(ClearBuffer16[640 * 480], 0xF81F);
        dd.Done();
        EXPECT_FALSE(presenter->stats.modeSet);
        // A new log for the second pass, or its exact comparison would also find the first pass's
        // memory line.
        RecreateLog();
    }
}

TEST_F(DDServiceTest, EachStageFailureShowsOneMessageAndPostsOneQuit) {
    // Creations are counted from the display object: 1 display, 2 its memory
    // interface, 3 primary, 4 back buffer, 5 gamma control, 6 clipper, 7 text,
    // 8 alpha, 9 pixel buffer, 10 to 12 the planes (at 16 bits).
    const struct {
        const char* name;
        int32_t bpp;
        // Passes 0 for the window, which makes the full-screen step fail with DDERR_INVALIDPARAMS
        // without any fault set in the presenter.
        bool noWindow;
        bool refuseMode;
        bool noGamma;
        // Which creation of this start fails, counted from 1; 0 means none. Number 12 is the third
        // plane, index 2 in Planes, which is why its log line ends in №2.
        uint32_t failCreation;
        // Compared as a whole with the box's text, while logLine is only searched for, since the
        // log may also hold the memory line.
        std::string message;
        std::string logLine;
    } cases[] = {
        {"depth 24", 24, false, false, false, 0,
         kStart + "Невозможно установить режим экрана 640x480x24",
         Line("DDERR_INVALIDMODE", "Установка режима экрана 640x480x24")},
        {"mode refused", 16, false, true, false, 0,
         kStart + "Невозможно установить режим экрана 640x480x16",
         Line("DDERR_INVALIDMODE", "Установка режима экрана 640x480x16")},
        {"display", 16, false, false, false, 1, kStart + "Невозможно стартовать DirectDraw ",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание объекта DirectDraw")},
        {"memory interface", 16, false, false, false, 2,
         kStart + "Невозможно стартовать DirectDraw",
         Line("DDERR_OUTOFVIDEOMEMORY", "Запрос интерфейса IDirectDraw4")},
        {"exclusive mode", 16, true, false, false, 0,
         kStart + "Невозможно установить эксклюзивный режим ",
         Line("DDERR_INVALIDPARAMS", "Установка полноэкранного режима")},
        {"primary", 16, false, false, false, 3,
         kSurfaces + "Невозможно создать главную поверхностьDDERR_OUTOFVIDEOMEMORY",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание первичной поверхности ")},
        {"back buffer", 16, false, false, false, 4,
         kSurfaces + "Невозможно создать вторичный буфер ",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание вторичного буфера ")},
        {"no gamma control", 16, false, false, true, 0,
         kSurfaces + "Невозможно установить  гамма-контроль",
         Line("No such interface supported", "Установка гамма-контроля ")},
        {"text buffer", 16, false, false, false, 7,
         kSurfaces + "Ошибка при создании текстового буфера",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание текстового буфера")},
        {"alpha buffer", 16, false, false, false, 8, kSurfaces + "Ошибка при создании alpha буфера",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание alpha буфера")},
        {"pixel buffer", 16, false, false, false, 9, kSurfaces + "Ошибка при создании pixel буфера",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание pixel буфера")},
        {"last plane", 16, false, false, false, 12,
         kSurfaces + "Ошибка при создании общей игровой плоскости",
         Line("DDERR_OUTOFVIDEOMEMORY", "Создание общей игровой плоскости №2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecreateLog();
        ClearRecordedMessageBoxes();
        // Faults stay set in the presenter until they are cleared, so one case's refusal would
        // otherwise spoil the next.
        presenter->faults = {};
        presenter->faults.refuseDisplayMode = c.refuseMode;
        presenter->faults.noGammaControl = c.noGamma;
        // The presenter counts creations over its whole life, so the case's number is added to the
        // count so far: with 20 already made, case 3 fails number 23.
        presenter->faults.failCreation = presenter->stats.creations + c.failCreation;
        // A case without a creation fault goes back to 0, the value for no fault, instead of
        // keeping the running count.
        if (c.failCreation == 0) presenter->faults.failCreation = 0;
        const uint32_t before = presenter->stats.creations;
        Start(c.bpp, c.noWindow ? 0 : window);
        // One box, although Start went on to call the later stages: once a stage has failed, the
        // others return without a message of their own.
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(RecordedMessageBoxes()[0].text, c.message);
        EXPECT_EQ(RecordedMessageBoxes()[0].caption, kMessageCaption);
        ExpectOneQuit();
        // The quit has been taken from the old loop. The next case gets a new loop and window, so
        // its count of waiting messages starts at zero.
        FreshApp();
        std::string log = Log();
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        // Failures 1 and 2 come before the memory can be asked for and are left out. The depth,
        // mode and window cases have 0 here and do expect the line, so those steps come after it.
        if (c.failCreation == 0 || c.failCreation > 2) { // it follows the memory interface
            EXPECT_NE(log.find("memtotal="), std::string::npos) << log;
        }
        // The service is down and the display given back: no later stage
        // touched it.
        EXPECT_FALSE(dd.DDraw);
        EXPECT_FALSE(dd.Primary);
        EXPECT_FALSE(presenter->stats.modeSet);
        // What the failed start itself created. The three calls below must leave this number as it
        // is: they are refused before they reach the display.
        const uint32_t created = presenter->stats.creations - before;
        EXPECT_FALSE(dd.CreatePrimarySurfaces(1));
        EXPECT_FALSE(dd.CreateWorkSurfaces(640, 2000));
        EXPECT_FALSE(dd.CreateResourceSurface(0, 8, 8, 0));
        EXPECT_EQ(presenter->stats.creations - before, created);
        EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
    }
}

// The clipper is the one creation whose failure does not stop the start. It leaves two log lines,
// one for the object and one for the clip area that then has no object to work on, and the start
// goes on to the last plane.
TEST_F(DDServiceTest, ClipperStepsOnlyReport) {
    presenter->faults.failCreation = presenter->stats.creations + 6; // the clipper
    Start(16);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_TRUE(dd.DDraw);
    EXPECT_TRUE(dd.Planes[2]);
    const std::string log = Log();
    EXPECT_NE(log.find(Line("DDERR_OUTOFVIDEOMEMORY", "Создание объекта отсечения ")),
              std::string::npos);
    EXPECT_NE(log.find(Line("DDERR_INVALIDOBJECT", "Создание общей области отсечения ")),
              std::string::npos);
}

// The last argument chooses the slots: 0 puts the surface in MainSurfaces and in video memory, 1
// puts it in MapSurfaces and outside video memory. Any earlier surface in the slot is replaced.
TEST_F(DDServiceTest, ResourceSurfaces) {
    Start(16);
    ASSERT_TRUE(dd.CreateResourceSurface(7, 48, 20, 0));
    ASSERT_TRUE(dd.MainSurfaces[7]);
    EXPECT_EQ(dd.MainSurfaces[7]->Width(), 48);
    EXPECT_EQ(dd.MainSurfaces[7]->Height(), 20);
    EXPECT_TRUE(dd.MainSurfaces[7]->InVideoMemory());
    // A weak pointer watches the first surface without keeping it alive, so it expires only if the
    // service lets go of it when the slot is filled again.
    std::weak_ptr<Surface> old = dd.MainSurfaces[7];
    ASSERT_TRUE(dd.CreateResourceSurface(7, 10, 10, 0));
    EXPECT_TRUE(old.expired()); // the slot's earlier surface is released
    ASSERT_TRUE(dd.CreateResourceSurface(40, 30, 30, 1));
    EXPECT_FALSE(dd.MapSurfaces[40]->InVideoMemory());
    const uint32_t created = presenter->stats.creations;
    // Kind 2 names neither set of slots: the call answers true and creates nothing.
    EXPECT_TRUE(dd.CreateResourceSurface(3, 30, 30, 2));
    EXPECT_EQ(presenter->stats.creations, created);
    dd.ReleaseResourceSurfaces();
    EXPECT_FALSE(dd.MainSurfaces[7]);
    EXPECT_FALSE(dd.MapSurfaces[40]);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(DDServiceTest, ResourceSurfaceFailuresEndTheProgram) {
    const struct {
        uint8_t n;
        int32_t width;
        uint8_t kind;
        // Whether the presenter is told to fail the creation. The two cases without it fail by
        // their arguments: a width of 0, and slot 41 where 40 is the last.
        bool fault;
        std::string message;
    } cases[] = {
        {7, 48, 0, true, kSurfaces + "Ошибка при создании поверхности главного ресурса 7"},
        {12, 48, 1, true, kSurfaces + "Ошибка при создании поверхности ресурса карты12"},
        {9, 0, 0, false, kSurfaces + "Ошибка при создании поверхности главного ресурса 9"},
        {41, 48, 1, false, ""}, // past the map slots: a range error, not damage
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.n));
        FreshApp();
        ClearRecordedMessageBoxes();
        presenter->faults = {};
        // Each case needs a full start, since the failure before it shut the service down. The
        // fault is set after this, so that the next creation is the resource surface and not a
        // stage of the start.
        Start(16);
        if (c.fault) presenter->faults.failCreation = presenter->stats.creations + 1;
        EXPECT_FALSE(dd.CreateResourceSurface(c.n, c.width, 20, c.kind));
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        // An empty message marks the slot out of range. Its text comes from the range check, so
        // only the array's name is looked for.
        if (!c.message.empty()) {
            EXPECT_EQ(RecordedMessageBoxes()[0].text, c.message);
        } else {
            EXPECT_NE(RecordedMessageBoxes()[0].text.find("MapSurfaces"), std::string::npos);
        }
        ExpectOneQuit();
        EXPECT_FALSE(dd.DDraw);
    }
}

// BlitDone tells the caller whether to stop: false means try the same blit again. That is the
// answer only for a display still drawing while the service is active. A lost surface starts one
// recovery and still answers true, so the blit is dropped. While inactive, even a loss is passed
// over.
TEST_F(DDServiceTest, BlitVerdicts) {
    Start(16);
    int recoveries = 0;
    // Replaces the loader that a recovery ends with, so the test needs no graphics files and can
    // count recoveries.
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService&) { ++recoveries; };
    const struct {
        bool active;
        HRESULT result;
        bool done;
        int recoveries;
    } cases[] = {
        {false, DDERR_WASSTILLDRAWING, true, 0},
        {false, DDERR_SURFACELOST, true, 0},
        {true, DD_OK, true, 0},
        {true, DDERR_WASSTILLDRAWING, false, 0},
        {true, DDERR_SURFACELOST, true, 1},
        {true, DDERR_INVALIDRECT, true, 0},
        {true, DDERR_GENERIC, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DDResultName(c.result));
        recoveries = 0;
        dd.SetActive(c.active);
        EXPECT_EQ(dd.BlitDone(c.result), c.done);
        EXPECT_EQ(recoveries, c.recoveries);
    }
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// The same call is made twice with only SetActive between, so the added present can come from
// nothing else.
TEST_F(DDServiceTest, FlipShowsTheBackBufferOnlyWhileActive) {
    Start(16);
    const uint32_t presents = presenter->stats.presents;
    dd.Flip();
    EXPECT_EQ(presenter->stats.presents, presents);
    dd.SetActive(true);
    dd.Flip();
    EXPECT_EQ(presenter->stats.presents, presents + 1);
}

TEST_F(DDServiceTest, OneRecoveryPerLostBlitAndTheBlitIsNotRepeated) {
    Start(16);
    dd.SetActive(true);
    int recoveries = 0;
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService&) { ++recoveries; };
    void* bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(dd.LockBackBuffer(bits, pitch));
    EXPECT_EQ(pitch, dd.BackBuffer->Pitch());
    dd.UnlockBackBuffer();

    // From here the surfaces in video memory answer as lost until restored. The flip meets the
    // loss, runs the recovery and returns without presenting; the next flip presents again.
    presenter->LoseVideoSurfaces();
    const uint32_t presents = presenter->stats.presents;
    dd.Flip();
    EXPECT_EQ(recoveries, 1);
    EXPECT_EQ(presenter->stats.presents, presents); // the lost flip is dropped
    EXPECT_EQ(dd.Primary->IsLost(), DD_OK);
    EXPECT_EQ(dd.Planes[1]->IsLost(), DD_OK);
    EXPECT_EQ(dd.AlphaBuffer->IsLost(), DD_OK);
    // The recovery cleared the text buffer to the key colour.
    const PixelStore& text = dd.TextBuffer->Pixels();
    uint16_t corner;
    // Row 479, column 639, two bytes a pixel: the last pixel of the buffer, so a clear that
    // stopped early would show.
    std::memcpy(&corner, text.Bytes.data() + 479 * text.Pitch + 639 * 2, 2);
    EXPECT_EQ(corner, 0xF81F);
    dd.Flip();
    EXPECT_EQ(presenter->stats.presents, presents + 1);
    EXPECT_EQ(recoveries, 1);

    // A lost lock: no pixels for the caller, one recovery.
    presenter->LoseVideoSurfaces();
    // Both arguments start with values the service would not produce, an address in this test and
    // a pitch of -7. A refused lock must leave them alone, so a caller has to go by the result.
    void* untouched = &recoveries;
    int32_t keep = -7;
    EXPECT_FALSE(dd.LockBackBuffer(untouched, keep));
    EXPECT_EQ(untouched, &recoveries);
    EXPECT_EQ(keep, -7);
    EXPECT_EQ(recoveries, 2);
    // Two recoveries that succeeded have added nothing to the log.
    EXPECT_EQ(Log(), "1\r\n" + MemLine(64u << 20, 64u << 20));
}

// The level decides what is rebuilt. Level 0 needs only its main graphics; the others also get
// their planes redrawn, after the map set where one is reloaded. The sets change at certain
// levels, so level 4 expects set 2 and level 5 set 3.
TEST_F(DDServiceTest, RecoveryRebuildsWhatTheLevelUses) {
    const struct {
        int32_t level;
        std::string steps;
    } cases[] = {
        {0, "main0 "},
        {1, "set1 planes main1 "},
        {4, "set2 planes main4 "},
        {5, "set3 planes main5 "},
        {6, "set4 planes main6 "},
        {8, "set5 planes main8 "},
        {10, "set6 planes main10 "},
        {11, "planes main11 "}, // the network map set stays as loaded
    };
    Start(8);
    dd.SetActive(true);
    std::string steps;
    // Each hook adds its name to one string, so the comparison checks the order of the steps as
    // well as which ones ran.
    recovery_testing::Replaced().ReloadMapSet = [&](TDDService&, uint8_t set) {
        steps += "set" + std::to_string(set) + " ";
    };
    recovery_testing::Replaced().RedrawPlanes = [&](TDDService&) { steps += "planes "; };
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService& s) {
        steps += "main" + std::to_string(s.Level) + " ";
    };
    for (const auto& c : cases) {
        steps.clear();
        // The level is set directly, without loading anything, because the recovery reads it from
        // the service.
        dd.Level = c.level;
        presenter->LoseVideoSurfaces();
        dd.Flip();
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(DDServiceTest, ALossDuringTheRecoveryDoesNotStartAnother) {
    Start(16);
    dd.SetActive(true);
    ASSERT_TRUE(dd.CreateResourceSurface(0, 16, 16, 0));
    // The hook below draws this surface with BlitKeyed, which needs a source key.
    ColorKey key{0xF81F, 0xF81F};
    ASSERT_EQ(dd.MainSurfaces[0]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    int recoveries = 0;
    // The hook loses the surfaces each time it runs. If the calls inside it could start a
    // recovery, that one would run the hook again, and so on without end. The service's Restoring
    // flag is set back once the recovery is over, and the loss left behind is found by the next
    // flip.
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService& s) {
        ++recoveries;
        // The loader's progress bar: keyed blits and flips, met by a new loss.
        presenter->LoseVideoSurfaces();
        s.BlitKeyed(s.MainSurfaces[0], s.BackBuffer, 10, 10, 16, 16);
        s.ClearTextBuffer();
        s.Flip();
    };
    presenter->LoseVideoSurfaces();
    dd.Flip();
    EXPECT_EQ(recoveries, 1);
    EXPECT_FALSE(dd.Restoring);
    // The next lost blit tries again.
    dd.Flip();
    EXPECT_EQ(recoveries, 2);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(DDServiceTest, RefusedRestores) {
    Start(16);
    dd.SetActive(true);
    int recoveries = 0;
    recovery_testing::Replaced().ReloadMainResources = [&](TDDService&) { ++recoveries; };
    presenter->LoseVideoSurfaces();
    // In the background: the primary cannot come back, nothing else is tried.
    presenter->faults.refuseRestores = 1;
    // One restore more, and no second: when the primary is refused, the back buffer is not tried.
    // This refusal is not logged either, as the unchanged log shows.
    const uint32_t restores = presenter->stats.restores;
    EXPECT_FALSE(dd.RestoreSurfaces());
    EXPECT_EQ(presenter->stats.restores, restores + 1);
    EXPECT_EQ(dd.BackBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(recoveries, 0);
    EXPECT_EQ(Log(), "1\r\n" + MemLine(64u << 20, 64u << 20));
    // The back buffer refuses: reported, nothing more.
    presenter->faults.grantRestores = 1;
    // The granted restore is used up first, by the primary, so the refusal falls on the back
    // buffer. This time the log gets a line, but there is still no box and no quit, and the planes
    // stay lost.
    presenter->faults.refuseRestores = 1;
    EXPECT_FALSE(dd.RestoreSurfaces());
    EXPECT_NE(Log().find(Line("DDERR_WRONGMODE", "Восстановление поверхностей ")),
              std::string::npos);
    EXPECT_EQ(dd.Planes[0]->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(recoveries, 0);
    // Back in front: the next lost flip recovers.
    dd.Flip();
    // Both faults are used up by now. The flip finds the back buffer still lost and carries the
    // recovery through to the reload.
    EXPECT_EQ(recoveries, 1);
    EXPECT_EQ(dd.Planes[0]->IsLost(), DD_OK);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(app->Pending(), 0u);
}

TEST_F(DDServiceTest, AFailingRecoveryEndsTheProgram) {
    Start(16);
    dd.SetActive(true);
    // The exception must not leave Flip. The recovery catches it, puts its text after the restore
    // opening in the box, shuts the service down and asks for the quit.
    recovery_testing::Replaced().ReloadMainResources = [](TDDService&) {
        throw std::runtime_error("SYSTEM.DAT: damaged");
    };
    presenter->LoseVideoSurfaces();
    dd.Flip();
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, kRestore + "SYSTEM.DAT: damaged");
    ExpectOneQuit();
    EXPECT_FALSE(dd.DDraw);
    // The flag is put back on the failing path too, or a later start would be unable to recover.
    EXPECT_FALSE(dd.Restoring);
    dd.Flip(); // nothing left to flip or recover
    EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

TEST_F(DDServiceTest, BlitKeyedWaitsOutAStillDrawingDisplay) {
    Start(16);
    dd.SetActive(true);
    ASSERT_TRUE(dd.CreateResourceSurface(3, 2, 1, 0));
    SurfaceLock lock;
    ASSERT_EQ(dd.MainSurfaces[3]->Lock(lock, DDLOCK_WAIT), DD_OK);
    // One ordinary pixel and one of the key colour, so a single blit shows both what is copied and
    // what is left out.
    const uint16_t px[2] = {0x1234, 0xF81F};
    std::memcpy(lock.Bits, px, 4);
    dd.MainSurfaces[3]->Unlock();
    ColorKey key{0xF81F, 0xF81F};
    ASSERT_EQ(dd.MainSurfaces[3]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // The display answers three times that it is still drawing and then accepts. Three counted
    // answers and the pixel in place show that BlitKeyed repeated the blit until it went through.
    presenter->faults.stillDrawing = 3;
    dd.BlitKeyed(dd.MainSurfaces[3], dd.Planes[0], 5, 7, 2, 1);
    EXPECT_EQ(presenter->stats.stillDrawingAnswers, 3u);
    const PixelStore& plane = dd.Planes[0]->Pixels();
    uint16_t got[2];
    // Row 7, and 5 * 2 = 10 bytes into it: the place the blit was given, read back as two pixels.
    std::memcpy(got, plane.Bytes.data() + 7 * plane.Pitch + 5 * 2, 4);
    EXPECT_EQ(got[0], 0x1234);
    EXPECT_EQ(got[1], 0); // transparent: the plane keeps what it had
    // Past the plane's edge: refused and dropped, not retried.
    dd.BlitKeyed(dd.MainSurfaces[3], dd.Planes[0], 639, 0, 2, 1);
    // A missing source is passed over. The blit before it would reach column 641 of a plane 640
    // wide.
    dd.BlitKeyed(nullptr, dd.Planes[0], 0, 0, 2, 1);
}

TEST_F(DDServiceTest, DoneTwiceAndStartingAgain) {
    Start(16);
    dd.SetActive(true);
    ASSERT_TRUE(dd.CreateResourceSurface(5, 8, 8, 0));
    // One surface from each group: the screen, a resource slot and a plane. They expire only if
    // Done drops the last owner of each.
    std::weak_ptr<Surface> primary = dd.Primary, picture = dd.MainSurfaces[5], plane = dd.Planes[2];
    dd.Done();
    EXPECT_FALSE(dd.Active);
    EXPECT_FALSE(dd.DDraw);
    EXPECT_FALSE(dd.DDraw4);
    EXPECT_FALSE(dd.Clipper);
    EXPECT_TRUE(primary.expired());
    EXPECT_TRUE(picture.expired());
    EXPECT_TRUE(plane.expired());
    EXPECT_FALSE(presenter->stats.modeSet);
    const uint32_t created = presenter->stats.creations;
    // A second Done finds nothing to release, and the calls after it answer false or do nothing,
    // without a box or a quit.
    dd.Done();
    EXPECT_EQ(presenter->stats.creations, created);
    void* bits = nullptr;
    int32_t pitch = 0;
    EXPECT_FALSE(dd.LockBackBuffer(bits, pitch));
    EXPECT_FALSE(dd.RestoreSurfaces());
    dd.Flip();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(app->Pending(), 0u);
    // A change of depth starts it all again; every start logs the memory.
    Start(8);
    EXPECT_TRUE(dd.DDraw);
    EXPECT_EQ(presenter->stats.modeBpp, 8);
    // Start sets the path again after Init, so this holds for the new start.
    EXPECT_EQ(dd.BasePath, "/data/");
    EXPECT_EQ(Log(), "1\r\n" + MemLine(64u << 20, 64u << 20) + MemLine(64u << 20, 64u << 20));
}

TEST_F(DDServiceTest, NothingHappensBeforeTheStart) {
    void* bits = nullptr;
    int32_t pitch = 0;
    EXPECT_FALSE(dd.CreatePrimarySurfaces(1));
    EXPECT_FALSE(dd.CreateWorkSurfaces(640, 2000));
    EXPECT_FALSE(dd.CreateResourceSurface(0, 8, 8, 0));
    EXPECT_FALSE(dd.LockBackBuffer(bits, pitch));
    EXPECT_FALSE(dd.RestoreSurfaces());
    // Made active so that Flip is not turned away for being inactive and has to cope with having
    // no surfaces.
    dd.SetActive(true);
    dd.Flip();
    dd.ClearTextBuffer();
    dd.Done();
    EXPECT_EQ(presenter->stats.creations, 0u);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_EQ(Log(), "1\r\n");
}

TEST_F(DDServiceTest, TheGlobalServiceCanBePointedAtAFreshInstance) {
    EXPECT_EQ(&DDService(), &dd);
    // Null does not leave the service without an object: DDService still returns a reference, to
    // an instance other than this one. The fixture's own is put back afterwards.
    SetDDService(nullptr);
    EXPECT_NE(&DDService(), &dd);
    SetDDService(&dd);
}

} // namespace
