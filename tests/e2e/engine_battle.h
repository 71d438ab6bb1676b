// A battle on the engine started in full, as the program starts it: menus,
// HUD layout and cursor in place, then the first level's pictures.
#pragma once
#include "tests/battle/battle_fixture.h"

namespace battle_testing {

class EngineBattle : public BattleTest {
protected:
    void StartBattle(int32_t bpp, bool tagPictures = true) {
        platform.clock.Set(500000);
        UseDataFolder(SampleDataAt(bpp));
        SetEngine(&E);
        E.Init(window, base);
        ASSERT_EQ(dd.Bpp, bpp);
        app->ProcessMessages();
        PrepareBattle(tagPictures);
    }
};

} // namespace battle_testing
