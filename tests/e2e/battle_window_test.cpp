// A battle frame in a real window: the test runs itself again under Xvfb
// (SDL on X11), where the child draws mission 1's units through the SDL2
// presenter at both depths and writes what the window shows as PNG files;
// the parent compares them with the goldens of the same frame drawn
// headless.
#include "platform/png.h"
#include "platform/present_sdl.h"
#include "tests/e2e/battle_scenes.h"
#include "tests/e2e/golden.h"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* kChildVar = "HALVORN_BATTLE_WINDOW_OUT";

class BattleWindowChild : public battle_testing::BattleScenes,
                          public testing::WithParamInterface<int32_t> {};

TEST_P(BattleWindowChild, ShowsABattleFrame) {
    const char* out = std::getenv(kChildVar);
    if (!out) GTEST_SKIP() << "the battle window test runs this under Xvfb";
    auto sdl = std::make_shared<plat::SdlPresenter>(false);
    plat::SetPresenter(sdl);
    StartScenes(GetParam());
    Units();
    Present();
    std::vector<uint8_t> rgb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(sdl->ReadWindowPixels(rgb, w, h));
    std::string error;
    const fs::path file = fs::path(out) / (std::to_string(GetParam()) + ".png");
    ASSERT_TRUE(plat::WritePng(file.string(), rgb.data(), w, h, error)) << error;
    dd.Done();
    plat::SetPresenter(presenter);
}

INSTANTIATE_TEST_SUITE_P(Depths, BattleWindowChild, testing::Values(16, 8),
                         [](const testing::TestParamInfo<int32_t>& i) {
                             return std::to_string(i.param) + "bpp";
                         });

TEST(BattleWindow, ShowsTheBattleAsDrawnUnderXvfb) {
    if (std::getenv(kChildVar)) GTEST_SKIP() << "this is the child run";
    testing_support::TempDir out;
    std::string output;
    const int status = testing_support::RunSelfUnderXvfb(
        {std::string(kChildVar) + "=" + out.str()}, "Depths/BattleWindowChild.*", &output);
    if (status == -1) GTEST_SKIP() << "xvfb-run is not installed; the real-window test needs it";
    ASSERT_EQ(status, 0) << output;
    for (int32_t bpp : {16, 8}) {
        SCOPED_TRACE(bpp);
        std::vector<uint8_t> rgb;
        int32_t w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(plat::ReadPng((out.path() / (std::to_string(bpp) + ".png")).string(), rgb, w,
                                  h, error))
            << error;
        // The window widens 5- and 6-bit channels its own way: a few steps off.
        golden::ExpectClose(rgb, w, h, "battle_units_" + std::to_string(bpp) + "bpp", 8);
    }
}

} // namespace
