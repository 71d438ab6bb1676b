// Golden pictures of what a player sees, in tests/e2e/golden/. After a
// deliberate change of a picture, regenerate with HALVORN_REGENERATE_GOLDEN=1
// and look at the new pictures before committing them.
#pragma once
#include "platform/png.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace golden {

inline std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(HALVORN_SOURCE_DIR) / "tests" / "e2e" / "golden" / (name + ".png");
}

inline bool Regenerating() {
    const char* v = std::getenv("HALVORN_REGENERATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

// Pixels of a picture with a channel more than `slack` away from the golden.
inline void ExpectClose(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                        const std::string& name, int slack) {
    const std::filesystem::path file = PathOf(name);
    std::string error;
    std::vector<uint8_t> want;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(plat::ReadPng(file.string(), want, w, h, error))
        << error << " (regenerate with HALVORN_REGENERATE_GOLDEN=1)";
    ASSERT_EQ(w, width) << name;
    ASSERT_EQ(h, height) << name;
    ASSERT_EQ(want.size(), rgb.size()) << name;
    size_t off = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(rgb[i + c]) - int(want[i + c])));
        off += worst > slack;
    }
    EXPECT_EQ(off, 0u) << name << ": " << off << " pixels differ from " << file;
}

// Exactly the golden; with HALVORN_REGENERATE_GOLDEN set the picture
// becomes the golden.
inline void ExpectMatches(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                          const std::string& name) {
    if (Regenerating()) {
        const std::filesystem::path file = PathOf(name);
        std::string error;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(plat::WritePng(file.string(), rgb.data(), width, height, error)) << error;
        return;
    }
    ExpectClose(rgb, width, height, name, 0);
}

} // namespace golden
