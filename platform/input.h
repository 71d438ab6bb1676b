// The input component: the keyboard as 36 input states bound to Windows
// virtual-key codes, and the mouse as motion counts and buttons. The event
// pump (or a test script) feeds it key and mouse events as they come; the
// game reads it once per update.
#pragma once
#include "platform/array.h"

#include <bitset>
#include <cstdint>

namespace plat {

enum class InputState : uint8_t {
    Up,
    Down,
    Left,
    Right,
    Button1,
    Button32 = Button1 + 31,
};
constexpr int kInputStateCount = 36;

// Button n, 1..32.
constexpr InputState InputButton(int n) {
    return static_cast<InputState>(static_cast<int>(InputState::Button1) + n - 1);
}

class InputStateSet {
public:
    bool Contains(InputState s) const { return bits_.test(static_cast<size_t>(s)); }
    void Insert(InputState s) { bits_.set(static_cast<size_t>(s)); }
    void Remove(InputState s) { bits_.reset(static_cast<size_t>(s)); }
    bool Empty() const { return bits_.none(); }
    void Clear() { bits_.reset(); }
    bool operator==(const InputStateSet&) const = default;

private:
    std::bitset<kInputStateCount> bits_;
};

// Three key slots per state; each holds a virtual-key code, 0 for none.
using KeySlots = Array<int32_t, 1, 3, "KeySlots">;

struct MouseReading {
    int32_t X = 0, Y = 0;                      // motion counts since the previous reading
    Array<bool, 0, 2, "MouseButtons"> Buttons; // 0 left, 1 right, 2 middle
    bool operator==(const MouseReading& o) const {
        return X == o.X && Y == o.Y && Buttons[0] == o.Buttons[0] && Buttons[1] == o.Buttons[1] &&
               Buttons[2] == o.Buttons[2];
    }
};

class InputComponent {
public:
    // Indexed by the state's number (static_cast<int>(InputState)).
    Array<KeySlots, 0, kInputStateCount - 1, "KeyAssigns"> KeyAssigns;
    KeySlots& Keys(InputState s) { return KeyAssigns[static_cast<int>(s)]; }

    // The state set. At each update a state enters it when one of its keys
    // has gone down since the previous update, and leaves it when all its
    // keys are up; so a state the program removes while its key is held stays
    // out until that key goes down again.
    InputStateSet States;
    MouseReading Mouse;

    // Reads the keyboard and the mouse. While the application is inactive
    // nothing is read: every key counts as up and mouse motion is dropped.
    void Update();
    // Reads the mouse alone: its motion since the previous reading and its
    // buttons as they are now.
    void UpdateMouse();

    // The device side, fed by the event pump or a test script.
    void KeyEvent(int vk, bool down);
    void MouseMotion(int dx, int dy);
    void MouseButtonEvent(int button, bool down);
    bool KeyDown(int vk) const { return vk > 0 && vk < 256 && down_[size_t(vk)]; }

private:
    std::bitset<256> down_;     // keys held now
    std::bitset<256> wentDown_; // keys that went down since the previous update
    int64_t dx_ = 0, dy_ = 0;
    bool buttons_[3] = {};
};

} // namespace plat
