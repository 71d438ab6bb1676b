// Mission 1 is lost to its support howitzer only once the howitzer has come
// and fallen after the first radio event; the game-over screen reads the
// same wreck for its notice.
#include "battle/battle.h"
#include "battle/set_pieces.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle_testing::BattleTest;

class SupportHowitzerFailure : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16, false);
        E.Fonts[0].InitSmall();
        E.Mission = 1;
        E.MissionRunning = true;
        TDPlayerTank& p = E.PlayerTanks[1];
        p.Lives = 3;
        p.Health = 200;
        p.Alive = true;
        // Seven howitzers stand: the mission goes on, no radio event is due,
        // and the alarm has rung.
        for (int32_t h = 0; h < 7; ++h)
            MakeHowitzer(h, 200 + 200 * h, 300);
        E.MissionStages[1] = true;
    }
};

TEST_F(SupportHowitzerFailure, OnlyAFallenHowitzerThatCameEndsTheMission) {
    const struct {
        const char* what;
        bool came, fallen, eventOver;
        bool wreck, lost;
    } cases[] = {
        {"not come yet, its slot cleared with the level", false, false, true, false, false},
        {"come and standing", true, false, true, false, false},
        {"come and fallen before the first radio event is over", true, true, false, true, false},
        {"come and fallen after it", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        E.GameOver = false;
        E.MissionLoaded = true;
        E.SpecialsDone = false;
        ResetMissionObjects(E); // as the level loaders leave it
        if (c.came) SetupMissionSpecials(E);
        if (c.fallen) {
            E.MissionObjects.SupportHowitzer.Alive = false;
            E.MissionObjects.SupportHowitzer.Destroyed = true;
        }
        E.MissionEvents[1].Done2 = c.eventOver;
        RunMissionScript(E, 1);
        EXPECT_EQ(ReadBattleTally(E).SupportHowitzerWreck, c.wreck);
        EXPECT_EQ(E.GameOver, c.lost);
        EXPECT_EQ(E.MissionLoaded, !c.lost);
    }
}

} // namespace
