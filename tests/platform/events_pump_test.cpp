/*
 * Feeds key, text, mouse and window events to plat::EventPump and checks both what it posts to
 * window 7 and what it leaves in the input component. A test builds a Rig, hands events to its
 * pump, then calls Drain, which dispatches the posted messages and records them in order. States
 * and mouse readings show up only after the component's Update, so that call comes before they are
 * checked. The last test sends one sequence through SDL's queue and again through DeliverInput,
 * and expects the two outcomes to be equal.
 */
#include "platform/event_pump.h"
#include "platform/keys.h"
#include "tests/support/fixtures.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using plat::InputEvent;
using plat::MSG;

// Key messages carry a repeat count of 1 in the low bits of lParam, and these flags are added to
// it: bit 29 while Alt is down, bit 30 when the key was down before, bit 31 on release. Letting go
// of A without Alt gives 1 | kWas | kUp, which is 0xC0000001.
constexpr plat::LPARAM kAlt = plat::LPARAM(1) << 29;
constexpr plat::LPARAM kWas = plat::LPARAM(1) << 30;
constexpr plat::LPARAM kUp = plat::LPARAM(1) << 31;

// The fields of a dispatched message that the tests compare. The defaulted equality lets EXPECT_EQ
// compare two whole vectors, so order and count are checked along with the values.
struct Message {
    plat::HWND hwnd;
    plat::UINT message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
    bool operator==(const Message&) const = default;
};

// Used by GoogleTest to print a mismatch. std::hex stays set on a stream, so std::dec follows each
// hexadecimal field to keep wParam and later output decimal.
std::ostream& operator<<(std::ostream& os, const Message& m) {
    return os << "{" << m.hwnd << ", 0x" << std::hex << m.message << std::dec << ", " << m.wParam
              << ", 0x" << std::hex << m.lParam << std::dec << "}";
}

// A pump wired to a fresh application and input component, with the main
// window 7; the messages it posts are collected as they are dispatched.
struct Rig {
    Rig() {
        pump.SetMainWindow(7);
        pump.SetInput(&input);
        pump.Install(platform.app);
        // Bindings for the scripted sequence: number pad 8 raises Up, Tab raises button 29 and Alt
        // raises button 30. Without them that sequence would leave the state set with nothing to
        // compare.
        input.Keys(plat::InputState::Up)[3] = 104;
        input.Keys(plat::InputButton(29))[1] = plat::VK_TAB;
        input.Keys(plat::InputButton(30))[1] = plat::VK_MENU;
    }
    // Each call installs a new handler that fills its own vector, then runs the application's
    // message loop. A second Drain therefore returns only what was posted after the first.
    std::vector<Message> Drain() {
        std::vector<Message> out;
        platform.app.OnMessage = [&out](MSG& m) {
            out.push_back({m.hwnd, m.message, m.wParam, m.lParam});
            return true;
        };
        platform.app.ProcessMessages();
        return out;
    }
    // Members are destroyed in reverse order, so the pump goes first, then the input component it
    // points to, and the application last.
    testing_support::DeterministicPlatform platform;
    plat::InputComponent input;
    plat::EventPump pump;
};

// Here vk is a virtual key code, not an SDL scancode. The other fields keep InputEvent's defaults.
InputEvent Key(int vk, bool down) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = vk;
    e.down = down;
    return e;
}

TEST(Keys, ScancodesMapToVirtualKeys) {
    // Different physical keys may share one code: both Enter keys give 13 and both Alt keys give
    // 18. Scancodes without a mapping give 0, and so do values outside SDL's range, -1 below it
    // and SDL_NUM_SCANCODES just past its end.
    struct Case {
        int scancode, vk;
    } cases[] = {
        {SDL_SCANCODE_A, 'A'},       {SDL_SCANCODE_Z, 'Z'},       {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},       {SDL_SCANCODE_0, '0'},       {SDL_SCANCODE_KP_8, 104},
        {SDL_SCANCODE_KP_2, 98},     {SDL_SCANCODE_KP_0, 96},     {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_LEFT, 37},     {SDL_SCANCODE_RETURN, 13},   {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_TAB, 9},       {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_LALT, 18},     {SDL_SCANCODE_RALT, 18},
        {SDL_SCANCODE_RSHIFT, 16},   {SDL_SCANCODE_LCTRL, 17},    {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F12, 123},     {SDL_SCANCODE_MINUS, 0xBD},  {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_UNKNOWN, 0},   {SDL_SCANCODE_AUDIOPLAY, 0}, {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::VirtualKeyFromScancode(c.scancode), c.vk) << "scancode " << c.scancode;
}

// The pump has to remember which keys are down: that sets kWas on the second A and drops the
// release of Return. Backspace and Escape bring their own WM_CHAR, while A brings none, since
// typed letters arrive through Text.
TEST(EventPump, KeysBecomeKeyAndCharacterMessagesWithTheAltState) {
    Rig rig;
    rig.pump.Deliver(Key('A', true));
    rig.pump.Deliver(Key('A', true)); // auto-repeat
    rig.pump.Deliver(Key('A', false));
    // Alt's own press and release both carry kAlt, so the flag covers the whole stretch from the
    // first to the last WM_SYS message.
    rig.pump.Deliver(Key(plat::VK_MENU, true));
    rig.pump.Deliver(Key(plat::VK_TAB, true));
    rig.pump.Deliver(Key(plat::VK_TAB, false));
    rig.pump.Deliver(Key(plat::VK_MENU, false));
    rig.pump.Deliver(Key(plat::VK_BACK, true));
    rig.pump.Deliver(Key(plat::VK_ESCAPE, true));
    rig.pump.Deliver(Key(plat::VK_RETURN, false)); // never went down: nothing
    EXPECT_EQ(rig.Drain(), (std::vector<Message>{
                               {7, plat::WM_KEYDOWN, 'A', 1},
                               {7, plat::WM_KEYDOWN, 'A', 1 | kWas},
                               {7, plat::WM_KEYUP, 'A', 1 | kWas | kUp},
                               {7, plat::WM_SYSKEYDOWN, 18, 1 | kAlt},
                               {7, plat::WM_SYSKEYDOWN, 9, 1 | kAlt}, // no character with Alt
                               {7, plat::WM_SYSKEYUP, 9, 1 | kAlt | kWas | kUp},
                               {7, plat::WM_SYSKEYUP, 18, 1 | kAlt | kWas | kUp},
                               {7, plat::WM_KEYDOWN, 8, 1},
                               {7, plat::WM_CHAR, 8, 1},
                               {7, plat::WM_KEYDOWN, 27, 1},
                               {7, plat::WM_CHAR, 27, 1},
                           }));
}

TEST(EventPump, TypedTextBecomesCodePage1251Characters) {
    Rig rig;
    // A, Cyrillic zhe, the euro sign, a question mark, then a character code
    // page 1251 has no place for, which types nothing.
    rig.pump.Text("A\xD0\xB6\xE2\x82\xAC?\xF0\x9F\x98\x80z");
    std::vector<plat::WPARAM> chars;
    for (const Message& m : rig.Drain()) {
        EXPECT_EQ(m.message, plat::WM_CHAR);
        chars.push_back(m.wParam);
    }
    // The UTF-8 bytes D0 B6 decode to U+0436, which is 0xE6 in the code page, and E2 82 AC decode
    // to U+20AC, which is 0x88. The four-byte character is dropped whole, so z comes directly
    // after the question mark.
    EXPECT_EQ(chars, (std::vector<plat::WPARAM>{'A', 0xE6, 0x88, '?', 'z'}));
}

TEST(EventPump, ClicksCarryThePointerWhichStaysOnTheScreen) {
    Rig rig;
    // The right flag is left at its default, which makes this a left click, sent before the
    // pointer has moved.
    InputEvent click;
    click.kind = InputEvent::Button;
    click.down = true;
    rig.pump.Deliver(click);
    InputEvent far;
    far.kind = InputEvent::Mouse;
    far.dx = 5000;
    far.dy = -5000;
    rig.pump.Deliver(far);
    click.right = true;
    rig.pump.Deliver(click);
    click.down = false;
    rig.pump.Deliver(click);
    rig.pump.Button(2, true); // the middle button has no message
    // lParam packs y in the high 16 bits and x in the low 16. The first click is at the centre of
    // a 640 by 480 screen, (320, 240). Moving by (5000, -5000) is held at x 639 and y 0, so the
    // later clicks carry (0 << 16) | 639, plain 639.
    EXPECT_EQ(rig.Drain(), (std::vector<Message>{
                               {7, plat::WM_LBUTTONDOWN, 0, (240 << 16) | 320},
                               {7, plat::WM_RBUTTONDOWN, 0, 639},
                               {7, plat::WM_RBUTTONUP, 0, 639},
                           }));
    // The input component gets the raw motion, not the clamped pointer. It also sees the middle
    // button, which posted no message, while the right button reads as up because it was released
    // before this update.
    rig.input.Update();
    EXPECT_EQ(rig.input.Mouse.X, 5000);
    EXPECT_EQ(rig.input.Mouse.Y, -5000);
    EXPECT_TRUE(rig.input.Mouse.Buttons[0]);
    EXPECT_FALSE(rig.input.Mouse.Buttons[1]);
    EXPECT_TRUE(rig.input.Mouse.Buttons[2]);
}

TEST(EventPump, FocusMinimiseAndClose) {
    Rig rig;
    // Active() changes at once, before the posted WM_ACTIVATEAPP is dispatched; its wParam is 0
    // for losing focus and 1 for gaining it.
    rig.pump.Focus(false);
    EXPECT_FALSE(rig.platform.app.Active());
    rig.pump.Minimized();
    rig.pump.Focus(true);
    EXPECT_TRUE(rig.platform.app.Active());
    EXPECT_EQ(rig.Drain(), (std::vector<Message>{
                               {7, plat::WM_ACTIVATEAPP, 0, 0},
                               {7, plat::WM_SIZE, plat::SIZE_MINIMIZED, 0},
                               {7, plat::WM_ACTIVATEAPP, 1, 0},
                           }));
    rig.pump.CloseRequested();
    rig.Drain();
    EXPECT_TRUE(rig.platform.app.Terminated());
}

// What the game sees of a run of events: the messages, and the input
// component's states and mouse after one update.
struct Outcome {
    std::vector<Message> messages;
    plat::InputStateSet states;
    plat::MouseReading mouse;
};

// Takes the messages first, then runs a single Update and copies the results, so the Outcome can
// be compared after its rig is gone. One more Update would use up the motion and the short taps.
Outcome See(Rig& rig) {
    Outcome o;
    o.messages = rig.Drain();
    rig.input.Update();
    o.states = rig.input.States;
    o.mouse = rig.input.Mouse;
    return o;
}

// The event is zeroed and only its type, state and scancode are set, so the pump has to tell keys
// apart by scancode.
SDL_Event SdlKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

TEST(EventPump, ScriptedEventsHaveExactlyTheEffectOfDeviceEvents) {
    // SDL picks its video driver during SDL_Init, so this must be set before it. The dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        // Without SDL's video there is nothing to poll.
        Rig idle;
        idle.pump.Poll();
        EXPECT_TRUE(idle.Drain().empty());
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Starting SDL's video can queue events of its own. Dropping them leaves just the pushed ones
    // for the device run.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    std::vector<SDL_Event> device;
    device.push_back(SdlKey(SDL_SCANCODE_LALT, true));
    device.push_back(SdlKey(SDL_SCANCODE_TAB, true));
    device.push_back(SdlKey(SDL_SCANCODE_KP_8, true));
    device.push_back(SdlKey(SDL_SCANCODE_TAB, false));
    device.push_back(SdlKey(SDL_SCANCODE_LALT, false));
    device.push_back(SdlKey(SDL_SCANCODE_BACKSPACE, true));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xD0\xB6");
    device.push_back(text);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = -30;
    motion.motion.yrel = 12;
    device.push_back(motion);
    // The state field stays zero even for a press, so press and release are told apart by the
    // event type.
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    device.push_back(button);
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    device.push_back(button);
    button.type = SDL_MOUSEBUTTONUP;
    device.push_back(button);

    // The same steps as the device list, already in virtual keys: 18 is Alt, 9 Tab, 104 number pad
    // 8 and 8 Backspace. The order must match the list above, as the messages are compared in
    // sequence.
    std::vector<InputEvent> script = {Key(18, true), Key(9, true),   Key(104, true),
                                      Key(9, false), Key(18, false), Key(8, true)};
    InputEvent e;
    e.kind = InputEvent::Char;
    // The code page 1251 value of the character that the device list sends as the UTF-8 bytes D0
    // B6.
    e.code = 0xE6;
    script.push_back(e);
    // Resetting the event keeps the previous step's fields out of the next one. The three button
    // steps below share one event on purpose and change just the field that differs.
    e = {};
    e.kind = InputEvent::Mouse;
    e.dx = -30;
    e.dy = 12;
    script.push_back(e);
    e = {};
    e.kind = InputEvent::Button;
    e.down = true;
    script.push_back(e);
    e.right = true;
    script.push_back(e);
    e.down = false;
    script.push_back(e);

    // One rig at a time: each installs its own application as the program's.
    Outcome fromDevice, fromScript;
    {
        Rig real;
        for (SDL_Event& ev : device)
            ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        real.platform.app.PumpEvents(); // as the application loop runs it
        fromDevice = See(real);
    }
    {
        Rig scripted;
        for (const InputEvent& ev : script)
            scripted.platform.app.DeliverInput(ev);
        fromScript = See(scripted);
    }
    // Six key steps post six messages and Backspace adds a WM_CHAR, which makes seven. The typed
    // character makes eight and the three button steps eleven; motion posts nothing. The count
    // keeps two empty runs from passing as equal.
    ASSERT_EQ(fromDevice.messages.size(), 11u);
    EXPECT_EQ(fromDevice.messages, fromScript.messages);
    EXPECT_EQ(fromDevice.states, fromScript.states);
    EXPECT_EQ(fromDevice.mouse, fromScript.mouse);
    EXPECT_TRUE(fromDevice.states.Contains(plat::InputState::Up));
    // Tab and Alt were released before the update, yet their states are in the set, because a
    // press between two updates counts once. Number pad 8 is still held.
    EXPECT_TRUE(fromDevice.states.Contains(plat::InputButton(29)));
    EXPECT_TRUE(fromDevice.states.Contains(plat::InputButton(30)));
    EXPECT_EQ(fromDevice.mouse.X, -30);
    EXPECT_TRUE(fromDevice.mouse.Buttons[0]);
    EXPECT_FALSE(fromDevice.mouse.Buttons[1]);

    // The window's own events.
    Rig real;
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&window);
    // SDL_PushEvent copies the event into its queue, so the same variable can be changed and
    // pushed again.
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&window);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    real.pump.Poll();
    EXPECT_FALSE(real.platform.app.Active());
    EXPECT_EQ(real.Drain(), (std::vector<Message>{{7, plat::WM_ACTIVATEAPP, 0, 0},
                                                  {7, plat::WM_SIZE, plat::SIZE_MINIMIZED, 0}}));
    // The quit event ends the application and adds no entry to the messages drained above.
    EXPECT_TRUE(real.platform.app.Terminated());
    SDL_Quit();
}

} // namespace
