#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Cp1251RoundTrip) {
    const struct {
        std::string cp1251;
        std::string utf8;
    } cases[] = {
        {"Tank 1", "Tank 1"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xA8\xB8", "Ёё"},
        {"\x96\x97\x85", "–—…"},
        {"\xB9", "№"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::Cp1251ToUtf8(c.cp1251), c.utf8);
        EXPECT_EQ(plat::Utf8ToCp1251(c.utf8), c.cp1251);
    }
}

TEST(Text, UnmappableAndInvalid) {
    EXPECT_EQ(plat::Utf8ToCp1251("a€b"), "a\x88" "b");
    EXPECT_EQ(plat::Utf8ToCp1251("日本"), "??");
    EXPECT_EQ(plat::Utf8ToCp1251("a\xFF" "b"), "a?b");
    EXPECT_EQ(plat::Utf8ToCp1251("\xD0"), "?"); // a cut sequence
    EXPECT_EQ(plat::Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD"); // the one unassigned byte
}

TEST(Text, CharacterCounting) {
    EXPECT_EQ(plat::Utf8Length("Жук"), 3u);
    EXPECT_EQ(plat::Utf8Prefix("Жук!", 2), "Жу");
    EXPECT_EQ(plat::Utf8Prefix("ab", 5), "ab");
}

} // namespace
