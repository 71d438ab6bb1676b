// The sample data's font sheets against the fonts' code tables: every
// character the game can lay out shows its own glyph in its cell, on one
// baseline and inside its advance, and nothing else is drawn on the sheets.
#include "display/font.h"

#include "platform/bitmap.h"
#include "platform/modules.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/graphics.h"
#include "tools/sampledata/pixel_font.h"
#include "tools/sampledata/widget_art.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace font = sampledata::font;
namespace art = sampledata::widget_art;

// A failed step is recorded but does not stop the function, because ASSERT macros cannot be used
// where a value is returned. The caller's size check then meets whatever bitmap came out.
plat::DecodedBitmap Sheet(const char* name) {
    plat::ResourceModule m;
    std::string error;
    EXPECT_TRUE(
        m.Load((testing_support::SampleData() / "DATA" / "GFX" / "SYSTEM.DAT").string(), error))
        << error;
    std::span<const uint8_t> data;
    plat::DecodedBitmap bmp;
    EXPECT_TRUE(m.FindBitmap(name, data, error)) << error;
    EXPECT_TRUE(plat::DecodeDib(data.data(), data.size(), bmp, error)) << error;
    return bmp;
}

// Takes a colour as 0xRRGGBB and returns the index of its nearest match in the game palette, so
// the colour need not be in the palette exactly.
uint8_t PaletteIndex(uint32_t rgb) {
    plat::PaletteEntry e[256];
    const auto& pal = sampledata::GamePalette();
    for (int i = 0; i < 256; ++i)
        e[i] = {pal[i].Red, pal[i].Green, pal[i].Blue, 0};
    plat::NearestColorMap map(e);
    return map.Match(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// Column 0 is the highest of the glyph's bits: with a width of 5 it is bit 4, and column 4 is bit
// 0. Callers must keep c inside the width, or the shift count goes out of range.
bool Bit(const uint8_t* rows, int r, int c) {
    return (rows[r] >> (font::kGlyphWidth - 1 - c)) & 1;
}

void CheckSheet(const char* name, const TFontTable& table, const TFontSheet& grid, int top,
                uint32_t inkRgb) {
    SCOPED_TRACE(name);
    const plat::DecodedBitmap bmp = Sheet(name);
    const int cw = int(grid.CellWidth), ch = int(grid.CellHeight);
    // One grid line precedes each cell and one closes the sheet: 16 cells of 8 pixels would need
    // 16 * 9 + 1 = 145.
    ASSERT_EQ(bmp.Width, grid.FramesX * (cw + 1) + 1);
    ASSERT_EQ(bmp.Height, grid.FramesY * (ch + 1) + 1);
    const uint8_t ink = PaletteIndex(inkRgb), key = sampledata::kKeyIndex;
    // Skips the outer line and one line per earlier cell: with cells 8 wide, pixel 3 of column 2
    // is at 1 + 2 * 9 + 3 = 22.
    auto px = [&](int col, int row, int x, int y) {
        return bmp.Pixels[size_t(1 + row * (ch + 1) + y) * bmp.Width + 1 + col * (cw + 1) + x];
    };
    std::set<std::pair<int, int>> used;
    for (int code = 0; code < 256; ++code) {
        const TFontCell& cell = table[code];
        if (!cell.Present) continue;
        SCOPED_TRACE(testing::Message() << "code " << code);
        used.insert({cell.Col, cell.Row});
        const uint8_t* rows = font::Glyph(uint8_t(code));
        ASSERT_NE(rows, nullptr) << "the pixel font has every character of the fonts";
        // The limits start inverted, so a glyph without ink leaves c1 at -1.
        int c0 = 5, c1 = -1, r0 = 7;
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int c = 0; c < font::kGlyphWidth; ++c)
                if (Bit(rows, r, c)) {
                    c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r);
                }
        // The ink's extent in the cell.
        int x0 = cw, x1 = -1, y0 = ch;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (px(cell.Col, cell.Row, x, y) == ink) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y);
                }
        if (c1 < 0) { // the space: an empty cell
            EXPECT_EQ(x1, -1);
            continue;
        }
        ASSERT_GE(x1, 0) << "no glyph drawn";
        EXPECT_LT(x1, cell.Advance) << "the glyph runs into the next character";
        // Font row r starts at top + 2 * r, so a glyph whose first ink is in row 2 must start 4
        // pixels lower.
        EXPECT_EQ(y0 - 2 * r0, top) << "off the font's baseline";
        // Each font pixel is a block two rows high and one or two columns
        // wide, or one column emboldened by its right neighbour.
        const int inkW = c1 - c0 + 1, drawnW = x1 - x0 + 1;
        ASSERT_TRUE(drawnW == inkW || drawnW == inkW + 1 || drawnW == 2 * inkW) << drawnW;
        // An ink width of 3 may be drawn 3, 4 (bold) or 6 (wide) across. A width of 1 drawn as 2
        // fits both styles with the same pixels, and is taken as bold.
        const bool wide = drawnW == 2 * inkW && inkW > 1;
        const bool bold = drawnW == inkW + 1;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                bool want = false;
                // Division truncates toward zero, so the line just above top also gives row 0; the
                // test of y below is what excludes it.
                const int r = (y - top) / 2;
                if (y >= top && r < font::kGlyphHeight) {
                    if (wide) {
                        int c = c0 + (x - x0) / 2;
                        want = x >= x0 && c <= c1 && Bit(rows, r, c);
                    } else {
                        int c = c0 + x - x0;
                        // The limits come before Bit, since c and c - 1 can fall outside the
                        // glyph's columns.
                        auto on = [&](int k) { return k >= c0 && k <= c1 && Bit(rows, r, k); };
                        want = x >= x0 && (on(c) || (bold && on(c - 1)));
                    }
                }
                ASSERT_EQ(px(cell.Col, cell.Row, x, y) == ink, want) << "pixel " << x << "," << y;
            }
    }
    // Cells no character uses stay keyed.
    for (int row = 0; row < grid.FramesY; ++row)
        for (int col = 0; col < grid.FramesX; ++col) {
            // Here each pixel must be exactly the key index, while in used cells only ink is told
            // from the rest.
            if (used.count({col, row})) continue;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    ASSERT_EQ(px(col, row, x, y), key) << "cell " << col << "," << row;
        }
}

TEST(FontSheets, EveryCharacterShowsItsGlyphInItsCell) {
    CheckSheet("bitFONT", SmallFontTable(), kSmallFontSheet, art::kSmallGlyphTop,
               art::kSmallGlyphInk);
    CheckSheet("BitFont2", LargeFontTable(), kLargeFontSheet, art::kLargeGlyphTop,
               art::kLargeGlyphInk);
}

} // namespace
