/*
 * Checks the conversions between UTF-8 and code page 1251, the counting of text in characters
 * instead of bytes, and the repair of mixed text for display. The strict conversion puts "?" for
 * what it cannot map, while DisplayText reads stray bytes as code page 1251 letters: a lone D0
 * byte gives "?" in one and "Р" in the other.
 */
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
    // The literal is split because "b" is a hex digit and would otherwise join the escape before
    // it.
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

// The choice is made per sequence, not per string, so valid UTF-8 and single-byte letters can
// stand side by side in one line.
TEST(Text, DisplayTextKeepsUtf8AndReadsOtherBytesAsCodePage1251) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"Невозможно установить режим", "Невозможно установить режим"},
        {"\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE", "Невозможно"}, // code page 1251
        {"Игрок \xC8\xE2\xE0\xED: нет", "Игрок Иван: нет"},                 // both joined
        {"\xC0\x80\xC1", "А\u0402Б"},             // overlong forms are letters
        {"\xED\xA0\x80", "н\u00A0\u0402"},        // and so are surrogates
        {"\x98", "\uFFFD"},                          // the one unassigned byte
        {"cut \xD0", "cut Р"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::DisplayText(c.in), c.out) << c.in;
        // Always well-formed UTF-8, and a second pass changes nothing.
        EXPECT_EQ(plat::DisplayText(plat::DisplayText(c.in)), c.out) << c.in;
    }
}
