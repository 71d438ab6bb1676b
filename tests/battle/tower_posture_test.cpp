// A tower's posture over whole frames: lowered, rising, raised, sinking and
// lowered again; the ship turret that never sinks; the sound at the bottom;
// the explosion and the ruin by heading.
#include "objects/tower.h"

#include "tests/battle/unit_frames.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testing_support::TakePlayedSounds;

constexpr int32_t kX = 500, kY = 500;
constexpr int32_t kFarX = 1300, kFarY = 500; // 800 px away: out of every radius

int Count(const std::vector<int>& sounds, int item) {
    return int(std::count(sounds.begin(), sounds.end(), item));
}

class TowerPosture : public battle_testing::UnitFrames {
protected:
    TDTower Make(uint8_t kind, int32_t difficulty = 0) {
        TDTower t;
        // A record reused from an earlier level, with an old idle count.
        t.IdleTicks = 150;
        t.InitSprite(kX, kY, camX, camY, kind);
        t.Body.SetTurnSpeed(100);
        t.Init(200, 0, difficulty);
        return t;
    }

    void RaiseFully(TDTower& t) {
        t.Alerted = true;
        for (int i = 0; i < 40 && !t.Raised; ++i) {
            platform.clock.Advance(70);
            t.Raise();
        }
        ASSERT_TRUE(t.Raised);
        TakePlayedSounds(platform.app);
    }

    // One whole frame: the game logic's update, then the scene's steps.
    bool Frame(TDTower& t, int32_t tx, int32_t ty, uint32_t ms = 70) {
        t.Update(tx, ty, camX, camY);
        const bool shot = TowerSceneStep(E, t);
        platform.clock.Advance(ms);
        return shot;
    }
};

// Where the tower stands in its posture cycle, as the scene sees it.
enum class Posture { Lowered, Rising, Raised, Sinking };

Posture Of(const TDTower& t) {
    if (t.Lowering) return Posture::Sinking;
    if (t.Raised) return Posture::Raised;
    return t.Alerted ? Posture::Rising : Posture::Lowered;
}

struct CycleCase {
    uint8_t kind;
    int32_t lastRaiseFrame;
};

class TowerCycle : public TowerPosture, public testing::WithParamInterface<CycleCase> {};

TEST_P(TowerCycle, RisesTurnsSinksAfterIdleSpellAndLiesDownAgain) {
    const CycleCase c = GetParam();
    camY = 200; // the tower wholly on screen
    TDTower t = Make(c.kind);
    EXPECT_EQ(t.LastRaiseFrame, c.lastRaiseFrame);
    EXPECT_EQ(t.IdleTicks, 0);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 4);

    // Nobody near: it stays down.
    for (int i = 0; i < 20; ++i)
        Frame(t, kFarX, kFarY);
    EXPECT_EQ(Of(t), Posture::Lowered);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 4);

    // A target to its right, 200 px away, for one frame only: the tower is
    // alerted and comes all the way up, one frame per step.
    std::vector<int32_t> riseFrames;
    Frame(t, kX + 200, kY);
    riseFrames.push_back(t.Body.Sprite.GetFrameIndex());
    while (Of(t) == Posture::Rising) {
        Frame(t, kFarX, kFarY);
        if (Of(t) == Posture::Rising) riseFrames.push_back(t.Body.Sprite.GetFrameIndex());
    }
    std::vector<int32_t> expected;
    for (int32_t f = 5; f <= c.lastRaiseFrame; ++f)
        expected.push_back(f);
    EXPECT_EQ(riseFrames, expected);
    ASSERT_EQ(Of(t), Posture::Raised);
    EXPECT_FALSE(t.Lowered);
    EXPECT_EQ(t.Body.Angle, 0);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 0);
    EXPECT_EQ(Count(TakePlayedSounds(platform.app), 15), 1);

    // It never saw the target again: it sinks in the 201st frame after it
    // stood up (the old idle count of the reused record plays no part), and
    // lies down with no turn to make.
    int idle = 0;
    while (Of(t) == Posture::Raised && idle < 1000) {
        ++idle;
        Frame(t, kFarX, kFarY);
    }
    EXPECT_EQ(idle, 201);
    for (int i = 0; i < 100 && !t.Lowered; ++i)
        Frame(t, kFarX, kFarY);
    ASSERT_TRUE(t.Lowered);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 4);

    // Up once more for a target that stays.
    for (int i = 0; i < 100 && !t.Raised; ++i)
        Frame(t, kX + 200, kY);
    ASSERT_EQ(Of(t), Posture::Raised);

    // Target in range: it turns to heading 90 and keeps engaging for as long
    // as the target stays, however long that is.
    for (int i = 0; i < 400; ++i) {
        Frame(t, kX + 200, kY);
        ASSERT_EQ(Of(t), Posture::Raised) << "frame " << i;
    }
    EXPECT_EQ(t.Body.Angle, 90);

    // Target gone: the engagement frame counts as the first idle one, so the
    // tower sinks in the 200th frame after it.
    int framesOut = 0;
    while (Of(t) != Posture::Sinking && framesOut < 1000) {
        EXPECT_FALSE(t.Body.IsAligned() && framesOut > 0);
        ++framesOut;
        t.Update(kFarX, kFarY, camX, camY);
        if (Of(t) != Posture::Sinking) {
            TowerSceneStep(E, t);
            platform.clock.Advance(70);
        }
    }
    EXPECT_EQ(framesOut, 200);
    EXPECT_FALSE(t.Alerted);
    EXPECT_FALSE(t.Raised);

    // Sinking: first the turn back to heading 0, then the rise frames in
    // reverse down to 4, where it lies down.
    TakePlayedSounds(platform.app);
    std::vector<uint16_t> headings;
    std::vector<int32_t> sinkFrames;
    TowerSceneStep(E, t);
    for (int i = 0; i < 200 && !t.Lowered; ++i) {
        if (t.Body.Angle != 0)
            headings.push_back(t.Body.Angle);
        else
            sinkFrames.push_back(t.Body.Sprite.GetFrameIndex());
        platform.clock.Advance(70);
        t.Update(kFarX, kFarY, camX, camY);
        TowerSceneStep(E, t);
    }
    ASSERT_TRUE(t.Lowered);
    EXPECT_FALSE(t.Lowering);
    EXPECT_EQ(headings.front(), 85);
    EXPECT_EQ(headings.size(), 17u);
    std::vector<int32_t> down;
    for (int32_t f = c.lastRaiseFrame; f >= 4; --f)
        down.push_back(f);
    EXPECT_EQ(sinkFrames, down);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 4);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{16});

    // Down again, it rises for the next target.
    Frame(t, kX, kY - 150);
    EXPECT_EQ(Of(t), Posture::Rising);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TowerCycle,
                         testing::Values(CycleCase{0, 11}, CycleCase{1, 23}, CycleCase{2, 23}));

TEST_F(TowerPosture, ShipTurretStartsRaisedAndNeverSinks) {
    TDTower t = Make(3);
    EXPECT_TRUE(t.Raised);
    EXPECT_FALSE(t.Lowered);
    EXPECT_EQ(t.IdleTicks, 0);
    EXPECT_EQ(t.FireInterval, 3000);
    EXPECT_EQ(t.ShellDivisor, 224);
    EXPECT_EQ(t.Body.TurnDelay, 50);
    // It first watches the lower left.
    EXPECT_EQ(t.Body.TargetAngle, 225);
    for (int i = 0; i < 1000; ++i) {
        Frame(t, kFarX, kFarY);
        ASSERT_FALSE(t.Lowering) << "frame " << i;
    }
    EXPECT_TRUE(t.Raised);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(TowerPosture, RisingStopsAtTheLastFrameEvenFromPastIt) {
    // A body frame beyond the last rise frame must not climb on through the
    // sheet: the next step stands the tower up.
    TDTower t = Make(0);
    t.Alerted = true;
    t.Body.SetFrame(20);
    platform.clock.Advance(70);
    t.Raise();
    EXPECT_TRUE(t.Raised);
    EXPECT_FALSE(t.Lowered);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 0);
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{15});
}

TEST_F(TowerPosture, PostureStepsWaitSeventyMilliseconds) {
    TDTower t = Make(1);
    t.Alerted = true;
    platform.clock.Advance(69);
    t.Raise();
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 4);
    platform.clock.Advance(1);
    t.Raise();
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 5);
    t.Raise();
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), 5);
}

// The bottom of the sink is heard only when the tower is wholly on screen
// (edges included). The tower's 124 px picture spans 438..562 at camera 0.
struct SinkSoundCase {
    int32_t camX, camY;
    bool heard;
};

class TowerSinkSound : public TowerPosture, public testing::WithParamInterface<SinkSoundCase> {};

TEST_P(TowerSinkSound, OnlyWhenWhollyOnScreen) {
    const SinkSoundCase c = GetParam();
    camX = c.camX;
    camY = c.camY;
    TDTower t = Make(0);
    RaiseFully(t);
    t.Lowering = true;
    t.Raised = false;
    t.Alerted = false;
    TakePlayedSounds(platform.app);
    for (int i = 0; i < 50 && !t.Lowered; ++i) {
        platform.clock.Advance(70);
        t.Update(kFarX, kFarY, camX, camY);
        t.Lower();
    }
    ASSERT_TRUE(t.Lowered);
    EXPECT_EQ(TakePlayedSounds(platform.app), c.heard ? std::vector<int>{16} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Cameras, TowerSinkSound,
                         testing::Values(SinkSoundCase{0, 100, true},
                                         SinkSoundCase{-78, 82, true},   // right and bottom edges
                                         SinkSoundCase{438, 438, true},  // top-left corner
                                         SinkSoundCase{-79, 100, false}, // one past the right
                                         SinkSoundCase{0, 81, false},    // one past the bottom
                                         SinkSoundCase{439, 100, false}, // one past the left
                                         SinkSoundCase{0, 439, false},   // one past the top
                                         SinkSoundCase{2000, 2000, false}));

// A destroyed tower explodes once and leaves the ruin of its last heading.
struct RuinCase {
    uint16_t heading;
    int32_t frame;
};

class TowerRuin : public TowerPosture, public testing::WithParamInterface<RuinCase> {};

TEST_P(TowerRuin, ExplosionLeavesTheRuinOfTheLastHeading) {
    const RuinCase c = GetParam();
    TDTower t = Make(0);
    RaiseFully(t);
    t.Body.SetAngle(c.heading);
    t.Health = 0;
    bool standingAfterRuin = false;
    int frames = 0;
    while (!t.Destroyed && frames < 500) {
        t.Update(kFarX, kFarY, camX, camY);
        if (t.WreckSprite.GetFrameIndex() > 12 && !t.Destroyed) {
            standingAfterRuin = t.Standing;
            EXPECT_TRUE(t.Lowered);
            EXPECT_FALSE(t.Alerted);
        }
        platform.clock.Advance(16);
        ++frames;
    }
    ASSERT_TRUE(t.Destroyed);
    EXPECT_FALSE(t.Alive);
    EXPECT_FALSE(t.Standing);
    EXPECT_FALSE(t.WreckRunning);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), c.frame);
    EXPECT_TRUE(standingAfterRuin) << "a gun tower stands until the explosion ends";
    EXPECT_EQ(TakePlayedSounds(platform.app), std::vector<int>{7});
    // The ruin stays; nothing more happens to it.
    for (int i = 0; i < 50; ++i)
        Frame(t, kX, kY - 100, 16);
    EXPECT_EQ(t.Body.Sprite.GetFrameIndex(), c.frame);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

INSTANTIATE_TEST_SUITE_P(Headings, TowerRuin,
                         testing::Values(RuinCase{0, 0}, RuinCase{40, 0}, RuinCase{45, 1},
                                         RuinCase{90, 1}, RuinCase{130, 1}, RuinCase{135, 2},
                                         RuinCase{220, 2}, RuinCase{225, 3}, RuinCase{310, 3},
                                         RuinCase{315, 0}, RuinCase{355, 0}));

TEST_F(TowerPosture, ShipTurretStopsStandingWithItsRuin) {
    TDTower t = Make(3);
    t.Health = -5;
    bool sawRuinWhileStanding = false, sawExplosionWithoutBody = false;
    for (int i = 0; i < 500 && !t.Destroyed; ++i) {
        t.Update(kFarX, kFarY, camX, camY);
        if (t.WreckRunning && t.Lowered && t.Standing) sawRuinWhileStanding = true;
        if (t.WreckRunning && !t.Standing) sawExplosionWithoutBody = true;
        platform.clock.Advance(16);
    }
    ASSERT_TRUE(t.Destroyed);
    EXPECT_FALSE(sawRuinWhileStanding);
    EXPECT_TRUE(sawExplosionWithoutBody);
    EXPECT_FALSE(t.Standing);
}

TEST_F(TowerPosture, UnknownKindGetsAnEmptyBody) {
    TDTower t;
    t.InitSprite(kX, kY, 0, 0, 7);
    EXPECT_EQ(t.Kind, 7);
    EXPECT_EQ(t.Body.Sprite.Width, 0u);
    EXPECT_EQ(t.Body.Sprite.Height, 0u);
}

} // namespace
