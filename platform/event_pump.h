// The event pump: turns the player's devices (through SDL) and scripted input
// events into the input component's device state and into the window
// messages the game takes from its queue. A scripted event goes down exactly
// the same road as the device event it stands for.
//
// Messages to the main window:
//   WM_KEYDOWN / WM_KEYUP        wParam virtual-key code; lParam as Windows
//                                lays it out: repeat count 1, bit 29 set while
//                                Alt is held, bit 30 set when the key was
//                                already down (auto-repeat, and every key-up),
//                                bit 31 set on key-up
//   WM_SYSKEYDOWN / WM_SYSKEYUP  the same, while Alt is held (Alt itself too)
//   WM_CHAR                      wParam the code page 1251 character; also
//                                8, 9, 13 and 27 for Backspace, Tab, Enter
//                                and Esc going down without Alt
//   WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP
//                                lParam the pointer as y << 16 | x: it starts
//                                at the centre of the 640 by 480 screen and
//                                moves one pixel per motion count within it
//   WM_ACTIVATEAPP               wParam 1 on gaining focus, 0 on losing it;
//                                the application's active flag follows
//   WM_SIZE                      wParam SIZE_MINIMIZED when minimised
// and WM_QUIT (no window) when the window is closed.
#pragma once
#include "platform/app.h"
#include "platform/input.h"

#include <bitset>
#include <string_view>

namespace plat {

class EventPump {
public:
    // The window that receives the messages (0 until the program sets one:
    // the messages then go to the queue with no window).
    void SetMainWindow(HWND hwnd) { window_ = hwnd; }
    HWND MainWindow() const { return window_; }
    // The input component fed with key and mouse state (none: messages only).
    void SetInput(InputComponent* input) { input_ = input; }

    // Takes every pending SDL event, when SDL's video is up; otherwise does
    // nothing (a headless run has scripted input only). Once the presenter's
    // window exists, the mouse is switched to relative motion.
    void Poll();
    // A scripted key, character, mouse or button event.
    void Deliver(const InputEvent& event);
    // Installs Poll as the application's PumpEvents and Deliver as its
    // DeliverInput.
    void Install(Application& app);

    // The device events, as both roads reach them.
    void Key(int vk, bool down);
    void Text(std::string_view utf8);
    void Char(int code);
    void Motion(int dx, int dy);
    void Button(int button, bool down); // 0 left, 1 right, 2 middle
    void Focus(bool gained);
    void Minimized();
    void CloseRequested();

    int PointerX() const { return pointerX_; }
    int PointerY() const { return pointerY_; }

private:
    void Post(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = 0;
    InputComponent* input_ = nullptr;
    std::bitset<256> down_;
    int pointerX_ = 320, pointerY_ = 240;
    bool relativeMouse_ = false;
};

// The program's event pump.
EventPump& Events();

} // namespace plat
