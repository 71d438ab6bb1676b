// A bare engine for the tests that play a tower's or a howitzer's frames
// through the scene's own steps (battle/scene.h): the deterministic platform
// and no display, so the steps draw nothing and keep everything else they do.
#pragma once
#include "battle/scene.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace battle_testing {

class UnitFrames : public testing::Test {
protected:
    testing_support::DeterministicPlatform platform;
    std::unique_ptr<TDGameEngine> engine = std::make_unique<TDGameEngine>();
    TDGameEngine& E = *engine;
    // The view the units are placed and the scene's steps run against.
    int32_t& camX = E.ViewX;
    int32_t& camY = E.ViewY;
};

} // namespace battle_testing
