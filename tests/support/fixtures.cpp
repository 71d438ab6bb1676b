#include "tests/support/fixtures.h"

#include "display/log.h"
#include "display/tables.h"
#include "tools/sampledata/sampledata.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "halvorn-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

const fs::path& SampleData() {
    static TempDir dir;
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
        std::string previous = LogPath();
        SetLogFolder(logDir.str());
        InitTrajectoryService();
        SetLogFolder(fs::path(previous).parent_path().string());
        return true;
    }();
    (void)built;
}

std::string ReadText(const fs::path& file) {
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
    for (const auto& a : args) cmd += "'" + a + "' ";
    cmd += "> '" + outFile.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    if (output) *output = ReadText(outFile);
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

DeterministicPlatform::DeterministicPlatform() : clock(1000, 0, 1) {
    plat::SetClock(&clock);
    plat::SetRandomSource(&random);
    plat::SetApp(&app);
    SetLogFolder(logDir.str());
    RecreateLog();
}

DeterministicPlatform::~DeterministicPlatform() {
    plat::SetClock(nullptr);
    plat::SetRandomSource(nullptr);
    plat::SetApp(nullptr);
    SetLogFolder("");
}

std::string DeterministicPlatform::LogText() const { return ReadText(fs::path(LogPath())); }

} // namespace testing_support
