// Putting the menus and all screen text on the screen. Widget parts go
// straight onto the back buffer; text goes into the text buffer, which the
// frame copies over the back buffer once, after every widget and before the
// mouse cursor. The operations are TDGameEngine members (engine.h).
#pragma once
#include <cstdint>

// Pictures the widgets are drawn from.
constexpr uint8_t kEditBoxSurface = 5;    // "EditBox"
constexpr uint8_t kDialogsSurface = 6;    // "DIALOGS": dialog frame, buttons, check boxes
constexpr uint8_t kPergamentSurface = 56; // "Pergament": the parchment frame

// The brackets round a name being typed step 11 pixels a character, whatever
// the glyphs' own advances.
constexpr int32_t kEditBracketStep = 11;
