// The battle operations still to come: each is there, does its documented
// nothing and says so to a watching test.
#include "battle/battle.h"
#include "engine/engine.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(PendingBattle, EachOperationNotesItsCallAndLeavesTheEngineAsItWas) {
    TDGameEngine E;
    E.Mission = 3;
    E.ViewX = 40;
    std::vector<std::string> notes;
    SetEngineStepObserver([&notes](std::string_view s) { notes.emplace_back(s); });
    const struct {
        const char* Name;
        std::function<void()> Call;
    } cases[] = {
        {"ProcessGameLogic", [&] { ProcessGameLogic(E); }},
        {"FollowCamera", [&] { FollowCamera(E); }},
        {"CalcBackgroundRects", [&] { CalcBackgroundRects(E); }},
        {"DrawBriefingPage", [&] { DrawBriefingPage(E, 3, 1); }},
        {"DrawOrdersOverlay", [&] { DrawOrdersOverlay(E); }},
        {"RunMissionScript", [&] { RunMissionScript(E, 3); }},
        {"DrawDebriefing", [&] { DrawDebriefing(E, 3, 1); }},
        {"DrawMissionMessage", [&] { DrawMissionMessage(E, 3, 2); }},
        {"StartCampaign", [&] { StartCampaign(E); }},
        {"LoadNextLevel", [&] { LoadNextLevel(E); }},
        {"LoadNetworkLevel", [&] { LoadNetworkLevel(E, 2, 0); }},
        {"LoadUnitsFile", [&] { LoadUnitsFile(E, 9); }},
        {"SetupPlayerTank", [&] { SetupPlayerTank(E, 1); }},
        {"ResetHowitzerTimers", [&] { ResetHowitzerTimers(E); }},
        {"CheckPlayerCollisions", [&] { CheckPlayerCollisions(E); }},
        {"MineCount", [&] { EXPECT_EQ(MineCount(E, 3), 0); }},
        {"ReadBattleTally",
         [&] {
             const TDBattleTally t = ReadBattleTally(E);
             EXPECT_EQ(t.TankCount, 0);
             EXPECT_EQ(t.TowerCount, 0);
             EXPECT_FALSE(t.SupportHowitzerWreck);
             EXPECT_FALSE(t.LabDestroyed);
         }},
    };
    for (const auto& c : cases) {
        notes.clear();
        c.Call();
        EXPECT_EQ(notes, std::vector<std::string>{std::string("pending: ") + c.Name});
    }
    SetEngineStepObserver(nullptr);
    // Nothing was loaded, so there is still no local tank.
    EXPECT_FALSE(E.MissionLoaded);
    EXPECT_FALSE(E.NetGameLoaded);
    EXPECT_EQ(LocalTank(E), nullptr);
    EXPECT_EQ(E.Mission, 3);
    EXPECT_EQ(E.ViewX, 40);
}

} // namespace
