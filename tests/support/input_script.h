// Builds an input script for `halvorn --script`, keeping count of the frames
// and of where the game's own cursor is, so that a test can say "click this
// point" instead of working out mouse motions by hand.
#pragma once
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

class InputScript {
public:
    // Where the engine's start-up puts the cursor.
    static constexpr int kCursorStartX = 320, kCursorStartY = 240;

    // The next event goes before this frame.
    uint32_t Frame() const { return frame_; }
    int CursorX() const { return cursorX_; }
    int CursorY() const { return cursorY_; }

    void Wait(uint32_t frames) { frame_ += frames; }
    // The engine started again and put its cursor back.
    void CursorRestarted() {
        cursorX_ = kCursorStartX;
        cursorY_ = kCursorStartY;
    }

    // The cursor moves by twice the mouse's motion, so only points an even
    // distance away can be reached; anything else throws, naming the point.
    // The hover follows in the frame the motion goes into.
    void MoveTo(int x, int y);
    // Moves there, then presses and releases the left button.
    void Click(int x, int y);
    void ButtonDown(bool right = false);
    void ButtonUp(bool right = false);
    // A key press of one frame (a virtual-key code).
    void Press(int vk);
    // Characters as the window would get them, code page 1251, one a frame.
    void Type(std::string_view cp1251);
    // The frame as presented after the flip of the current frame; the next
    // event goes one frame later.
    void Capture(const std::filesystem::path& file);
    void Quit();

    std::string Text() const { return out_.str(); }
    // Writes the script; throws when it cannot.
    void Save(const std::filesystem::path& file) const;

private:
    uint32_t frame_ = 1;
    int cursorX_ = kCursorStartX, cursorY_ = kCursorStartY;
    std::ostringstream out_;
};

} // namespace testing_support
