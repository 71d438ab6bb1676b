/*
 * Builds the menus by copying constant tables into the engine's widget arrays. Each builder first
 * resets its whole array, so running one again drops whatever state the widgets had gained.
 * Windows, the player name boxes and the slider start visible, while buttons, check boxes and the
 * address box start hidden. CreateEditBoxes copies text from the player list and the host address,
 * so both have to be filled in before it runs.
 */
#include "engine/menus.h"

#include "engine/engine.h"

namespace {

// A record no table names stays as zero-filled as a fresh engine's.
template <class A> void ZeroFill(A& Widgets) {
    for (auto& w : Widgets)
        w = {};
}

// Index is the entry in the engine's Windows array, so it has to stay within 1..20 and match the
// numbers in the window enum.
struct WindowSpec {
    int32_t Index, X, Y, Width, Height;
    uint8_t Style;
    std::string_view Caption;
};

constexpr WindowSpec kWindows[] = {
    {1, 220, 180, 210, 185, 0, "Main menu"},
    {2, 220, 140, 210, 100, 0, "Quit to system"},
    {3, 100, 160, 440, 250, 0, "Game options"},
    {4, 100, 160, 440, 250, 0, "Statistic screen"},
    {5, 50, 40, 540, 200, 1, "Battle task"},
    {6, 220, 140, 210, 245, 0, "Player select"},
    {7, 220, 140, 210, 295, 0, "Level select"},
    {8, 220, 180, 210, 125, 0, "Difficulty"},
    {9, 220, 180, 210, 125, 0, "Game type"},
    {10, 220, 180, 210, 105, 0, "Game type"},
    {11, 100, 160, 440, 250, 0, "Multiplayer preferences"},
};

// Places use the same coordinates as the windows and are not relative to them: button 1 at 247,
// 195 lies inside window 1, which starts at 220, 180. Moving a window therefore means moving its
// buttons too. Numbers 6 and 15 have no row and stay reset.
struct ButtonSpec {
    int32_t Index, X, Y;
    uint8_t Style;
    bool Enabled;
    std::string_view Caption;
};

// clang-format off
constexpr ButtonSpec kButtons[] = {
    {1, 247, 195, 0, true, "GAME"},
    {2, 247, 220, 0, true, "OPTIONS"},
    {3, 247, 245, 0, true, "CONTINUE"},
    {4, 247, 270, 0, true, "AUTHORS"},
    {5, 247, 295, 0, true, "QUIT"},
    {7, 260, 175, 1, true, "YES"},
    {8, 345, 175, 1, true, "NO"},
    {9, 380, 315, 0, true, "APPLY"},
    {10, 380, 340, 0, true, "SAVE"},
    {11, 380, 365, 0, true, "CANCEL"},
    {12, 380, 175, 0, true, "CONTROL"},
    {13, 380, 200, 0, true, "VIDEO"},
    {14, 380, 225, 0, true, "SOUND"},
    {16, 380, 365, 0, true, "CONTINUE"},
    {17, 250, 195, 0, true, "CONFIRM"},
    {18, 270, 420, 0, true, "NEXT"},
    // The missions, in mission order; only the first is open from the start.
    {19, 247, 155, 0, true, "First fight"},
    {20, 247, 180, 0, false, "Old factory"},
    {21, 247, 205, 0, false, "Airfield"},
    {22, 247, 230, 0, false, "South town"},
    {23, 247, 255, 0, false, "Port"},
    {24, 247, 280, 0, false, "Comm island"},
    {25, 247, 305, 0, false, "to Home"},
    {26, 247, 330, 0, false, "Defence"},
    {27, 247, 355, 0, false, "Spy rescue"},
    {28, 247, 380, 0, false, "Enemy^s den"},
    {29, 247, 195, 0, true, "Novice"},
    {30, 247, 220, 0, true, "Expert"},
    {31, 247, 195, 0, true, "NEW"},
    {32, 247, 220, 0, true, "LOAD"},
    {33, 247, 245, 0, true, "MULTIPLAYER"},
    {34, 247, 195, 0, true, "HOST"},
    {35, 247, 220, 0, true, "JOIN"},
    {36, 380, 315, 0, true, "START"},
    {37, 380, 340, 0, true, "CANCEL"},
    {38, 122, 280, 1, true, "-"},
    {39, 172, 280, 1, true, "+"},
    {40, 242, 280, 1, true, "-"},
    {41, 292, 280, 1, true, "+"},
};
// clang-format on

struct CheckBoxSpec {
    int32_t Index, X, Y;
    std::string_view Caption;
};

// Some boxes share a place, such as 1 and 11 at 120, 200, so they must not be shown together. The
// labels are looked up while compiling, so a number outside 1..14 given to OptionLabel stops the
// build.
constexpr CheckBoxSpec kCheckBoxes[] = {
    {1, 120, 200, OptionLabel(1)},   {2, 120, 220, OptionLabel(2)},
    {3, 120, 240, OptionLabel(3)},   {4, 120, 260, OptionLabel(4)},
    {5, 120, 280, OptionLabel(5)},   {6, 120, 300, OptionLabel(6)},
    {7, 120, 320, OptionLabel(7)},   {11, 120, 200, OptionLabel(11)},
    {12, 120, 220, OptionLabel(12)}, {13, 120, 210, OptionLabel(13)},
    {14, 120, 230, OptionLabel(14)}, {15, 120, 350, "All vs All"},
    {16, 120, 370, "Team vs Team"},  {17, 120, 340, "Direct connect"},
};

} // namespace

std::string PlayerSlotText(const TDPlayerEntry& Entry) {
    std::string name = Entry.Name.Get();
    return name.empty() ? std::string(kNewPlayerText) : name;
}

void TDGameEngine::CreateMenuWindows() {
    ZeroFill(Windows);
    for (const WindowSpec& s : kWindows) {
        TDWindow& w = Windows[s.Index];
        w.Init(s.X, s.Y, s.Width, s.Height, s.Style);
        SetWidgetVisible(w, true);
        w.SetCaption(s.Caption);
    }
}

void TDGameEngine::CreateMenuButtons() {
    ZeroFill(Buttons);
    for (const ButtonSpec& s : kButtons) {
        TDButton& b = Buttons[s.Index];
        b.Init(s.X, s.Y, s.Style);
        SetWidgetVisible(b, false);
        // Enabled comes from the table: the buttons of missions 2 to 10 start disabled, all others
        // enabled.
        SetWidgetEnabled(b, s.Enabled);
        b.SetCaption(s.Caption);
    }
}

void TDGameEngine::CreateOptionLabels() {
    ZeroFill(CheckBoxes);
    for (const CheckBoxSpec& s : kCheckBoxes) {
        TDCheckBox& c = CheckBoxes[s.Index];
        c.Init(s.X, s.Y);
        SetWidgetVisible(c, false);
        c.SetCaption(s.Caption);
    }
}

void TDGameEngine::CreateEditBoxes() {
    ZeroFill(EditBoxes);
    for (int32_t k = 1; k <= 6; ++k) {
        TDEditBox& e = EditBoxes[k];
        // The rows are 30 apart: box 1 stands at 170 and box 6 at 320.
        e.Init(245, 170 + 30 * (k - 1), 7, 21);
        SetWidgetVisible(e, true);
        // The text is a copy taken now; a later change to the player list does not show until the
        // box is given its text again.
        e.SetText(PlayerSlotText(Players[k]));
    }
    TDEditBox& address = EditBoxes[7];
    address.Init(207, 360, 7, 21);
    SetWidgetVisible(address, false);
    address.SetText(Net.HostAddress);
}

void TDGameEngine::CreateVolumeSlider() {
    ZeroFill(Sliders);
    // Entry 1 is the volume slider whose Position ApplyVolume posts to the window; entry 2 stays
    // reset.
    TDProgressBar& s = Sliders[1];
    s.Init(130, 270, 100, 15, 50, 0, 100);
    SetWidgetVisible(s, true);
    SetWidgetEnabled(s, true);
}
