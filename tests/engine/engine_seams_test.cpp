// The engine's own seams: the local tank follows the loaded level, and the
// movie player that never plays.
#include "engine/engine.h"
#include "engine/movie.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(LocalTank, IsThePlayersTankWhileACampaignOrNetworkLevelIsLoaded) {
    const struct {
        bool Mission, Net;
        int8_t Weapon;
        bool Tank;
    } cases[] = {
        {false, false, 0, false}, {false, false, 1, false}, // a bare record is no tank
        {true, false, 0, true},   {false, true, 1, true},   {true, true, 1, true},
    };
    for (const auto& c : cases) {
        TDGameEngine E;
        E.MissionLoaded = c.Mission;
        E.NetGameLoaded = c.Net;
        E.PlayerTanks[1].CurrentWeapon = c.Weapon;
        EXPECT_EQ(LocalTank(E), c.Tank ? &E.PlayerTanks[1] : nullptr)
            << c.Mission << c.Net << int(c.Weapon);
    }
}

TEST(Movie, ThePlayerThatNeverPlaysEndsEveryVideoAtOnce) {
    TDGameEngine E;
    MovieSetFileName(E, "data\\gfx\\vf\\lv01.dat");
    MoviePlay(E);
    EXPECT_FALSE(MoviePlaying(E));
    MovieStop(E);
    EXPECT_FALSE(MoviePlaying(E));
}

} // namespace
