/*
 * Turns SDL events, and the InputEvent records an Application hands over, into window messages for
 * window_ and raw input for input_. Poll translates the SDL queue and Deliver unpacks a record,
 * and both feed the same handlers, so either source updates the same held keys and pointer
 * position. Those two states last between calls: a key message depends on what was held before, a
 * click on the motion before it. Install must run before the application can call either entry.
 */
#include "platform/event_pump.h"

#include "platform/keys.h"
#include "platform/present_sdl.h"
#include "platform/text.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace plat {

namespace {
constexpr LPARAM kAltDown = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kKeyUp = LPARAM(1) << 31;
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The length of the UTF-8 character that starts with `lead`.
size_t Utf8CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xD0, the lead byte of many Cyrillic letters, shifts down to 0x6: two bytes.
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1; // a stray byte stands alone
}
} // namespace

EventPump& Events() {
    static EventPump pump;
    return pump;
}

void EventPump::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    App().PostMessage(window_, message, wParam, lParam);
}

// Repeats pass through with kWasDown set. Releasing Alt clears down_[VK_MENU] before `alt` is
// worked out, hence the extra test on vk; the low 32 bits of lParam are then 0xE0000001, against
// 0x20000001 for its first press.
void EventPump::Key(int vk, bool down) {
    if (vk <= 0 || vk >= 256) return;
    size_t k = size_t(vk);
    bool was = down_[k];
    if (!down && !was) return; // a release we never saw go down
    down_[k] = down;
    if (input_) input_->KeyEvent(vk, down);
    // Alt counts as held for its own press and its own release.
    bool alt = down_[VK_MENU] || vk == VK_MENU;
    LPARAM lParam = 1 | (alt ? kAltDown : 0) | (was ? kWasDown : 0) | (down ? 0 : kKeyUp);
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    Post(message, WPARAM(vk), lParam);
    // These virtual key codes equal their ASCII control codes (8, 9, 13, 27), and SDL's text input
    // does not report them, so the character is posted here.
    if (down && !alt && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
        Char(vk);
}

void EventPump::Char(int code) {
    if (code <= 0 || code > 255) return;
    Post(WM_CHAR, WPARAM(code), 1);
}

void EventPump::Text(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // A sequence cut short by the end of the text takes only the bytes left, so `i` never
        // passes the end.
        size_t n = std::min(Utf8CharLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        std::string_view one = utf8.substr(i, n);
        std::string code = Utf8ToCp1251(one);
        // A character code page 1251 lacks comes back as '?': type nothing.
        if (code.size() == 1 && (code[0] != '?' || one == "?"))
            Char(static_cast<unsigned char>(code[0]));
        i += n;
    }
}

void EventPump::Motion(int dx, int dy) {
    if (input_) input_->MouseMotion(dx, dy);
    // input_ gets the raw counts, but the pointer stays on the 640x480 screen: 630 moved by 20
    // stops at 639. The sum is 64-bit so that a huge count cannot overflow before the clamp.
    pointerX_ = int(std::clamp<int64_t>(int64_t(pointerX_) + dx, 0, kScreenWidth - 1));
    pointerY_ = int(std::clamp<int64_t>(int64_t(pointerY_) + dy, 0, kScreenHeight - 1));
}

void EventPump::Button(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (input_) input_->MouseButtonEvent(button, down);
    // y goes in the high word and x in the low: (320, 240) packs to 0x00F00140. The middle button,
    // 2, reaches input_ but posts no message.
    LPARAM pos = (LPARAM(pointerY_) << 16) | LPARAM(pointerX_);
    if (button == 0) Post(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, pos);
    if (button == 1) Post(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, pos);
}

void EventPump::Focus(bool gained) {
    // The active state is set before the message is posted, so its handler finds the new state.
    App().SetActive(gained);
    Post(WM_ACTIVATEAPP, gained ? 1 : 0, 0);
}

void EventPump::Minimized() {
    Post(WM_SIZE, SIZE_MINIMIZED, 0);
}

void EventPump::CloseRequested() {
    App().PostMessage(0, WM_QUIT);
}

void EventPump::Deliver(const InputEvent& ev) {
    switch (ev.kind) {
    case InputEvent::Key:
        Key(ev.vk, ev.down);
        break;
    case InputEvent::Char:
        Char(ev.code);
        break;
    case InputEvent::Mouse:
        Motion(ev.dx, ev.dy);
        break;
    case InputEvent::Button:
        Button(ev.right ? 1 : 0, ev.down);
        break;
    default: // captures and quit are the application's own
        break;
    }
}

void EventPump::Poll() {
    // Without SDL video there is no event queue to read, as in a headless run.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The game steers its own cursor by the mouse's motion counts, so the
    // system's pointer must neither show nor stop at the window's edges.
    if (!relativeMouse_ && PresenterWindow()) {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        relativeMouse_ = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(VirtualKeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Text(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
            break;
        case SDL_MOUSEMOTION:
            Motion(e.motion.xrel, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Extra buttons become -1, which Button drops.
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            Button(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focus(false);
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Minimized();
            break;
        case SDL_QUIT:
            CloseRequested();
            break;
        default:
            break;
        }
    }
}

void EventPump::Install(Application& app) {
    // Both hooks keep a plain pointer to this pump, so it must outlive their use by `app`.
    app.PumpEvents = [this] { Poll(); };
    app.DeliverInput = [this](const InputEvent& ev) { Deliver(ev); };
}

} // namespace plat
