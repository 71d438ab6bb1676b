// An engine started from the sample data, with helpers that point the cursor
// at a widget and click it as the player would.
#pragma once
#include "tests/shell/shell_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace shell_testing {

class ControllerTest : public ShellTest {
protected:
    static constexpr plat::HWND kWnd = 7;

    void SetUp() override {
        ShellTest::SetUp();
        engine->Init(kWnd, folder);
        TakeQueue();
        steps.clear();
    }

    // The cursor over the middle of the widget's hit rectangle (an edit box:
    // of its text).
    void HoverOver(const TDWidget& W) {
        const TRect& b = W.Bounds;
        engine->UpdateHover((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    void HoverOver(const TDEditBox& E) {
        engine->UpdateHover(E.Bounds.Left + E.TextWidth / 2, (E.Bounds.Top + E.Bounds.Bottom) / 2);
    }
    void Click(const TDWidget& W) {
        HoverOver(W);
        engine->MouseClick(0);
    }
    void Click(const TDEditBox& E) {
        HoverOver(E);
        engine->MouseClick(0);
    }
    void ClickButton(int32_t b) { Click(engine->Buttons[b]); }
    void ClickBox(int32_t c) { Click(engine->CheckBoxes[c]); }

    std::string Config() const {
        return testing_support::ReadText(data.path() / "CONFIG" / "config.ini");
    }

    // The queued commands of one kind, as their wParam.
    std::vector<plat::WPARAM> Queued(plat::UINT message) {
        std::vector<plat::WPARAM> out;
        for (const plat::MSG& m : TakeQueue())
            if (m.message == message) out.push_back(m.wParam);
        return out;
    }

    // The engine's local tank as the level set-up builds it, with weapon 1.
    TDPlayerTank& SetUpLocalTank() {
        TDPlayerTank& tank = engine->PlayerTanks[1];
        tank.Init(engine->ViewX + 300, engine->ViewY + 300, engine->ViewX, engine->ViewY, 0, 0,
                  true);
        tank.InitAI(200, AI_PATROL, 0);
        tank.Init(engine->ViewX, engine->ViewY, -2);
        tank.GiveWeapon(1, 10);
        tank.CurrentWeapon = 1;
        tank.Health = 100;
        return tank;
    }

    bool Ran(const std::string& step) const {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }

    void SetPlayers(const std::vector<std::string>& names) {
        for (int32_t i = 1; i <= 6; ++i)
            engine->SetPlayerName(size_t(i - 1) < names.size() ? names[size_t(i - 1)] : "", i);
    }
};

} // namespace shell_testing
