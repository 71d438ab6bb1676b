// The integer translucent mix against BlendRGB565, the mix it stands in for.
#include "display/blend.h"
#include "display/geometry.h"
#include "platform/keyed_blit.h"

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

TEST(Blend565, TheRowMixGivesBlendRGB565sResultKeyAndSkippedColourIncluded) {
    // Rows of colour pairs at every percentage, with the skipped colour among
    // the sources and keys of one value, a range and none: every pixel the
    // row mix says it did must be what the pixel mix gives.
    std::mt19937 rng(8);
    std::vector<uint16_t> colors, backs;
    for (uint32_t a = 0; a < 64; ++a)
        for (uint32_t b = 0; b < 64; b += 3) {
            colors.push_back(static_cast<uint16_t>(PackRGB565(a >> 1, a, 31 - (a >> 1))));
            backs.push_back(static_cast<uint16_t>(PackRGB565(b >> 1, 63 - b, b >> 1)));
        }
    for (int i = 0; i < 1500; ++i) {
        colors.push_back(i % 9 == 0 ? 0xF81F : static_cast<uint16_t>(rng()));
        backs.push_back(static_cast<uint16_t>(rng()));
    }
    const auto n = static_cast<int32_t>(colors.size());
    for (int pct = 0; pct <= 100; ++pct) {
        const uint16_t some = BlendRGB565(colors[5], backs[5], static_cast<uint8_t>(pct));
        for (const plat::ColorKey key : {plat::ColorKey{0xF81F, 0xF81F}, plat::ColorKey{some, some},
                                         plat::ColorKey{0x4000, 0x9000}, plat::ColorKey{1, 0}}) {
            std::vector<uint16_t> got = backs;
            const int32_t done = plat::MixRow565(got.data(), colors.data(), n, pct, 0xF81F, key);
            ASSERT_GE(done, 0);
            ASSERT_LE(done, n);
            for (int32_t i = 0; i < done; ++i) {
                const uint16_t c = colors[i], b = backs[i];
                const uint16_t mixed = c == 0xF81F ? c : BlendRGB565(c, b, static_cast<uint8_t>(pct));
                const bool kept = key.LowValue <= key.HighValue && mixed >= key.LowValue &&
                                  mixed <= key.HighValue;
                ASSERT_EQ(got[i], kept ? b : mixed)
                    << "colour " << c << " over " << b << " at " << pct << "%, key " << key.LowValue
                    << ".." << key.HighValue;
            }
            for (int32_t i = done; i < n; ++i)
                ASSERT_EQ(got[i], backs[i]) << "past what was done, at " << i;
        }
    }
}

} // namespace
