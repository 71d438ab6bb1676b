// The campaign's first missions played to their end on the sample data, as
// a player plays them: the tank driven by its keys, the main gun fired with
// the mouse, whole frames on the test clock. Each win shows its stages and
// events in order, the radio and timed messages as they come, the closing
// video with its palette and the results screen's counters; the first
// mission is also lost by its own rule and by the third death.
#include "display/sound_items.h"
#include "objects/damage.h"
#include "tests/e2e/campaign_play.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using campaign_testing::CampaignField;
using Journal = std::vector<std::string>;

class Campaign : public CampaignField {
protected:
    void SetUp() override {
        CampaignField::SetUp();
        StartEngine(8);
    }
};

// Mission 1: seven howitzers. The first radio comes as the second falls,
// the second as the fourth does, the third with one left; the truck drives
// on with two left and its message follows its arrival; driving north of
// the line raises the alarm, the first howitzer seen brings the support
// howitzer. The last howitzer wins.
TEST_F(Campaign, Mission1IsWonByDestroyingItsSevenHowitzers) {
    Options(true, true);
    Play(1);
    // The waiting tanks, and which of them have left their starts.
    std::vector<TPoint> waiting;
    for (int32_t k = 17; k <= 22; ++k) waiting.push_back(TankAt(k));
    auto setOff = [&] {
        std::vector<int32_t> moved;
        for (int32_t k = 17; k <= 22; ++k)
            if (TankAt(k).X != waiting[k - 17].X || TankAt(k).Y != waiting[k - 17].Y)
                moved.push_back(k);
        return moved;
    };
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
    EXPECT_EQ(std::count(played.begin(), played.end(), sound::Radio), 1);

    played.clear();
    ASSERT_TRUE(Destroy(HowitzerAt(3), HowitzerGone(3)));
    EXPECT_EQ(Taken(), (Journal{"stage 1", "event 1 over"}));
    EXPECT_TRUE(E.ScriptTimerOn); // north of the line: the alarm
    EXPECT_EQ(std::count(played.begin(), played.end(), sound::Alarm), 1);
    EXPECT_FALSE(Shows(1, 1)); // its 250 frames are over
    EXPECT_EQ(setOff(), (std::vector<int32_t>{17, 18}));
    ASSERT_TRUE(Destroy(TowerAt(1), TowerGone(1)));
    ASSERT_TRUE(Destroy(HowitzerAt(2), HowitzerGone(2)));
    EXPECT_EQ(Taken(), (Journal{"event 3 fired"}));
    EXPECT_TRUE(Shows(1, 2));
    Frames(100);
    EXPECT_EQ(setOff(), (std::vector<int32_t>{17, 18, 19, 20}));

    // Over the ford to the western bank.
    ASSERT_TRUE(DriveVia({{1200, 900}, {800, 900}}));
    ASSERT_TRUE(Destroy(HowitzerAt(4), HowitzerGone(4)));
    EXPECT_EQ(Taken(), (Journal{"event 3 over"}));
    // Two left: the supply truck drives in, and its message follows it.
    ASSERT_TRUE(FramesUntil([&] { return E.TruckArrived; }, 3000));
    Frame();
    EXPECT_TRUE(Shows(1, 3));
    EXPECT_TRUE(E.Items[26].Placed); // its ammunition
    ASSERT_TRUE(Destroy(HowitzerAt(0), HowitzerGone(0)));
    EXPECT_EQ(Taken(), (Journal{"event 5 fired"}));
    EXPECT_TRUE(Shows(1, 1));
    Frames(100);
    EXPECT_EQ(setOff(), (std::vector<int32_t>{17, 18, 19, 20, 21, 22}));
    ASSERT_TRUE(Destroy(HowitzerAt(1), HowitzerGone(1)));
    EXPECT_EQ(Taken(), (Journal{"event 5 over", "won lv01.dat"}));
    ExpectWonWith("lv01.dat", 1);

    ExpectRemains(23, 3, 12); // (0 + 25) / 2
    EXPECT_EQ(ResultsShown().at("Armor"), "  : 200%");
}

// Mission 2: the radar lies by the start; fitting it sends the van on its
// way, and meeting the van where it parks brings the two tanks of event 1.
// The mission is not won before they came, and is won when both are gone;
// the first one's wreck leaves a weapon and its timed message.
TEST_F(Campaign, Mission2IsWonByTheTwoTanksTheVanBrings) {
    Options(true, true);
    Play(2);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    EXPECT_TRUE(E.Items[28].Placed); // the extra life
    ASSERT_EQ(E.UnitsData.nt, 6);

    ASSERT_TRUE(DriveTo({1700, 1550}, 10)); // the radar
    EXPECT_TRUE(Player().RadarFitted);
    EXPECT_EQ(Taken(), (Journal{"stage 1"}));
    ASSERT_TRUE(DriveTo({850, 1620}, 20));
    TDTruck& van = E.MissionObjects.Mission2Van;
    ASSERT_TRUE(FramesUntil([&] { return van.Waypoint == 5; }, 8000));
    EXPECT_EQ(Taken(), Journal{}); // nothing more until the player is there
    ASSERT_TRUE(DriveTo({van.GetX(), van.GetY()}, 75));
    EXPECT_EQ(Taken(), (Journal{"stage 2", "event 1 over"}));
    ASSERT_EQ(E.UnitsData.nt, 8);

    ASSERT_TRUE(DriveTo({1100, 1200}, 60));
    ASSERT_TRUE(DestroyTank(6));
    EXPECT_TRUE(E.Items[27].Placed); // the weapon at its wreck
    EXPECT_TRUE(Shows(2, 1));
    EXPECT_EQ(Taken(), Journal{});
    ASSERT_TRUE(DestroyTank(7));
    EXPECT_EQ(Taken(), (Journal{"won lv02.dat"}));
    ExpectWonWith("lv02.dat", 2);

    ExpectRemains(6, 3, 12); // (25 + 0) / 2
}

// Mission 3: eight buildings. The fourth leaves a main-gun reload, whose
// taking shows the mission's message; the last building wins.
TEST_F(Campaign, Mission3IsWonByItsEightBuildings) {
    Options(true, true);
    Play(3);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    auto& b = E.MissionObjects.Mission3Buildings;
    auto destroy = [&](int32_t k) {
        return Destroy({b[k].GetX(), b[k].GetY()}, [&b, k] { return b[k].Destroyed; }, 200);
    };
    // Round the rocks and west of the mine field.
    ASSERT_TRUE(DriveVia({{1300, 1580}, {1300, 1270}, {1050, 1200}, {1050, 950}, {1100, 820}}));
    ASSERT_TRUE(destroy(3));
    EXPECT_FALSE(E.Items[30].Placed);
    ASSERT_TRUE(destroy(4));
    EXPECT_TRUE(E.Items[30].Placed);
    EXPECT_FALSE(Shows(3, 1));
    ASSERT_TRUE(DriveTo({980, 730}, 10, 800)); // the reload
    EXPECT_TRUE(E.Items[30].Empty);
    EXPECT_EQ(Taken(), (Journal{"event 1 over"}));
    EXPECT_TRUE(Shows(3, 1));
    for (int32_t k : {7, 8, 6}) ASSERT_TRUE(destroy(k)) << "building " << k;
    ASSERT_TRUE(DriveTo({700, 420}, 40));
    for (int32_t k : {2, 1}) ASSERT_TRUE(destroy(k)) << "building " << k;
    EXPECT_EQ(Taken(), Journal{}); // seven down: not yet
    ASSERT_TRUE(destroy(5));
    EXPECT_EQ(Taken(), (Journal{"won lv03.dat"}));
    ExpectWonWith("lv03.dat", 3);

    ExpectRemains(6, 4, 0);
}

// Mission 4: the big building brings two guard tanks; the guards and the
// last two towers win. The towers held at one point after the guards came
// still fall to a hit.
TEST_F(Campaign, Mission4IsWonByTheGuardsAndTheLastTowers) {
    Options(true, true);
    Play(4);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    ASSERT_EQ(E.UnitsData.nt, 5);
    ASSERT_EQ(E.UnitsData.ntow, 5);
    auto& b = E.MissionObjects.Mission4Buildings;
    ASSERT_TRUE(DriveVia({{310, 1300}, {700, 900}, {695, 500}}));
    ASSERT_TRUE(Destroy({b[1].GetX(), b[1].GetY()}, [&] { return b[1].Destroyed; }, 250));
    EXPECT_EQ(Taken(), (Journal{"event 1 over"}));
    ASSERT_EQ(E.UnitsData.nt, 7);

    ASSERT_TRUE(FramesUntil([&] { return E.Towers[3].Health == 1; }, 10));
    ASSERT_TRUE(DestroyTower(3));
    ASSERT_TRUE(DestroyTower(1));
    ASSERT_TRUE(DriveVia({{950, 720}, {1350, 700}}));
    ASSERT_TRUE(DestroyTank(5));
    EXPECT_TRUE(E.Items[28].Placed); // the rockets at the guard's wreck
    ASSERT_TRUE(DestroyTank(6));
    EXPECT_EQ(Taken(), Journal{}); // a tower of the pair still stands
    ASSERT_TRUE(DriveVia({{1220, 750}, {1220, 1150}}));
    ASSERT_TRUE(DestroyTower(4));
    EXPECT_EQ(Taken(), (Journal{"won lv04.dat"}));
    ExpectWonWith("lv04.dat", 4);

    ExpectRemains(5, 2, 44); // (29 + 60) / 2
}

// Mission 5: the marker is the rapid autocannon; taking it raises the
// mission's stage and its message, and the two turrets of the port win.
TEST_F(Campaign, Mission5IsWonByThePortsTwoTurretsOnceTheCannonIsAboard) {
    Options(true, true);
    Play(5);
    Frame();
    EXPECT_EQ(Taken(), (Journal{"stage 0"}));
    ASSERT_EQ(E.UnitsData.ntow, 6);
    ASSERT_TRUE(DriveVia({{600, 1750}, {1650, 1750}}, 10));
    EXPECT_TRUE(Player().HasWeapon(5));
    EXPECT_EQ(Taken(), (Journal{"stage 1"}));
    EXPECT_TRUE(Shows(5, 1));
    ASSERT_TRUE(Destroy(TowerAt(4), TowerGone(4)));
    EXPECT_EQ(Taken(), Journal{});
    ASSERT_TRUE(Destroy(TowerAt(5), TowerGone(5)));
    EXPECT_EQ(Taken(), (Journal{"won lv05.dat"}));
    ExpectWonWith("lv05.dat", 5);

    ExpectRemains(5, 4, 17); // (0 + 34) / 2
    EXPECT_EQ(ResultsShown().at("Ammo for rapid autocannon"), "  : 200");
}

// Mission 1 is lost when the support howitzer falls after the first radio:
// the game-over screen shows the mission's notice, and nothing is won.
TEST_F(Campaign, Mission1IsLostWithItsSupportHowitzer) {
    Options(true, true);
    NewCampaign();
    ASSERT_TRUE(Destroy(HowitzerAt(6), HowitzerGone(6)));
    ASSERT_TRUE(Destroy(HowitzerAt(5), HowitzerGone(5)));
    TDArtillery& support = E.MissionObjects.SupportHowitzer;
    // Hit before the radio is over, it may burn: the rule waits for the radio.
    ASSERT_TRUE(FramesUntil([&] { return E.MissionEvents[1].Done2; }, 400));
    EXPECT_EQ(Taken(), (Journal{"stage 0", "stage 2", "event 1 fired", "event 1 over"}));
    // The enemy's heavy shells, as the game logic lands them on it.
    for (int f = 0; f < 100 && support.Alive; ++f) {
        support.TakeHit(support.Body.X, support.Body.Y, WEAPON_HEAVY_SHELL);
        Frame();
    }
    ASSERT_FALSE(support.Alive);
    EXPECT_FALSE(E.GameOver); // its wreck still burns
    ASSERT_TRUE(FramesUntil([&] { return E.GameOver; }, 600));
    EXPECT_TRUE(support.Destroyed);
    EXPECT_FALSE(E.MissionLoaded);
    Frame();
    EXPECT_TRUE(Shows(1, 4));
    EXPECT_EQ(Taken(), (Journal{"game over"}));
}

// The third death ends the game in its own frame: the tank is restored
// where it stands, no life is left, and the game-over screen shows no
// mission's notice.
TEST_F(Campaign, TheThirdDeathEndsTheGame) {
    Options(false, false);
    NewCampaign();
    ASSERT_TRUE(DriveTo({1250, 1650}, 40)); // among the tanks by the start
    std::vector<int> lives;
    int8_t last = Player().Lives;
    ASSERT_EQ(last, 3);
    for (int f = 0; f < 20000 && !E.GameOver; ++f) {
        Frame();
        if (Player().Lives == last) continue;
        last = Player().Lives;
        lives.push_back(last);
        // Each death is restored in the frame it happens.
        EXPECT_FALSE(Player().Destroyed);
        EXPECT_EQ(Player().Health, 200);
        EXPECT_EQ(E.GameOver, last == 0);
    }
    EXPECT_EQ(lives, (std::vector<int>{2, 1, 0}));
    ASSERT_TRUE(E.GameOver);
    EXPECT_FALSE(E.MissionLoaded);
    EXPECT_FALSE(E.MissionRunning);
    Frame();
    EXPECT_FALSE(Shows(1, 4));
    EXPECT_EQ(Taken(), (Journal{"stage 0", "game over"}));
}

} // namespace
