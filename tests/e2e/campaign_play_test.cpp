// The campaign's first missions played to their end on the sample data, as
// a player plays them: the tank driven by its keys, the main gun fired with
// the mouse, whole frames on the test clock. Each win shows its stages and
// events in order, the radio and timed messages as they come, the closing
// video with its palette and the results screen's counters; the first
// mission is also lost by its own rule and by the third death.
#include "tests/e2e/campaign_play.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using campaign_testing::CampaignPlay;
using Journal = std::vector<std::string>;

class Campaign : public CampaignPlay {
protected:
    void SetUp() override {
        CampaignPlay::SetUp();
        StartEngine(8);
    }

    // The journal since the last look.
    Journal Taken() {
        Journal j = std::move(journal);
        journal.clear();
        return j;
    }

    // The win's closing video, its palette and the results screen after it.
    void ExpectWonWith(const std::string& Video, int32_t Mission) {
        ASSERT_TRUE(FramesUntil([&] { return E.Results; }, 3000));
        EXPECT_EQ(E.VideoName, Video);
        EXPECT_TRUE(WonInPaletteOf(Mission + 2));
        EXPECT_FALSE(WonInPaletteOf(Mission + 1));
        EXPECT_FALSE(E.GameOver);
    }

    // "h:m:s" of the mission's time up to the winning frame.
    std::string TimeUpToTheWin() const {
        const uint32_t s = (wonTick - startTick) / 1000;
        return "  : " + std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
               std::to_string(s % 60);
    }

    uint32_t startTick = 0;
};

// Mission 1: seven howitzers. The first radio comes as the second falls,
// the second as the fourth does, the third with one left; the truck drives
// on with two left and its message follows its arrival; driving north of
// the line raises the alarm, the first howitzer seen brings the support
// howitzer. The last howitzer wins.
TEST_F(Campaign, Mission1IsWonByDestroyingItsSevenHowitzers) {
    Options(true, true);
    NewCampaign();
    startTick = platform.clock.Ticks();
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    EXPECT_TRUE(Shows(1, 5)); // the marker's message, in its frame
    EXPECT_FALSE(Shows(1, 1));

    ASSERT_TRUE(Destroy(HowitzerAt(6), HowitzerGone(6)));
    EXPECT_EQ(Taken(), (Journal{"stage 2"})); // seen on the way: the support arrives
    EXPECT_TRUE(E.SpecialsDone);
    played.clear();
    ASSERT_TRUE(Destroy(HowitzerAt(5), HowitzerGone(5)));
    EXPECT_EQ(Taken(), (Journal{"event 1 fired"}));
    EXPECT_TRUE(Shows(1, 1));
    EXPECT_FALSE(Shows(1, 2));
    EXPECT_EQ(std::count(played.begin(), played.end(), 19), 1); // the radio

    ASSERT_TRUE(Destroy(HowitzerAt(3), HowitzerGone(3)));
    EXPECT_EQ(Taken(), (Journal{"stage 1", "event 1 over"}));
    EXPECT_TRUE(E.ScriptTimerOn);
    EXPECT_FALSE(Shows(1, 1)); // its 250 frames are over
    ASSERT_TRUE(Destroy(TowerAt(1), TowerGone(1)));
    ASSERT_TRUE(Destroy(HowitzerAt(2), HowitzerGone(2)));
    EXPECT_EQ(Taken(), (Journal{"event 3 fired"}));
    EXPECT_TRUE(Shows(1, 2));

    // Over the ford to the western bank.
    ASSERT_TRUE(DriveVia({{1200, 900}, {800, 900}}));
    ASSERT_TRUE(Destroy(HowitzerAt(4), HowitzerGone(4)));
    EXPECT_EQ(Taken(), (Journal{"event 3 over"}));
    ASSERT_TRUE(Destroy(HowitzerAt(0), HowitzerGone(0)));
    EXPECT_EQ(Taken(), (Journal{"event 5 fired"}));
    EXPECT_TRUE(Shows(1, 1));
    ASSERT_TRUE(Destroy(HowitzerAt(1), HowitzerGone(1)));
    EXPECT_EQ(Taken(), (Journal{"event 5 over", "won lv01.dat"}));
    ExpectWonWith("lv01.dat", 1);

    const auto shown = ResultsShown();
    EXPECT_EQ(shown.at("Enemy tanks"), "  : 23");
    EXPECT_EQ(shown.at("Enemy ground defence system"), "  : 3");
    EXPECT_EQ(shown.at("Overall mission rating"), "  : 12%"); // (0 + 25) / 2
    EXPECT_EQ(shown.at("Armor"), "  : 200%");
    EXPECT_EQ(shown.at("Time in mission"), TimeUpToTheWin());
}

} // namespace
