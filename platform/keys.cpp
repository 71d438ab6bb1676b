/*
 * Builds a table at compile time that turns an SDL scancode into a virtual-key code, and answers
 * lookups from it. Letters, digits and function keys are filled by arithmetic and the rest from a
 * list of pairs; a slot that neither touches stays 0, the answer for an unbound key. The table is
 * constant, so a lookup needs no setup and no lock.
 */
#include "platform/keys.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace plat {

namespace {

struct KeyMapping {
    SDL_Scancode scancode;
    // Narrowed to a byte when the table is built, so it must lie between 1 and 255; 0 would read
    // as unbound.
    int vk;
};

// Two scancodes may share a code, as both Enter keys do with VK_RETURN, so the mapping cannot be
// reversed.
constexpr KeyMapping kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
};

constexpr std::array<unsigned char, SDL_NUM_SCANCODES> BuildTable() {
    std::array<unsigned char, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i)
        t[SDL_SCANCODE_A + i] = static_cast<unsigned char>('A' + i);
    // The digit row runs 1..9, 0.
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_1 + i] = static_cast<unsigned char>('1' + i);
    t[SDL_SCANCODE_0] = '0';
    // F1 to F12 become 0x70 to 0x7B; later function keys keep 0.
    for (int i = 0; i < 12; ++i)
        t[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(VK_F1 + i);
    // The number pad runs 1..9, 0.
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_KP_1 + i] = static_cast<unsigned char>(VK_NUMPAD0 + 1 + i);
    t[SDL_SCANCODE_KP_0] = VK_NUMPAD0;
    // Runs last, so a pair in the list wins over a value the loops gave the same scancode.
    for (const KeyMapping& m : kNamedKeys)
        t[m.scancode] = static_cast<unsigned char>(m.vk);
    return t;
}

constexpr auto kTable = BuildTable();

} // namespace

int VirtualKeyFromScancode(int scancode) {
    // A number outside the table gets the same 0 as an unmapped key.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kTable[size_t(scancode)];
}

} // namespace plat
