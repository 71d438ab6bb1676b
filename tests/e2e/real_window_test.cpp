// The whole program in a real X server with no window manager (a bare Xvfb):
// full screen at the screen's own size, letterboxed, with what the screen
// shows read from the server's frame buffer; and a run without a sound
// device. Skipped where Xvfb is not installed.
#include "platform/png.h"
#include "platform/present_sdl.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the built game as a child process and judges it from outside, by its exit status, its log,
// its terminal output and the pixels of a screen. BareServer owns one Process for the X server and
// decodes the screen file that server keeps; the full-screen test runs a second Process for the
// game on that display. Golden loads the expected picture, and Misplaced counts the screen pixels
// that differ from it, until none do or time runs out. The server must be ready before the game
// starts, and the game must end before its server and folders go.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

using testing_support::FindOnPath;

// A child process with extra environment entries, stopped when it goes.
class Process {
public:
    Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& output) {
        // The inherited environment comes first, then the extra entries. The strings must outlive
        // the fork, because argv and envp below hold bare pointers into them.
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e)
            envs.emplace_back(*e);
        envs.insert(envs.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : envs)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // Taken before the fork, so that the child can compare it with getppid(): a different
        // parent means the test has already died.
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The X server and the game run until they are stopped: they go
            // when this test goes, even when it dies before it could stop them.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) _exit(127);
            // Both output streams share one file, so a failed check can print everything the
            // program said.
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
            // execve does not search PATH, so args[0] must be a path to the program; this is why
            // Xvfb is looked up with FindOnPath first.
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails. _exit skips the exit handlers and stream buffers
            // copied from the test, which must not run twice.
            _exit(127);
        }
        // A failed fork leaves -1; turned into 0 it reads as "no child", and Running() and Stop()
        // then do nothing.
        if (pid_ < 0) pid_ = 0;
    }
    ~Process() { Stop(); }
    // Asking also reaps: once the child has ended, its status is kept and its id forgotten,
    // because the system may give that id to another process.
    bool Running() {
        if (!pid_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A normal exit keeps its own code; death by a signal becomes 128 plus its number, so
            // SIGTERM (15) gives 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = 0;
            return false;
        }
        return true;
    }
    // Waits for the end; the exit status, or -1 when it had to be stopped.
    int Wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Running()) {
            Stop();
            return -1;
        }
        return status_;
    }
    // Asks it to end, and ends it when it has not within a few seconds.
    void Stop() {
        // Makes a second call harmless, as when the destructor follows an explicit Stop(), and
        // reaps a child that ended by itself instead of signalling its old id.
        if (!Running()) return;
        kill(pid_, SIGTERM);
        // At most 250 waits of 20 ms, five seconds; each Running() call reaps the child as soon as
        // it ends.
        for (int i = 0; i < 250 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!Running()) return;
        kill(pid_, SIGKILL);
        // Blocks, but not for long: SIGKILL cannot be ignored, and without this wait the child
        // would stay a zombie.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    // 0 means no child. Signals are sent only right after Running() said yes, since kill() with 0
    // or -1 would reach many processes.
    pid_t pid_ = 0;
    int status_ = -1;
};

// A bare X server of the given size whose screen can be read as a file.
class BareServer {
public:
    BareServer(int width, int height) {
        const std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) return;
        for (int attempt = 0; attempt < 8 && !ready_; ++attempt) {
            // Picks a display from 300 to 899, spread by process id so that tests running side by
            // side seldom meet. Process 1000 tries 700 first (7000 % 600 = 400), then 713.
            display_ = 300 + static_cast<int>((getpid() * 7 + attempt * 13) % 600);
            // A lock file means the number is taken; skipping it still uses up one of the eight
            // attempts.
            if (fs::exists("/tmp/.X" + std::to_string(display_) + "-lock")) continue;
            // -fbdir makes the server keep its frame buffer in a file in dir_, which Screen()
            // reads; x24 asks for 24-bit colour.
            server_ = std::make_unique<Process>(
                std::vector<std::string>{xvfb, ":" + std::to_string(display_), "-nolisten", "tcp",
                                         "-screen", "0",
                                         std::to_string(width) + "x" + std::to_string(height) +
                                             "x24",
                                         "-fbdir", dir_.str()},
                std::vector<std::string>{}, dir_.path() / "xvfb.txt");
            const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(display_);
            for (int i = 0; i < 250 && server_->Running() && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The socket alone is not enough: another server may have taken the number in the
            // meantime, and then ours has ended.
            ready_ = server_->Running() && fs::exists(socket);
            if (!ready_) server_.reset();
        }
    }
    bool Ready() const { return ready_; }
    std::string Display() const { return ":" + std::to_string(display_); }

    // The screen as RGB, from the server's frame buffer (an XWD image).
    bool Screen(std::vector<uint8_t>& rgb, int& width, int& height) const {
        // A missing file gives an empty buffer, which the size check below turns into false.
        std::ifstream in(dir_.path() / "Xvfb_screen0", std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
        // Header fields are 32-bit numbers, high byte first, whatever the order of the pixels:
        // bytes 0, 0, 5, 0 read as 1280.
        auto field = [&b](size_t i) {
            const uint8_t* p = b.data() + 4 * i;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        // The fixed header is 25 fields of 4 bytes. This must come before any field() call, which
        // checks no bounds.
        if (b.size() < 100) return false;
        const uint32_t headerSize = field(0), bpp = field(11), pitch = field(12);
        const uint32_t colours = field(19), byteOrder = field(7);
        width = int(field(4));
        height = int(field(5));
        // The pixels follow the header, whose stated size may exceed 100 bytes, and a colour table
        // of 12 bytes an entry.
        const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
        if (bpp != 32 || pixels + size_t(pitch) * height > b.size()) return false;
        rgb.resize(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows are stepped by the pitch, not by width * 4, since a row may carry padding.
                const uint8_t* p = b.data() + pixels + size_t(y) * pitch + size_t(x) * 4;
                // Byte order 0 means low byte first. Either way v becomes 0x00RRGGBB: bytes 10 20
                // 30 00 (hex) give 0x302010, so red 30, green 20, blue 10.
                const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                                        uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                                  : uint32_t(p[3]) | uint32_t(p[2]) << 8 |
                                                        uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
                uint8_t* d = rgb.data() + (size_t(y) * width + x) * 3;
                d[0] = uint8_t(v >> 16);
                d[1] = uint8_t(v >> 8);
                d[2] = uint8_t(v);
            }
        return true;
    }

private:
    // Declared before server_ and so destroyed after it: the server stops while its folder still
    // exists.
    TempDir dir_;
    std::unique_ptr<Process> server_;
    int display_ = 0;
    bool ready_ = false;
};

// Tightly packed RGB, three bytes a pixel with no row padding. At() checks no bounds; in a picture
// 640 wide, (2, 1) starts at byte 1926.
struct Picture {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * w + x) * 3; }
};

// A failed read is recorded but does not stop the test here, so the caller checks the size before
// using the pixels.
Picture Golden(const std::string& name) {
    Picture p;
    std::string error;
    const fs::path file = fs::path(HALVORN_SOURCE_DIR) / "tests" / "e2e" / "golden" / (name + ".png");
    EXPECT_TRUE(plat::ReadPng(file.string(), p.rgb, p.w, p.h, error)) << error;
    return p;
}

// Each channel may differ by up to 8: 100 and 108 match, 100 and 109 do not, and one channel off
// is enough to fail.
bool Near(const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 8) return false;
    return true;
}

// Screen pixels that do not show what they should: inside the picture's
// place the golden's pixel it covers (nearest), outside it black.
size_t Misplaced(const Picture& screen, const Picture& golden, plat::PictureRect r) {
    static const uint8_t kBlack[3] = {0, 0, 0};
    size_t n = 0;
    for (int y = 0; y < screen.h; ++y)
        for (int x = 0; x < screen.w; ++x) {
            const bool inside = x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
            // Scales back by whole-number division. With the picture at (0, 32) and 1280x960,
            // screen pixel (101, 35) is golden pixel (50, 1); row 31 lies above it and must be
            // black.
            const uint8_t* want =
                inside ? golden.At(int(int64_t(x - r.X) * golden.w / r.Width),
                                   int(int64_t(y - r.Y) * golden.h / r.Height))
                       : kBlack;
            n += !Near(screen.At(x, y), want);
        }
    return n;
}

TEST(RealWindow, FullScreenFillsABareServerLetterboxedAndClicksLandUnderTheCursor) {
    if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    const struct {
        int width, height;
        // On 1280x1024 the spare 64 rows split into 32 above and below. 1920x1080 has room for
        // 2.25 times, yet the picture stays at twice, leaving 320 columns and 60 rows on each
        // side.
        plat::PictureRect picture; // twice the size, centred, in both
    } screens[] = {{1280, 1024, {0, 32, 1280, 960}}, {1920, 1080, {320, 60, 1280, 960}}};
    const Picture golden = Golden("main_menu");
    // Stops here if the golden could not be loaded, before Misplaced would index an empty buffer.
    ASSERT_EQ(golden.w, 640);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const plat::PictureRect fit = plat::FitPicture(s.width, s.height, 640, 480);
        EXPECT_EQ(fit.X, s.picture.X);
        EXPECT_EQ(fit.Y, s.picture.Y);
        EXPECT_EQ(fit.Width, s.picture.Width);
        EXPECT_EQ(fit.Height, s.picture.Height);

        BareServer server(s.width, s.height);
        ASSERT_TRUE(server.Ready()) << "no Xvfb server could be started";
        TempDir work;
        fs::copy(testing_support::SampleData(), work.path() / "data",
                 fs::copy_options::recursive);
        // The first player picked by two clicks on its box, then Novice: the
        // main menu, with the cursor parked where the golden has it.
        testing_support::InputScript script;
        // Escape skips the start-up videos.
        script.Press(27);
        script.Wait(2);
        // The same points serve both screen sizes, so reaching the main menu also shows that
        // clicks are mapped properly on each.
        for (auto [x, y] : {std::pair{250, 180}, {250, 180}, {326, 220}}) {
            script.Click(x, y);
            script.Wait(2);
        }
        script.MoveTo(600, 20);
        script.Save(work.path() / "script.txt");
        // Declared after server and work, so it is stopped before its display and its folder go,
        // even when the test leaves early. The frame count is only a distant limit; Stop()
        // normally ends the run.
        Process game({HALVORN_BINARY, "--fixed-step", "16", "--frames", "100000", "--script",
                      (work.path() / "script.txt").string(), "--data",
                      (work.path() / "data").string()},
                     {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11",
                      "ASAN_OPTIONS=detect_leaks=0"},
                     work.path() / "out.txt");
        Picture screen;
        // Means that no screen has been compared yet, so a run whose screen could never be read
        // fails as well.
        size_t misplaced = SIZE_MAX;
        // Polls for about 30 seconds at least, because start-up time varies and a read may catch a
        // half-drawn frame; one full match is enough.
        for (int i = 0; i < 600 && misplaced != 0 && game.Running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (server.Screen(screen.rgb, screen.w, screen.h) && screen.w == s.width &&
                screen.h == s.height)
                misplaced = Misplaced(screen, golden, s.picture);
        }
        // Asked before Stop(), after which the answer would always be no. It tells a crash from a
        // wrong picture.
        const bool ran = game.Running();
        game.Stop();
        if (misplaced != 0 && !screen.rgb.empty()) {
            std::string error;
            plat::WritePng((work.path() / "screen.png").string(), screen.rgb.data(), screen.w,
                           screen.h, error);
            // Copied out of the test's own folder so that it outlasts the test; a later failing
            // size overwrites it.
            fs::copy_file(work.path() / "screen.png", fs::temp_directory_path() / "halvorn-real-window.png",
                               fs::copy_options::overwrite_existing);
        }
        EXPECT_TRUE(ran) << testing_support::ReadText(work.path() / "out.txt");
        EXPECT_EQ(misplaced, 0u) << "the screen never showed the main menu in its place (last "
                                    "screen in the temporary folder as halvorn-real-window.png)";
    }
}

TEST(RealWindow, WithoutASoundDeviceTheFailureIsLoggedOnceIn300Frames) {
    if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    BareServer server(800, 600);
    ASSERT_TRUE(server.Ready()) << "no Xvfb server could be started";
    TempDir work;
    // No backend OpenAL knows: no device can be opened.
    std::string out;
    // Leaving the sound out must not end the game: all 300 frames run and the status is still 0.
    const int status = testing_support::RunProgram(
        {"env", "DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=none-here",
         "ASAN_OPTIONS=detect_leaks=0", HALVORN_BINARY, "--window", "--frames", "300", "--data",
         testing_support::SampleData().string()},
        &out, work.path());
    EXPECT_EQ(status, 0) << out;
    const std::string log = testing_support::ReadText(work.path() / "process.log");
    size_t failures = 0, sound = 0;
    // Matches only where four dots stand right before "Fail", so a longer row of dots still counts
    // once.
    for (size_t at = 0; (at = log.find("....Fail", at)) != std::string::npos; ++at)
        ++failures;
    for (size_t at = 0; (at = log.find("Инициализация звука", at)) != std::string::npos; ++at)
        ++sound;
    // Exactly one: none would mean the failure went unlogged, more that the game tries again as
    // the frames go by.
    EXPECT_EQ(sound, 1u) << log;
    // Beside it, only the display's video-memory line.
    EXPECT_EQ(failures, 2u) << log;
    // And nothing of the sound library's own on the terminal.
    EXPECT_EQ(out.find("AL lib"), std::string::npos) << out;
}

TEST(Program, WithoutADisplayTheGameSaysSoInOneLineAndEndsWithStatusOne) {
    TempDir work;
    std::string out;
    // The video driver variable is removed too, or a value set on the test machine could let the
    // game open without a display.
    const int status = testing_support::RunProgram(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", HALVORN_BINARY,
         "--frames", "5", "--data", testing_support::SampleData().string()},
        &out, work.path());
    EXPECT_EQ(status, 1) << out;
    // Counts line ends, so the message must finish with one and nothing else may add a line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no display could be opened"), std::string::npos) << out;
    // The message must also name the option that runs without a display.
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

} // namespace
