// The tick count and system time the game reads, replaceable by a test clock.
// Ticks are a 32-bit millisecond count that wraps; elapsed time is always
// `now - then` in unsigned arithmetic.
#pragma once
#include <cstdint>

namespace plat {

struct SystemTime {
    uint16_t Year, Month, DayOfWeek, Day, Hour, Minute, Second, Milliseconds;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t Ticks() = 0;
    // A busy wait (a fade, a sound wait) polls through this, so a fixed-step
    // clock can move on while the program waits for it.
    virtual uint32_t PollTicks() { return Ticks(); }
    // Called by the application loop once per frame.
    virtual void AdvanceFrame() {}
    virtual SystemTime Now() = 0;
    // True when time moves only as the program goes on, so a wait for a
    // worker thread costs no game time; a real clock's frame may not wait.
    virtual bool MovesWithProgram() const { return false; }
};

// The real clock: monotonic milliseconds and the local time.
class RealClock : public Clock {
public:
    uint32_t Ticks() override;
    uint32_t PollTicks() override;
    SystemTime Now() override;
};

// A clock that moves only when told: by Advance, by each frame (frameStep) and
// by each poll of a busy wait (pollStep). The system time moves with it from
// a fixed start.
class TestClock : public Clock {
public:
    explicit TestClock(uint32_t startTicks = 1000, uint32_t frameStep = 0, uint32_t pollStep = 1)
        : ticks_(startTicks), frameStep_(frameStep), pollStep_(pollStep) {}
    uint32_t Ticks() override { return ticks_; }
    uint32_t PollTicks() override;
    void AdvanceFrame() override { Advance(frameStep_); }
    SystemTime Now() override;
    bool MovesWithProgram() const override { return true; }
    void Advance(uint32_t ms);
    void Set(uint32_t ticks) { ticks_ = ticks; }
    void SetFrameStep(uint32_t ms) { frameStep_ = ms; }
    void SetPollStep(uint32_t ms) { pollStep_ = ms; }

private:
    uint32_t ticks_;
    uint32_t frameStep_;
    uint32_t pollStep_;
    uint64_t elapsed_ = 0; // since construction, for the system time
};

Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the real clock.
void SetClock(Clock* clock);

// True once Ms milliseconds have passed from tick Then to tick Now, across a
// wrap of the count too. A reload or wait of 0 or less has always passed.
inline bool TimePassed(uint32_t Now, uint32_t Then, int64_t Ms) {
    return int64_t(Now - Then) >= Ms;
}

inline uint32_t GetTickCount() { return CurrentClock().Ticks(); }
inline uint32_t PollTickCount() { return CurrentClock().PollTicks(); }
inline SystemTime GetSystemTime() { return CurrentClock().Now(); }

} // namespace plat
