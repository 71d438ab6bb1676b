// Glyph layout of the two bitmap fonts: cells and advances from the code
// tables, text widths, the 100-glyph line.
#include "display/font.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;

// Checks how a text becomes positioned glyphs in two bitmap fonts, one small and one large. A font
// is first initialised, which gives its glyphs their sheet; setting a text then fills the glyphs
// from index 1 on, each with a cell looked up by character code and an x that grows by the
// previous advance. The expected cells and advances are written out by hand below and compared
// with both the code tables and the laid-out glyphs. Kind picks the matching init call, set-text
// call, sheet and table, so that one loop can run over both fonts.
enum class Kind { Small, Large };

// The font has to be initialised before a text is set, since this step gives the hundred glyphs
// their sheet size and so the cells their source rectangles.
TBitFont MakeFont(Kind kind) {
    TBitFont f;
    if (kind == Kind::Small)
        f.InitSmall();
    else
        f.InitLarge();
    return f;
}

// The kind has to be the one the font was made with; nothing here checks it, and a mismatch would
// look up one font's cells and advances for glyphs that sit on the other font's sheet.
void SetText(TBitFont& f, Kind kind, int32_t x, int32_t y, const std::string& s) {
    if (kind == Kind::Small)
        f.SetTextSmall(x, y, s);
    else
        f.SetTextLarge(x, y, s);
}

// One expected lookup. Column and row count from 0, the advance is in pixels, and for a code that
// is not present all three are those of the font's space: (17, 9) and 7 in the small font, (12, 2)
// and 8 in the large one.
struct CharCase {
    Kind kind;
    uint8_t code;
    bool present;
    int col, row, advance;
};

// Characters across both sheets: row starts and ends, the swapped soft and
// hard signs, Cyrillic letters of code page 1251, digits, punctuation, the
// space, and codes that one font or both lack: those are laid out as the
// font's space, which shows nothing and keeps the words apart.
const CharCase kChars[] = {
    {Kind::Small, 192, true, 0, 0, 11},  // А
    {Kind::Small, 209, true, 17, 0, 10}, // С
    {Kind::Small, 210, true, 0, 1, 9},   // Т
    {Kind::Small, 217, true, 7, 1, 16},  // Щ
    {Kind::Small, 220, true, 8, 1, 10},  // Ь before Ы and Ъ
    {Kind::Small, 219, true, 9, 1, 13},  // Ы
    {Kind::Small, 218, true, 10, 1, 12}, // Ъ
    {Kind::Small, 221, true, 11, 1, 10}, // Э
    {Kind::Small, 227, true, 17, 1, 8},  // г
    {Kind::Small, 228, true, 0, 2, 11},  // д
    {Kind::Small, 249, true, 3, 3, 14},  // щ
    {Kind::Small, 252, true, 4, 3, 9},   // ь
    {Kind::Small, 251, true, 5, 3, 12},  // ы
    {Kind::Small, 250, true, 6, 3, 11},  // ъ
    {Kind::Small, 255, true, 9, 3, 9},   // я
    {Kind::Small, 65, true, 10, 3, 11},  // A
    {Kind::Small, 72, true, 17, 3, 11},  // H
    {Kind::Small, 73, true, 0, 4, 7},    // I
    {Kind::Small, 87, true, 14, 4, 14},  // W
    {Kind::Small, 97, true, 0, 5, 9},    // a
    {Kind::Small, 108, true, 11, 5, 5},  // l
    {Kind::Small, 114, true, 17, 5, 7},  // r
    {Kind::Small, 122, true, 7, 6, 8},   // z
    {Kind::Small, 49, true, 8, 6, 9},    // 1
    {Kind::Small, 48, true, 17, 6, 10},  // 0 after 9
    {Kind::Small, 33, true, 0, 7, 5},    // !
    {Kind::Small, 36, true, 17, 7, 11},  // $
    {Kind::Small, 37, true, 0, 8, 16},   // %
    {Kind::Small, 94, true, 1, 8, 11},   // ^
    {Kind::Small, 185, true, 4, 8, 16},  // №
    {Kind::Small, 32, true, 17, 9, 7},   // space
    {Kind::Small, 64, false, 17, 9, 7},   // @
    {Kind::Small, 168, false, 17, 9, 7},  // Ё
    {Kind::Small, 184, false, 17, 9, 7},  // ё
    {Kind::Small, 34, false, 17, 9, 7},   // "
    {Kind::Small, 39, false, 17, 9, 7},   // '
    {Kind::Small, 126, false, 17, 9, 7},  // ~
    {Kind::Small, 0, false, 17, 9, 7},     {Kind::Small, 191, false, 17, 9, 7},
    {Kind::Large, 192, true, 0, 0, 11},                                       // А
    {Kind::Large, 168, true, 6, 0, 10},                                       // Ё
    {Kind::Large, 203, true, 12, 0, 10},                                      // Л
    {Kind::Large, 204, true, 0, 1, 10},                                       // М
    {Kind::Large, 217, true, 0, 2, 11},                                       // Щ
    {Kind::Large, 220, true, 1, 2, 11},                                       // Ь
    {Kind::Large, 218, true, 3, 2, 11},                                       // Ъ
    {Kind::Large, 223, true, 6, 2, 10},                                       // Я
    {Kind::Large, 32, true, 12, 2, 8},                                        // space
    {Kind::Large, 184, true, 6, 3, 9},                                        // ё
    {Kind::Large, 235, true, 12, 3, 10},                                      // л
    {Kind::Large, 249, true, 0, 5, 11},                                       // щ
    {Kind::Large, 252, true, 1, 5, 9},                                        // ь
    {Kind::Large, 250, true, 3, 5, 10},                                       // ъ
    {Kind::Large, 255, true, 6, 5, 10},                                       // я
    {Kind::Large, 65, true, 0, 6, 11},                                        // A
    {Kind::Large, 90, true, 12, 7, 10},                                       // Z
    {Kind::Large, 119, true, 9, 9, 12},                                       // w
    {Kind::Large, 122, true, 12, 9, 9},                                       // z
    {Kind::Large, 49, true, 0, 10, 10},                                       // 1
    {Kind::Large, 61, true, 12, 10, 10},                                      // =
    {Kind::Large, 34, true, 9, 11, 9},                                        // "
    {Kind::Large, 126, true, 10, 11, 9},                                      // ~
    {Kind::Large, 185, true, 10, 12, 12},                                     // №
    {Kind::Large, 62, true, 12, 12, 10},                                      // >
    {Kind::Large, 95, true, 0, 13, 11},                                       // _
    {Kind::Large, 176, true, 3, 13, 7},                                       // °
    {Kind::Large, 64, false, 12, 2, 8},                                        // @
    {Kind::Large, 39, false, 12, 2, 8},                                        // '
    {Kind::Large, 96, false, 12, 2, 8},                                        // `
    {Kind::Large, 127, false, 12, 2, 8},   {Kind::Large, 170, false, 12, 2, 8}, // Є
    {Kind::Large, 191, false, 12, 2, 8},                                       // ї
};

// Lays each character out between two others, so that its own cell, its start after a neighbour
// and the start of the next glyph can be checked from a single text.
TEST(BitFont, EachCharacterTakesItsCellAndAdvance) {
    DeterministicPlatform platform;
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(testing::Message()
                     << (c.kind == Kind::Small ? "small" : "large") << " code " << int(c.code));
        // A new font for each case, so no glyph keeps a cell or position from the character
        // before.
        TBitFont f = MakeFont(c.kind);
        const TFontSheet& sheet = c.kind == Kind::Small ? kSmallFontSheet : kLargeFontSheet;
        // The character between two capitals А, which both sheets keep in cell (0, 0).
        SetText(f, c.kind, 100, 40, std::string{char(192), char(c.code), char(192)});
        // Glyphs count from 1, so index 2 is the middle character of the three.
        const TDSprite& g = f.Glyphs[2];
        EXPECT_EQ(g.FrameX, c.col);
        EXPECT_EQ(g.FrameY, c.row);
        // Cells are parted by one pixel and the sheet begins with one, hence the leading 1 and the
        // step of cell size plus 1. Small cell (11, 3), 15 by 17 pixels, starts at 1 + 11 * 16 =
        // 177 and 1 + 3 * 18 = 55.
        const int32_t left = 1 + c.col * int32_t(sheet.CellWidth + 1);
        const int32_t top = 1 + c.row * int32_t(sheet.CellHeight + 1);
        // Right and bottom are exclusive: left plus the cell width, without the separating pixel.
        EXPECT_EQ(g.GetSourceRect(), plat::Rect(left, top, left + int32_t(sheet.CellWidth),
                                                top + int32_t(sheet.CellHeight)));
        // The pen starts at 100 and the capital before takes 11 pixels in both fonts, so one
        // number serves both kinds.
        EXPECT_EQ(g.X, 111) << "after the capital А";
        EXPECT_EQ(f.Glyphs[3].X, 111 + c.advance);
        // The box is as wide as the cell, not the advance. Neighbours can therefore overlap: a
        // small glyph with advance 11 has a box of 15, and the next one starts 4 pixels inside it.
        EXPECT_EQ(g.GetBoundsRect().Right - g.GetBoundsRect().Left, int32_t(sheet.CellWidth));
        const TFontTable& t = c.kind == Kind::Small ? SmallFontTable() : LargeFontTable();
        EXPECT_EQ(t[c.code].Present, c.present);
        if (c.kind == Kind::Small) {
            // Measuring works on a font that was not initialised, as the width comes from the
            // advances and needs no sheet.
            TBitFont m;
            EXPECT_EQ(m.TextWidthSmall(std::string(1, char(c.code))), c.advance);
        }
    }
}

// The codes each font lacks, as lists of ranges.
std::set<int> Codes(std::initializer_list<std::pair<int, int>> ranges) {
    // Both ends of a range belong to it: {34, 34} gives one code, {125, 184} gives sixty.
    std::set<int> s;
    for (auto [a, b] : ranges)
        for (int c = a; c <= b; ++c)
            s.insert(c);
    return s;
}

// Walks all 256 codes of each table, so a character added, dropped or moved onto an occupied cell
// shows up even if the hand-picked cases above miss it.
TEST(BitFont, TablesCoverExactlyTheirCharactersInDistinctCells) {
    struct FontCase {
        const char* name;
        const TFontTable& table;
        TFontSheet sheet;
        // Has to agree with the list of missing codes: the small font lacks 106, and 256 - 106 =
        // 150; the large one lacks 94, which leaves 162. Changing a table means changing both.
        size_t count;
        std::set<int> missing;
    };
    const FontCase fonts[] = {
        {"small", SmallFontTable(), kSmallFontSheet, 150,
         Codes({{0, 31},
                {34, 34},
                {39, 39},
                {60, 60},
                {62, 62},
                {64, 64},
                {95, 96},
                {123, 123},
                {125, 184},
                {186, 191}})},
        {"large", LargeFontTable(), kLargeFontSheet, 162,
         Codes({{0, 31},
                {39, 39},
                {64, 64},
                {96, 96},
                {127, 167},
                {170, 173},
                {175, 175},
                {177, 183},
                {186, 191}})},
    };
    for (const FontCase& f : fonts) {
        SCOPED_TRACE(f.name);
        // Begun anew for each font, because the two have separate sheets and may use the same
        // column and row.
        std::set<std::pair<int, int>> cells;
        size_t present = 0;
        for (int code = 0; code < 256; ++code) {
            const TFontCell& c = f.table[code];
            EXPECT_EQ(c.Present, !f.missing.count(code)) << "code " << code;
            // Missing codes borrow the space's cell when laid out, so the checks for range and
            // distinct cells apply to present ones only.
            if (!c.Present) continue;
            ++present;
            EXPECT_LT(c.Col, f.sheet.FramesX) << "code " << code;
            EXPECT_LT(c.Row, f.sheet.FramesY) << "code " << code;
            // The insertion reports false when an earlier code already took this cell.
            EXPECT_TRUE(cells.insert({c.Col, c.Row}).second) << "code " << code << " shares a cell";
            EXPECT_GE(c.Advance, 5) << "code " << code;
            EXPECT_LE(c.Advance, 16) << "code " << code;
        }
        EXPECT_EQ(present, f.count);
        // A missing character is laid out as the space, which both have.
        EXPECT_TRUE(f.table[32].Present);
    }
}

// Follows the pen through short texts: each glyph starts where the previous advance ended, and the
// measured width is the sum of all advances, the last included.
TEST(BitFont, SetTextPlacesGlyphsAlongThePen) {
    DeterministicPlatform platform;
    TBitFont f = MakeFont(Kind::Small);
    f.SetTextSmall(10, 20, "AB");
    EXPECT_EQ(f.Len, 2);
    EXPECT_EQ(f.GetGlyphBoundsRect(1), plat::Rect(10, 20, 25, 37));
    EXPECT_EQ(f.Glyphs[1].FrameX, 10);
    EXPECT_EQ(f.Glyphs[1].FrameY, 3);
    // The A starts at 10 and advances 11, so the B starts at 21; with its own 10 the measured
    // width is 21 as well, counted from 0 and not from the pen.
    EXPECT_EQ(f.GetGlyphBoundsRect(2), plat::Rect(21, 20, 36, 37));
    EXPECT_EQ(f.GetGlyphSourceRect(2), plat::Rect(177, 55, 192, 72)); // cell (11, 3)
    EXPECT_EQ(f.TextWidthSmall("AB"), 21);

    // A character the font lacks shows the blank space cell, not a stray
    // letter under its neighbour, and takes the room of a space; the
    // measure agrees with the layout.
    f.SetTextSmall(0, 0, "A@B");
    // 11 for the A, then 7 for the space that stands in for the missing character, puts the B at
    // 18; its 10 pixels bring the width to 28.
    EXPECT_EQ(f.Glyphs[2].X, 11);
    EXPECT_EQ(f.Glyphs[2].GetSourceRect(), plat::Rect(273, 163, 288, 180)); // cell (17, 9)
    EXPECT_EQ(f.Glyphs[3].X, 18);
    EXPECT_EQ(f.TextWidthSmall("A@B"), 28);

    // Cyrillic in the large font, with the letter Ё that only it has.
    TBitFont l = MakeFont(Kind::Large);
    // The letters are given as code page 1251 bytes, 168 and 198, since the tables are indexed by
    // single bytes. The first advances 10, which moves the pen from 5 to 15.
    l.SetTextLarge(5, 6, "\xA8\xC6");                                    // ЁЖ
    EXPECT_EQ(l.Glyphs[1].GetSourceRect(), plat::Rect(121, 1, 140, 19)); // cell (6, 0)
    EXPECT_EQ(l.Glyphs[2].X, 15);
    EXPECT_EQ(l.Glyphs[2].FrameX, 7);
}

// Setting a text also resets the glyphs beyond its end; otherwise the tail of a longer earlier
// text would keep its old places and letters.
TEST(BitFont, ShorterTextReturnsTheRestOfTheLineToTheOrigin) {
    DeterministicPlatform platform;
    TBitFont f = MakeFont(Kind::Small);
    f.SetTextSmall(300, 200, "Player one");
    // Two characters after ten: glyphs 3 to 10 held letters of the first text, 11 to 100 were not
    // reached by either, and all must end up alike.
    f.SetTextSmall(50, 60, "OK");
    EXPECT_EQ(f.Len, 2);
    for (int i = 3; i <= 100; ++i) {
        EXPECT_EQ(f.GetGlyphBoundsRect(uint8_t(i)), plat::Rect(0, 0, 15, 17)) << i;
        // The origin cell is (0, 0), which holds a capital letter and not a blank, so Len is what
        // tells which glyphs belong to the text.
        EXPECT_EQ(f.GetGlyphSourceRect(uint8_t(i)), plat::Rect(1, 1, 16, 18)) << i;
    }
    f.SetTextSmall(50, 60, "");
    EXPECT_EQ(f.Len, 0);
    EXPECT_EQ(f.GetGlyphBoundsRect(1), plat::Rect(0, 0, 15, 17));
    EXPECT_EQ(f.GetGlyphSourceRect(1), plat::Rect(1, 1, 16, 18));
}

// The sheet sizes follow from the cell grid with its one-pixel lines: 1 + 18 * 16 = 289 by 1 + 10
// * 18 = 181 for the small font, 1 + 13 * 20 = 261 by 1 + 14 * 19 = 267 for the large one.
TEST(BitFont, InitGivesEveryGlyphItsFontsSheet) {
    DeterministicPlatform platform;
    TBitFont s = MakeFont(Kind::Small), l = MakeFont(Kind::Large);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(s.Glyphs[i].SheetWidth, 289u);
        EXPECT_EQ(s.Glyphs[i].SheetHeight, 181u);
        EXPECT_EQ(l.Glyphs[i].SheetWidth, 261u);
        EXPECT_EQ(l.Glyphs[i].SheetHeight, 267u);
    }
    EXPECT_EQ(l.GetGlyphSourceRect(100), plat::Rect(1, 1, 20, 19));
}

TEST(BitFont, LongTextsAreCutToTheHundredGlyphs) {
    DeterministicPlatform platform;
    TBitFont f = MakeFont(Kind::Small);
    const std::string text(150, 'B'); // 10 pixels each
    f.SetTextSmall(0, 0, text);
    EXPECT_EQ(f.Len, 100);
    // The hundredth glyph has 99 advances of 10 before it.
    EXPECT_EQ(f.Glyphs[100].X, 990);
    EXPECT_EQ(f.Glyphs[100].FrameX, 11);
    TBitFont l = MakeFont(Kind::Large);
    l.SetTextLarge(0, 0, text);
    EXPECT_EQ(l.Len, 100);
    // Measuring is not bound to the glyph line; it takes a short string.
    EXPECT_EQ(f.TextWidthSmall(text), 1500);
    // Measuring overwrites Len with the length of the measured string, so after it Len no longer
    // says how many glyphs the last set text filled.
    EXPECT_EQ(f.Len, 150);
    // A short string holds at most 255 characters, so 300 are cut to 255, giving 255 * 10 = 2550.
    EXPECT_EQ(f.TextWidthSmall(std::string(300, 'B')), 2550);
    EXPECT_EQ(f.Len, 255);
    // Valid glyph indices run from 1 to 100 whatever Len says: it is 255 at this point, and 101 is
    // still refused.
    EXPECT_THROW(f.GetGlyphSourceRect(0), RangeError);
    EXPECT_THROW(f.GetGlyphBoundsRect(101), RangeError);
}

// A negative start is kept as it is, neither clamped nor skipped: the first glyph covers -30 to
// -15, wholly off the screen, and the second follows at -30 + 11 = -19.
TEST(BitFont, TextLeftOfTheScreenIsLaidOutThere) {
    DeterministicPlatform platform;
    TBitFont f = MakeFont(Kind::Small);
    f.SetTextSmall(-30, 5, "AB");
    EXPECT_EQ(f.GetGlyphBoundsRect(1), plat::Rect(-30, 5, -15, 22));
    EXPECT_EQ(f.Glyphs[2].X, -19);
}

} // namespace
