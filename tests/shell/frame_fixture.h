// An engine started from the sample data on the headless display, with the
// menu graphics loaded and the battle's operations recorded in the order the
// frame calls them.
#pragma once
#include "engine/engine.h"
#include "shell/frame.h"
#include "tests/display/dd_fixture.h"
#include "tests/support/battle_recorder.h"

#include <memory>
#include <string>
#include <vector>

namespace frame_testing {

class FrameTest : public dd_test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        SetEngine(engine.get());
        SetEngineStepObserver([this](std::string_view step) {
            if (step.rfind("pending: ", 0) == 0) pending.emplace_back(step.substr(9));
        });
        engine->Init(window, base);
        // Past the start-up: no video waits, no screen is up.
        engine->VideoRequested = false;
        engine->CursorSprite().SetFrameIndex(0);
        app->ProcessMessages();
        pending.clear();
        calls.clear();
    }
    // The battle the frame reads: the local tank's fields and what the
    // battle answers.
    void UseBattle(const TDBattleReadout& b) {
        battle = b;
        engine->MissionLoaded = true; // a level is loaded: the tank is there
        TDPlayerTank& tank = engine->PlayerTanks[1];
        tank.MainGunReady = b.MainGunLoaded;
        tank.Shells = uint16_t(b.MainGunLoaded && b.Shells == 0 ? 1 : b.Shells);
        tank.Weapons[1].Owned = b.HasWeapon1;
        for (uint8_t w = 1; w <= 9; ++w)
            tank.Weapons[w].Ammo = uint16_t(b.WeaponAmmo[w]);
        // The current weapon in a slot the readout has no count for.
        tank.CurrentWeapon = 10;
        tank.Weapons[10].Ready = b.WeaponReady;
        tank.Weapons[10].Ammo = uint16_t(b.CurrentWeaponAmmo);
        tank.Health = b.Health;
        battle_testing::Battle().Tally = {b.TankCount, b.TowerCount, b.SupportHowitzerWreck,
                                          b.LabDestroyed};
    }

    // The items of the sound commands `message` posted since the last look
    // at the queue, in order; every queued message is taken.
    std::vector<plat::WPARAM> Posted(plat::UINT message) {
        std::vector<plat::WPARAM> items;
        app->OnMessage = [&](plat::MSG& m) {
            if (m.message == message) items.push_back(m.wParam);
            return true;
        };
        app->ProcessMessages();
        app->OnMessage = nullptr;
        return items;
    }

    std::unique_ptr<TDGameEngine> engine = std::make_unique<TDGameEngine>();
    std::vector<std::string> pending;
    // The battle's calls, in order.
    std::vector<std::string>& calls = battle_testing::Battle().Calls;
    TDBattleReadout battle;
};

} // namespace frame_testing
