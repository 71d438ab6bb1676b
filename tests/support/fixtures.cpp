/*
 * Gives tests scratch folders, the sample data, child processes with captured output, and a
 * platform whose clock, random source and log the test controls. TempDir underlies the rest: the
 * sample data, the logs and a child's output file all live in one. SampleData and BuildTablesOnce
 * work inside static initialisers, so the first successful call does the job and later calls reuse
 * it. RunSelfUnderXvfb finds xvfb-run with FindOnPath, starts the test binary through RunProgram
 * and reads the captured output to decide whether to try again.
 */
#include "tests/support/fixtures.h"

#include "display/log.h"
#include "display/tables.h"
#include "tools/sampledata/sampledata.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string, which
    // afterwards holds the real name.
    std::string tmpl = (fs::temp_directory_path() / "halvorn-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failed removal instead of throwing; an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

const fs::path& SampleData() {
    static TempDir dir;
    // If WriteAll fails, the throw leaves this static uninitialised, so the next call tries again
    // instead of returning a half-written folder.
    static bool written = [] {
        std::string error;
        if (!sampledata::WriteAll(dir.path(), error))
            throw std::runtime_error("sample data: " + error);
        return true;
    }();
    (void)written;
    return dir.path();
}

void BuildTablesOnce() {
    static bool built = [] {
        static TempDir logDir;
        // The previous folder is remembered and put back, so building the tables does not redirect
        // a log the running test has already set up.
        std::string previous = LogPath();
        SetLogFolder(logDir.str());
        InitTrajectoryService();
        SetLogFolder(fs::path(previous).parent_path().string());
        return true;
    }();
    (void)built;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps CR LF pairs as they are. A file that cannot be opened gives an empty
    // string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string all = path ? path : "";
    // For "/bin:/usr/bin" the turns cover 0 to 4 and 5 to 13; then start is 14, past the size of
    // 13, and the loop ends.
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        fs::path candidate = fs::path(all.substr(start, end - start)) / name;
        std::error_code ec;
        if (!candidate.empty() && fs::is_regular_file(candidate, ec)) return candidate.string();
        start = end + 1;
    }
    return {};
}

int RunProgram(const std::vector<std::string>& args, std::string* output, const fs::path& workdir) {
    TempDir outDir;
    fs::path outFile = outDir.path() / "out.txt";
    std::string cmd;
    if (!workdir.empty()) cmd = "cd '" + workdir.string() + "' && ";
    // A program that hangs is stopped, with whatever it started, so that the
    // test fails and says so instead of waiting for good.
    cmd += "timeout -k 10 " + std::to_string(kRunProgramSeconds) + " ";
    // The single quotes keep spaces and shell signs literal, such as the stars in a test filter.
    for (const auto& a : args) cmd += "'" + a + "' ";
    // Reading from /dev/null gives a program that waits for input an end of file at once. The
    // error stream is redirected after the output, so both land in one file.
    cmd += "< /dev/null > '" + outFile.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    if (output) *output = ReadText(outFile);
    if (status == -1) return -1;
    // A death by signal becomes 128 plus its number, as shells report it: SIGKILL, 9, gives 137.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (output && (code == 124 || code == 128 + SIGKILL))
        *output += "\n(stopped: still running after " + std::to_string(kRunProgramSeconds) +
                   " s, or killed)\n";
    return code;
}

DeterministicPlatform::DeterministicPlatform() : clock(1000, 0, 1) {
    // The platform is handed the addresses of this object's members, so the object must stay alive
    // while they are installed. The log folder is set before RecreateLog, which puts the new log
    // in logDir.
    plat::SetClock(&clock);
    plat::SetRandomSource(&random);
    plat::SetApp(&app);
    SetLogFolder(logDir.str());
    RecreateLog();
}

DeterministicPlatform::~DeterministicPlatform() {
    // The pointers are withdrawn here because the members they point to are destroyed right after
    // this body.
    plat::SetClock(nullptr);
    plat::SetRandomSource(nullptr);
    plat::SetApp(nullptr);
    SetLogFolder("");
}

std::string DeterministicPlatform::LogText() const { return ReadText(fs::path(LogPath())); }

namespace {

} // namespace

int RunSelfUnderXvfb(const std::vector<std::string>& env, const std::string& filter,
                     std::string* output) {
    const std::string xvfb = FindOnPath("xvfb-run");
    if (xvfb.empty()) return -1;
    std::string out;
    int status = 0;
    // xvfb-run -a picks a free display number without holding it, so another
    // server starting at the same moment can take it. Each process starts its
    // search at a number of its own, and a clash is tried again a moment later.
    const int firstServer = 100 + static_cast<int>(getpid() % 800);
    // Process 1234 starts at 100 + 434 = 534 and moves on by 7: 541, 548, 555, 562. The pauses
    // grow from 300 ms in steps of 300.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<std::string> args = {xvfb, "-a", "-n", std::to_string(firstServer + 7 * attempt),
                                         "-s", "-screen 0 1600x1200x24", "env",
                                         "SDL_VIDEODRIVER=x11",
                                         // The X and GL drivers keep allocations to the end.
                                         "ASAN_OPTIONS=detect_leaks=0"};
        // env applies its settings from left to right, so an entry from the caller overrides the
        // ones above.
        args.insert(args.end(), env.begin(), env.end());
        args.push_back(fs::read_symlink("/proc/self/exe").string());
        args.push_back("--gtest_filter=" + filter);
        status = RunProgram(args, &out);
        const bool serverTrouble = out.find("Xvfb failed to start") != std::string::npos ||
                                   out.find("open display") != std::string::npos ||
                                   out.find("No available video device") != std::string::npos ||
                                   out.find("x11 not available") != std::string::npos;
        // An ordinary test failure leaves the loop at once; running it again could hide it.
        if (status == 0 || !serverTrouble) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1)));
    }
    if (output) *output = out;
    return status;
}

} // namespace testing_support
