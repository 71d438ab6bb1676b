// A tiny 5 x 7 pixel font for labels on the sample pictures: printable ASCII
// and the Cyrillic letters of code page 1251 (with Ё, ё, №, ©, ® and °).
// Glyphs can be drawn enlarged, so that font sheets with larger cells can be
// drawn from it too.
#pragma once
#include "tools/sampledata/dib_writer.h"

#include <cstdint>
#include <string_view>

namespace sampledata::font {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = 6; // glyph plus one column of space

// The seven rows of a glyph, top first, bit 4 the leftmost pixel; nullptr
// for a code the font does not have.
const uint8_t* Glyph(uint8_t code);

// Draws at (x, y), the top-left corner, each font pixel as a scale x scale
// block. Codes without a glyph draw a hollow box. Clipped to the picture.
void DrawGlyph(Picture8& pic, int x, int y, uint8_t code, uint8_t color, int scale = 1);
// Draws a code page 1251 text on one line; returns the x after its end.
int DrawText(Picture8& pic, int x, int y, std::string_view cp1251, uint8_t color, int scale = 1);
int TextWidth(std::string_view cp1251, int scale = 1);
// The same text with a one-pixel (times scale) outline around every glyph.
void DrawOutlinedText(Picture8& pic, int x, int y, std::string_view cp1251, uint8_t color,
                      uint8_t outline, int scale = 1);

} // namespace sampledata::font
