// The campaign's texts where the layout expects them, the orders overlay's
// frames, signal and page keeping, and where the pages and messages are drawn.
#include "battle/battle.h"
#include "battle/briefings.h"
#include "display/sound_items.h"
#include "tests/battle/battle_fixture.h"
#include "display/window_commands.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

using battle_testing::BattleTest;

// Checks the campaign's text tables against the expected layout, then runs the orders overlay and
// the page drawing on a started battle. The table tests reduce a page to the set of its filled
// lines, 1 to 10, and compare sets. The overlay tests share the battle's flag, frame counter and
// page number: DrawOrdersOverlay advances them and lowers the flag at the end, and
// RaiseOrdersOverlay starts them again. Posted hands over the waiting messages and removes them,
// so a bare call discards earlier sounds.
std::set<int> LinesWithText(const TDTextPage& page) {
    std::set<int> out;
    for (int l = 1; l <= 10; ++l)
        if (!page[l].empty()) out.insert(l);
    return out;
}

// Both ends are included; a start above the end gives an empty set.
std::set<int> Range(int from, int to) {
    std::set<int> out;
    for (int l = from; l <= to; ++l) out.insert(l);
    return out;
}

TEST(BriefingTexts, EveryPageHasTextOnTheLinesTheLayoutGives) {
    struct Page {
        int mission, page;
        std::set<int> lines;
    };
    const std::vector<Page> briefings = {
        {1, 1, Range(1, 6)},  {1, 2, Range(1, 6)},  {1, 3, Range(1, 8)},  {2, 1, Range(1, 8)},
        {2, 2, Range(1, 4)},  {2, 3, Range(1, 6)},  {3, 1, Range(1, 7)},  {4, 1, Range(1, 8)},
        {5, 1, Range(1, 3)},  {5, 2, Range(1, 6)},  {6, 1, Range(1, 9)},  {6, 2, Range(1, 4)},
        {7, 1, Range(1, 8)},  {7, 2, Range(1, 4)},  {8, 1, {1, 2, 3, 4, 6, 7, 8}},
        {9, 1, Range(1, 9)},  {9, 2, {2, 3, 6, 7}}, {9, 3, {2}},          {10, 1, {2, 3}},
        {10, 2, {2, 4, 5, 6, 7, 8}},
    };
    for (const Page& p : briefings)
        EXPECT_EQ(LinesWithText(Briefings[p.mission][p.page]), p.lines)
            << "mission " << p.mission << " page " << p.page;
    // Pages no stage reaches stay empty, but mission 8's third is filled.
    EXPECT_TRUE(LinesWithText(Briefings[3][2]).empty());
    EXPECT_FALSE(LinesWithText(Briefings[8][3]).empty());

    const int debriefing[] = {0, 6, 7, 5, 6, 5, 6, 6, 5, 5, 5};
    for (int m = 1; m <= 10; ++m) {
        EXPECT_EQ(LinesWithText(Debriefings[m][1]), Range(1, debriefing[m])) << "mission " << m;
        EXPECT_TRUE(LinesWithText(Debriefings[m][2]).empty());
    }

    struct Message {
        int mission, msg;
        std::set<int> lines;
    };
    const std::vector<Message> messages = {
        {1, 1, {1}}, {1, 2, {1}}, {1, 3, {3, 4}}, {1, 4, {1}}, {1, 5, {3, 4}},
        {2, 1, {1, 3, 4, 5}}, {3, 1, {3, 4}}, {5, 1, {3, 4}}, {8, 1, {1}}, {8, 2, {1}},
        {8, 3, {1}}, {8, 4, {1}}, {8, 5, {1}}, {8, 6, {1}}, {8, 7, {1}}, {8, 8, {2}},
        {9, 1, {1}},
    };
    for (const Message& m : messages)
        EXPECT_EQ(LinesWithText(LevelMessages[m.mission][m.msg]), m.lines)
            << "mission " << m.mission << " message " << m.msg;
    EXPECT_EQ(LevelMessages[1][1][1], "Tanks from the north-east");
    EXPECT_EQ(LevelMessages[1][2][1], "Tanks from the west");
    // The leading spaces are part of the text and push it to the right, so they are compared too.
    EXPECT_EQ(LevelMessages[8][8][2], "                        LAB HAS BEEN DESTROYED !");
    for (int m : {4, 6, 7, 10})
        for (int n = 1; n <= 10; ++n) EXPECT_TRUE(LinesWithText(LevelMessages[m][n]).empty());
}

TEST(BriefingTexts, LinesFitAndWriteTheApostropheTheFontHas) {
    // An empty line passes both checks, so unfilled pages and messages can go through the same
    // loop.
    auto check = [](const TDTextPage& page) {
        for (int l = 1; l <= 10; ++l) {
            EXPECT_LE(page[l].size(), kTextLineMax) << page[l];
            EXPECT_EQ(page[l].find('\''), std::string::npos) << page[l];
        }
    };
    for (int m = 1; m <= 10; ++m) {
        for (int p = 1; p <= 3; ++p) {
            check(Briefings[m][p]);
            check(Debriefings[m][p]);
        }
        for (int n = 1; n <= 10; ++n) check(LevelMessages[m][n]);
    }
}

class OrdersTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        StartBattle(16, false);
        // The pages are written with font 0, so it has to be ready before a test draws.
        E.Fonts[0].InitSmall();
        // The orders picture as the loaders place it.
        E.Items[kOrdersItem].Place(20, 20, 0, 0, 200, 60, 1, 1);
        // The board as the start-up sets it up.
        TDSprite& board = E.BriefingBoardSprite;
        board.Init(20, -10, 604, 346);
        board.SetFramesX(1);
        board.SetFramesY(1);
        E.OrdersOverlay = true;
        E.OverlayFrames = 0;
        E.BriefingPage = 1;
        // Sounds posted while the battle started are dropped here, or they would be counted with
        // the overlay's own.
        Posted(WM_PLAYSOUND);
    }
    // Frames until the overlay goes down, with the orders signals posted.
    int RunOverlay(int limit, int& signals) {
        int frames = 0;
        signals = 0;
        // The limit ends the loop if the overlay never goes down. Messages are collected after
        // each frame, and only the orders sound adds to the count.
        while (E.OrdersOverlay && frames < limit) {
            DrawOrdersOverlay(E);
            ++frames;
            for (int s : Posted(WM_PLAYSOUND))
                signals += s == sound::Orders;
        }
        return frames;
    }
    // The text buffer's rows that hold glyphs.
    std::vector<int32_t> TextRows() const {
        // The bottom right pixel serves as the empty colour, so text must not reach that corner. A
        // row is listed once, at its first differing pixel, and from top to bottom, which makes
        // front and back the text's upper and lower edges.
        const uint32_t blank = dd_test::PixelOf(*dd.TextBuffer, 639, 479);
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (dd_test::PixelOf(*dd.TextBuffer, x, y) != blank) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

TEST_F(OrdersTest, TheOverlayIsDrawnIn301FramesWithItsSignalInTheTenth) {
    int signals = 0;
    EXPECT_EQ(RunOverlay(1000, signals), 301);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(E.OverlayFrames, 0);
    EXPECT_EQ(E.BriefingPage, 2); // one past the latest orders
}

TEST_F(OrdersTest, APauseBeforeTheTenthFrameEndsTheOverlaySilentlyOnItsPage) {
    int signals = 0;
    for (int i = 0; i < 5; ++i) DrawOrdersOverlay(E);
    // What the pause key does while the overlay is up.
    E.OverlayFrames = kOverlayFrames;
    E.Paused = true;
    EXPECT_EQ(RunOverlay(1000, signals), 1);
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(E.BriefingPage, 1); // the page the pause shows
}

TEST_F(OrdersTest, NewOrdersWhileTheOverlayIsUpTurnThePageAndStartAgain) {
    for (int i = 0; i < 120; ++i) DrawOrdersOverlay(E);
    // After 120 frames the first signal is already waiting; left there, it would make the count
    // below 2 instead of 1.
    Posted(WM_PLAYSOUND); // the first orders' signal
    RaiseOrdersOverlay(E);
    // The page turns at once because the overlay was still up. The full run then turns it again at
    // its end, from 2 to 3.
    EXPECT_EQ(E.BriefingPage, 2);
    int signals = 0;
    EXPECT_EQ(RunOverlay(1000, signals), 301); // the whole overlay again
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(E.BriefingPage, 3);
    // Raised when it is down, it only comes up.
    RaiseOrdersOverlay(E);
    // The finished run had already moved to page 3, so turning it here as well would skip a page.
    EXPECT_EQ(E.BriefingPage, 3);
    EXPECT_TRUE(E.OrdersOverlay);
}

TEST_F(OrdersTest, PagesAndMessagesAreDrawnOnTheirLines) {
    // The small font's cells are 16 rows high: a line's text spans its y
    // and the rows below it.
    struct Case {
        const char* what;
        std::function<void()> draw;
        int32_t firstRow, lastLineY;
    } cases[] = {
        {"mission 10's first page starts on line 2", [&] { DrawBriefingPage(E, 10, 1); }, 130,
         145},
        {"mission 1's truck message starts on line 3", [&] { DrawMissionMessage(E, 1, 3); }, 60,
         80},
        {"mission 2's debriefing ends on line 7", [&] { DrawDebriefing(E, 2, 1); }, 55, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, rows from the case before would remain and spoil the first and last
        // row.
        dd.ClearTextBuffer();
        c.draw();
        std::vector<int32_t> rows = TextRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.firstRow);
        EXPECT_TRUE(std::count(rows.begin(), rows.end(), c.lastLineY));
        // A 16-row cell starting at y ends at y + 15: the last line at 145 fills rows 145 to 160.
        EXPECT_EQ(rows.back(), c.lastLineY + 15); // the last line's glyphs end there
    }
}

TEST_F(OrdersTest, ABriefingPageStopsTheEngineSoundsAndClearsTheirLatch) {
    E.PlayerTanks[1].EngineSoundRunning = true;
    DrawBriefingPage(E, 1, 1);
    EXPECT_FALSE(E.PlayerTanks[1].EngineSoundRunning);
    // The vectors are compared in order: the running sound must be stopped before the idling one.
    EXPECT_EQ(Posted(WM_STOPSOUND), (std::vector<int>{sound::EngineRun, sound::EngineIdle}));
}

} // namespace
