// A howitzer's ranges, long interval, aim circle, silent hits, posture within
// its own sheet, ruins and the emptied slot.
#include "objects/artillery.h"

#include "tests/battle/unit_frames.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

using testing_support::TakePlayedSounds;

// The howitzer's place in the world; targets and hits are given as offsets from it.
constexpr int32_t kX = 500, kY = 500;

// A howitzer handed to code written for towers would run the tower's shot and
// shell steps with a divisor the howitzer never sets.
static_assert(!std::is_convertible_v<TDArtillery&, TDTower&>);
static_assert(!std::is_convertible_v<TDArtillery*, TDTower*>);

// Sounds are told apart by item number: in these tests 18 goes with a shot, 1 with a shell's
// impact and 7 with the explosion.
bool Has(const std::vector<int>& sounds, int item) {
    return std::find(sounds.begin(), sounds.end(), item) != sounds.end();
}

class Howitzer : public battle_testing::UnitFrames {
protected:
    TDArtillery Make(uint8_t kind = TOWER_HOWITZER) {
        TDArtillery h;
        h.InitSprite(kX, kY, camX, camY, kind);
        h.Body.SetTurnSpeed(0);
        // The game's difficulty reaches a howitzer and changes nothing.
        h.Init(1000, 0, 1);
        return h;
    }

    // Brings a howitzer up by calling Raise directly, 70 ms of test clock at a time. The limit of
    // 40 steps keeps a howitzer that never rises from hanging the test; the check after the loop
    // reports it instead.
    TDArtillery Raised(uint8_t kind = TOWER_HOWITZER) {
        TDArtillery h = Make(kind);
        h.Alerted = true;
        for (int i = 0; i < 40 && !h.Raised; ++i) {
            platform.clock.Advance(70);
            h.Raise();
        }
        EXPECT_TRUE(h.Raised);
        return h;
    }
};

// The view radius is the outer limit and the fire radius the inner one, and both ends count as in
// range: with 300 and 10, distances 10 and 300 fire while 5 and 301 do not.
struct RangeCase {
    uint16_t view, fire;
    int32_t distance;
    bool fires;
};

class HowitzerRange : public Howitzer, public testing::WithParamInterface<RangeCase> {};

TEST_P(HowitzerRange, FiresOnlyBetweenItsRanges) {
    const RangeCase c = GetParam();
    TDArtillery h = Raised();
    h.SetSenseRadii(c.view, c.fire);
    // A full shot interval passes first, so the distance alone decides whether the single update
    // fires.
    platform.clock.Advance(10000);
    h.Update(kX, kY + c.distance, camX, camY);
    EXPECT_EQ(h.Fired, c.fires);
    EXPECT_EQ(h.ShellInFlight, c.fires);
    EXPECT_EQ(Has(TakePlayedSounds(platform.app), 18), c.fires);
}

INSTANTIATE_TEST_SUITE_P(Ranges, HowitzerRange,
                         testing::Values(RangeCase{300, 10, 250, true},
                                         RangeCase{300, 10, 5, false}, RangeCase{300, 10, 10, true},
                                         RangeCase{300, 10, 300, true},
                                         RangeCase{300, 10, 301, false},
                                         // widened by the scene while it rose
                                         RangeCase{1200, 200, 150, false},
                                         RangeCase{1200, 200, 1000, true},
                                         RangeCase{1200, 200, 1201, false}));

TEST_F(Howitzer, DefaultsAfterInit) {
    TDArtillery h = Make();
    EXPECT_EQ(h.ViewRadius, 300);
    EXPECT_EQ(h.FireRadius, 10);
    // Still 0 although Make hands Init a 1 as its last argument.
    EXPECT_EQ(h.Difficulty, 0);
    EXPECT_EQ(h.ShotInterval, 10000);
    EXPECT_TRUE(h.Lowered);
    EXPECT_TRUE(h.Standing);
    EXPECT_FALSE(h.Deployed);
}

TEST_F(Howitzer, ShotsAreTenSecondsApartAndEachIsHeardOnce) {
    TDArtillery h = Raised();
    std::vector<uint32_t> shots;
    int impacts = 0;
    // 2500 frames of 17 ms make 42.5 seconds, room for at least three shots ten seconds apart.
    for (int frame = 0; frame < 2500; ++frame) {
        h.Update(kX + 250, kY, camX, camY);
        const std::vector<int> sounds = TakePlayedSounds(platform.app);
        EXPECT_EQ(Has(sounds, 18), h.Fired) << "frame " << frame;
        // The time is read before the clock advances, so it is the time at which the update fired.
        if (h.Fired) shots.push_back(platform.clock.Ticks());
        impacts += int(std::count(sounds.begin(), sounds.end(), 1));
        platform.clock.Advance(17);
    }
    ASSERT_GE(shots.size(), 3u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 10000u);
        // A shot falls in the first frame at or after the interval, so it can be late by less than
        // one frame. Here 588 frames are 9996 ms, too early, and 589 are 10013.
        EXPECT_LT(shots[i] - shots[i - 1], 10017u);
    }
    // Every shell has landed exactly once by the end of the run, the last one included.
    EXPECT_EQ(impacts, int(shots.size()));
}

TEST_F(Howitzer, ShotIsHeardOnlyInItsOwnFrame) {
    TDArtillery h = Raised();
    platform.clock.Advance(10000);
    h.Update(kX + 250, kY, camX, camY);
    ASSERT_TRUE(h.Fired);
    EXPECT_TRUE(Has(TakePlayedSounds(platform.app), 18));
    // The target drives up close, inside the minimum range: no more shots,
    // and no more reports of the last one.
    for (int i = 0; i < 50; ++i) {
        // Distance 5 is below the default fire radius of 10. The 50 frames cover only 800 ms, well
        // inside the shot interval, so the loop is chiefly about Fired and the sound not lingering
        // from the earlier shot.
        h.Update(kX + 5, kY, camX, camY);
        EXPECT_FALSE(h.Fired);
        EXPECT_FALSE(Has(TakePlayedSounds(platform.app), 18)) << "frame " << i;
        platform.clock.Advance(16);
    }
}

TEST_F(Howitzer, ResetFireTimerMakesTheNextShotWaitAFullInterval) {
    TDArtillery h = Raised();
    platform.clock.Advance(10000);
    h.Update(kX + 250, kY, camX, camY);
    ASSERT_TRUE(h.Fired);
    const uint32_t shot = platform.clock.Ticks();
    platform.clock.Set(shot + 9000);
    h.ResetFireTimer();
    // The first shell has had no update since it was fired. Clearing both flags by hand leaves the
    // timer as the only thing that can hold back the next shot.
    h.ShellInFlight = h.ImpactOn = false;
    // The reset came at 9000, so the next shot is due at 19000: one millisecond earlier it must
    // still be withheld.
    platform.clock.Set(shot + 18999);
    h.Update(kX + 250, kY, camX, camY);
    EXPECT_FALSE(h.Fired);
    platform.clock.Set(shot + 19000);
    h.Update(kX + 250, kY, camX, camY);
    EXPECT_TRUE(h.Fired);
}

// The shell lands on a circle of radius 20 round the target, or on it when
// the first draw gives 0.
struct AimCase {
    int32_t draw, errX, errY;
};

class HowitzerAim : public Howitzer, public testing::WithParamInterface<AimCase> {};

TEST_P(HowitzerAim, OnTheCircleRoundTheTarget) {
    const AimCase c = GetParam();
    // The horizontal error is the draw minus 20, and the vertical one completes the circle, cut to
    // a whole number, with the opposite sign. Draw 8 gives -12 and the root of 400 - 144, which is
    // 16; draw 28 gives 8 and -18.
    platform.random.Push(c.draw);
    TDArtillery h = Make();
    h.Update(kX + 200, kY + 100, camX, camY);
    // One draw settles both errors; a second call would shift the random sequence for whatever
    // draws next.
    EXPECT_EQ(platform.random.Calls(), 1u);
    EXPECT_EQ(h.AimErrorX, c.errX);
    EXPECT_EQ(h.AimErrorY, c.errY);
    EXPECT_EQ(h.ShellTargetX, kX + 200 - 43 + c.errX);
    EXPECT_EQ(h.ShellTargetY, kY + 100 - 46 + c.errY);
    if (c.errX != 0) {
        // Cutting to whole numbers pulls the point slightly inside the circle: 8 and -18 give 388,
        // hence the tolerance. A draw of 20 hits the target itself and is left out.
        EXPECT_NEAR(c.errX * c.errX + c.errY * c.errY, 400, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, HowitzerAim,
                         testing::Values(AimCase{0, -20, 0}, AimCase{8, -12, 16},
                                         AimCase{12, -8, 18}, AimCase{20, 0, 0},
                                         AimCase{28, 8, -18}, AimCase{32, 12, -16},
                                         AimCase{39, 19, -6}));

// Hits by the novice tower table whatever the difficulty, and never a sound.
struct HitCase {
    bool lowered;
    int8_t kind;
    int32_t distance;
    int32_t lost;
};

class HowitzerHit : public Howitzer, public testing::WithParamInterface<HitCase> {};

TEST_P(HowitzerHit, SilentDamageByTheNoviceTable) {
    const HitCase c = GetParam();
    TDArtillery h = c.lowered ? Make() : Raised();
    // Twice the largest loss in the table, so no case kills and the difference is the full damage.
    h.Health = 20000;
    h.TakeHit(kX + c.distance, kY, c.kind);
    EXPECT_EQ(20000 - h.Health, c.lost);
    // The squared distance is recorded even when the hit takes nothing, as with kind 0 at distance
    // 40.
    EXPECT_EQ(h.LastHitDist2, c.distance * c.distance);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, HowitzerHit,
                         testing::Values(HitCase{true, -1, 0, 0}, HitCase{false, 0, 0, 80},
                                         HitCase{false, 0, 25, 40}, HitCase{false, 0, 40, 0},
                                         HitCase{false, 1, 10, 50}, HitCase{false, 2, 39, 1000},
                                         HitCase{false, -1, 0, 10000}));

TEST_F(Howitzer, KillingHitEndsItAndLaterHitsAreIgnored) {
    TDArtillery h = Raised();
    // Exactly what a direct hit of kind 0 takes, so the first hit lands on 0 and a second one, if
    // counted, would go below it.
    h.Health = 80;
    h.TakeHit(kX, kY, 0);
    EXPECT_EQ(h.Health, 0);
    EXPECT_FALSE(h.Alive);
    h.TakeHit(kX, kY, 0);
    EXPECT_EQ(h.Health, 0);
}

// An ordinary howitzer's ruin frame follows the draw, 0 to 2. The support howitzer ends on frame 0
// even with a draw of 2, as its sheet has no third cell.
struct RuinCase {
    bool deployed;
    int32_t draw, frame;
};

class HowitzerRuin : public Howitzer, public testing::WithParamInterface<RuinCase> {};

TEST_P(HowitzerRuin, ExplosionLeavesARuin) {
    const RuinCase c = GetParam();
    TDArtillery h = c.deployed ? Make(TOWER_SUPPORT_HOWITZER) : Raised();
    if (c.deployed) h.SetDeployed(1);
    platform.random.fallback = c.draw;
    platform.clock.Advance(10000);
    h.Update(kX + 100, kY, camX, camY); // a shell on its way as it dies
    h.Health = 0;
    bool sawStandingRuin = false;
    for (int i = 0; i < 500 && !h.Destroyed; ++i) {
        h.Update(kX + 100, kY, camX, camY);
        // Once the wreck animation is past frame 12, the howitzer must no longer be standing, even
        // if it does not yet count as destroyed.
        if (h.WreckSprite.GetFrameIndex() > 12 && !h.Destroyed && h.Standing)
            sawStandingRuin = true;
        platform.clock.Advance(16);
    }
    ASSERT_TRUE(h.Destroyed);
    EXPECT_FALSE(sawStandingRuin);
    EXPECT_FALSE(h.Standing);
    EXPECT_FALSE(h.ShellInFlight);
    // Holds for the deployed case as well, although deploying had cleared Lowered.
    EXPECT_TRUE(h.Lowered);
    EXPECT_EQ(h.Body.Sprite.GetFrameIndex(), c.frame);
    std::vector<int> sounds = TakePlayedSounds(platform.app);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 7), 1);
}

INSTANTIATE_TEST_SUITE_P(Ruins, HowitzerRuin,
                         testing::Values(RuinCase{true, 2, 0}, RuinCase{false, 0, 0},
                                         RuinCase{false, 1, 1}, RuinCase{false, 2, 2}));

TEST_F(Howitzer, RisesFromFrameThreeToFifteenAndSinksBack) {
    TDArtillery h = Make();
    EXPECT_EQ(h.Body.Sprite.GetFrameIndex(), 3);
    h.Alerted = true;
    std::vector<int32_t> frames;
    for (int i = 0; i < 40 && h.Lowered; ++i) {
        platform.clock.Advance(70);
        HowitzerSceneStep(E, h);
        // The step that completes the rise clears Lowered and is not recorded, so only the frames
        // on the way, 4 to 15, are collected. The descent below is collected by the same rule,
        // from 14 to 3.
        if (h.Lowered) frames.push_back(h.Body.Sprite.GetFrameIndex());
    }
    std::vector<int32_t> up;
    for (int32_t f = 4; f <= 15; ++f)
        up.push_back(f);
    EXPECT_EQ(frames, up);
    EXPECT_TRUE(h.Raised);
    // The scene's step widens both radii as the howitzer comes up; the defaults were 300 and 10.
    EXPECT_EQ(h.ViewRadius, 1200);
    EXPECT_EQ(h.FireRadius, 200);

    h.Lowering = true;
    frames.clear();
    for (int i = 0; i < 40 && !h.Lowered; ++i) {
        platform.clock.Advance(70);
        HowitzerSceneStep(E, h);
        if (!h.Lowered) frames.push_back(h.Body.Sprite.GetFrameIndex());
    }
    std::vector<int32_t> down;
    for (int32_t f = 14; f >= 3; --f)
        down.push_back(f);
    EXPECT_EQ(frames, down);
    EXPECT_FALSE(h.Raised);
    EXPECT_FALSE(h.Lowering);
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST_F(Howitzer, SupportHowitzerStandsWithinItsTwoFrameSheet) {
    TDArtillery h = Make(TOWER_SUPPORT_HOWITZER);
    // Its sheet has two cells: the ruin and the howitzer standing.
    EXPECT_EQ(h.Body.Sprite.GetFrameIndex(), 1);
    EXPECT_EQ(h.GetBodySourceRect(), plat::Rect(87, 1, 172, 116));
    h.SetDeployed(1);
    EXPECT_TRUE(h.Deployed);
    EXPECT_FALSE(h.Lowered);

    // Raised through the scene's steps, it never leaves the sheet.
    TDArtillery r = Make(TOWER_SUPPORT_HOWITZER);
    r.Alerted = true;
    // Five steps are enough here, while the ordinary howitzer passes through twelve frames on its
    // way up.
    for (int i = 0; i < 5; ++i) {
        platform.clock.Advance(70);
        HowitzerSceneStep(E, r);
    }
    EXPECT_TRUE(r.Raised);
    EXPECT_EQ(r.Body.Sprite.GetFrameIndex(), 1);
    EXPECT_EQ(r.GetBodySourceRect(), plat::Rect(87, 1, 172, 116));
}

TEST_F(Howitzer, ClearedSlotNeitherActsNorDraws) {
    TDArtillery h = Raised();
    h.Clear();
    // Twice the shot interval, so a silent slot cannot be put down to a timer still running.
    platform.clock.Advance(20000);
    for (int i = 0; i < 10; ++i) {
        h.Update(kX + 100, kY, camX, camY);
        HowitzerSceneStep(E, h);
        // Aimed at the cleared body's own position, with the kind that takes 10000 from a raised
        // howitzer; health must still read 0 afterwards.
        h.TakeHit(0, 0, -1);
    }
    EXPECT_FALSE(h.Alive);
    EXPECT_FALSE(h.Standing);
    EXPECT_TRUE(h.Destroyed);
    EXPECT_FALSE(h.Fired);
    EXPECT_FALSE(h.WreckRunning);
    EXPECT_EQ(h.Health, 0);
    EXPECT_EQ(h.Body.X, 0);
    EXPECT_EQ(h.GetBodyScreenRect(), plat::Rect(0, 0, 0, 0));
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

} // namespace
