// How the main window looks: its caption, border, system cursor, region and
// state. The game sets them before the display opens; the SDL presenter
// applies them to its window whenever it makes one.
//
// Full screen, the window covers the screen whatever the border, region and
// state say. With --window it stays an ordinary window of the region's size,
// so that it can be moved and closed while the game is being worked on.
#pragma once
#include "platform/types.h"

#include <string>

namespace plat {

struct FormSettings {
    std::string Caption = "Halvorn"; // UTF-8
    bool Borderless = false;
    bool CursorHidden = false;
    TRect Region{}; // empty: none
    bool Maximized = false;
};

FormSettings& MainForm();

} // namespace plat
