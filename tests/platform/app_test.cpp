/*
 * Drives the application loop through its hooks and checks the parsers for scripts and command
 * lines. The loop tests install lambdas that write to local counters or logs, then run the app by
 * hand: ProcessMessages for the queue alone, RunOnce for one pass, Run until a frame limit or a
 * quit ends it. Several compare order as well as count, because hook, windows, frames and scripted
 * events must follow one another in a set sequence.
 */
#include "platform/app.h"

#include "platform/clock.h"
#include "platform/options.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using plat::Application;
using plat::MSG;

TEST(App, MessagesAreFifoAndTheHookSeesThemFirst) {
    Application app;
    std::vector<std::string> seen;
    plat::HWND wnd = app.CreateWindowHandle([&](MSG& m) { seen.push_back("wnd " + std::to_string(m.message)); });
    app.OnMessage = [&](MSG& m) {
        seen.push_back("hook " + std::to_string(m.message));
        return m.message == 1; // consumes message 1 only
    };
    // Returning true from the hook stops a message, so 1 is logged once, while 2 is logged by the
    // hook and then by the window.
    app.PostMessage(wnd, 1);
    app.PostMessage(wnd, 2);
    app.PostMessage(0, 3); // no window: only the hook sees it
    app.ProcessMessages();
    EXPECT_EQ(seen, (std::vector<std::string>{"hook 1", "hook 2", "wnd 2", "hook 3"}));
}

TEST(App, PostingFromAnotherThread) {
    Application app;
    int count = 0;
    app.OnMessage = [&](MSG&) {
        ++count;
        return true;
    };
    std::thread t([&] {
        for (int i = 0; i < 1000; ++i) app.PostMessage(0, plat::WM_USER + 1);
    });
    // Joining first guarantees that all 1000 posts have been made; one ProcessMessages call must
    // then drain them without losing any.
    t.join();
    app.ProcessMessages();
    EXPECT_EQ(count, 1000);
}

TEST(App, InactiveRunsNoFramesButStillHandlesMessages) {
    Application app;
    int frames = 0, handled = 0;
    app.OnIdle = [&](bool& done) {
        ++frames;
        done = false;
    };
    app.OnMessage = [&](MSG&) {
        ++handled;
        return true;
    };
    app.SetActive(false);
    app.PostMessage(0, plat::WM_USER + 21);
    app.RunOnce();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(handled, 1);
    app.SetActive(true);
    // RunOnce must make a single pass even though the idle hook leaves done at false.
    app.RunOnce();
    EXPECT_EQ(frames, 1);
}

TEST(App, FrameLimitAndQuit) {
    Application app;
    plat::TestClock clock(100, 16, 1);
    plat::SetClock(&clock);
    int frames = 0;
    app.OnIdle = [&](bool& done) {
        ++frames;
        done = false;
    };
    app.SetFrameLimit(30);
    app.Run();
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(clock.Ticks(), 100u + 30u * 16u); // the fixed step moves once a frame
    // The clock is a local passed by address, so it is withdrawn before it goes out of scope, and
    // the second loop runs without it.
    plat::SetClock(nullptr);

    Application quitting;
    int quitFrames = 0;
    quitting.OnIdle = [&](bool&) {
        // The quit is posted from inside the third frame; the loop has to notice it before
        // starting a fourth.
        if (++quitFrames == 3) quitting.PostMessage(0, plat::WM_QUIT);
    };
    quitting.Run();
    EXPECT_EQ(quitFrames, 3);
    EXPECT_TRUE(quitting.Terminated());
}

TEST(App, ScriptEventsReachTheirFrames) {
    std::string error;
    // The lines are not in frame order: char 65 for frame 1 comes third, and the capture for frame
    // 2 stands before its key. Delivery goes by frame number, with input before the frame and
    // captures after it.
    auto script = plat::ParseScript("# a comment\n"
                                    "2 capture b.png\n"
                                    "2 key 38 down\n"
                                    "1 char 65\n"
                                    "3 button left down\n"
                                    "4 quit\n",
                                    "test", error);
    ASSERT_TRUE(script) << error;
    Application app;
    std::vector<std::string> log;
    app.DeliverInput = [&](const plat::InputEvent& ev) {
        // Frames() counts finished frames, so the frame about to run is one more.
        log.push_back("input " + std::to_string(ev.kind) + " before frame " +
                      std::to_string(app.Frames() + 1));
    };
    app.CaptureFrame = [&](const std::string& file) {
        log.push_back("capture " + file + " after frame " + std::to_string(app.Frames()));
        return true;
    };
    app.OnIdle = [&](bool&) {};
    app.SetScript(*script);
    app.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"input 1 before frame 1", "input 0 before frame 2",
                                             "capture b.png after frame 2",
                                             "input 3 before frame 3"}));
    EXPECT_EQ(app.Frames(), 3u); // the quit before frame 4 ends the run
}

TEST(Options, ScriptErrorsNameTheLine) {
    const char* bad[] = {"x key 1 down", "1 key 300 down", "1 key 13 sideways", "1 mouse 1",
                         "1 button middle down", "0 quit", "1 dance"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(plat::ParseScript(std::string("\n") + line + "\n", "s.txt", error)) << line;
        EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
    }
}

TEST(Options, CommandLine) {
    std::string error;
    const char* good[] = {"halvorn", "--data", "d", "--window", "--headless", "--frames", "30",
                          "--fixed-step", "16", "--seed", "7", "--script", "s", "--capture", "c.png",
                          "--port", "9001", "--paced", "--dump-state", "state.txt"};
    auto o = plat::ParseOptions(20, good, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dataFolder, "d");
    EXPECT_TRUE(o->window && o->headless && o->seeded);
    EXPECT_EQ(o->frames, 30u);
    EXPECT_EQ(o->fixedStep, 16u);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->scriptFile, "s");
    EXPECT_EQ(o->captureFile, "c.png");
    EXPECT_EQ(o->port, 9001);
    EXPECT_TRUE(o->paced);
    EXPECT_EQ(o->dumpStateFile, "state.txt");
    // A count of 1 covers just the program name, so the port falls back to its default.
    EXPECT_EQ(plat::ParseOptions(1, good, error)->port, 8765);

    const std::vector<std::vector<const char*>> bad = {
        {"halvorn", "--frames"}, {"halvorn", "--frames", "-1"}, {"halvorn", "--frames", "x"},
        {"halvorn", "--fixed-step", "0"}, {"halvorn", "--seed", "1.5"}, {"halvorn", "--fly"},
        {"halvorn", "--port", "0"}, {"halvorn", "--port", "65536"},
        {"halvorn", "--dump-state", "state.txt"}}; // a windowed run has no use for it
    // The argument arrays have no closing null, so the parser must rely on the count to see that a
    // last --frames has no value.
    for (const auto& args : bad) {
        EXPECT_FALSE(plat::ParseOptions(static_cast<int>(args.size()), args.data(), error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
