// The application object: the main thread's message queue, the message hook
// that sees every message first, the idle hook that runs the game's frames,
// the active flag and quit. Everything the game posts lands here.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

using HWND = uint32_t; // 0: no window
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_USER = 0x0400;
constexpr WPARAM SIZE_MINIMIZED = 1;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// An input event from the player's devices or from a test script; the input
// layer turns it into device state and window messages.
struct InputEvent {
    enum Kind { Key, Char, Mouse, Button, Capture, Quit } kind = Key;
    uint32_t frame = 0; // for scripted events: the frame before which it is fed
    int vk = 0;         // Key: Windows virtual-key code
    bool down = false;  // Key, Button
    int code = 0;       // Char: code page 1251 character code
    int dx = 0, dy = 0; // Mouse: relative motion
    bool right = false; // Button: right (else left)
    std::string file;   // Capture: PNG file
};

class Application {
public:
    using WndProc = std::function<void(MSG&)>;

    // Thread-safe; FIFO. hwnd 0 posts a message with no window.
    void PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    HWND CreateWindowHandle(WndProc proc);
    void DestroyWindowHandle(HWND hwnd);

    // Sees every message first; returns true when it consumed it.
    std::function<bool(MSG&)> OnMessage;
    // Runs while the application is active and idle; `done` true means
    // "wait for the next message before calling again".
    std::function<void(bool& done)> OnIdle;
    // Turns the platform's pending events into messages (the window layer sets it).
    std::function<void()> PumpEvents;
    // Polls the sockets once a round, after the events (platform/net.h).
    std::function<void()> PollNetwork;
    // Feeds an input event (device or script) to the input layer.
    std::function<void(const InputEvent&)> DeliverInput;
    // Writes the frame as last presented to a PNG file; false on failure.
    std::function<bool(const std::string& file)> CaptureFrame;

    bool Active() const { return active_; }
    void SetActive(bool active);
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Scripted input, frame limit (0: none).
    void SetScript(std::vector<InputEvent> events) { script_ = std::move(events); }
    void SetFrameLimit(uint64_t frames) { frameLimit_ = frames; }
    uint64_t Frames() const { return frames_; }
    // A scripted capture could not be written (the run then ends unsuccessfully).
    bool CaptureFailed() const { return captureFailed_; }

    // Dispatches every message queued now; false once quit has been seen.
    bool ProcessMessages();
    // One round of the loop: pump, dispatch, and one idle call when active.
    void RunOnce();
    // The loop, until quit or the frame limit.
    void Run();

    size_t Pending() const;

private:
    void Dispatch(MSG& msg);
    void FeedScript(uint64_t frame, bool afterFrame);
    void WaitForMessage();

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<MSG> queue_;
    std::map<HWND, WndProc> windows_;
    HWND nextHandle_ = 1;
    bool active_ = true;
    bool terminated_ = false;
    bool idleDone_ = false;
    std::vector<InputEvent> script_;
    size_t scriptPos_ = 0;
    uint64_t frames_ = 0;
    uint64_t frameLimit_ = 0;
    bool captureFailed_ = false;
};

// The program's application object; tests may point it at a fresh instance.
Application& App();
void SetApp(Application* app);

inline void PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    App().PostMessage(hwnd, message, wParam, lParam);
}

} // namespace plat
