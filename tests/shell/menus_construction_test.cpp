// The menu builders: which widgets exist, where, with what caption and state.
#include "engine/engine.h"
#include "engine/menus.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// GoogleTest makes a new fixture object for every test, so each one has its own engine and widgets
// changed in one cannot show up in another.
struct Built : testing::Test {
    std::unique_ptr<TDGameEngine> E = std::make_unique<TDGameEngine>();

    // Called by each test itself and not from SetUp, because one test has to fill in names and the
    // host address first and another needs a second build on the same engine.
    void Build() {
        E->CreateMenuWindows();
        E->CreateMenuButtons();
        E->CreateOptionLabels();
        E->CreateEditBoxes();
        E->CreateVolumeSlider();
    }
};

TEST_F(Built, OnlyTheWindowsThePlayerBoxesAndTheSliderStartVisible) {
    Build();
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(E->Windows[i].Visible, i <= 11) << "window " << i;
    for (int i = 1; i <= 50; ++i)
        EXPECT_FALSE(E->Buttons[i].Visible) << "button " << i;
    for (int i = 1; i <= 30; ++i) {
        EXPECT_FALSE(E->CheckBoxes[i].Visible) << "check box " << i;
        EXPECT_FALSE(E->CheckBoxes[i].Checked) << "check box " << i;
    }
    // The first six edit boxes are the players' and start visible; box 7, the address box, is
    // hidden with the rest.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(E->EditBoxes[i].Visible, i <= 6) << "edit box " << i;
    EXPECT_TRUE(E->Sliders[1].Visible);
    EXPECT_TRUE(E->Sliders[1].Enabled);
    EXPECT_EQ(E->Sliders[1].Position, 50);
    EXPECT_EQ(E->Sliders[1].GetRect(), plat::Rect(130, 270, 230, 285));
    EXPECT_FALSE(E->Sliders[2].Visible);
}

TEST_F(Built, OnlyTheFirstMissionIsOpen) {
    Build();
    EXPECT_TRUE(E->Buttons[19].Enabled);
    // Missions sit on buttons 19 to 28, so nine of the ten start closed.
    for (int i = 20; i <= 28; ++i)
        EXPECT_FALSE(E->Buttons[i].Enabled) << "button " << i;
    // The rest of the buttons the menus use are all open.
    for (int i : {1, 5, 7, 8, 9, 16, 17, 18, 29, 30, 31, 33, 34, 35, 36, 37, 38, 41})
        EXPECT_TRUE(E->Buttons[i].Enabled) << "button " << i;
}

TEST_F(Built, WidgetsStandWhereTheirScreensWantThem) {
    Build();
    // W is a reference, so a row reads the engine's own widget; windows, buttons, check boxes and
    // edit boxes share one table because each can be seen as a TDWidget.
    struct Case {
        const TDWidget& W;
        int32_t X, Y;
        std::string Caption;
    };
    const Case cases[] = {
        {E->Windows[1], 220, 180, "Main menu"},
        {E->Windows[5], 50, 40, "Battle task"},
        {E->Windows[11], 100, 160, "Multiplayer preferences"},
        {E->Buttons[5], 247, 295, "QUIT"},
        {E->Buttons[8], 345, 175, "NO"},
        {E->Buttons[14], 380, 225, "SOUND"},
        {E->Buttons[20], 247, 180, "Old factory"},
        {E->Buttons[28], 247, 380, "Enemy^s den"},
        {E->Buttons[33], 247, 245, "MULTIPLAYER"},
        {E->Buttons[41], 292, 280, "+"},
        {E->CheckBoxes[1], 120, 200, "Forward........................."},
        {E->CheckBoxes[7], 120, 320, "Briefing.........................."},
        {E->CheckBoxes[12], 120, 220, "Engine sound"},
        {E->CheckBoxes[13], 120, 210, "8 bpp"},
        {E->CheckBoxes[14], 120, 230, "16 bpp"},
        {E->CheckBoxes[17], 120, 340, "Direct connect"},
        {E->EditBoxes[6], 245, 320, "- NEW -"},
        {E->EditBoxes[7], 207, 360, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.W.X, c.X) << c.Caption;
        EXPECT_EQ(c.W.Y, c.Y) << c.Caption;
        // The caption is matched byte for byte, so the runs of dots and the caret in "Enemy^s den"
        // are part of the text.
        EXPECT_EQ(c.W.Caption, c.Caption);
    }
    EXPECT_EQ(E->Windows[5].Style, 1);
    EXPECT_EQ(E->Windows[4].Style, 0);
    EXPECT_EQ(E->Buttons[7].Style, 1);
    EXPECT_EQ(E->Buttons[36].Style, 0);
    // The small buttons' hit band is their own 47 pixels, the wide ones' starts 15 in.
    EXPECT_EQ(E->Buttons[38].Bounds, plat::Rect(122, 280, 169, 329));
    // The left edge 262 less 15 gives 247, the X the table has for buttons 5, 20, 28 and 33; the
    // band is 128 wide and, like the small one, 49 high.
    EXPECT_EQ(E->Buttons[1].Bounds, plat::Rect(262, 195, 390, 244));
}

TEST_F(Built, PlayerBoxesShowTheListAndTheAddressBoxTheHost) {
    // Names and address must be in place before Build, as the captions are checked straight after
    // it; player 2 is left unnamed and so shows "- NEW -".
    E->Players[1].Name.Assign("Ivan");
    E->Players[4].Name.Assign("\xC8\xE2\xE0\xED"); // a name typed in code page 1251
    E->Net.HostAddress = "10.0.0.7";
    Build();
    EXPECT_EQ(E->EditBoxes[1].Caption, "Ivan");
    EXPECT_EQ(E->EditBoxes[2].Caption, "- NEW -");
    EXPECT_EQ(E->EditBoxes[4].Caption, "\xC8\xE2\xE0\xED");
    EXPECT_EQ(E->EditBoxes[7].Caption, "10.0.0.7");
    // The box grows with its text: the right end follows the measured width.
    EXPECT_GT(E->EditBoxes[2].GetPartDstRect(3).Left, E->EditBoxes[1].GetPartDstRect(3).Left);
}

TEST_F(Built, ARebuildForgetsEveryStateTheMenusPickedUp) {
    Build();
    SetWidgetVisible(E->Buttons[3], true);
    SetWidgetHover(E->Buttons[3], true);
    SetWidgetEnabled(E->Buttons[22], true);
    E->CheckBoxes[11].SetChecked(true);
    E->EditBoxes[1].SetEditing(true);
    E->Sliders[1].Position = 90;
    // Records no table names are zero even when something wrote to them.
    E->Buttons[6].Init(247, 195, 0);
    E->Buttons[6].SetCaption("stale");
    SetWidgetVisible(E->Windows[12], true);
    // Nothing resets the engine between the two builds, so the builders themselves have to clear
    // what the lines above changed.
    Build();
    EXPECT_FALSE(E->Buttons[3].Visible);
    EXPECT_FALSE(E->Buttons[3].Hover);
    EXPECT_FALSE(E->Buttons[22].Enabled);
    EXPECT_FALSE(E->CheckBoxes[11].Checked);
    // Box 12 was never checked, so equal source rectangles show that box 11 is drawn unchecked
    // again, not just that its flag was cleared.
    EXPECT_EQ(E->CheckBoxes[11].GetSrcRect(), E->CheckBoxes[12].GetSrcRect());
    EXPECT_FALSE(E->EditBoxes[1].Editing);
    EXPECT_EQ(E->Sliders[1].Position, 50);
    EXPECT_TRUE(E->Buttons[6].Caption.empty());
    EXPECT_EQ(E->Buttons[6].Width, 0);
    EXPECT_FALSE(E->Buttons[6].Enabled);
    EXPECT_FALSE(E->Windows[12].Visible);
}

} // namespace
