// The battle operations still to come: each is there, does its documented
// nothing and says so to a watching test.
#include "battle/battle.h"
#include "engine/engine.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PendingBattle, EachOperationNotesItsCallAndLeavesTheEngineAsItWas) {
    auto owned = std::make_unique<TDGameEngine>(); // too large for the stack
    TDGameEngine& E = *owned;
    E.Mission = 3;
    E.ViewX = 40;
    std::vector<std::string> notes;
    SetEngineStepObserver([&notes](std::string_view s) { notes.emplace_back(s); });
    const struct {
        const char* Name;
        std::function<void()> Call;
    } cases[] = {
        {"DrawBriefingPage", [&] { DrawBriefingPage(E, 3, 1); }},
        {"DrawOrdersOverlay", [&] { DrawOrdersOverlay(E); }},
        {"RunMissionScript", [&] { RunMissionScript(E, 3); }},
        {"DrawDebriefing", [&] { DrawDebriefing(E, 3, 1); }},
        {"DrawMissionMessage", [&] { DrawMissionMessage(E, 3, 2); }},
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
