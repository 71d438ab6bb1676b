// Windows virtual-key codes, which the game stores in its key bindings and
// input slots, and the one table that maps the keyboard's scancodes to them.
#pragma once

namespace plat {

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_F1 = 0x70;

// The virtual-key code of a USB HID keyboard usage (the numbering SDL's
// scancodes use), 0 for a key the game cannot bind. Left and right Shift,
// Control and Alt give the one shared code each; the number pad gives its
// digit codes whatever Num Lock says, since the game binds them as digits.
int VirtualKeyFromScancode(int scancode);

} // namespace plat
