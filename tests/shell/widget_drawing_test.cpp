// Widget and text drawing on the sample menu graphics: what reaches the back
// buffer and the text buffer, and how a window moves the cursor's frame.
#include "display/geometry.h"
#include "tests/shell/frame_fixture.h"

namespace {

using frame_testing::FrameTest;

// Marks untouched back buffer pixels. A pixel drawn in exactly this colour would be counted as not
// drawn.
constexpr uint32_t kGround = 0x1234;

class WidgetDrawing : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Clear();
    }
    // Both buffers back to a known state: the back buffer one colour, the
    // text buffer all key.
    void Clear() {
        dd_test::Paint(dd.BackBuffer, [](int32_t, int32_t) { return kGround; });
        dd.ClearTextBuffer();
    }
    // Counts pixels that differ from the ground colour. The rectangle is clipped to 640 x 480 and
    // its right and bottom edges are excluded, so a rectangle partly off screen is fine and one
    // wholly off screen gives 0.
    int BackPixelsDrawn(const TRect& r) const {
        int n = 0;
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, 480); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, 640); ++x)
                n += dd_test::PixelOf(*dd.BackBuffer, x, y) != kGround;
        return n;
    }
    // The same count for the text buffer, where an empty pixel holds the key 0xF81F, full red and
    // blue without green in RGB565.
    int TextPixels(const TRect& r) const {
        int n = 0;
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, 480); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, 640); ++x)
                n += dd_test::PixelOf(*dd.TextBuffer, x, y) != 0xF81F;
        return n;
    }
    // Returns a copy, so an image taken now can be compared after the buffer is cleared and drawn
    // again.
    std::vector<uint8_t> TextImage() const { return dd.TextBuffer->Pixels().Bytes; }
    static constexpr TRect kScreen{0, 0, 640, 480};
};

TEST_F(WidgetDrawing, HiddenWidgetsDrawNothingButAWindowKeepsItsCaption) {
    TDGameEngine& E = *engine;
    E.DrawButton(E.Buttons[1]);
    E.DrawCheckBox(E.CheckBoxes[11]);
    E.DrawEditBox(E.EditBoxes[7]);
    E.DrawProgressBar(E.Sliders[2]);
    EXPECT_EQ(BackPixelsDrawn(kScreen), 0);
    EXPECT_EQ(TextPixels(kScreen), 0);

    TDWindow& w = E.Windows[2];
    SetWidgetVisible(w, false);
    E.DrawWindow(w);
    EXPECT_EQ(BackPixelsDrawn(kScreen), 0);
    // The caption is looked for in a box of 150 x 17 at its own position, and more than 50 text
    // pixels must be there although the window is hidden.
    EXPECT_GT(TextPixels(plat::Rect(w.CaptionX, w.CaptionY, w.CaptionX + 150, w.CaptionY + 17)),
              50);

    SetWidgetVisible(w, true);
    E.DrawWindow(w);
    EXPECT_GT(BackPixelsDrawn(w.Bounds), (w.Width * w.Height) / 2);
}

TEST_F(WidgetDrawing, AHoveredButtonDrawsItsHighlightLeftOfIt) {
    TDGameEngine& E = *engine;
    TDButton& b = E.Buttons[1];
    SetWidgetVisible(b, true);
    // The 25 columns just before the button, over 49 rows. They stay empty for a plain button and
    // receive pixels once it is hovered.
    const TRect leftOfButton = plat::Rect(b.X - 25, b.Y, b.X, b.Y + 49);
    E.DrawButton(b);
    EXPECT_EQ(BackPixelsDrawn(leftOfButton), 0);
    EXPECT_GT(BackPixelsDrawn(b.GetPartDstRect(1)), 0);
    EXPECT_GT(TextPixels(plat::Rect(b.CaptionX, b.CaptionY, b.CaptionX + 40, b.CaptionY + 17)), 20);
    // Copied before the buffer is cleared, as the reference for the body's pixels in the hovered
    // drawing.
    const std::vector<uint8_t> plain(dd.BackBuffer->Pixels().Bytes);

    Clear();
    SetWidgetHover(b, true);
    E.DrawButton(b);
    EXPECT_GT(BackPixelsDrawn(leftOfButton), 0);
    // The body is drawn last, over the highlight where they meet.
    const TRect body = b.GetPartDstRect(1);
    const auto& hovered = dd.BackBuffer->Pixels();
    // Only the body's first 22 columns are compared. The total is checked too, because with no
    // opaque pixel found, the equality would hold without proving anything.
    int same = 0, total = 0;
    for (int y = body.Top; y < body.Bottom; ++y)
        for (int x = body.Left; x < body.Left + 22; ++x) {
            const uint32_t p = dd_test::PixelOf(*dd.BackBuffer, x, y);
            uint16_t q;
            // A row starts at y times Pitch bytes, which may exceed the visible width, and each
            // pixel takes two bytes. Copying them out avoids reading a 16-bit value through a byte
            // pointer.
            std::memcpy(&q, plain.data() + size_t(y) * hovered.Pitch + x * 2, 2);
            if (q == kGround) continue; // the body's keyed pixels show the highlight
            ++total;
            same += p == q;
        }
    EXPECT_GT(total, 0);
    EXPECT_EQ(same, total);
}

TEST_F(WidgetDrawing, AnEditBoxBeingEditedIsBracketedAtElevenPixelsACharacter) {
    TDGameEngine& E = *engine;
    TDEditBox& box = E.EditBoxes[1];
    box.Init(207, 100, 7, 21);
    SetWidgetVisible(box, true);
    box.SetText("ABC");
    ASSERT_EQ(box.TextX, 211);
    box.SetEditing(true);
    E.DrawEditBox(box);
    const std::vector<uint8_t> drawn = TextImage();
    EXPECT_GT(BackPixelsDrawn(box.GetPartDstRect(1)), 0);

    // The same text buffer as the three texts at their places.
    dd.ClearTextBuffer();
    // The text starts at 211, four pixels inside the box at 207. The opening bracket stands 12
    // pixels before it, at 199, and the closing one at 241, which is 211 + 3 x 11 - 3 for three
    // characters.
    E.DrawText(211, 102, "ABC", 0);
    E.DrawText(199, 102, "[", 0);
    E.DrawText(241, 102, "]", 0);
    EXPECT_TRUE(TextImage() == drawn);

    dd.ClearTextBuffer();
    box.SetEditing(false);
    E.DrawEditBox(box);
    // The area ends before column 211, so it covers the opening bracket's place without counting
    // the text itself.
    EXPECT_EQ(TextPixels(plat::Rect(195, 100, 210, 125)), 0);
}

TEST_F(WidgetDrawing, TheSliderFillsOnePixelPerStepInsideItsOutline) {
    TDGameEngine& E = *engine;
    TDProgressBar& s = E.Sliders[1]; // 130, 270, 100 x 15
    const uint32_t fill = PackRGB565(10, 50, 30);
    // Samples row 277, about halfway down the bar, which runs from 270 to 285.
    const auto column = [&](int x) { return dd_test::PixelOf(*dd.BackBuffer, x, 277); };
    // Positions 0 and 1 show no fill: column 131, the first one inside the outline, keeps the
    // ground colour. The outline at 130, 230 and row 285 is drawn all the same.
    for (int32_t position : {0, 1}) {
        Clear();
        s.Position = position;
        E.DrawProgressBar(s);
        EXPECT_EQ(column(131), kGround) << position;
        EXPECT_EQ(column(130), PackRGB565(0, 0, 0)) << position;
        EXPECT_EQ(column(230), PackRGB565(5, 20, 30)) << position;
        EXPECT_EQ(dd_test::PixelOf(*dd.BackBuffer, 180, 285), PackRGB565(5, 10, 20));
    }
    // The last filled column is 129 + Position, held at 229 just inside the right outline. So 2
    // gives 131 and 50 gives 179, while 100, 126 and 400 all end at 229.
    const struct {
        int32_t Position, LastFilled;
    } runs[] = {{2, 131}, {50, 179}, {100, 229}, {126, 229}, {400, 229}};
    for (const auto& r : runs) {
        Clear();
        s.Position = r.Position;
        E.DrawProgressBar(s);
        EXPECT_EQ(column(131), fill) << r.Position;
        EXPECT_EQ(column(r.LastFilled), fill) << r.Position;
        EXPECT_NE(column(r.LastFilled + 1), fill) << r.Position;
        // The fill spans rows 271 to 284, and row 270 above it remains outline.
        EXPECT_EQ(dd_test::PixelOf(*dd.BackBuffer, 131, 271), fill);
        EXPECT_EQ(dd_test::PixelOf(*dd.BackBuffer, 131, 284), fill);
        EXPECT_EQ(dd_test::PixelOf(*dd.BackBuffer, 131, 270), PackRGB565(0, 0, 0));
    }
}

TEST_F(WidgetDrawing, TextGoesToTheTextBufferInEitherFontAndIsClippedAtTheEdges) {
    TDGameEngine& E = *engine;
    E.DrawText(100, 100, "Main", 0);
    const int small = TextPixels(plat::Rect(100, 100, 150, 117));
    EXPECT_GT(small, 20);
    EXPECT_EQ(BackPixelsDrawn(kScreen), 0);

    // The large font's sheet comes with the missions' graphics.
    LoadLevel(1);
    dd.ClearTextBuffer();
    E.DrawText(100, 100, "Main", 1);
    const std::vector<uint8_t> large = TextImage();
    EXPECT_GT(TextPixels(plat::Rect(100, 100, 180, 118)), 20);
    dd.ClearTextBuffer();
    E.DrawText(100, 100, "Main", 0);
    EXPECT_FALSE(TextImage() == large); // the two fonts look different

    // A font number outside the two fonts draws nothing, nor does an empty string in a valid font,
    // so one count of 0 covers both calls.
    for (int32_t font : {2, -1}) {
        dd.ClearTextBuffer();
        E.DrawText(100, 100, "Main", font);
        E.DrawText(100, 100, "", 0);
        EXPECT_EQ(TextPixels(kScreen), 0) << font;
    }

    // Half a glyph past an edge still shows its other half.
    for (auto [x, y] :
         {std::pair{-7, 200}, std::pair{633, 200}, std::pair{300, -8}, std::pair{300, 471}}) {
        // At x 633 seven columns remain before the edge at 640, and at y 471 nine rows before 480.
        // Each position starts from a cleared buffer, so earlier text can't satisfy the count.
        dd.ClearTextBuffer();
        EXPECT_NO_THROW(E.DrawText(x, y, "WW", 0));
        EXPECT_GT(TextPixels(kScreen), 0) << x << "," << y;
    }
    dd.ClearTextBuffer();
    // With the whole line far outside, clipping must leave nothing to write.
    EXPECT_NO_THROW(E.DrawText(-100000, -100000, "far away", 0));
    EXPECT_EQ(TextPixels(kScreen), 0);

    // A line longer than the font's hundred glyphs keeps its first hundred.
    dd.ClearTextBuffer();
    EXPECT_NO_THROW(E.DrawText(0, 300, std::string(300, '.'), 0));
    EXPECT_EQ(E.Fonts[0].Len, 100);
}

TEST_F(WidgetDrawing, AWindowShowsThePlainPointerOnlyOverItselfDuringAMission) {
    TDGameEngine& E = *engine;
    TDWindow& w = E.Windows[1]; // 220, 180, 210 x 185
    TDSprite& cursor = E.CursorSprite();
    // Each row gives the state before drawing and the frame and flag expected after it. The window
    // spans 220 to 430 and 180 to 365 with both ends included, so 430, 365 is over it and 431 is
    // not.
    const struct {
        int32_t X, Y;
        bool MissionLoaded, Overlay, AlreadyOver;
        int32_t Frame;
        bool Over;
    } cases[] = {
        {220, 180, true, false, false, 0, true}, // edges count
        {430, 365, true, false, false, 0, true},   {431, 200, true, false, false, 1, false},
        {100, 100, false, false, false, 4, false}, // no mission: untouched
        {100, 100, true, true, false, 4, false},   // the orders overlay keeps it
        {100, 100, true, false, true, 4, true},    // an earlier window had it
    };
    for (const auto& c : cases) {
        cursor.SetX(c.X);
        cursor.SetY(c.Y);
        // Frame 4 is neither of the two frames the window sets, 0 inside and 1 outside, so an
        // untouched cursor can be told apart.
        cursor.SetFrameIndex(4);
        E.MissionLoaded = c.MissionLoaded;
        E.OrdersOverlay = c.Overlay;
        // Set again for each row, because DrawWindow itself raises this flag when the cursor is
        // over the window.
        E.CursorOverWindow = c.AlreadyOver;
        E.DrawWindow(w);
        EXPECT_EQ(cursor.GetFrameIndex(), c.Frame) << c.X << "," << c.Y;
        EXPECT_EQ(E.CursorOverWindow, c.Over) << c.X << "," << c.Y;
    }
}

} // namespace
