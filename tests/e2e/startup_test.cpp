// Whole-program runs of the halvorn executable.
#include "tests/support/fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::ReadText;
using testing_support::RunProgram;
using testing_support::TempDir;

// The log is looked for in the temporary folder because RunProgram is given that folder to run in.
TEST(Program, HeadlessRunEndsAfterItsFramesWithAFreshLog) {
    TempDir work;
    // The old text tells a replaced log from an appended one: had the program appended, the log
    // would begin with "lef" and still contain "earlier run".
    std::ofstream(work.path() / "process.log") << "left from an earlier run\r\n";
    std::string out;
    int status = RunProgram({HALVORN_BINARY, "--headless", "--frames", "60", "--data",
                             testing_support::SampleData().string()},
                            &out, work.path());
    EXPECT_EQ(status, 0) << out;
    const std::string log = ReadText(work.path() / "process.log");
    // An empty log fails this comparison without throwing, since substr at position 0 is valid for
    // an empty string.
    EXPECT_EQ(log.substr(0, 3), "1\r\n");
    // The display's video-memory report is the one line a sound start-up leaves.
    EXPECT_NE(log.find("memtotal="), std::string::npos) << log;
    EXPECT_EQ(log.find("earlier run"), std::string::npos) << log;
    // The two line ends belong to the "1" line and the memory report, so one extra warning in the
    // log would make three and fail here.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// A copy of the sample data with one file replaced (empty bytes: removed).
void ReplaceInCopy(const std::filesystem::path& dir, const std::string& relative,
                   const std::string& bytes, bool remove) {
    // The whole tree is copied first, so the damage stays in the test's own folder and the shared
    // sample data is left as it was.
    std::filesystem::copy(testing_support::SampleData(), dir,
                          std::filesystem::copy_options::recursive);
    // The flag alone decides. With remove set, bytes is ignored; with it clear, empty bytes would
    // leave an empty file in place.
    if (remove)
        std::filesystem::remove(dir / relative);
    else
        std::ofstream(dir / relative, std::ios::binary) << bytes;
}

TEST(Program, UnusableSettingsEndTheRunWithStatusOneNamingFileAndKey) {
    TempDir work;
    // Only bpp is malformed; the other keys hold plain numbers, so the message has to single out
    // the right one.
    ReplaceInCopy(work.path() / "data", "CONFIG/config.ini",
                  "sound=1\r\nesound=1\r\nvolume=80\r\nbpp=x\r\n", false);
    std::string out;
    int status = RunProgram(
        {HALVORN_BINARY, "--headless", "--frames", "60", "--data", (work.path() / "data").string()},
        &out, work.path());
    // Bad start data ends with status 1, while the command-line tests further down expect 2.
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("config.ini"), std::string::npos) << out;
    EXPECT_NE(out.find("\"bpp\""), std::string::npos) << out;
    const std::string log = ReadText(work.path() / "process.log");
    EXPECT_NE(log.find("config.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("\"bpp\""), std::string::npos) << log;
    // The display never started.
    EXPECT_EQ(log.find("memtotal="), std::string::npos) << log;
}

// Both variants have to stop the start-up before the display reports its memory. The 300 zero
// bytes are passed in both passes but written only in the "short" one.
TEST(Program, AnUnreadableStartTableEndsTheRunWithStatusOneNamingIt) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "missing" : "short");
        TempDir work;
        ReplaceInCopy(work.path() / "data", "CONFIG/units09.dat", std::string(300, '\0'), remove);
        std::string out;
        int status = RunProgram({HALVORN_BINARY, "--headless", "--frames", "60", "--data",
                                 (work.path() / "data").string()},
                                &out, work.path());
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("units09.dat"), std::string::npos) << out;
        // Only the short file has a size to report, so the missing one is checked by name alone.
        if (!remove) {
            EXPECT_NE(out.find("300 bytes"), std::string::npos) << out;
        }
        const std::string log = ReadText(work.path() / "process.log");
        EXPECT_NE(log.find("units09.dat"), std::string::npos) << log;
        EXPECT_EQ(log.find("memtotal="), std::string::npos) << log;
    }
}

// Unlike the start table, a bad sound bank is not fatal: status 0 and a log entry are expected.
// The damaged bytes are given with their length, 16, because a plain literal would end at the
// first zero after \x10. The header announces 16 more bytes, but only 8 follow.
TEST(Program, AMissingOrDamagedSoundBankIsLoggedAndTheRunGoesOn) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "missing" : "damaged");
        TempDir work;
        // A RIFF header that promises a wave and ends before its format.
        ReplaceInCopy(work.path() / "data", "DATA/SFX/sfx.dat",
                      std::string("RIFF\x10\0\0\0WAVEfmt ", 16), remove);
        std::string out;
        int status = RunProgram({HALVORN_BINARY, "--headless", "--frames", "20", "--data",
                                 (work.path() / "data").string()},
                                &out, work.path());
        EXPECT_EQ(status, 0) << out;
        const std::string log = ReadText(work.path() / "process.log");
        EXPECT_NE(log.find("sfx.dat"), std::string::npos) << log;
    }
}

TEST(Program, DamagedCopiesOfTheSampleFilesAreRuledOn) {
    // The helper expects the data under "data" inside the work folder, so each case has to put its
    // copy there before calling it.
    const auto run = [](const std::filesystem::path& work, std::string& out) {
        return RunProgram({HALVORN_BINARY, "--headless", "--frames", "10", "--data",
                           (work / "data").string()},
                          &out, work);
    };
    // A volume the slider cannot show ends the start-up like a malformed one.
    for (const char* volume : {"101", "-5"}) {
        // Both values are well-formed integers, so it is their range that has to be refused, not
        // their spelling.
        SCOPED_TRACE(volume);
        TempDir work;
        ReplaceInCopy(work.path() / "data", "CONFIG/config.ini",
                      std::string("sound=1\r\nesound=1\r\nvolume=") + volume + "\r\nbpp=16\r\n",
                      false);
        std::string out;
        EXPECT_EQ(run(work.path(), out), 1) << out;
        EXPECT_NE(out.find("config.ini"), std::string::npos) << out;
        EXPECT_NE(out.find("\"volume\""), std::string::npos) << out;
    }
    // The sample bank with its second sound's format damaged: that sound
    // is named with its offset, the run goes on.
    TempDir work;
    // ReplaceInCopy does not fit here, because the new bytes are made from the bank that has just
    // been copied.
    std::filesystem::copy(testing_support::SampleData(), work.path() / "data",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path bank = work.path() / "data" / "DATA" / "SFX" / "sfx.dat";
    std::string bytes = ReadText(bank);
    // Searching from 4 steps over a tag at offset 0, so the match is the next sound's header. The
    // log counts from zero and calls it sound 1.
    const size_t second = bytes.find("RIFF", 4);
    // This has to stop the test: npos + 8 would wrap round to 7, and the write below would damage
    // the first sound instead.
    ASSERT_NE(second, std::string::npos);
    // In a RIFF header the form type follows a 4-byte tag and a 4-byte size, hence offset 8.
    // Changing one byte in place keeps the offsets of all sounds.
    bytes[second + 8] = 'X'; // "WAVE" no more
    std::ofstream(bank, std::ios::binary | std::ios::trunc) << bytes;
    std::string out;
    EXPECT_EQ(run(work.path(), out), 0) << out;
    const std::string log = ReadText(work.path() / "process.log");
    // The offset is expected in decimal and followed by a colon, so rewording this log message
    // means changing the test too.
    EXPECT_NE(log.find("sound 1 at byte " + std::to_string(second) + ": "), std::string::npos)
        << log;
}

TEST(Program, BadCommandLinesSayWhatIsWrong) {
    TempDir work;
    std::ofstream(work.path() / "file.txt") << "x";
    // Each row holds the extra arguments and a fragment the output must contain. The paths cover a
    // folder that is absent, a file given as a folder, and a folder given as a script.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--frames", "zero"}, "--frames"},
        {{"--data", (work.path() / "nowhere").string()}, "nowhere"},
        {{"--data", (work.path() / "file.txt").string()}, "file.txt' is not a folder"},
        {{"--script", (work.path() / "none.txt").string()}, "none.txt"},
        {{"--script", work.str()}, "not a file"},
        {{"--bogus"}, "--bogus"},
    };
    for (const auto& c : cases) {
        // The list is built afresh for each row, so no bad argument carries over into the next
        // run.
        std::vector<std::string> args{HALVORN_BINARY, "--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out;
        EXPECT_EQ(RunProgram(args, &out, work.path()), 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST(Program, AScriptedCaptureThatCannotBeWrittenFailsTheRun) {
    TempDir work;
    // The folders "no" and "such" are never created, so the script itself is well formed and only
    // the write in frame 2 can fail. That is why the expected status is 1, not the 2 of a script
    // error.
    std::ofstream(work.path() / "s.txt") << "2 capture " << (work.path() / "no" / "such" / "f.png").string()
                                         << "\n";
    std::string out;
    EXPECT_EQ(RunProgram({HALVORN_BINARY, "--headless", "--frames", "4", "--script", "s.txt", "--data",
                          testing_support::SampleData().string()},
                         &out, work.path()),
              1)
        << out;
    EXPECT_NE(out.find("f.png"), std::string::npos) << out;
}

TEST(Program, RunScriptRefusesANamedDataFolderThatIsNotThere) {
    TempDir work;
    // The variable holds the bare name while the message is searched for this full path, so the
    // script has to resolve it against the folder it was started in.
    const std::filesystem::path missing = work.path() / "mistyped";
    std::string out;
    // Given relative to where run.sh is started, and named in the message.
    EXPECT_EQ(RunProgram({"env", "HALVORN_DATA=mistyped", "bash",
                          std::string(HALVORN_SOURCE_DIR) + "/run.sh"},
                         &out, work.path()),
              2)
        << out;
    EXPECT_NE(out.find(missing.string()), std::string::npos) << out;
    // A refusal must not create the mistyped folder on the way.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(Program, ScriptErrorNamesTheLine) {
    TempDir work;
    // The first line is valid and the second is not, so the expected "s.txt:2" shows that lines
    // are counted from 1 and that the faulty one is named.
    std::ofstream(work.path() / "s.txt") << "1 key 13 down\n2 explode\n";
    std::string out;
    EXPECT_EQ(RunProgram({HALVORN_BINARY, "--headless", "--script", "s.txt"}, &out, work.path()),
              2);
    EXPECT_NE(out.find("s.txt:2"), std::string::npos) << out;
}

} // namespace
