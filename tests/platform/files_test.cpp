/*
 * Runs plat's file helpers against real files in a temporary folder: resolving Windows-style
 * names, reading, replacing, and the program folder. Each test makes its own TempDir, and failures
 * are checked through the error text, which has to name the path at fault.
 */
#include "platform/files.h"

#include "tests/support/fixtures.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

TEST(Files, WindowsNamesResolveWithoutRegardToCase) {
    TempDir dir;
    fs::create_directories(dir.path() / "Config" / "Player");
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // read back.
    std::ofstream(dir.path() / "Config" / "MAP01.crd") << "map";
    std::ofstream(dir.path() / "Config" / "Player" / "Ann.ppf") << "ann";
    std::string base = dir.str() + "/";
    // The base ends in a slash and the name begins with a backslash, so the resolver also has to
    // treat mixed and doubled separators as one.
    EXPECT_EQ(ReadText(plat::ResolvePath(base + "\\CONFIG\\map01.CRD")), "map");
    EXPECT_EQ(ReadText(plat::ResolvePath(base + "\\config\\\\player\\ANN.ppf")), "ann");
    EXPECT_EQ(ReadText(plat::ResolvePath(base + "/config//Player/ann.ppf")), "ann");
    EXPECT_TRUE(plat::FileExists(base + "\\CONFIG\\MAP01.crd"));
    EXPECT_FALSE(plat::FileExists(base + "\\CONFIG\\MAP02.crd"));
    // A name that does not exist keeps its missing part as written, under the
    // folders that do exist.
    EXPECT_EQ(plat::ResolvePath(base + "\\CONFIG\\PLAYER\\New.ppf"),
              dir.path() / "Config" / "Player" / "New.ppf");
}

TEST(Files, ReadReportsTheFile) {
    TempDir dir;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(plat::ReadWholeFile(dir.str() + "/missing.dat", bytes, error));
    EXPECT_NE(error.find("missing.dat"), std::string::npos);
}

TEST(Files, ReplaceIsWholeAndCreatesFolders) {
    TempDir dir;
    std::string name = dir.str() + "\\CONFIG\\PLAYER\\players.nme";
    std::string error;
    // Neither folder exists yet, so the first call has to create both. The second call finds the
    // file there and must leave just its own single byte, with nothing of "abc" behind it.
    ASSERT_TRUE(plat::ReplaceFile(name, {'a', 'b', 'c'}, &error)) << error;
    ASSERT_TRUE(plat::ReplaceFile(name, {'x'}, &error)) << error;
    EXPECT_EQ(ReadText(dir.path() / "CONFIG" / "PLAYER" / "players.nme"), "x");
    // No temporary file is left beside it.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir.path() / "CONFIG" / "PLAYER")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Files, FailedReplaceKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    // A plain file stands where the target needs a folder, so the folder cannot be made and the
    // replacement has to fail.
    std::ofstream(dir.path() / "blocker") << "not a folder";
    std::string error;
    EXPECT_FALSE(plat::ReplaceFile(dir.str() + "/blocker/config.ini", {'x'}, &error));
    EXPECT_NE(error.find("blocker"), std::string::npos);
    EXPECT_EQ(ReadText(dir.path() / "blocker"), "not a folder");
}

TEST(Files, ProgramFolderEndsWithSeparator) {
    TempDir dir;
    plat::SetProgramFolder(dir.path());
    EXPECT_EQ(plat::ProgramFolder(), dir.str() + "/");
    // The program folder is shared by the whole process, so it is pointed away from the temporary
    // folder before that is removed.
    plat::SetProgramFolder(plat::ExecutableFolder());
}

} // namespace
