/*
 * Runs the main loop: each round polls the platform's events and the sockets, empties the message
 * queue, then either runs one frame through OnIdle or sleeps briefly. A message goes to OnMessage
 * first and reaches its window's procedure only if it was not consumed there. mutex_ guards the
 * queue and the window table and is released before a handler runs, so handlers may post messages
 * or create windows. Scripted events are fed before and after each frame.
 */
#include "platform/app.h"

#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace plat {

namespace {
Application g_app;
Application* g_current = &g_app;
} // namespace

Application& App() { return *g_current; }
// Null goes back to the built-in instance, so App() has an object to return even after a test
// clears its own.
void SetApp(Application* app) { g_current = app ? app : &g_app; }

void Application::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(MSG{hwnd, message, wParam, lParam});
    }
    posted_.notify_one();
}

HWND Application::CreateWindowHandle(WndProc proc) {
    std::lock_guard<std::mutex> lock(mutex_);
    HWND h = nextHandle_++;
    windows_[h] = std::move(proc);
    return h;
}

void Application::DestroyWindowHandle(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(hwnd);
}

void Application::SetActive(bool active) { active_ = active; }

void Application::Terminate() {
    terminated_ = true;
    posted_.notify_one();
}

size_t Application::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void Application::Dispatch(MSG& msg) {
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return;
    }
    if (OnMessage && OnMessage(msg)) return;
    // The procedure is copied under the lock and called without it: it may destroy its own window,
    // and mutex_ is not recursive. A message for an unknown handle is dropped.
    WndProc proc;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(msg.hwnd);
        if (it != windows_.end()) proc = it->second;
    }
    if (proc) proc(msg);
}

bool Application::ProcessMessages() {
    // Only what is queued now: a handler that posts again is served next round.
    size_t count;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        count = queue_.size();
    }
    for (size_t i = 0; i < count && !terminated_; ++i) {
        MSG msg;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A handler may itself call ProcessMessages and empty the queue, so count can exceed
            // what is left.
            if (queue_.empty()) break;
            msg = queue_.front();
            queue_.pop_front();
        }
        Dispatch(msg);
        if (msg.message != WM_QUIT) idleDone_ = false;
    }
    return !terminated_;
}

// scriptPos_ only moves forward, so an event is fed once. For frame 5, the first call feeds input
// up to frame 5 and stops at that frame's captures; the second call, after OnIdle, takes those
// captures.
void Application::FeedScript(uint64_t frame, bool afterFrame) {
    // Before frame F: every input event up to F. After frame F: its captures.
    while (scriptPos_ < script_.size()) {
        const InputEvent& ev = script_[scriptPos_];
        bool isCapture = ev.kind == InputEvent::Capture;
        if (ev.frame > frame) break;
        if (!afterFrame && isCapture && ev.frame == frame) break;
        if (afterFrame && !isCapture) break;
        ++scriptPos_;
        if (isCapture) {
            if (!CaptureFrame || !CaptureFrame(ev.file)) {
                std::fprintf(stderr, "halvorn: cannot write capture %s\n", ev.file.c_str());
                captureFailed_ = true;
            }
        } else if (ev.kind == InputEvent::Quit) {
            PostMessage(0, WM_QUIT);
        } else if (DeliverInput) {
            DeliverInput(ev);
        }
    }
}

void Application::WaitForMessage() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The 10 ms limit brings the loop back to PumpEvents and PollNetwork, since only PostMessage
    // and Terminate signal posted_.
    posted_.wait_for(lock, std::chrono::milliseconds(10),
                     [this] { return !queue_.empty() || terminated_; });
}

void Application::RunOnce() {
    if (PumpEvents) PumpEvents();
    if (PollNetwork) PollNetwork();
    if (!ProcessMessages()) return;
    if (active_ && OnIdle && !idleDone_) {
        uint64_t frame = frames_ + 1;
        FeedScript(frame, false);
        // Delivers the scripted input just posted, so this frame sees it; a scripted quit ends the
        // round before the frame is run or counted.
        if (!ProcessMessages()) return;
        CurrentClock().AdvanceFrame();
        bool done = false;
        OnIdle(done);
        idleDone_ = done;
        frames_ = frame;
        FeedScript(frame, true);
        if (frameLimit_ && frames_ >= frameLimit_) Terminate();
    } else {
        WaitForMessage();
    }
}

void Application::Run() {
    // Within a frame, captures come after the input, in the order written.
    std::stable_sort(script_.begin(), script_.end(), [](const InputEvent& a, const InputEvent& b) {
        bool ca = a.kind == InputEvent::Capture, cb = b.kind == InputEvent::Capture;
        return a.frame != b.frame ? a.frame < b.frame : (!ca && cb);
    });
    while (!terminated_) RunOnce();
}

} // namespace plat
