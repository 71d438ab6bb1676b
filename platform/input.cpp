/*
 * Collects key and mouse events as they arrive and turns them into the state set and mouse reading
 * when Update runs. The event methods only record; Update and UpdateMouse consume the presses and
 * motion gathered since the last reading, while held keys and buttons carry over.
 */
#include "platform/input.h"

#include "platform/app.h"

#include <algorithm>

namespace plat {

namespace {
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

void InputComponent::KeyEvent(int vk, bool down) {
    if (vk <= 0 || vk >= 256) return;
    size_t k = size_t(vk);
    // A key that is already down (auto-repeat) has not gone down again.
    if (down && !down_[k]) wentDown_.set(k);
    down_[k] = down;
}

void InputComponent::MouseMotion(int dx, int dy) {
    dx_ += dx;
    dy_ += dy;
}

void InputComponent::MouseButtonEvent(int button, bool down) {
    if (button >= 0 && button < 3) buttons_[button] = down;
}

void InputComponent::Update() {
    bool active = App().Active();
    for (int s = 0; s < kInputStateCount; ++s) {
        bool held = false, pressed = false;
        for (int32_t vk : KeyAssigns[s]) {
            if (vk <= 0 || vk >= 256) continue;
            held = held || down_[size_t(vk)];
            pressed = pressed || wentDown_[size_t(vk)];
        }
        InputState state = static_cast<InputState>(s);
        // A key tapped between two updates is pressed but no longer held: its state enters here
        // and leaves at the next update.
        if (active && pressed)
            States.Insert(state);
        else if (!active || !held)
            States.Remove(state);
    }
    wentDown_.reset();
    UpdateMouse();
}

void InputComponent::UpdateMouse() {
    bool active = App().Active();
    Mouse.X = active ? Clamp32(dx_) : 0;
    Mouse.Y = active ? Clamp32(dy_) : 0;
    // Cleared even while inactive, so motion from that time does not arrive as a jump later.
    dx_ = dy_ = 0;
    for (int b = 0; b < 3; ++b)
        Mouse.Buttons[b] = active && buttons_[b];
}

} // namespace plat
