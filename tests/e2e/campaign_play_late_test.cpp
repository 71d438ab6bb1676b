// The campaign's later missions played to their end on the sample data, as a
// player plays them: the tank driven by its keys round what stands in the
// way, the main gun fired with the mouse and the weapons with their number
// key and a right click, whole frames on the test clock. Each win shows its
// stages and events in order, its messages as they come, the closing video
// with its palette and the results screen's counters; mission 8 is also lost
// with its laboratory and mission 9 when its countdown runs out.
#include "tests/e2e/campaign_play.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using campaign_testing::CampaignField;
using Journal = std::vector<std::string>;

class LateCampaign : public CampaignField {
protected:
    void SetUp() override {
        CampaignField::SetUp();
        StartEngine(8);
    }

    // The marker of a mission's start: item I placed at world (X, Y) as an
    // extra life.
    void ExpectLifeMarker(int32_t I, int32_t X, int32_t Y) {
        const TDPowerUp& item = E.Items[I];
        EXPECT_TRUE(item.Placed) << "item " << I;
        EXPECT_EQ(item.Kind, ITEM_LIFE) << "item " << I;
        EXPECT_EQ(item.MapX, X) << "item " << I;
        EXPECT_EQ(item.MapY, Y) << "item " << I;
    }

    static TPoint Where(const TDBuilding& B) { return {B.Body.X, B.Body.Y}; }

    // Mission 9's countdown as it is drawn, with S seconds left.
    bool ShowsCountdown(int32_t S) {
        return ShowsText(10, 30, "TIME TO PILOT^S CAPTURE: " + std::to_string(S));
    }
};

// Mission 6: the row of three masts brings the second orders; the main
// target falls to weapon 1 alone, and the win waits for the last mast of the
// column.
TEST_F(LateCampaign, Mission6IsWonByTheMainTargetAndTheColumnAfterTheRow) {
    Options(true, true);
    Play(6);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    EXPECT_FALSE(E.Items[27].Placed); // no marker on this mission

    TDMissionObjects& O = E.MissionObjects;
    ASSERT_TRUE(HuntBuilding(O.Mission6Row[1]));
    ASSERT_TRUE(HuntBuilding(O.Mission6Row[2]));
    EXPECT_EQ(Taken(), Journal{});
    ASSERT_TRUE(HuntBuilding(O.Mission6Row[3]));
    EXPECT_EQ(Taken(), (Journal{"stage 1"}));
    EXPECT_TRUE(E.OrdersOverlay);
    for (int32_t c = 1; c <= 3; ++c)
        ASSERT_TRUE(HuntBuilding(O.Mission6Column[c])) << "column " << c;

    TDBuildingEx& main = O.Mission6Main;
    ASSERT_TRUE(Reach(Where(main), 250));
    ASSERT_TRUE(ShootMoving([&] { return Where(main); }));
    EXPECT_EQ(main.HitPoints, 5000); // the main gun cannot touch it
    for (int shot = 0; shot < 10 && main.Alive; ++shot)
        ASSERT_TRUE(FireWeaponAt(Where(main), 1)) << "shot " << shot;
    ASSERT_TRUE(FramesUntil([&] { return main.Destroyed; }, 600));
    EXPECT_EQ(Taken(), Journal{}); // the last mast still stands

    ASSERT_TRUE(HuntBuilding(O.Mission6Column[4]));
    EXPECT_EQ(Taken(), (Journal{"won lv06.dat"}));
    ExpectWonWith("lv06.dat", 6);
    ExpectRemains(4, 6, 0);
}

// Mission 7: the four towers of the yard fall, but the train is set up only
// once the tank stands in the yard; destroying it wins.
TEST_F(LateCampaign, Mission7BringsTheTrainIntoTheYardAndIsWonByDestroyingIt) {
    Options(true, true);
    Play(7);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    ExpectLifeMarker(27, 1000, 1100);
    EXPECT_EQ(std::count(played.begin(), played.end(), 43), 1);

    for (int32_t j : {5, 8, 6}) ASSERT_TRUE(HuntTower(j)) << "tower " << j;
    // The last tower is shot from south-west of the yard.
    ASSERT_TRUE(Reach({330, 1150}, 40));
    ASSERT_TRUE(HuntTower(7));
    ASSERT_GT(PlayerAt().Y, 1000);
    Frames(5);
    EXPECT_EQ(Taken(), Journal{});
    TDTruck& train = E.MissionObjects.Train;
    EXPECT_FALSE(train.Alive);

    const uint8_t obstacles = E.Obstacles.Count;
    ASSERT_TRUE(Reach({600, 900}, 40));
    EXPECT_EQ(Taken(), (Journal{"stage 1"}));
    EXPECT_TRUE(train.Alive);
    EXPECT_EQ(train.Health, 5000);
    EXPECT_EQ(E.Obstacles.Count, obstacles + 1); // the train blocks its track

    ASSERT_TRUE(HuntVehicle(train));
    EXPECT_EQ(Taken(), (Journal{"won lv07.dat"}));
    ExpectWonWith("lv07.dat", 7);
    ExpectRemains(5, 6, 20); // (0 + 40) / 2
}

// Mission 8: seven waves, each set off by the radio once the one before it
// is destroyed; the last three tanks come after the seventh message, and the
// last of them wins.
TEST_F(LateCampaign, Mission8IsWonWaveByWave) {
    Options(true, true);
    Play(8);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    ExpectLifeMarker(27, 100, 100);

    struct Wave {
        std::vector<int32_t> Down, SetOff;
    };
    const Wave waves[7] = {
        {{0, 1, 10}, {2, 3, 11}}, {{2, 3, 11}, {4, 16}},     {{4, 16}, {5, 12, 17}},
        {{5, 12, 17}, {6, 7, 13}}, {{6, 7, 13}, {8, 14, 15}}, {{8, 14, 15}, {9, 18}},
        {{9, 18}, {19, 20, 21}},
    };
    for (int32_t e = 1; e <= 7; ++e) {
        SCOPED_TRACE("wave " + std::to_string(e));
        const Wave& w = waves[e - 1];
        for (int32_t t : w.SetOff) EXPECT_EQ(E.Tanks[t].Hull.MoveDelay, -1) << "tank " << t;
        for (size_t i = 0; i + 1 < w.Down.size(); ++i)
            ASSERT_TRUE(HuntTank(w.Down[i])) << "tank " << w.Down[i];
        // One radio at a time: the last message is over before this one.
        if (e > 1) {
            ASSERT_TRUE(FramesUntil([&] { return E.MissionEvents[e - 1].Done2; }, 300));
            EXPECT_EQ(Taken(), (Journal{"event " + std::to_string(e - 1) + " over"}));
        }
        played.clear();
        ASSERT_TRUE(HuntTank(w.Down.back())) << "tank " << w.Down.back();
        EXPECT_EQ(Taken(), (Journal{"event " + std::to_string(e) + " fired"}));
        EXPECT_TRUE(Shows(8, e));
        EXPECT_EQ(std::count(played.begin(), played.end(), 19), 1); // the radio
        for (int32_t t : w.SetOff) EXPECT_EQ(E.Tanks[t].Hull.MoveDelay, 30) << "tank " << t;
    }
    ASSERT_TRUE(HuntTank(19));
    ASSERT_TRUE(HuntTank(20));
    ASSERT_TRUE(FramesUntil([&] { return E.MissionEvents[7].Done2; }, 300));
    EXPECT_EQ(Taken(), (Journal{"event 7 over"}));
    ASSERT_TRUE(HuntTank(21));
    EXPECT_EQ(Taken(), (Journal{"won lv08.dat"}));
    EXPECT_FALSE(E.MissionObjects.Lab.Destroyed);
    ExpectWonWith("lv08.dat", 8);
    ExpectRemains(0, 2, 50);
}

// Mission 8 lost with its laboratory: once the first wave is gone the second
// sets off, and a tank of it shells the laboratory to ruins while the player
// keeps away. The game-over screen names the loss.
TEST_F(LateCampaign, Mission8IsLostWithItsLaboratory) {
    Options(false, true);
    Play(8);
    for (int32_t t : {0, 1, 10}) ASSERT_TRUE(HuntTank(t)) << "tank " << t;
    ASSERT_TRUE(FramesUntil([&] { return E.MissionEvents[1].Done2; }, 300));
    // The near howitzer would find the tank where it waits.
    ASSERT_TRUE(HuntHowitzer(1));
    ASSERT_TRUE(Reach({1800, 1880}, 60));
    Taken();

    TDBuildingEx& lab = E.MissionObjects.Lab;
    ASSERT_TRUE(FramesUntil([&] { return E.GameOver; }, 8000));
    EXPECT_TRUE(lab.Destroyed);
    EXPECT_GT(Player().Lives, 0); // the laboratory ended it, not the lives
    EXPECT_EQ(Taken(), (Journal{"game over"}));
    EXPECT_FALSE(E.MissionLoaded);
    EXPECT_FALSE(E.VideoRequested);
    Frame();
    EXPECT_TRUE(Shows(8, 8));
    Frames(100);
    EXPECT_TRUE(Shows(8, 8));
    EXPECT_EQ(Taken(), Journal{});
}

// Mission 9: the vans set off at once; when the first turns back with the
// pilot the countdown starts, and destroying all four stops it and brings
// the last orders; then every tank must go.
TEST_F(LateCampaign, Mission9IsWonByStoppingTheVansAndThenEveryTank) {
    Options(true, true);
    Play(9);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0", "event 1 over"}));
    ExpectLifeMarker(27, 200, 200);

    ASSERT_TRUE(FramesUntil([&] { return E.MissionStages[1]; }, 3000));
    EXPECT_EQ(Taken(), (Journal{"stage 1"}));
    auto& vans = E.MissionObjects.Vans;
    EXPECT_TRUE(std::any_of(vans.begin(), vans.end(), [](const TDTruck& v) { return v.RouteDir == -1; }));
    EXPECT_TRUE(ShowsCountdown(19));

    for (int32_t v = 0; v <= 3; ++v) ASSERT_TRUE(HuntVehicle(vans[v])) << "van " << v;
    EXPECT_EQ(Taken(), (Journal{"stage 2", "event 2 over"}));
    const int32_t stopped = E.MsgTimer;
    EXPECT_GT(stopped, 0);
    Frames(10);
    EXPECT_EQ(E.MsgTimer, stopped);
    EXPECT_FALSE(ShowsCountdown(stopped / 100));

    for (int32_t t = 0; t < 5; ++t) ASSERT_TRUE(HuntTank(t)) << "tank " << t;
    EXPECT_EQ(Taken(), Journal{});
    ASSERT_TRUE(HuntTank(5));
    EXPECT_EQ(Taken(), (Journal{"won lv09.dat"}));
    ExpectWonWith("lv09.dat", 9);
    ExpectRemains(0, 3, 50);
}

// Mission 9 lost to the countdown: "19" from the frame the first van turns
// back, "0" in its 2000th frame, the game over in the frame after, and the
// game-over screen names the loss.
TEST_F(LateCampaign, Mission9IsLostWhenTheCountdownRunsOut) {
    Options(true, true);
    Play(9);
    ASSERT_TRUE(FramesUntil([&] { return E.MissionStages[1]; }, 3000));
    Taken();
    EXPECT_TRUE(ShowsCountdown(19));
    Frames(99);
    EXPECT_TRUE(ShowsCountdown(19));
    Frame();
    EXPECT_TRUE(ShowsCountdown(18));
    Frames(1899);
    EXPECT_TRUE(ShowsCountdown(0));
    EXPECT_FALSE(E.GameOver);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"game over"}));
    EXPECT_FALSE(E.MissionLoaded);
    EXPECT_FALSE(E.VideoRequested);
    Frame();
    EXPECT_TRUE(Shows(9, 1));
}

// Mission 10: the last of the table's tanks raises the last orders and brings
// one more tank in the same frame; it is the one that wins.
TEST_F(LateCampaign, Mission10BringsOneMoreTankAfterTheLastAndIsWonByIt) {
    Options(true, true);
    Play(10);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    ExpectLifeMarker(27, 400, 200);
    ExpectLifeMarker(28, 1600, 200);

    const int32_t nt = E.UnitsData.nt;
    for (int32_t t = 0; t + 1 < nt; ++t) ASSERT_TRUE(HuntTank(t)) << "tank " << t;
    EXPECT_EQ(Taken(), Journal{});
    ASSERT_TRUE(HuntTank(nt - 1));
    EXPECT_EQ(Taken(), (Journal{"stage 2", "event 1 over"}));
    ASSERT_EQ(E.UnitsData.nt, nt + 1);
    const TDTank& last = E.Tanks[nt];
    EXPECT_TRUE(last.Alive);
    EXPECT_EQ(last.GetType(), 6);

    ASSERT_TRUE(HuntTank(nt));
    EXPECT_EQ(Taken(), (Journal{"won end.dat"}));
    ExpectWonWith("end.dat", 10);
    ExpectRemains(0, 4, 50);
}

} // namespace
