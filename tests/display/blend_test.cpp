// The integer translucent mix against BlendRGB565, the mix it stands in for.
#include "display/blend.h"
#include "display/geometry.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

TEST(Blend565, GivesBlendRGB565sResultAtEveryPercentage) {
    // Every pair of channel values on every channel (red and blue take the
    // green value's top five bits), the extremes and the key, and random
    // pairs.
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (uint32_t a = 0; a < 64; ++a)
        for (uint32_t b = 0; b < 64; ++b)
            pairs.emplace_back(static_cast<uint16_t>(PackRGB565(a >> 1, a, 31 - (a >> 1))),
                               static_cast<uint16_t>(PackRGB565(b >> 1, 63 - b, b >> 1)));
    for (uint16_t a : {0x0000, 0xFFFF, 0xF81F, 0x07E0})
        for (uint16_t b : {0x0000, 0xFFFF, 0xF81F, 0x07E0})
            pairs.emplace_back(a, b);
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i)
        pairs.emplace_back(static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()));
    // Above 100 the mix is the colour itself; 255 is the largest the byte holds.
    for (int pct = 0; pct <= 255; pct = pct < 101 ? pct + 1 : pct + 22) {
        const TDBlend565 mix(static_cast<uint8_t>(pct));
        for (const auto& [a, b] : pairs)
            ASSERT_EQ(mix(a, b), BlendRGB565(a, b, static_cast<uint8_t>(pct)))
                << "colour " << a << " over " << b << " at " << pct << "%";
    }
}

} // namespace
