/*
 * Turns a virtual-key code into display text: the switch names the special keys, then the ranges
 * below build names for digits, letters, number pad and function keys, and other codes give
 * "[none]".
 */
#include "shell/key_names.h"

std::string KeyName(int32_t Key) {
    switch (Key) {
    case 9:
        return "TAB";
    case 13:
        return "Enter";
    case 16:
        return "Shift";
    case 17:
        return "Ctrl";
    case 18:
        return "Alt";
    case 27:
        return "Esc";
    case 32:
        return "Space";
    case 33:
        return "Page Up";
    case 34:
        return "Page Down";
    case 37:
        return "Left";
    case 38:
        return "Up";
    case 39:
        return "Right";
    case 40:
        return "Down";
    case 106:
        return "Num *";
    case 107:
        return "Num +";
    case 109:
        return "Num -";
    case 110:
        return "Num .";
    case 111:
        return "Num /";
    default:
        break;
    }
    // These codes equal their ASCII characters, so 65 gives "A".
    if ((Key >= 48 && Key <= 57) || (Key >= 65 && Key <= 90)) return std::string(1, char(Key));
    if (Key >= 96 && Key <= 105) return "Num " + std::to_string(Key - 96);
    // 112 gives F1 and 126 gives F15, the last one named.
    if (Key >= 112 && Key <= 126) return "F" + std::to_string(Key - 111);
    return "[none]";
}
