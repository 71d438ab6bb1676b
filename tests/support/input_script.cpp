/*
 * Writes one line of text per input event, led by the frame it belongs to, and moves the frame on
 * so that events follow one another. MoveTo turns a wanted position into mouse motion and updates
 * the tracked cursor; Click builds on it. The text gathers in memory until Save puts it in a file.
 */
#include "tests/support/input_script.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {

void InputScript::MoveTo(int x, int y) {
    // The game keeps its cursor within these bounds.
    if (x < 1 || x > 630 || y < 1 || y > 470 || (x - cursorX_) % 2 || (y - cursorY_) % 2)
        throw std::invalid_argument("the cursor cannot reach (" + std::to_string(x) + ", " +
                                    std::to_string(y) + ") from (" + std::to_string(cursorX_) +
                                    ", " + std::to_string(cursorY_) + ")");
    if (x == cursorX_ && y == cursorY_) return;
    // From (320, 240) to (330, 236) the motion written is 5 -2.
    out_ << frame_ << " mouse " << (x - cursorX_) / 2 << ' ' << (y - cursorY_) / 2 << '\n';
    cursorX_ = x;
    cursorY_ = y;
    ++frame_;
}

void InputScript::Click(int x, int y) {
    MoveTo(x, y);
    ButtonDown();
    ButtonUp();
}

void InputScript::ButtonDown(bool right) {
    out_ << frame_++ << " button " << (right ? "right" : "left") << " down\n";
}

void InputScript::ButtonUp(bool right) {
    out_ << frame_++ << " button " << (right ? "right" : "left") << " up\n";
}

void InputScript::Press(int vk) {
    out_ << frame_++ << " key " << vk << " down\n";
    out_ << frame_++ << " key " << vk << " up\n";
}

void InputScript::Type(std::string_view cp1251) {
    // The cast keeps bytes above 127 positive: 0xC0 is written as 192, not -64.
    for (char c : cp1251)
        out_ << frame_++ << " char " << int(static_cast<unsigned char>(c)) << '\n';
}

void InputScript::Capture(const std::filesystem::path& file) {
    out_ << frame_++ << " capture " << file.string() << '\n';
}

void InputScript::Quit() {
    out_ << frame_++ << " quit\n";
}

void InputScript::Save(const std::filesystem::path& file) const {
    std::ofstream f(file, std::ios::binary);
    f << out_.str();
    // A failed open also shows up here, since the stream stays in its failed state.
    if (!f.flush()) throw std::runtime_error("cannot write " + file.string());
}

} // namespace testing_support
