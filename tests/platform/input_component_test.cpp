/*
 * Checks how plat::InputComponent turns key and mouse events into the States set and the Mouse
 * reading. The event calls only collect; Update publishes the result, so a test sends events,
 * updates and then looks. A state enters on a press, stays while a key in one of its slots is
 * held, and once removed waits for a new press. The fixture's platform supplies the application
 * whose active flag decides whether Update reads anything.
 */
#include "platform/input.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::InputState;

constexpr InputState kFire = plat::InputButton(22);
constexpr InputState kPause = plat::InputButton(31);

class InputComponentTest : public ::testing::Test {
protected:
    InputComponentTest() { Bind(); }

    // Replacing the whole component drops held keys and pending presses along with the old
    // bindings. The constructor calls this once, and the table test calls it again so that no case
    // inherits keys from the one before.
    void Bind() {
        input = plat::InputComponent{};
        input.Keys(InputState::Up)[1] = 'K';
        input.Keys(InputState::Up)[2] = 38;  // up arrow
        input.Keys(InputState::Up)[3] = 104; // number pad 8
        input.Keys(kFire)[1] = 17;
        input.Keys(kPause)[1] = 32;
        input.Keys(plat::InputButton(32))[1] = 32; // one key in two states
    }

    // Runs a script of steps and returns the state's membership after each
    // update: "+K" key K down, "-K" up, "u" update, "r" remove the state.
    std::string Run(InputState state, const std::vector<std::string>& steps) {
        // Only "u" adds a character, so the expected text has one digit for each update in the
        // script.
        std::string seen;
        for (const std::string& s : steps) {
            if (s == "u") {
                input.Update();
                seen += input.States.Contains(state) ? '1' : '0';
            } else if (s == "r") {
                input.States.Remove(state);
            } else {
                // The number after the sign is a virtual key code, so "+75" presses K and "+-5"
                // passes the negative code -5.
                input.KeyEvent(std::stoi(s.substr(1)), s[0] == '+');
            }
        }
        return seen;
    }

    testing_support::DeterministicPlatform platform;
    plat::InputComponent input;
};

// A press is remembered until the next update, and removal ends the hold. For "removed while
// held", 17 goes down and the update gives 1; after the removal two updates give 0 although the
// key is still down; the release gives 0; the new press gives 1, so "10001".
TEST_F(InputComponentTest, StateSetEdgeRules) {
    struct Case {
        const char* name;
        InputState state;
        std::vector<std::string> steps;
        const char* seen;
    } cases[] = {
        {"held: in while held, out once released",
         InputState::Up,
         {"u", "+75", "u", "u", "-75", "u"},
         "0110"},
        {"a tap between two updates still counts once", kFire, {"+17", "-17", "u", "u"}, "10"},
        {"removed while held stays out until pressed again",
         kFire,
         {"+17", "u", "r", "u", "u", "-17", "u", "+17", "u"},
         "10001"},
        {"auto-repeat is not a new press", kFire, {"+17", "u", "r", "+17", "+17", "u"}, "10"},
        {"removed and released within one update", kFire, {"+17", "u", "r", "-17", "u"}, "10"},
        {"any of the three slots holds the state",
         InputState::Up,
         {"+75", "u", "+104", "-75", "u", "+38", "-104", "u", "-38", "u"},
         "1110"},
        {"another slot's key brings a removed state back",
         InputState::Up,
         {"+75", "u", "r", "u", "+38", "u"},
         "101"},
        {"keys outside the slots do nothing", kPause, {"+33", "+0", "+256", "+-5", "u"}, "0"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the cases share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        Bind();
        EXPECT_EQ(Run(c.state, c.steps), c.seen);
    }
}

TEST_F(InputComponentTest, SharedKeyFeedsBothStatesAndEachCanBeRemovedAlone) {
    input.KeyEvent(32, true);
    input.Update();
    EXPECT_TRUE(input.States.Contains(kPause));
    EXPECT_TRUE(input.States.Contains(plat::InputButton(32)));
    // Removing a state acts on that state and not on the key, so key 32, still down, goes on
    // holding the other one.
    input.States.Remove(kPause);
    input.Update();
    EXPECT_FALSE(input.States.Contains(kPause));
    EXPECT_TRUE(input.States.Contains(plat::InputButton(32)));
}

TEST_F(InputComponentTest, ASlotChangedWhileItsKeyIsHeldWaitsForAPress) {
    input.KeyEvent(69, true); // held before it is bound
    input.Update();
    // The state needs a press that arrives while the key is bound. Key 69 is already down here and
    // sends no new press, so the next update leaves the state out until the key is released and
    // pressed again.
    input.Keys(plat::InputButton(11))[1] = 69;
    input.Update();
    EXPECT_FALSE(input.States.Contains(plat::InputButton(11)));
    input.KeyEvent(69, false);
    input.KeyEvent(69, true);
    input.Update();
    EXPECT_TRUE(input.States.Contains(plat::InputButton(11)));
}

TEST_F(InputComponentTest, MouseMotionIsReadOncePerUpdateAndButtonsWhileHeld) {
    input.MouseMotion(3, -2);
    input.MouseMotion(4, -5);
    input.MouseButtonEvent(0, true);
    input.Update();
    // Motion adds up between updates: 3 + 4 gives 7 and -2 - 5 gives -7.
    EXPECT_EQ(input.Mouse.X, 7);
    EXPECT_EQ(input.Mouse.Y, -7);
    EXPECT_TRUE(input.Mouse.Buttons[0]);
    EXPECT_FALSE(input.Mouse.Buttons[1]);

    // A second reading in the same frame has no motion left, only buttons.
    input.UpdateMouse();
    EXPECT_EQ(input.Mouse.X, 0);
    EXPECT_EQ(input.Mouse.Y, 0);
    EXPECT_TRUE(input.Mouse.Buttons[0]);

    input.MouseMotion(-1, 1);
    input.MouseButtonEvent(1, true);
    input.MouseButtonEvent(0, false);
    // Reads the mouse without a full Update: the new motion is returned and the buttons show their
    // present state, the first now up and the second down.
    input.UpdateMouse();
    EXPECT_EQ(input.Mouse.X, -1);
    EXPECT_EQ(input.Mouse.Y, 1);
    EXPECT_FALSE(input.Mouse.Buttons[0]);
    EXPECT_TRUE(input.Mouse.Buttons[1]);

    // Counts that pile up past 32 bits stop at the limit instead of wrapping.
    for (int i = 0; i < 3; ++i)
        input.MouseMotion(INT32_MAX, INT32_MIN);
    // Three times INT32_MAX is 6442450941, far past what the reading's X is expected to hold.
    input.Update();
    EXPECT_EQ(input.Mouse.X, INT32_MAX);
    EXPECT_EQ(input.Mouse.Y, INT32_MIN);
}

TEST_F(InputComponentTest, NothingIsReadWhileTheApplicationIsInactive) {
    input.KeyEvent(75, true);
    input.Update();
    ASSERT_TRUE(input.States.Contains(InputState::Up));

    // Events still arrive while the application is inactive, but Update then empties the state set
    // and gives a default mouse reading, even though K is still held.
    platform.app.SetActive(false);
    input.MouseMotion(50, 50);
    input.MouseButtonEvent(0, true);
    input.KeyEvent(17, true);
    input.Update();
    EXPECT_TRUE(input.States.Empty());
    EXPECT_EQ(input.Mouse, plat::MouseReading{});

    // Back again: held keys count as held, but what went down meanwhile and
    // the motion meanwhile are gone.
    platform.app.SetActive(true);
    input.Update();
    // K was never released, but its state was cleared and needs a new press. Key 17's press fell
    // in the inactive time and is not kept for later.
    EXPECT_FALSE(input.States.Contains(InputState::Up));
    EXPECT_FALSE(input.States.Contains(kFire));
    EXPECT_EQ(input.Mouse.X, 0);
    // Buttons are read as they stand, not as presses, so one that went down while inactive shows
    // as held once the application is back.
    EXPECT_TRUE(input.Mouse.Buttons[0]);
}

} // namespace
