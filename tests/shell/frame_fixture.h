// An engine started from the sample data on the headless display, with the
// menu graphics loaded and the frame's links to the modules still to come
// recorded in the order the frame calls them.
#pragma once
#include "shell/engine.h"
#include "shell/frame.h"
#include "tests/display/dd_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace frame_testing {

class FrameTest : public dd_test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        SetEngine(engine.get());
        FrameLinks() = {};
        SetEngineStepObserver([this](std::string_view step) {
            if (step.rfind("pending: ", 0) == 0) pending.emplace_back(step.substr(9));
        });
        engine->Init(window, base);
        // Past the start-up: no video waits, no screen is up.
        engine->VideoRequested = false;
        engine->CursorSprite().SetFrameIndex(0);
        app->ProcessMessages();
        pending.clear();
    }
    void TearDown() override {
        SetEngineStepObserver(nullptr);
        FrameLinks() = {};
        SetEngine(nullptr);
        ServiceTest::TearDown();
    }

    // Records a call of a link by name.
    void Note(const std::string& what) { calls.push_back(what); }

    // The battle every link reads.
    void UseBattle(const TDBattleReadout& b) {
        battle = b;
        FrameLinks().ReadBattle = [this](TDGameEngine&) { return battle; };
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
    std::vector<std::string> calls;
    TDBattleReadout battle;
};

} // namespace frame_testing
