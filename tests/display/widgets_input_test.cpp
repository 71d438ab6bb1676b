// The menu widgets against the mouse: hit tests on their edges, hidden and
// disabled widgets, the edit box's look through hover and editing, and the
// slider following the cursor.
#include "display/widgets.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::DeterministicPlatform;

struct Hit {
    int32_t x, y;
    bool hit;
};

TEST(Button, HitBandIsShorterThanTheButton) {
    DeterministicPlatform platform;
    TDButton wide{};
    wide.Init(247, 195, 0);
    SetWidgetVisible(wide, true);
    // Bounds (262, 195, 390, 244); rows 211 to 229.
    const Hit wideHits[] = {
        {262, 211, true},  {390, 229, true},  {261, 220, false}, {391, 220, false},
        {300, 210, false}, {300, 230, false}, {247, 220, false}, {326, 220, true},
    };
    for (const Hit& h : wideHits)
        EXPECT_EQ(wide.HitTest(h.x, h.y), h.hit) << h.x << "," << h.y;
    TDButton small{};
    small.Init(122, 280, 1);
    SetWidgetVisible(small, true);
    const Hit smallHits[] = {
        {122, 296, true},  {169, 314, true},  {121, 300, false},
        {170, 300, false}, {140, 295, false}, {140, 315, false},
    };
    for (const Hit& h : smallHits)
        EXPECT_EQ(small.HitTest(h.x, h.y), h.hit) << h.x << "," << h.y;
    SetWidgetVisible(small, false);
    EXPECT_FALSE(small.HitTest(140, 300)) << "a hidden button is never hit";
}

TEST(Button, ClickedNeedsHoverVisibleAndEnabled) {
    DeterministicPlatform platform;
    TDButton b{};
    b.Init(247, 195, 0);
    for (int mask = 0; mask < 8; ++mask) {
        SetWidgetHover(b, mask & 1);
        SetWidgetVisible(b, mask & 2);
        SetWidgetEnabled(b, mask & 4);
        EXPECT_EQ(b.Clicked(), mask == 7) << mask;
    }
    // A disabled button still answers the hit test, so it still lights up.
    SetWidgetVisible(b, true);
    SetWidgetEnabled(b, false);
    EXPECT_TRUE(b.HitTest(300, 220));
}

TEST(CheckBox, HitIncludesEveryEdgeOfTheBox) {
    DeterministicPlatform platform;
    TDCheckBox c{};
    c.Init(120, 200);
    SetWidgetVisible(c, true);
    const Hit hits[] = {
        {120, 200, true},  {137, 217, true},  {137, 200, true},  {120, 217, true},
        {119, 210, false}, {138, 210, false}, {130, 199, false}, {130, 218, false},
        {150, 230, false}, // on the drawn cell, outside the box
    };
    for (const Hit& h : hits)
        EXPECT_EQ(c.HitTest(h.x, h.y), h.hit) << h.x << "," << h.y;
    SetWidgetVisible(c, false);
    EXPECT_FALSE(c.HitTest(125, 205));
    // Check boxes react whether enabled or not.
    SetWidgetVisible(c, true);
    SetWidgetHover(c, true);
    SetWidgetEnabled(c, false);
    EXPECT_TRUE(c.Clicked());
    SetWidgetVisible(c, false);
    EXPECT_FALSE(c.Clicked());
}

// The column of the cell each edit box part shows.
std::vector<int> Cells(const TDEditBox& e) {
    return {e.Parts[1].FrameX, e.Parts[2].FrameX, e.Parts[3].FrameX};
}

TDEditBox NameBox() {
    TDEditBox e{};
    e.Init(245, 170, 7, 21);
    e.SetText("AB"); // TextWidth 23
    SetWidgetVisible(e, true);
    return e;
}

TEST(EditBox, HitIsMeasuredByTheTextAndLightsTheParts) {
    DeterministicPlatform platform;
    TDEditBox e = NameBox();
    ASSERT_EQ(e.TextWidth, 23);
    const Hit hits[] = {
        {245, 170, true},  {268, 191, true},  {269, 180, false},
        {244, 180, false}, {250, 169, false}, {250, 192, false},
    };
    for (const Hit& h : hits) {
        TDEditBox probe = e;
        EXPECT_EQ(probe.HitTest(h.x, h.y), h.hit) << h.x << "," << h.y;
    }
    EXPECT_TRUE(e.HitTest(250, 180));
    EXPECT_EQ(Cells(e), (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(e.NormalShown);
    EXPECT_FALSE(e.HitTest(400, 180));
    EXPECT_EQ(Cells(e), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(e.NormalShown);
    // A hidden box is never hit and goes back to normal.
    e.HitTest(250, 180);
    SetWidgetVisible(e, false);
    EXPECT_FALSE(e.HitTest(250, 180));
    EXPECT_EQ(Cells(e), (std::vector<int>{0, 1, 2}));
}

TEST(EditBox, ClickOpensAndClosesTheEdit) {
    DeterministicPlatform platform;
    TDEditBox e = NameBox();
    EXPECT_FALSE(e.Click()) << "not hovered";
    EXPECT_FALSE(e.Editing);

    EXPECT_TRUE(e.HitTest(250, 180));
    SetWidgetHover(e, true);
    EXPECT_TRUE(e.Click());
    EXPECT_TRUE(e.Editing);
    EXPECT_EQ(Cells(e), (std::vector<int>{6, 7, 8}));
    // While editing, the mouse neither lights nor dims the box.
    EXPECT_TRUE(e.HitTest(250, 180));
    EXPECT_FALSE(e.HitTest(400, 180));
    EXPECT_EQ(Cells(e), (std::vector<int>{6, 7, 8}));

    EXPECT_TRUE(e.Click());
    EXPECT_FALSE(e.Editing);
    EXPECT_TRUE(e.Committed);
    EXPECT_EQ(Cells(e), (std::vector<int>{3, 4, 5}));
    e.SetCommitted(false);
    EXPECT_FALSE(e.Committed);

    SetWidgetVisible(e, false);
    EXPECT_FALSE(e.Click()) << "hidden";
    EXPECT_FALSE(e.Editing);
    e.SetEditing(true);
    EXPECT_TRUE(e.Editing);
}

TDProgressBar VolumeSlider(int32_t position) {
    TDProgressBar p{};
    p.Init(130, 270, 100, 15, position, 0, 100);
    SetWidgetVisible(p, true);
    SetWidgetEnabled(p, true);
    return p;
}

TEST(ProgressBar, HitOnlyStrictlyInsideAndStepTowardTheCursor) {
    DeterministicPlatform platform;
    struct Case {
        int32_t x, y;
        bool hit;
        int32_t delta; // StepDelta after the test (it starts at 5 to show it is kept)
    };
    // Bounds (130, 270, 230, 285); position 40, so the knob is at x 170.
    const Case cases[] = {
        {131, 271, true, -2}, {229, 284, true, 2},  {169, 278, true, -2}, {170, 278, true, 0},
        {171, 278, true, 2},  {130, 278, false, 5}, {230, 278, false, 5}, {170, 270, false, 5},
        {170, 285, false, 5}, {100, 100, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        TDProgressBar p = VolumeSlider(40);
        p.StepDelta = 5;
        p.Hover = !c.hit;
        EXPECT_EQ(p.HitTest(c.x, c.y), c.hit);
        EXPECT_EQ(p.Hover, c.hit);
        EXPECT_EQ(p.StepDelta, c.delta);
    }
    for (int which = 0; which < 2; ++which) {
        TDProgressBar p = VolumeSlider(40);
        if (which == 0)
            SetWidgetVisible(p, false);
        else
            SetWidgetEnabled(p, false);
        p.Hover = true;
        EXPECT_FALSE(p.HitTest(150, 278));
        EXPECT_FALSE(p.Hover);
    }
}

TEST(ProgressBar, HeldDownItFollowsTheCursorAndStaysInRange) {
    DeterministicPlatform platform;
    // Each frame: the hover pass, then one step.
    auto run = [](TDProgressBar& p, int32_t x, int frames) {
        std::vector<int32_t> seen;
        for (int i = 0; i < frames; ++i) {
            p.HitTest(x, 278);
            EXPECT_TRUE(p.Step());
            seen.push_back(p.Position);
        }
        return seen;
    };
    TDProgressBar p = VolumeSlider(50);
    // Toward x 140 (position 10) it moves 2 a frame and then stays there.
    std::vector<int32_t> seen = run(p, 140, 24);
    EXPECT_EQ(seen.front(), 48);
    EXPECT_EQ(p.Position, 10);
    EXPECT_EQ(seen[19], 10);
    // From position 10 toward x 175 (position 45): an odd distance swings
    // between the two positions around the cursor.
    seen = run(p, 175, 20);
    EXPECT_EQ(seen[16], 44);
    EXPECT_EQ(seen[17], 46);
    EXPECT_EQ(seen[18], 44);
    // At the ends the step stops short rather than leave Min..Max.
    TDProgressBar top = VolumeSlider(99);
    top.Hover = true;
    top.StepDelta = 2;
    EXPECT_TRUE(top.Step());
    EXPECT_EQ(top.Position, 99);
    TDProgressBar bottom = VolumeSlider(11);
    bottom.Min = 10;
    bottom.HitTest(131, 278);
    EXPECT_EQ(bottom.StepDelta, -2);
    EXPECT_TRUE(bottom.Step());
    EXPECT_EQ(bottom.Position, 11);
}

TEST(ProgressBar, StepNeedsVisibleEnabledAndHover) {
    DeterministicPlatform platform;
    for (int mask = 0; mask < 8; ++mask) {
        TDProgressBar p = VolumeSlider(50);
        p.StepDelta = 2;
        p.Visible = mask & 1;
        p.Enabled = mask & 2;
        p.Hover = mask & 4;
        EXPECT_EQ(p.Step(), mask == 7) << mask;
        EXPECT_EQ(p.Position, mask == 7 ? 52 : 50) << mask;
    }
}

} // namespace
