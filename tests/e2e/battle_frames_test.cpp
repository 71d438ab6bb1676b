// Battle frames on the sample data, as presented, against their goldens at
// both colour depths: units of every kind on mission 1 with a tower firing,
// an explosion, a wreck, items and the HUD's radar; the player's laser and
// lightning; snow on mission 7; the view at the world's corners.
#include "tests/e2e/battle_scenes.h"
#include "tests/e2e/golden.h"

namespace {

class BattleFrames : public battle_testing::BattleScenes,
                     public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        BattleScenes::SetUp();
        StartScenes(GetParam());
    }
    // The frame as presented against golden `name` at this depth.
    void Capture(const std::string& name) {
        Present();
        std::vector<uint8_t> rgb;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(presenter->LastFrameRGB(rgb, w, h));
        golden::ExpectMatches(rgb, w, h, name + "_" + std::to_string(GetParam()) + "bpp");
    }
};

TEST_P(BattleFrames, UnitsTowerFireExplosionsWreckItemsAndRadar) {
    Units();
    Capture("battle_units");
}

TEST_P(BattleFrames, PlayersLaserAtATank) {
    Units();
    Beam(2, 50);
    // A few frames, so that the sparks have spread.
    for (int i = 0; i < 2; ++i) {
        UpdateScreenPositions(E);
        DrawScene(E);
    }
    Capture("battle_laser");
}

TEST_P(BattleFrames, PlayersLightningAtATank) {
    Units();
    Beam(4, 20); // drained to 19 before drawing, then 18: a bolt shows at 18
    UpdateScreenPositions(E);
    DrawScene(E);
    Capture("battle_lightning");
}

TEST_P(BattleFrames, SnowOnMissionSeven) {
    Units();
    E.Mission = 7;
    E.SnowDriftX = -2;
    Capture("battle_snow");
}

TEST_P(BattleFrames, TheViewAtTheWorldsCorners) {
    View(0, 0);
    MakePlayer(300, 280);
    MakeTank(0, 1, 120, 100);
    Capture("battle_corner_top_left");
    View(1275, 1515);
    MakePlayer(1595, 1795);
    MakeTank(0, 2, 1800, 1900);
    Capture("battle_corner_bottom_right");
}

INSTANTIATE_TEST_SUITE_P(Depths, BattleFrames, testing::Values(16, 8),
                         [](const testing::TestParamInfo<int32_t>& i) {
                             return std::to_string(i.param) + "bpp";
                         });

} // namespace
