// Shared test fixtures: temporary folders, the sample data set, and a
// deterministic platform (test clock, scripted random, fresh application).
#pragma once
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/random.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The sample data set, written once per test program into a temporary folder.
const std::filesystem::path& SampleData();

std::string ReadText(const std::filesystem::path& file);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);

// Builds the lookup tables once per test program (logging into a temporary
// folder, so no test writes process.log into the build tree).
void BuildTablesOnce();

// The program of that name on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Runs a program and returns its exit status; its standard output and error
// go to `output` when given. A program still running after
// kRunProgramSeconds is stopped with all it started (status 124, or that of
// SIGKILL when it ignored the stop).
constexpr int kRunProgramSeconds = 300;
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr,
               const std::filesystem::path& workdir = {});

// Runs the calling test program again under a virtual X server (xvfb-run),
// with SDL on X11 and `env` (NAME=value entries) set, on the tests that
// `filter` picks. Returns its exit status, or -1 when xvfb-run is not
// installed. A display number another server took at the same moment is
// tried again a moment later.
int RunSelfUnderXvfb(const std::vector<std::string>& env, const std::string& filter,
                     std::string* output);

// Installs a test clock, a scripted random source and a fresh application for
// the lifetime of the object, and points the log into a temporary folder.
class DeterministicPlatform {
public:
    DeterministicPlatform();
    ~DeterministicPlatform();
    plat::TestClock clock;
    plat::ScriptedRandom random;
    plat::Application app;
    TempDir logDir;
    std::string LogText() const;
};

} // namespace testing_support
