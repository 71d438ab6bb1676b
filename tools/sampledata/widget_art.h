// The art of the font, widget and cursor sheets: glyphs of the built-in pixel
// font in the cells the game's code tables name, window frames, buttons,
// check boxes, edit box pieces and the mouse cursor. Each painter takes its
// sheet at its full size with the grid lines drawn and every cell keyed.
#pragma once
#include "tools/sampledata/dib_writer.h"

#include <cstdint>
#include <functional>

namespace sampledata::widget_art {

// Palette index of an 0xRRGGBB colour (magenta gives the key).
using ColorOf = std::function<uint8_t(uint32_t rgb)>;

// Glyph colours: light ink in a dark outline reads on every background.
constexpr uint32_t kSmallGlyphInk = 0xFFFFFF;
constexpr uint32_t kLargeGlyphInk = 0xFFD860;
constexpr uint32_t kGlyphOutline = 0x000000;

// Glyphs are drawn two pixels high per font pixel from this row of the cell,
// so that all characters of a font share one baseline.
constexpr int kSmallGlyphTop = 1;
constexpr int kLargeGlyphTop = 2;

void PaintSmallFont(Picture8& sheet, const ColorOf& color); // "bitFONT"
void PaintLargeFont(Picture8& sheet, const ColorOf& color); // "BitFont2"
void PaintDialogs(Picture8& sheet, const ColorOf& color);   // "DIALOGS"
void PaintPergament(Picture8& sheet, const ColorOf& color); // "Pergament"
void PaintEditBox(Picture8& sheet, const ColorOf& color);   // "EditBox"
void PaintCursor(Picture8& sheet, const ColorOf& color);    // "iMOUSE"

} // namespace sampledata::widget_art
