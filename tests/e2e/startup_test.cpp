// Whole-program runs of the halvorn executable.
#include "tests/support/fixtures.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::ReadText;
using testing_support::RunProgram;
using testing_support::TempDir;

TEST(Program, HeadlessRunEndsAfterItsFramesWithAFreshLog) {
    TempDir work;
    std::ofstream(work.path() / "process.log") << "left from an earlier run\r\n";
    std::string out;
    int status = RunProgram({HALVORN_BINARY, "--headless", "--frames", "30", "--data",
                             testing_support::SampleData().string()},
                            &out, work.path());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(ReadText(work.path() / "process.log").substr(0, 3), "1\r\n");
}

TEST(Program, BadCommandLinesSayWhatIsWrong) {
    TempDir work;
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--frames", "zero"}, "--frames"},
        {{"--data", (work.path() / "nowhere").string()}, "nowhere"},
        {{"--script", (work.path() / "none.txt").string()}, "none.txt"},
        {{"--bogus"}, "--bogus"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{HALVORN_BINARY, "--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out;
        EXPECT_EQ(RunProgram(args, &out, work.path()), 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST(Program, ScriptErrorNamesTheLine) {
    TempDir work;
    std::ofstream(work.path() / "s.txt") << "1 key 13 down\n2 explode\n";
    std::string out;
    EXPECT_EQ(RunProgram({HALVORN_BINARY, "--headless", "--script", "s.txt"}, &out, work.path()), 2);
    EXPECT_NE(out.find("s.txt:2"), std::string::npos) << out;
}

} // namespace
