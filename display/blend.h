// The translucent mix of 5-6-5 colours at one percentage, in integers: each
// channel moves from the background toward the colour by the rounded share
// (half to even), exactly as BlendRGB565 mixes, at a table look-up a channel.
#pragma once
#include <array>
#include <cstdint>

class TDBlend565 {
  public:
    // Percentages above 100 mix as 100.
    explicit TDBlend565(uint8_t Pct);
    // Color over Background.
    uint16_t operator()(uint16_t Color, uint16_t Background) const {
        const int r = Background >> 11, g = (Background >> 5) & 63, b = Background & 31;
        return static_cast<uint16_t>((r + Step[(Color >> 11) - r + 63]) << 11 |
                                     (g + Step[((Color >> 5) & 63) - g + 63]) << 5 |
                                     (b + Step[(Color & 31) - b + 63]));
    }

  private:
    // The rounded share of every channel difference -63..63.
    std::array<int8_t, 127> Step{};
};
