// A player's tank set up as the level set-up does, and a reader of every
// sound command the units posted, so the tests can check lParam, stops and
// pitches as well as plays.
#pragma once
#include "display/window_commands.h"
#include "objects/player_tank.h"
#include "platform/app.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace testing_support {

struct PostedCommand {
    plat::UINT message;
    int item;
    long value;
    bool operator==(const PostedCommand&) const = default;
};

inline PostedCommand Play(int item, long lParam = 0) {
    return {WM_PLAYSOUND, item, lParam};
}
inline PostedCommand Stop(int item) {
    return {WM_STOPSOUND, item, 0};
}
inline PostedCommand Pitch(int item, long hz) {
    return {WM_SOUNDPITCH, item, hz};
}

inline std::ostream& operator<<(std::ostream& os, const PostedCommand& c) {
    const char* name = c.message == WM_PLAYSOUND    ? "play"
                       : c.message == WM_STOPSOUND  ? "stop"
                       : c.message == WM_SOUNDPITCH ? "pitch"
                                                    : "other";
    return os << name << "(" << c.item << ", " << c.value << ")";
}

// Drains the queue; the commands posted with no window, in posting order.
inline std::vector<PostedCommand> TakePostedCommands(plat::Application& app) {
    std::vector<PostedCommand> out;
    auto hook = app.OnMessage;
    app.OnMessage = [&out](plat::MSG& m) {
        if (m.hwnd == 0) out.push_back({m.message, int(m.wParam), long(m.lParam)});
        return true;
    };
    while (app.Pending() > 0)
        app.ProcessMessages();
    app.OnMessage = hook;
    return out;
}

constexpr int32_t kTankX = 1000;
constexpr int32_t kTankY = 1000;

class PlayerTankTest : public testing::Test {
protected:
    DeterministicPlatform platform;
    TDMapLayout map;
    TDUnitShapes units;
    TDObstacles obstacles;
    int32_t camX = 700;
    int32_t camY = 760;

    void SetUp() override { platform.clock.Set(500000); }

    // As the level set-up builds the local tank: the tank, its behaviour
    // fields, then the player's set-up.
    std::unique_ptr<TDPlayerTank> MakePlayer(int8_t turretOffset = -2) {
        auto p = std::make_unique<TDPlayerTank>();
        p->Init(kTankX, kTankY, camX, camY, 0, 0, true);
        p->InitAI(200, AI_PATROL, 0);
        p->Init(camX, camY, turretOffset);
        p->DamageTable = 1;
        return p;
    }

    // One frame of driving, with enough time passed for a hull step.
    void DriveFrame(TDPlayerTank& p, int8_t input) {
        platform.clock.Advance(20);
        p.Drive(camX, camY, input, map, units, obstacles);
    }

    std::vector<PostedCommand> Posted() { return TakePostedCommands(platform.app); }
};

} // namespace testing_support
