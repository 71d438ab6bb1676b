// One entry of a 256-colour display palette (red, green, blue, flags), shared
// by the display and the bitmap conversion.
#pragma once
#include <cstdint>

namespace plat {

struct PaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

} // namespace plat
