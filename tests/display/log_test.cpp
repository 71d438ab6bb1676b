/*
 * Checks the text that WriteLog leaves in the log and the names that result codes are given. The
 * writing tests each set up a DeterministicPlatform first and read the whole log back through
 * LogText, where the line "1" comes before anything they write. The name lookup is tested
 * directly, without a log.
 */
#include "display/log.h"

#include "platform/text.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using testing_support::DeterministicPlatform;

// The LOG_FAIL flag decides that a line is written, not the code: 0 is logged as a failure too,
// under the name DD_OK.
TEST(Log, FailureLineForm) {
    DeterministicPlatform platform;
    WriteLog(plat::DDERR_OUTOFVIDEOMEMORY, "Создание текстового буфера", LOG_FAIL);
    WriteLog(0, "step", LOG_FAIL);
    EXPECT_EQ(platform.LogText(), "1\r\n"
                                  "Error : DDERR_OUTOFVIDEOMEMORY Создание текстового буфера....Fail\r\n"
                                  "Error : DD_OK step....Fail\r\n");
}

TEST(Log, SuccessWritesNothing) {
    DeterministicPlatform platform;
    WriteLog(plat::DDERR_GENERIC, "fine", LOG_OK);
    EXPECT_EQ(platform.LogText(), "1\r\n");
}

// The prefix "Error : DD_OK " takes 14 characters, so 241 of the 255 letters fit and the closing
// "....Fail" is lost. The line break is added after the cut.
TEST(Log, LinesAreCutAt255Characters) {
    DeterministicPlatform platform;
    // Cyrillic letters are two bytes in UTF-8: the cut counts characters.
    std::string msg;
    for (int i = 0; i < 255; ++i) msg += "Ж";
    WriteLog(0, msg, LOG_FAIL);
    std::string text = platform.LogText();
    // Drops the 3 characters of the first line and the final 2 of the line break, hence size - 5.
    std::string line = text.substr(3, text.size() - 5);
    EXPECT_EQ(plat::Utf8Length(line), 255u);
    EXPECT_EQ(line.rfind("Error : DD_OK Ж", 0), 0u);
    EXPECT_EQ(line.find("....Fail"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The folder setting outlives this test's directory, so it is replaced at the end.
TEST(Log, UnwritableLogRaises) {
    testing_support::TempDir dir;
    SetLogFolder((dir.path() / "no" / "such").string());
    EXPECT_THROW(WriteLog(0, "x", LOG_FAIL), InOutError);
    EXPECT_THROW(RecreateLog(), InOutError);
    SetLogFolder("");
}

TEST(ResultNames, TableEntriesAndFallbacks) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {
        {0, "DD_OK"},
        {static_cast<int32_t>(0x80004001u), "DDERR_UNSUPPORTED"},
        {static_cast<int32_t>(0x80004005u), "DDERR_GENERIC"},
        {static_cast<int32_t>(0x8007000Eu), "DDERR_OUTOFMEMORY"},
        {static_cast<int32_t>(0x80070057u), "DDERR_INVALIDPARAMS"},
        {static_cast<int32_t>(0x88760005u), "DDERR_ALREADYINITIALIZED"},
        {static_cast<int32_t>(0x887601C2u), "DDERR_SURFACELOST"},
        {static_cast<int32_t>(0x8876021Cu), "DDERR_WASSTILLDRAWING"},
        {static_cast<int32_t>(0x88760096u), "DDERR_INVALIDRECT"},
        {static_cast<int32_t>(0x8876024Du), "DDERR_NOTPALETTIZED"},
        {static_cast<int32_t>(0x88760078u), "DDERR_INVALIDMODE"},
        // Not in the table: the system's text, or the fallback with the signed code.
        {static_cast<int32_t>(0x80004002u), "No such interface supported"},
        {static_cast<int32_t>(0x88760014u), "Unknown Error (-2005532652)"},
        {12345, "Unknown Error (12345)"},
    };
    for (const auto& c : cases) EXPECT_EQ(DDResultName(c.code), c.name) << std::hex << c.code;
    EXPECT_EQ(SystemErrorText(0), "");
}

} // namespace
