// The mission scripts on hand-set battlefields: each frame's one outcome
// (won, lost by a rule, lost with the last life), the lives, and the edge
// cases of single missions' goals and events.
#include "battle/battle.h"
#include "display/sound_items.h"
#include "display/window_commands.h"
#include "tests/battle/battle_fixture.h"

#include <vector>

namespace {

using battle_testing::BattleTest;

// Drives the mission scripts one frame at a time on battlefields built by hand, with no drawing or
// player input in between. The fixture starts a battle and gives the local tank three lives and
// full health, so a test changes only what its rule depends on. Tests then set flags on mission
// objects, units or events, run a frame and read the outcome from the engine. State carries over
// from frame to frame within a test, so the order of the steps matters: a "not yet" check has to
// come before the last condition is met.
class ScriptTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16, false);
        E.Fonts[0].InitSmall();
        E.MissionRunning = true;
        E.PlayerTanks[1].Lives = 3;
        E.PlayerTanks[1].Health = 200;
        E.PlayerTanks[1].Alive = true;
    }
    void Frame(int32_t mission) { RunMissionScript(E, mission); }
    // A win shows as a request for the closing video together with return code 4; the request
    // alone is not enough. It reads what the engine holds now, so a test that plays several
    // outcomes on one engine must clear both fields first.
    bool Won() const { return E.VideoRequested && E.VideoReturn == 4; }
    // Mission 6 with every goal met but the last column mast.
    void NearlyWonMission6() {
        E.Mission = 6;
        E.MissionObjects.Mission6Main.Destroyed = true;
        // Columns are counted from 1. Number 4 is left alone so that the caller decides when the
        // mission's goal is complete.
        for (int c = 1; c <= 3; ++c) E.MissionObjects.Mission6Column[c].Destroyed = true;
    }
};

TEST_F(ScriptTest, AFrameDecidesOneOutcome) {
    struct Case {
        const char* what;
        bool goalsMet, died;
        int8_t lives;
        bool won, over;
        int8_t livesAfter;
    } cases[] = {
        {"goals met: the closing video", true, false, 3, true, false, 3},
        {"goals met as the tank dies with lives to spare: no death counted", true, true, 2, true,
         false, 2},
        {"goals met as the last life goes: lost", true, true, 1, false, true, 0},
        {"a death with lives left: the tank goes on", false, true, 3, false, false, 2},
        {"the third death: game over in the same frame", false, true, 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one engine, so everything an earlier case may have set is put back here;
        // otherwise the video request from the first case would make the later ones look won.
        E.MissionObjects = TDMissionObjects{};
        E.GameOver = false;
        E.MissionLoaded = true;
        E.VideoRequested = false;
        E.VideoReturn = 0;
        NearlyWonMission6();
        E.MissionObjects.Mission6Column[4].Destroyed = c.goalsMet;
        TDPlayerTank& p = E.PlayerTanks[1];
        p.Lives = c.lives;
        p.Destroyed = c.died;
        // The health is emptied with the death so that the check for 200 below proves a real
        // restoration.
        if (c.died) p.Health = 0;
        Frame(6);
        EXPECT_EQ(Won(), c.won);
        if (c.won) {
            EXPECT_EQ(E.VideoName, "lv06.dat");
        }
        EXPECT_EQ(E.GameOver, c.over);
        EXPECT_EQ(E.MissionLoaded, !c.over);
        EXPECT_EQ(p.Lives, c.livesAfter);
        // Only a death that was counted restores the tank. In the second case the win comes first
        // and the lives stay at 2, so this check is skipped.
        if (c.died && !c.won) {
            // Restored where it stands, even by the death that ends the game.
            EXPECT_FALSE(p.Destroyed);
            EXPECT_EQ(p.Health, 200);
        }
    }
}

TEST_F(ScriptTest, AMissionLostByItsRuleIsNotAlsoWon) {
    E.Mission = 8;
    E.UnitsData.nt = 0; // every tank gone: the goal is met
    E.MissionObjects.Lab.Destroyed = true;
    Frame(8);
    EXPECT_TRUE(E.GameOver);
    EXPECT_FALSE(E.MissionLoaded);
    // With both the goal and the losing rule met in one frame, the loss takes precedence.
    EXPECT_FALSE(Won());
}

TEST_F(ScriptTest, TheWinKeepsTheCountsOfItsFrame) {
    NearlyWonMission6();
    MakeTank(0, 1, 1000, 1000);
    MakeTank(1, 1, 1100, 1000).Destroyed = true;
    MakeTower(0, 0, 900, 900);
    Frame(6);
    EXPECT_EQ(E.TanksLeft, 0); // not done: cleared
    E.MissionObjects.Mission6Column[4].Destroyed = true;
    Frame(6);
    EXPECT_TRUE(Won());
    // Of two tanks one is destroyed, which leaves 1; the single tower still stands, so the
    // defences are 1 as well.
    EXPECT_EQ(E.TanksLeft, 1);
    EXPECT_EQ(E.DefencesLeft, 1);
    EXPECT_EQ(E.VideoName, "lv06.dat");
}

TEST_F(ScriptTest, Mission1HowitzersBringTheTankWavesByRadio) {
    E.Mission = 1;
    for (int k = 0; k <= 22; ++k) MakeTank(k, 1, 200 + 40 * k, 300);
    for (int h = 0; h < 7; ++h) MakeHowitzer(h, 300 + 100 * h, 500);
    E.PlayerTanks[1].SetY(1500); // south of the alarm line
    Posted(WM_PLAYSOUND);
    auto destroy = [&](int h) { E.Artillery[h].Destroyed = true; };
    destroy(0);
    Frame(1);
    EXPECT_FALSE(E.MissionEvents[1].Done1); // six left
    destroy(1);
    Frame(1);
    EXPECT_TRUE(E.MissionEvents[1].Done1);
    EXPECT_EQ(Posted(WM_PLAYSOUND), std::vector<int>{sound::Radio});
    // The frame that set Done1 was the first of the message, so these 248 bring it to 249, one
    // short of its end.
    for (int f = 2; f < 250; ++f) Frame(1);
    EXPECT_FALSE(E.MissionEvents[1].Done2);
    Frame(1); // the 250th frame of its message
    EXPECT_TRUE(E.MissionEvents[1].Done2);
    EXPECT_EQ(Posted(WM_STOPSOUND), std::vector<int>{sound::Radio});
    destroy(2);
    Frame(1);
    EXPECT_FALSE(E.MissionEvents[3].Done1);
    destroy(3);
    Frame(1);
    EXPECT_TRUE(E.MissionEvents[3].Done1); // four left
    for (int h = 4; h < 6; ++h) destroy(h);
    Frame(1);
    EXPECT_TRUE(E.MissionEvents[5].Done1); // one left
    EXPECT_FALSE(Won());
    destroy(6);
    // The win depends on the howitzers: nothing here has destroyed the 23 tanks, and the last
    // event began only one frame earlier.
    Frame(1);
    EXPECT_TRUE(Won());
    EXPECT_EQ(E.VideoName, "lv01.dat");
}

TEST_F(ScriptTest, Mission2IsNotWonBeforeItsEventHowEverManyTanksFall) {
    E.Mission = 2;
    MakeTank(0, 1, 500, 500).Destroyed = true;
    MakeTank(1, 1, 600, 500).Destroyed = true;
    for (int f = 0; f < 10; ++f) Frame(2);
    EXPECT_FALSE(Won());
    // Set by hand in place of playing the event through; the tanks were already gone, so this flag
    // alone turns the next frame into a win.
    E.MissionEvents[1].Done2 = true;
    Frame(2);
    EXPECT_TRUE(Won());
}

TEST_F(ScriptTest, Mission3NeedsAllEightBuildings) {
    E.Mission = 3;
    for (int b = 1; b <= 7; ++b) E.MissionObjects.Mission3Buildings[b].Destroyed = true;
    Frame(3);
    EXPECT_FALSE(Won());
    E.MissionObjects.Mission3Buildings[8].Destroyed = true;
    Frame(3);
    EXPECT_TRUE(Won());
}

TEST_F(ScriptTest, Mission4IsNeverWonWhilePaused) {
    E.Mission = 4;
    MakeTank(0, 1, 500, 500).Destroyed = true;
    MakeTank(1, 1, 600, 500).Destroyed = true;
    MakeTower(0, 0, 700, 700).Destroyed = true;
    MakeTower(1, 0, 800, 700).Destroyed = true;
    // With the tanks, the towers and the event all settled, the pause is the only thing left that
    // can hold back the win.
    E.MissionEvents[1].Done2 = true;
    E.Paused = true;
    Frame(4);
    EXPECT_FALSE(Won());
    E.Paused = false;
    Frame(4);
    EXPECT_TRUE(Won());
    // The weapon falls where the last tanks died.
    EXPECT_TRUE(E.Items[28].Placed);
    EXPECT_EQ(E.Items[28].Kind, 14);
}

TEST_F(ScriptTest, Mission9CountsDownFromTheFirstVanThatTurnsBack) {
    E.Mission = 9;
    E.MissionEvents[1].Done2 = true; // the vans have set off
    E.MissionObjects.Vans[2].RouteDir = -1;
    Frame(9);
    EXPECT_TRUE(E.MissionStages[1]);
    EXPECT_TRUE(E.OrdersOverlay);
    EXPECT_EQ(E.MsgTimer, 1999); // "19" from this frame on
    // The first frame left 1999, and these 1999 frames take it to 0. Reaching 0 does not lose the
    // mission yet; the frame after it does.
    for (int f = 1; f < 2000; ++f) Frame(9);
    EXPECT_EQ(E.MsgTimer, 0); // "0" in its 2000th frame
    EXPECT_FALSE(E.GameOver);
    Frame(9);
    EXPECT_TRUE(E.GameOver);
    EXPECT_FALSE(Won());
}

TEST_F(ScriptTest, Mission9IsWonOnceTheVansAreStoppedAndEveryTankIsDestroyed) {
    E.Mission = 9;
    E.MissionEvents[1].Done2 = true;
    MakeTank(0, 1, 500, 500).Destroyed = true;
    Frame(9);
    EXPECT_FALSE(Won()); // stage 2 is not reached yet
    // One van turning back is enough to open stage 1, which the next frame picks up before the
    // vans are destroyed.
    E.MissionObjects.Vans[0].RouteDir = -1;
    Frame(9);
    for (int v = 0; v <= 3; ++v) E.MissionObjects.Vans[v].Destroyed = true;
    // Stage 2 and the win fall in the same frame, because the only tank was destroyed beforehand.
    Frame(9);
    EXPECT_TRUE(E.MissionStages[2]);
    EXPECT_TRUE(Won());
    EXPECT_EQ(E.VideoName, "lv09.dat");
}

TEST_F(ScriptTest, Mission9StillEndsWhenTheVansFallBeforeAnyTurnsBack) {
    E.Mission = 9;
    E.MissionEvents[1].Done2 = true;
    // This tank is left alive so that the stages can be checked before the mission is won.
    MakeTank(0, 1, 500, 500);
    // A known start value: had the countdown begun, the timer would read less than 2000 at the
    // end.
    E.MsgTimer = 2000;
    const uint8_t page = E.BriefingPage;
    for (int v = 0; v <= 2; ++v) E.MissionObjects.Vans[v].Destroyed = true;
    Frame(9);
    EXPECT_FALSE(E.MissionStages[1]); // one van still on its way
    E.MissionObjects.Vans[3].Destroyed = true;
    Frame(9);
    // Both later orders in that frame; the countdown's page is passed over.
    EXPECT_TRUE(E.MissionStages[1]);
    EXPECT_TRUE(E.MissionStages[2]);
    EXPECT_TRUE(E.OrdersOverlay);
    EXPECT_EQ(E.BriefingPage, page + 1);
    EXPECT_EQ(E.MsgTimer, 2000); // nothing counted down
    EXPECT_FALSE(Won());
    E.Tanks[0].Destroyed = true;
    Frame(9);
    EXPECT_TRUE(Won());
    EXPECT_EQ(E.VideoName, "lv09.dat");
}

TEST_F(ScriptTest, Mission10BringsOneMoreTankEvenWhenItsStageComesPaused) {
    E.Mission = 10;
    MakeTank(0, 1, 500, 500).Destroyed = true;
    MakeTank(1, 1, 600, 500).Destroyed = true;
    // The stage may advance during a pause, but the tank it brings has to wait for a running
    // frame. The win must wait too, although every tank present is already destroyed.
    E.Paused = true;
    Frame(10);
    EXPECT_TRUE(E.MissionStages[2]);
    EXPECT_FALSE(Won()); // the last tank has not come yet
    const uint8_t before = E.UnitsData.nt;
    E.Paused = false;
    Frame(10);
    EXPECT_EQ(E.UnitsData.nt, before + 1);
    EXPECT_FALSE(Won());
    // The new tank is in the last used slot, so its index is the count less one.
    E.Tanks[E.UnitsData.nt - 1].Destroyed = true;
    Frame(10);
    EXPECT_TRUE(Won());
    EXPECT_EQ(E.VideoName, "end.dat");
}

} // namespace
